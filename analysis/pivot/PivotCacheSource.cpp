/*
 * Asks the host where a pivot table's cache reads from and returns the answer as a RANGE that can
 * be compared with another. cacheSourceRecord goes from the table to its cache, to the application
 * logic's information on it, to the source description, and gives up with false at the first step
 * that fails. The limits helpers answer null instead.
 */
#include "PivotCacheSource.h"

#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

bool sameRange(const RANGE& a, const RANGE& b)
{
  return a.limits == b.limits && a.sheetFirst == b.sheetFirst && a.sheetLast == b.sheetLast
         && a.rowFirst == b.rowFirst && a.rowLast == b.rowLast && a.colFirst == b.colFirst && a.colLast == b.colLast;
}

const BookLimits* limitsOfSheet(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  return sheet && SUCCEEDED(sheet->getCoreSheet(core.put())) && core ? core->getLimits() : nullptr;
}

const BookLimits* limitsOfBook(IQsWorkbook* book)
{
  QsPtr<IQsCoreBook> core;
  return book && SUCCEEDED(book->getCoreBook(core.put())) && core ? core->getLimits() : nullptr;
}

QsPtr<IQsPivotSource> describeCache(IQsPivotCacheInfo* info)
{
  QsPtr<IQsPivotSource> source;
  if (info)
    info->sourceDescription(source.put());
  return source;
}

bool cacheSourceRecord(IQsAppLogic* logic, IQsPivotTable* table, const BookLimits* limits, RANGE& out)
{
  QsPtr<IQsPivotCache> cache;
  QsPtr<IQsPivotCacheInfo> info;
  if (!logic || !table || FAILED(table->getPivotCache(cache.put())) || !cache
      || FAILED(logic->pivotCacheInfo(cache.get(), info.put())))
    return false;
  QsPtr<IQsPivotSource> description = describeCache(info.get());
  // Written before the description is checked, so out is overwritten even when the answer is
  // false; callers must go by the return value.
  out = sheetRecord(limits);
  BStr address;
  return description && SUCCEEDED(description->sourceRange(address.put(), &out));
}
