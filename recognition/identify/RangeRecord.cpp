#include "RangeRecord.h"

#include "HResultException.h"

#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>

void validateRangeRecord(const RANGE& record)
{
  if (!record.isValid())
    throw HResultException(E_INVALIDARG);
}

IdentifyRange rectOfRange(IQsRange* range)
{
  IdentifyRange rect;
  if (!range)
    return rect;
  long row = 0;
  long col = 0;
  range->row(&row);
  range->column(&col);
  rect.rowFirst = rect.rowLast = std::int32_t(row - 1);
  rect.colFirst = rect.colLast = std::int32_t(col - 1);
  QsPtr<IQsRange> lines;
  long count = 0;
  if (SUCCEEDED(range->rows(lines.put())) && lines && SUCCEEDED(lines->count(&count)))
    rect.rowLast = std::int32_t(rect.rowFirst + count - 1);
  count = 0;
  if (SUCCEEDED(range->columns(lines.put())) && lines && SUCCEEDED(lines->count(&count)))
    rect.colLast = std::int32_t(rect.colFirst + count - 1);
  return rect;
}

void rangeToRecord(IQsRange* range, RANGE& record)
{
  if (!range)
    return;
  QsPtr<IQsWorksheet> sheet;
  if (FAILED(range->worksheet(sheet.put())) || !sheet)
    return;

  int sheetIndex = 0;
  QsPtr<IQsCoreSheet> core;
  if (SUCCEEDED(sheet->getCoreSheet(core.put())) && core)
    core->getSheetIndex(&sheetIndex);

  const IdentifyRange rect = rectOfRange(range);

  // Each pair is checked as it is written, so stale pairs of the caller's record fail too.
  record.sheetFirst = record.sheetLast = sheetIndex;
  validateRangeRecord(record);
  record.rowFirst = rect.rowFirst;
  record.rowLast = rect.rowLast;
  validateRangeRecord(record);
  record.colFirst = rect.colFirst;
  record.colLast = rect.colLast;
  validateRangeRecord(record);
}

RANGE sheetRecord(const BookLimits* limits)
{
  RANGE record;
  record.limits = limits;
  return record;
}

RANGE sheetRecord(const BookLimits* limits, int sheetIndex)
{
  RANGE record = sheetRecord(limits);
  record.sheetFirst = record.sheetLast = sheetIndex;
  validateRangeRecord(record);
  return record;
}

RANGE cellRecord(const BookLimits* limits, int sheetIndex, int row, int col)
{
  RANGE record = sheetRecord(limits);
  record.sheetFirst = record.sheetLast = sheetIndex;
  record.rowFirst = record.rowLast = row;
  record.colFirst = record.colLast = col;
  validateRangeRecord(record);
  return record;
}
