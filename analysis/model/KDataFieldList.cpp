/*
 * Owns the fields of a table and hands out plain pointers to them, which are valid until the list
 * is cleared or destroyed. The display order works on such pointers and leaves the list itself as
 * it is.
 */
#include "KDataFieldList.h"

#include <algorithm>

KDataFieldList::~KDataFieldList() = default;

void KDataFieldList::clear()
{
  m_fields.clear();
}

void KDataFieldList::append(std::unique_ptr<KDataField> field)
{
  if (field)
    m_fields.push_back(std::move(field));
}

std::vector<KDataField*> KDataFieldList::pointers() const
{
  std::vector<KDataField*> out;
  out.reserve(m_fields.size());
  for (const auto& field : m_fields)
    out.push_back(field.get());
  return out;
}

KDataField* KDataFieldList::findByName(const QString& name) const
{
  // With duplicate headers the first field in list order is found; a later one of the same name
  // cannot be reached this way.
  for (const auto& field : m_fields) {
    if (field->name() == name)
      return field.get();
  }
  return nullptr;
}

KDataField* KDataFieldList::findByIndexName(const QString& indexName) const
{
  for (const auto& field : m_fields) {
    if (field->indexName() == indexName)
      return field.get();
  }
  return nullptr;
}

bool greaterByPredValue(const KDataField* a, const KDataField* b)
{
  return a->predValue() > b->predValue();
}

std::vector<KDataField*> orderFieldsForDisplay(const std::vector<KDataField*>& fields)
{
  std::vector<KDataField*> ranked = fields;
  // Stable, so fields of equal weight stay in list order.
  std::stable_sort(ranked.begin(), ranked.end(), greaterByPredValue);

  std::vector<KDataField*> dimensions;
  std::vector<KDataField*> numbers;
  for (KDataField* field : ranked)
    (field->isNumber() ? numbers : dimensions).push_back(field);

  constexpr size_t dimensionsPerGroup = 6;
  constexpr size_t numbersPerGroup = 4;
  std::vector<KDataField*> out;
  out.reserve(ranked.size());
  size_t d = 0;
  size_t n = 0;
  // With 14 dimensions and 6 numbers the output is 6 dimensions, 4 numbers, 6 dimensions, 2
  // numbers, then the last 2 dimensions. With 6 dimensions or fewer the loop does not run, and all
  // numbers follow the dimensions.
  while (dimensions.size() - d > dimensionsPerGroup && n < numbers.size()) {
    for (size_t i = 0; i < dimensionsPerGroup; ++i)
      out.push_back(dimensions[d++]);
    for (size_t i = 0; i < numbersPerGroup && n < numbers.size(); ++i)
      out.push_back(numbers[n++]);
  }
  out.insert(out.end(), dimensions.begin() + static_cast<std::ptrdiff_t>(d), dimensions.end());
  out.insert(out.end(), numbers.begin() + static_cast<std::ptrdiff_t>(n), numbers.end());
  return out;
}
