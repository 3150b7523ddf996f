// Binding a new analysis to the source of the pivot table at its selection, and adopting
// the workbook's pivot tables over the analysed table as analysis sheet records.
#include "ExistingPivots.h"

#include "PivotCacheSource.h"
#include "PivotCreation.h"

#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/KSmartAnalysis.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsAppLogic.h>
#include <qsom/IQsPivot.h>

namespace {

QsPtr<IQsPivotTable> tableAt(IQsPivotTables* tables, long index)
{
  QsPtr<IQsPivotTable> table;
  tables->item(Variant::fromInt(index).get(), table.put());
  return table;
}

// The sheet's first selected area over its limits; the whole extent when it cannot be read.
RANGE selectionRecord(IQsWorksheet* sheet, const BookLimits* limits)
{
  const RANGE whole = sheetRecord(limits);
  QsPtr<IQsRangeSelection> selection;
  int count = 0;
  const RANGE* first = nullptr;
  if (SUCCEEDED(sheet->getSelectionRanges(selection.put())) && selection && SUCCEEDED(selection->count(&count))
      && count > 0 && SUCCEEDED(selection->item(0, &first)) && first) {
    RANGE out = *first;
    out.limits = limits;
    return out;
  }
  return whole;
}

bool holds(const RANGE& outer, const RANGE& inner)
{
  const bool bounded = outer.sheetFirst >= 0 && outer.sheetLast >= 0 && outer.rowFirst >= 0 && outer.rowLast >= 0
                       && outer.colFirst >= 0 && outer.colLast >= 0 && inner.sheetFirst >= 0 && inner.sheetLast >= 0
                       && inner.rowFirst >= 0 && inner.rowLast >= 0 && inner.colFirst >= 0 && inner.colLast >= 0;
  return bounded && inner.sheetFirst >= outer.sheetFirst && inner.sheetLast <= outer.sheetLast
         && inner.rowFirst >= outer.rowFirst && inner.rowLast <= outer.rowLast && inner.colFirst >= outer.colFirst
         && inner.colLast <= outer.colLast;
}

} // namespace

bool pivotTableAtSelection(IKWorksheet* sheet, IQsPivotTable** out)
{
  if (!sheet || !out)
    return false;
  *out = nullptr;
  QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet);
  QsPtr<IUnknown> unknown;
  if (!qsSheet || FAILED(qsSheet->getPivotTables(Variant().get(), unknown.put())))
    return false;
  QsPtr<IQsPivotTables> tables = unknown.query<IQsPivotTables>();
  long count = 0;
  if (!tables || FAILED(tables->count(&count)) || count < 1)
    return false;
  if (count == 1) {
    *out = tableAt(tables.get(), 1).detach();
    return *out != nullptr;
  }
  const BookLimits* limits = limitsOfSheet(qsSheet.get());
  const RANGE selection = selectionRecord(qsSheet.get(), limits);
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotTable> table = tableAt(tables.get(), i);
    QsPtr<IQsRange> full;
    if (!table || FAILED(table->getFullTableRange(full.put())) || !full)
      continue;
    RANGE record = sheetRecord(limits);
    try {
      rangeToRecord(full.get(), record);
    } catch (const HResultException&) {
      continue;  // a table whose range cannot be read holds no selection
    }
    if (holds(record, selection)) {
      *out = table.detach();
      return true;
    }
  }
  return false;
}

void KSmartAnalysis::bindPivotSource()
{
  QsPtr<IQsPivotTable> table;
  if (!m_appLogic || !pivotTableAtSelection(m_originSheet.get(), table.put()))
    return;
  QsPtr<IQsWorkbook> book = workbookOfSheet(m_originSheet.get());
  QsPtr<IQsPivotState> state;
  QsPtr<IQsPivotCacheInfo> info;
  if (!book || FAILED(m_appLogic->pivotState(table.get(), state.put())) || !state
      || FAILED(state->cacheInfo(info.put())))
    return;
  QsPtr<IQsPivotSource> source = describeCache(info.get());
  if (!source || source->sourceKind() != 1)
    return;
  // Only a plain range of one sheet: a first text, no second one, all four numbers 0.
  BStr text1, text2;
  int n[4] = {0, 0, 0, 0};
  if (FAILED(source->sourceParts(0, text1.put(), text2.put(), &n[0], &n[1], &n[2], &n[3])) || text1.length() == 0
      || text2.length() != 0 || n[0] || n[1] || n[2] || n[3])
    return;
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_originSheet.get());
  RANGE record = sheetRecord(limitsOfSheet(origin.get()));
  BStr address;
  if (FAILED(source->sourceRange(address.put(), &record)) || record.sheetFirst != record.sheetLast
      || record.rowFirst == record.rowLast || !record.isValid())
    return;
  QsPtr<IQsSheets> sheets;
  QsPtr<IQsWorksheet> sourceSheet;
  QsPtr<IQsRange> sourceRange;
  if (FAILED(book->getSheetCollection(sheets.put())) || !sheets
      || FAILED(sheets->sheetAt(record.sheetFirst, sourceSheet.put())) || !sourceSheet
      || FAILED(rangeFromRecord(sourceSheet.get(), record, sourceRange.put())))
    return;
  m_sourceSheet = QsPtr<IKWorksheet>::share(sourceSheet.get());
  m_sourceRange = std::move(sourceRange);
  m_pivotTable = std::move(table);
  m_pivotSource = 1;
}

void KSmartAnalysis::adoptExistingPivots(const RANGE& source)
{
  QsPtr<IQsWorkbook> book = workbookOfSheet(m_originSheet.get());
  QsPtr<IQsSheets> sheets;
  int count = 0;
  if (!m_tableData || !m_appLogic || !book || FAILED(book->getSheetCollection(sheets.put())) || !sheets
      || FAILED(sheets->count(&count)))
    return;
  const BookLimits* limits = limitsOfBook(book.get());
  for (int i = 1; i <= count; ++i) {
    QsPtr<IQsWorksheet> sheet;
    QsPtr<IQsPivotTable> candidate;
    if (FAILED(sheets->item(Variant::fromInt(i).get(), sheet.put())) || !sheet
        || !pivotTableAtSelection(sheet.get(), candidate.put()))
      continue;
    // A table that already has its record is not adopted twice.
    const auto& records = m_tableData->records();
    if (std::any_of(records.begin(), records.end(),
                    [&](const auto& r) { return r && r->pivotTable() == candidate.get(); }))
      continue;
    RANGE record;
    if (cacheSourceRecord(m_appLogic.get(), candidate.get(), limits, record) && sameRange(record, source))
      m_tableData->addPivotRecord(candidate.get());
  }
}

IQsPivotTable* KSmartAnalysis::pivotTable() const
{
  return m_pivotTable.get();
}

AnalysisSheetRecord* AnalysisTableData::addPivotRecord(IQsPivotTable* table)
{
  m_records.push_back(std::make_unique<AnalysisSheetRecord>(nullptr, table, this));
  return m_records.back().get();
}
