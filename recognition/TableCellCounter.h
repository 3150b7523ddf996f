#pragma once
// Counts the cells of a request document before it is sent: the admission check and the
// signed request carry these counts.

#include <QJsonObject>

class TableCellCounter
{
public:
  explicit TableCellCounter(const QJsonObject& document);

  // Sum of the tables' "cellCount".
  qint64 cells() const { return m_cells; }
  // Per table its "rangeCellCount" when positive, else the area of tableStart..tableEnd.
  qint64 rangeCells() const { return m_rangeCells; }

private:
  void countTable(const QJsonObject& table);

  qint64 m_cells = 0;
  qint64 m_rangeCells = 0;
};
