#pragma once
// Workbooks and table objects for applying recognition results: a sales sheet typed from
// a literal, clean tables built from columns of texts, and readers of what a sheet holds.

#include "../model/AnalysisHost.h"

#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsFilter.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The 4-column sales table A1:D5 of the data-mining fixtures on a sheet named Data; extra
// lines of the workbook literal follow the table.
inline QString salesLiteral(const QString& extra = QString(),
                            const QString& header = QStringLiteral("| Date | Region | Product | Amount |"))
{
  return QStringLiteral("book Sales\nsheet Data\n") + header
         + QStringLiteral("\n"
                          "| 2024/1/5 | East  | Pen | 120  |\n"
                          "| 2024/1/5 | West  | Ink | 80   |\n"
                          "| 2024/2/3 | East  | Ink | 95.5 |\n"
                          "| 2024/2/3 | North | Pen | 60   |\n"
                          "format D2:D5 #,##0.00\n")
         + extra;
}

struct CleanColumn
{
  QString name;
  QStringList values;
  QString format;
};

// The clean table of a block whose header row starts at (row, col), 0-based.
inline QJsonObject cleanTableAt(int row, int col, const QList<CleanColumn>& columns, int proofErrors = 0)
{
  QJsonArray list;
  for (int j = 0; j < columns.size(); ++j) {
    QJsonArray cells;
    for (int i = 0; i < columns[j].values.size(); ++i)
      cells.append(QJsonObject{{QStringLiteral("pos"), QJsonArray{row + 1 + i, col + j}},
                               {QStringLiteral("value2"), columns[j].values[i]},
                               {QStringLiteral("numberFormatLocal"), columns[j].format}});
    list.append(QJsonObject{{QStringLiteral("name"), columns[j].name},
                            {QStringLiteral("classType"), QStringLiteral("String")},
                            {QStringLiteral("cellList"), cells}});
  }
  const int rows = columns.isEmpty() ? 0 : columns.first().values.size();
  return QJsonObject{{QStringLiteral("proofErrorCount"), proofErrors},
                     {QStringLiteral("tableRange"), QJsonArray{row, row + rows, col, col + columns.size() - 1}},
                     {QStringLiteral("columnList"), list}};
}

// A table object: the clean table, one text column per clean column, and a label.
inline QJsonObject tableObject(const QJsonObject& cleanTable, const QString& label = QString())
{
  QJsonArray infos;
  const int count = cleanTable.value(QLatin1String("columnList")).toArray().size();
  for (int j = 0; j < count; ++j)
    infos.append(QJsonObject{{QStringLiteral("indexName"), QStringLiteral("X%1").arg(j)},
                             {QStringLiteral("classType"), QStringLiteral("String")}});
  QJsonObject table{{QStringLiteral("cleanTable"), cleanTable}, {QStringLiteral("columnInfoList"), infos}};
  if (!label.isEmpty())
    table.insert(QStringLiteral("labelList"), QJsonArray{label});
  return table;
}

// A key of the table object's clean table replaced.
inline QJsonObject withCleanKey(QJsonObject table, const QString& key, const QJsonValue& value)
{
  QJsonObject clean = table.value(QLatin1String("cleanTable")).toObject();
  if (value.isUndefined())
    clean.remove(key);
  else
    clean.insert(key, value);
  table.insert(QStringLiteral("cleanTable"), clean);
  return table;
}

// The cell at (row, col) 0-based: "" when empty, 'text for text, the number otherwise.
inline QString cellValue(IQsWorksheet* sheet, int row, int col)
{
  QsPtr<IQsRange> cell = AnalysisHost::range(sheet, row, col, row, col);
  Variant value;
  if (!cell || FAILED(cell->getValue2(value.put())))
    return QStringLiteral("?");
  switch (value.vt()) {
  case VT_EMPTY: return QString();
  case VT_BSTR: return QLatin1Char('\'') + value.toQString();
  case VT_R8: return QString::number(value.get().dblVal, 'g', 15);
  case VT_ERROR: return QStringLiteral("#error");
  default: return value.toQString();
  }
}

// A text the cell's range reads, such as IQsRange::getText.
inline QString cellString(IQsWorksheet* sheet, int row, int col, HRESULT (IQsRange::*read)(BSTR*))
{
  QsPtr<IQsRange> cell = AnalysisHost::range(sheet, row, col, row, col);
  BStr text;
  if (cell)
    (cell.get()->*read)(text.put());
  return text.toQString();
}

inline QString shownText(IQsWorksheet* sheet, int row, int col)
{
  return cellString(sheet, row, col, &IQsRange::getText);
}

inline QString numberFormat(IQsWorksheet* sheet, int row, int col)
{
  return cellString(sheet, row, col, &IQsRange::getNumberFormat);
}

// "r1,c1:r2,c2" of a host range, 0-based; "" for none.
inline QString areaOf(IQsRange* range)
{
  if (!range)
    return QString();
  const IdentifyRange r = rectOfRange(range);
  return QStringLiteral("%1,%2:%3,%4").arg(r.rowFirst).arg(r.colFirst).arg(r.rowLast).arg(r.colLast);
}

// The areas of the sheet's list objects.
inline QStringList listAreas(IQsWorksheet* sheet)
{
  QStringList out;
  QsPtr<IQsListObjects> lists;
  int count = 0;
  if (!sheet || FAILED(sheet->getListObjects(lists.put())) || !lists || FAILED(lists->count(&count)))
    return out;
  for (int i = 1; i <= count; ++i) {
    QsPtr<IQsListObject> list;
    QsPtr<IQsRange> range;
    if (SUCCEEDED(lists->item(i, list.put())) && list && SUCCEEDED(list->getRange(range.put())))
      out << areaOf(range.get());
  }
  return out;
}

// The first selected area, "r1,c1:r2,c2".
inline QString selectedArea(IQsWorksheet* sheet)
{
  QsPtr<IQsRangeSelection> selection;
  const RANGE* first = nullptr;
  if (!sheet || FAILED(sheet->getSelectionRanges(selection.put())) || !selection
      || FAILED(selection->item(0, &first)) || !first)
    return QString();
  return QStringLiteral("%1,%2:%3,%4").arg(first->rowFirst).arg(first->colFirst).arg(first->rowLast).arg(first->colLast);
}

inline QStringList sheetNames(IQsWorkbook* book)
{
  QStringList names;
  for (int i = 0; i < AnalysisHost::sheetCount(book); ++i)
    names << AnalysisHost::sheetName(AnalysisHost::sheet(book, i).get());
  return names;
}
