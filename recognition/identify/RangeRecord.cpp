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

namespace {

// Last index of a line collection starting at first; unchanged when the query fails.
long lastOfLines(IQsRange* range, HRESULT (IQsRange::*lines)(IQsRange**), long first)
{
  QsPtr<IQsRange> collection;
  if (FAILED((range->*lines)(collection.put())) || !collection)
    return first;
  long count = 0;
  if (FAILED(collection->count(&count)))
    return first;
  return first + count - 1;
}

} // namespace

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

  long row = 0;
  long col = 0;
  range->row(&row);
  range->column(&col);
  const long rowFirst = row - 1;
  const long colFirst = col - 1;
  const long rowLast = lastOfLines(range, &IQsRange::rows, rowFirst);
  const long colLast = lastOfLines(range, &IQsRange::columns, colFirst);

  // Each pair is checked as it is written, so stale pairs of the caller's record fail too.
  record.sheetFirst = record.sheetLast = sheetIndex;
  validateRangeRecord(record);
  record.rowFirst = std::int32_t(rowFirst);
  record.rowLast = std::int32_t(rowLast);
  validateRangeRecord(record);
  record.colFirst = std::int32_t(colFirst);
  record.colLast = std::int32_t(colLast);
  validateRangeRecord(record);
}

RANGE cellRecord(const BookLimits* limits, int sheetIndex, int row, int col)
{
  RANGE record;
  record.limits = limits;
  record.sheetFirst = record.sheetLast = sheetIndex;
  record.rowFirst = record.rowLast = row;
  record.colFirst = record.colLast = col;
  validateRangeRecord(record);
  return record;
}
