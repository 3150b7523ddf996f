/*
 * Keeps pairs of workbook and option value, so that an option save() has set to 0 can be put back
 * by restore(). Workbooks are matched by pointer, and closed ones are purged before each search.
 */
#include "frame/SavedBookOptions.h"

#include <qsom/IQsWorkbook.h>

#include <algorithm>

SavedBookOptions& SavedBookOptions::instance()
{
  static SavedBookOptions store;
  return store;
}

void SavedBookOptions::save(IQsWorkbook* book)
{
  if (!book || contains(book))
    return;
  quint16 value = 0;
  if (FAILED(book->getOptionFlag(&value)))
    return;
  // The contains() check above protects the first value: with an option of 3, the first save()
  // stores 3, and a second one returns early instead of storing this 0.
  book->setOptionFlag(0);
  m_entries.emplace_back(QsPtr<IQsWorkbook>::share(book), value);
}

void SavedBookOptions::restore(IQsWorkbook* book)
{
  dropClosed();
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [book](const auto& e) { return book && e.first.get() == book; });
  if (entry == m_entries.end())
    return;
  if (SUCCEEDED(book->setOptionFlag(entry->second)))
    m_entries.erase(entry);
}

bool SavedBookOptions::contains(IQsWorkbook* book)
{
  dropClosed();
  return std::any_of(m_entries.begin(), m_entries.end(), [book](const auto& e) { return e.first.get() == book; });
}

void SavedBookOptions::clear()
{
  m_entries.clear();
}

void SavedBookOptions::dropClosed()
{
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const auto& e) { return e.first->isDisposed() != 0; }),
                  m_entries.end());
}
