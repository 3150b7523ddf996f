// The pivot table at a sheet's selection.
#include "ExistingPivots.h"

#include "PivotCacheSource.h"

#include "analysis/model/AnalysisSheetRecord.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsAppLogic.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>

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
