/*
 * Collects distinct texts with their counts and puts them in order by count or by date. The vector
 * owns the items and gives their order, while the hash finds an item by its text; both change
 * together in addCount and clear. The compare functions at the end are what callers pass to sort.
 */
#include "KDataFieldItemList.h"

#include "DateText.h"

#include <algorithm>
#include <tuple>

KDataFieldItemList::~KDataFieldItemList() = default;

void KDataFieldItemList::clear()
{
  // The hash points into the items, so it is emptied before they are destroyed.
  m_byText.clear();
  m_items.clear();
}

KDataFieldItem* KDataFieldItemList::findByText(const QString& text) const
{
  return m_byText.value(text, nullptr);
}

void KDataFieldItemList::addCount(const QString& text, int count)
{
  if (KDataFieldItem* item = findByText(text)) {
    item->count += count;
    return;
  }
  // Each item has its own allocation: growing or sorting the vector moves only the owning
  // pointers, and those in the hash stay valid.
  m_items.push_back(std::make_unique<KDataFieldItem>(KDataFieldItem{text, count}));
  m_byText.insert(text, m_items.back().get());
}

void KDataFieldItemList::sort(const Compare& before)
{
  std::stable_sort(m_items.begin(), m_items.end(),
                   [&before](const std::unique_ptr<KDataFieldItem>& a,
                             const std::unique_ptr<KDataFieldItem>& b) { return before(*a, *b); });
}

bool greaterByCount(const KDataFieldItem& a, const KDataFieldItem& b)
{
  return a.count > b.count;
}

bool lessByCount(const KDataFieldItem& a, const KDataFieldItem& b)
{
  return a.count < b.count;
}

namespace {

struct ParsedDate
{
  bool ok = false;
  std::tuple<int, int, int, int, int> parts;
};

ParsedDate parseItem(const KDataFieldItem& item)
{
  int y = 0, m = 0, d = 0, h = 0, mi = 0;
  ParsedDate parsed;
  parsed.ok = parseDateText(item.text, &y, &m, &d, &h, &mi);
  // Year comes first, so comparing the tuples compares the dates: (2023, 12, 31, 0, 0) is less
  // than (2024, 1, 1, 0, 0).
  parsed.parts = std::make_tuple(y, m, d, h, mi);
  return parsed;
}

// Parsed texts come before unparsed ones in both directions; latestFirst turns the order
// among parsed dates and among plain texts around.
bool dateOrder(const KDataFieldItem& a, const KDataFieldItem& b, bool latestFirst)
{
  const ParsedDate pa = parseItem(a);
  const ParsedDate pb = parseItem(b);
  if (pa.ok && pb.ok)
    return latestFirst ? pb.parts < pa.parts : pa.parts < pb.parts;
  if (pa.ok != pb.ok)
    return pa.ok;
  return latestFirst ? b.text < a.text : a.text < b.text;
}

} // namespace

bool lessByDate(const KDataFieldItem& a, const KDataFieldItem& b)
{
  return dateOrder(a, b, false);
}

bool greaterByDate(const KDataFieldItem& a, const KDataFieldItem& b)
{
  return dateOrder(a, b, true);
}
