#pragma once
// The stored cells of a sheet, by row: one slot for every row from the first stored one to
// the last, each holding its cells in column order in one array. A read is an index into
// the rows and, in a row without gaps, an index into its cells; an empty cell is answered
// without allocating. Rows are Qt implicitly shared arrays, so a copy of the store (an undo
// snapshot) costs one reference, and a write afterwards copies the row list and the one
// row it changes, not the sheet.

#include "Cell.h"

#include <QVector>

#include <algorithm>
#include <limits>

namespace qsmodel {

// A stored cell and its column.
struct CellEntry
{
  int col = 0;
  Cell cell;
};

} // namespace qsmodel

// Rows move their cells with memmove when they grow.
Q_DECLARE_TYPEINFO(qsmodel::CellEntry, Q_MOVABLE_TYPE);

namespace qsmodel {

class CellStore
{
public:
  using Entry = CellEntry;
  using Row = QVector<Entry>;

  // The cell at (r, c), or null.
  const Cell* find(int r, int c) const
  {
    const unsigned slot = unsigned(r - m_firstRow);
    if (slot >= unsigned(m_rows.size()))
      return nullptr;
    const Row& row = m_rows.at(int(slot));
    if (row.isEmpty())
      return nullptr;
    // A row without gaps holds column c at c - first column.
    const unsigned direct = unsigned(c - row.at(0).col);
    if (direct < unsigned(row.size()) && row.at(int(direct)).col == c)
      return &row.at(int(direct)).cell;
    const int i = columnSlot(row, c);
    return i < row.size() && row.at(i).col == c ? &row.at(i).cell : nullptr;
  }
  bool contains(int r, int c) const { return find(r, c) != nullptr; }
  // Stores the cell; a blank one removes what was there.
  void put(int r, int c, const Cell& cell);
  void remove(int r, int c);
  // Removes every cell in rows [r1, r2] and columns [c1, c2].
  void removeIn(int r1, int c1, int r2, int c2);
  int size() const { return m_count; }
  bool isEmpty() const { return m_count == 0; }
  // The rows that hold cells: first and last (last < first when none).
  int firstRow() const { return m_firstRow; }
  int lastRow() const { return m_firstRow + m_rows.size() - 1; }
  // The stored cells of row r in column order (empty when none).
  const Row& row(int r) const;

  // Visits every stored cell in row-major order: visit(r, c, const Cell&).
  template <class Visit>
  void forEach(Visit visit) const
  {
    forEachIn(m_firstRow, 0, lastRow(), std::numeric_limits<int>::max(), visit);
  }
  // Visits the stored cells in rows [r1, r2] and columns [c1, c2], in row-major order.
  template <class Visit>
  void forEachIn(int r1, int c1, int r2, int c2, Visit visit) const
  {
    const int first = std::max(r1, m_firstRow);
    const int last = std::min(r2, lastRow());
    for (int r = first; r <= last; ++r) {
      const Row& cells = m_rows.at(r - m_firstRow);
      for (int i = columnSlot(cells, c1); i < cells.size() && cells.at(i).col <= c2; ++i)
        visit(r, cells.at(i).col, cells.at(i).cell);
    }
  }

  // A store of the same cells moved by move(int& r, int& c), which answers false to drop a
  // cell. Cells that the move puts out of row-major order are stored one by one.
  template <class Move>
  CellStore moved(Move move) const
  {
    CellStore out;
    forEach([&](int r, int c, const Cell& cell) {
      if (move(r, c) && !out.append(r, c, cell))
        out.put(r, c, cell);
    });
    return out;
  }

private:
  // Where column c is, or would go, in the row.
  static int columnSlot(const Row& row, int c)
  {
    const auto it = std::lower_bound(row.cbegin(), row.cend(), c, [](const Entry& e, int col) { return e.col < col; });
    return int(it - row.cbegin());
  }
  // Appends a cell after every stored one (row-major); false when it does not come after.
  bool append(int r, int c, const Cell& cell);
  // The row slot for r, growing the row list to reach it.
  Row& rowForWrite(int r);
  // Drops empty rows at both ends.
  void trim();

  QVector<Row> m_rows; // row m_firstRow + i
  int m_firstRow = 0;
  int m_count = 0;
};

} // namespace qsmodel
