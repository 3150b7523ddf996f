/*
 * Picks the tables by the document's shape: a "tableList" array comes first, then a
 * "pivotTableList" array whose entries each wrap a "sourceTable", and otherwise a single
 * "pivotTable". Every table found adds to the two totals independently. Missing or mistyped fields
 * add nothing, so a malformed document yields lower counts, not an error.
 */
#include "recognition/TableCellCounter.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

// A JSON number with an integral value, else nothing.
bool integerOf(const QJsonValue& value, qint64& out)
{
  if (!value.isDouble())
    return false;
  const double number = value.toDouble();
  // Up to 9.0e15 a double holds whole numbers exactly (the limit is 2^53, about 9.007e15), so the
  // cast below is lossless.
  if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.0e15)
    return false;
  out = static_cast<qint64>(number);
  return true;
}

// [row, column] with both non-negative integers.
bool cornerOf(const QJsonValue& value, qint64& row, qint64& column)
{
  const QJsonArray pair = value.toArray();
  return value.isArray() && pair.size() == 2 && integerOf(pair.at(0), row) && integerOf(pair.at(1), column)
         && row >= 0 && column >= 0;
}

}  // namespace

TableCellCounter::TableCellCounter(const QJsonObject& document)
{
  const QJsonValue tableList = document.value(QLatin1String("tableList"));
  const QJsonValue pivotTableList = document.value(QLatin1String("pivotTableList"));
  if (tableList.isArray()) {
    for (const QJsonValue& table : tableList.toArray())
      countTable(table.toObject());
  } else if (pivotTableList.isArray()) {
    for (const QJsonValue& entry : pivotTableList.toArray())
      countTable(entry.toObject().value(QLatin1String("sourceTable")).toObject());
  } else {
    countTable(document.value(QLatin1String("pivotTable")).toObject());
  }
}

void TableCellCounter::countTable(const QJsonObject& table)
{
  qint64 cellCount = 0;
  if (integerOf(table.value(QLatin1String("cellCount")), cellCount))
    m_cells += cellCount;

  qint64 rangeCellCount = 0;
  if (integerOf(table.value(QLatin1String("rangeCellCount")), rangeCellCount) && rangeCellCount > 0) {
    m_rangeCells += rangeCellCount;
    return;
  }
  qint64 firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
  // Both corners belong to the range, hence the + 1: [0, 0] to [9, 3] adds 4 * 10 = 40. Reversed
  // corners add nothing.
  if (cornerOf(table.value(QLatin1String("tableStart")), firstRow, firstColumn)
      && cornerOf(table.value(QLatin1String("tableEnd")), lastRow, lastColumn)
      && lastRow >= firstRow && lastColumn >= firstColumn)
    m_rangeCells += (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
}
