/*
 * Keeps a sheet's cells in sorted row arrays and leaves blank cells out. put() places a cell
 * anywhere, while append() takes only cells that come after the last one. Removals end in trim(),
 * so a store with cells starts and ends with a filled row, and m_count changes with each cell
 * added or removed.
 */
#include "CellStore.h"

namespace qsmodel {

const CellStore::Row& CellStore::row(int r) const
{
  static const Row none;
  // A row before the first wraps to a huge unsigned value, so one comparison covers both ends.
  const unsigned slot = unsigned(r - m_firstRow);
  return slot < unsigned(m_rows.size()) ? m_rows.at(int(slot)) : none;
}

CellStore::Row& CellStore::rowForWrite(int r)
{
  if (m_rows.isEmpty()) {
    m_firstRow = r;
    m_rows.resize(1);
  } else if (r < m_firstRow) {
    m_rows.insert(0, m_firstRow - r, Row());
    m_firstRow = r;
  } else if (r > lastRow()) {
    m_rows.resize(r - m_firstRow + 1);
  }
  return m_rows[r - m_firstRow];
}

void CellStore::put(int r, int c, const Cell& cell)
{
  if (cell.isBlank()) {
    remove(r, c);
    return;
  }
  Row& cells = rowForWrite(r);
  const int i = columnSlot(cells, c);
  if (i < cells.size() && cells.at(i).col == c) {
    cells[i].cell = cell;
    return;
  }
  cells.insert(i, Entry{c, cell});
  ++m_count;
}

bool CellStore::append(int r, int c, const Cell& cell)
{
  if (!m_rows.isEmpty() && (r < lastRow() || (r == lastRow() && !m_rows.last().isEmpty() && m_rows.last().last().col >= c)))
    return false;
  if (cell.isBlank())
    return true;
  rowForWrite(r).append(Entry{c, cell});
  ++m_count;
  return true;
}

void CellStore::remove(int r, int c)
{
  // Checking first avoids copying shared rows for nothing and guarantees the slot below is the
  // right cell.
  if (!find(r, c))
    return;
  Row& cells = m_rows[r - m_firstRow];
  cells.remove(columnSlot(cells, c));
  --m_count;
  trim();
}

void CellStore::removeIn(int r1, int c1, int r2, int c2)
{
  const int first = std::max(r1, m_firstRow);
  const int last = std::min(r2, lastRow());
  for (int r = first; r <= last; ++r) {
    // Look before writing: a write would copy a row an undo snapshot shares.
    const Row& shared = m_rows.at(r - m_firstRow);
    const int from = columnSlot(shared, c1);
    // The largest column is passed unchanged because adding 1 would overflow.
    const int to = columnSlot(shared, c2 == std::numeric_limits<int>::max() ? c2 : c2 + 1);
    if (from >= to)
      continue;
    m_rows[r - m_firstRow].remove(from, to - from);
    m_count -= to - from;
  }
  trim();
}

void CellStore::trim()
{
  int head = 0;
  while (head < m_rows.size() && m_rows.at(head).isEmpty())
    ++head;
  if (head == m_rows.size()) {
    m_rows.clear();
    m_firstRow = 0;
    return;
  }
  int tail = m_rows.size();
  while (m_rows.at(tail - 1).isEmpty())
    --tail;
  // The tail is cut first, because dropping the head would shift its index.
  if (tail < m_rows.size())
    m_rows.resize(tail);
  if (head > 0) {
    m_rows.remove(0, head);
    m_firstRow += head;
  }
}

} // namespace qsmodel
