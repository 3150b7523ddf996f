#include "IdentifyLineFilter.h"

#include <algorithm>

namespace {

std::vector<int> sortedUnique(std::vector<int> v)
{
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

} // namespace

IdentifyLineFilter::IdentifyLineFilter(const IdentifyRange& usedRange, std::vector<int> excludedRows,
                                       std::vector<int> excludedColumns)
    : m_used(usedRange), m_rows(sortedUnique(std::move(excludedRows))),
      m_columns(sortedUnique(std::move(excludedColumns)))
{
}

bool IdentifyLineFilter::contains(const std::vector<int>& set, int v)
{
  return std::binary_search(set.begin(), set.end(), v);
}

int IdentifyLineFilter::countBelow(const std::vector<int>& set, int v)
{
  return int(std::lower_bound(set.begin(), set.end(), v) - set.begin());
}
