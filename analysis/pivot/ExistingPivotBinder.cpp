#include "ExistingPivotBinder.h"

#include "ExistingPivots.h"
#include "PivotCacheSource.h"
#include "PivotCreation.h"

#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/KSmartAnalysis.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsAppLogic.h>
#include <qsom/IQsPivot.h>

#include <algorithm>

void ExistingPivotBinder::bindPivotSource()
{
  QsPtr<IQsPivotTable> table;
  if (!m_analysis.m_appLogic || !pivotTableAtSelection(m_analysis.m_originSheet.get(), table.put()))
    return;
  QsPtr<IQsWorkbook> book = workbookOfSheet(m_analysis.m_originSheet.get());
  QsPtr<IQsPivotState> state;
  QsPtr<IQsPivotCacheInfo> info;
  if (!book || FAILED(m_analysis.m_appLogic->pivotState(table.get(), state.put())) || !state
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
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_analysis.m_originSheet.get());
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
  m_analysis.m_sourceSheet = QsPtr<IKWorksheet>::share(sourceSheet.get());
  m_analysis.m_sourceRange = std::move(sourceRange);
  m_analysis.m_pivotTable = std::move(table);
  m_analysis.m_pivotSource = 1;
}

void ExistingPivotBinder::adoptExistingPivots(const RANGE& source)
{
  QsPtr<IQsWorkbook> book = workbookOfSheet(m_analysis.m_originSheet.get());
  QsPtr<IQsSheets> sheets;
  int count = 0;
  if (!m_analysis.m_tableData || !m_analysis.m_appLogic || !book || FAILED(book->getSheetCollection(sheets.put())) || !sheets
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
    const auto& records = m_analysis.m_tableData->records();
    if (std::any_of(records.begin(), records.end(),
                    [&](const auto& r) { return r && r->pivotTable() == candidate.get(); }))
      continue;
    RANGE record;
    if (cacheSourceRecord(m_analysis.m_appLogic.get(), candidate.get(), limits, record) && sameRange(record, source))
      m_analysis.m_tableData->addPivotRecord(candidate.get());
  }
}
