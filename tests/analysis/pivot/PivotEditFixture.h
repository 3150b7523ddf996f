#pragma once
// An analysis of the sales table for the pivot writers and edits, and readers of what the
// host's pivot table and sheet show afterwards.

#include "PivotTestHost.h"

#include "analysis/model/KSmartAnalysis.h"

#include <QStringList>

// The analysis of "Data" with the fixture's table data (or the one given); no analysis
// sheet yet.
struct SalesAnalysis
{
  explicit SalesAnalysis(PivotTestHost& env, std::unique_ptr<AnalysisTableData> tableData = nullptr)
    : analysis(env.data.get())
  {
    analysis.setTableData(tableData ? std::move(tableData) : env.tableData());
  }

  KDataField* field(const QString& name) const { return analysis.tableData()->fields().findByName(name); }
  KNumberField* number(const QString& name) const { return dynamic_cast<KNumberField*>(field(name)); }
  AnalysisSheetRecord* record() const { return analysis.currentRecord(); }
  QsPtr<IQsWorksheet> sheet() { return qs_cast<IQsWorksheet>(analysis.analysisSheet()); }

  KSmartAnalysis analysis;
};

// The fields of an area in position order.
inline std::vector<QsPtr<IQsPivotField>> areaFieldsOf(IQsPivotTable* table, int orientation)
{
  std::vector<QsPtr<IQsPivotField>> out;
  QsPtr<IUnknown> unknown;
  if (!table || FAILED(table->fieldsByOrientation(orientation, Variant().get(), unknown.put())))
    return out;
  QsPtr<IQsPivotFields> fields = unknown.query<IQsPivotFields>();
  long count = 0;
  fields->count(&count);
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotField> field;
    fields->item(Variant::fromInt(i).get(), field.put());
    out.push_back(std::move(field));
  }
  return out;
}

// The names of an area's fields (captions for data fields) in position order.
inline QStringList areaNames(IQsPivotTable* table, int orientation)
{
  QStringList out;
  for (const QsPtr<IQsPivotField>& field : areaFieldsOf(table, orientation)) {
    BStr name;
    field->getName(name.put());
    out << name.toQString();
  }
  return out;
}

// The first data field over the source column of that name, or null.
inline QsPtr<IQsPivotField> dataFieldOver(IQsPivotTable* table, const QString& sourceName)
{
  for (const QsPtr<IQsPivotField>& field : areaFieldsOf(table, 4)) {
    BStr name;
    if (SUCCEEDED(field->getSourceName(name.put())) && name.toQString() == sourceName)
      return field;
  }
  return {};
}

inline long dataFieldCount(IQsPivotTable* table)
{
  QsPtr<IUnknown> unknown;
  long count = -1;
  if (table && SUCCEEDED(table->fieldsByOrientation(4, Variant().get(), unknown.put())))
    unknown.query<IQsPivotFields>()->count(&count);
  return count;
}

inline long pivotCount(IQsWorksheet* sheet)
{
  QsPtr<IUnknown> unknown;
  long count = -1;
  if (sheet && SUCCEEDED(sheet->getPivotTables(Variant().get(), unknown.put())))
    unknown.query<IQsPivotTables>()->count(&count);
  return count;
}

// A row of shown texts, "|" between cells.
inline QString rowText(IQsWorksheet* sheet, int row, int firstColumn, int lastColumn)
{
  QStringList cells;
  for (int c = firstColumn; c <= lastColumn; ++c)
    cells << PivotTestHost::text(sheet, row, c);
  return cells.join(QLatin1Char('|'));
}

// The sheet's first selected area as (row, column, last row, last column), 0-based.
inline QList<int> selectedArea(IQsWorksheet* sheet)
{
  QsPtr<IQsRangeSelection> selection;
  const RANGE* first = nullptr;
  int count = 0;
  if (!sheet || FAILED(sheet->getSelectionRanges(selection.put())) || FAILED(selection->count(&count)) || count < 1
      || FAILED(selection->item(0, &first)) || !first)
    return {};
  return {first->rowFirst, first->colFirst, first->rowLast, first->colLast};
}
