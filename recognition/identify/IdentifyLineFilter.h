#pragma once
// Rows and columns left out of a line-filter identification, and the compaction of the
// coordinates written around them.

#include "IdentifyRange.h"

#include <vector>

class IdentifyLineFilter
{
public:
  // The lists need not be sorted or unique.
  IdentifyLineFilter(const IdentifyRange& usedRange, std::vector<int> excludedRows, std::vector<int> excludedColumns);

  const IdentifyRange& usedRange() const { return m_used; }
  bool isRowExcluded(int row) const { return contains(m_rows, row); }
  bool isColumnExcluded(int col) const { return contains(m_columns, col); }

  // A first index drops by the excluded lines below it; a last index also by one when it is
  // itself excluded.
  int compactFirstRow(int row) const { return compactFirst(m_rows, row); }
  int compactLastRow(int row) const { return compactLast(m_rows, row); }
  int compactFirstColumn(int col) const { return compactFirst(m_columns, col); }
  int compactLastColumn(int col) const { return compactLast(m_columns, col); }

private:
  static bool contains(const std::vector<int>& set, int v);
  static int countBelow(const std::vector<int>& set, int v);
  static int compactFirst(const std::vector<int>& set, int v) { return v - countBelow(set, v); }
  static int compactLast(const std::vector<int>& set, int v)
  {
    return v - countBelow(set, v) - (contains(set, v) ? 1 : 0);
  }

  IdentifyRange m_used;
  std::vector<int> m_rows;
  std::vector<int> m_columns;
};

// Coordinates as written: compacted when there is a filter, unchanged otherwise.
inline int writtenFirstRow(const IdentifyLineFilter* f, int row)
{
  return f ? f->compactFirstRow(row) : row;
}
inline int writtenLastRow(const IdentifyLineFilter* f, int row)
{
  return f ? f->compactLastRow(row) : row;
}
inline int writtenFirstColumn(const IdentifyLineFilter* f, int col)
{
  return f ? f->compactFirstColumn(col) : col;
}
inline int writtenLastColumn(const IdentifyLineFilter* f, int col)
{
  return f ? f->compactLastColumn(col) : col;
}
