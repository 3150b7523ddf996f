/*
 * Derives a date column's grouping level from the number formats of its cells. The date letters of
 * the readable cells under the header are collected in one set of flags, which
 * levelFromDateLetters then turns into a level.
 */
#include "DateGroupLevelDetect.h"

#include "analysis/report/ReportCells.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>

namespace {

// The member pointer picks rows or columns; a failed call counts as 0, which the caller answers
// with the default level.
long lineCount(IQsRange* range, HRESULT (IQsRange::*lines)(IQsRange**))
{
  QsPtr<IQsRange> collection;
  long count = 0;
  if (FAILED((range->*lines)(collection.put())) || !collection || FAILED(collection->count(&count)))
    return 0;
  return count;
}

bool readNumberFormat(IQsRange* range, long row, long col, QString* format)
{
  Variant cell;
  if (FAILED(range->getCellItem(Variant::fromInt(row).get(), Variant::fromInt(col).get(), cell.put())))
    return false;
  QsPtr<IQsRange> cellRange = qs_cast<IQsRange>(variantObject(cell));
  BStr text;
  if (!cellRange || FAILED(cellRange->getNumberFormat(text.put())))
    return false;
  *format = text.toQString();
  return true;
}

} // namespace

DateGroupLevel detectDateGroupLevel(IQsRange* sourceRange, int column)
{
  if (!sourceRange)
    return DateGroupYearMonthDay;
  const long columns = lineCount(sourceRange, &IQsRange::columns);
  const long rows = lineCount(sourceRange, &IQsRange::rows);
  if (column < 0 || column >= columns || rows < 2)
    return DateGroupYearMonthDay;
  bool year = false, month = false, day = false, hour = false, minute = false;
  for (long row = 2; row <= rows; ++row) {
    QString format;
    // Cell positions are 1-based, with row 1 the header, so column 0 is read as cell column 1.
    if (!readNumberFormat(sourceRange, row, column + 1, &format))
      continue;
    formatDateLetters(format, &year, &month, &day, &hour, &minute);
    // No further cell can change the result once all five flags are on.
    if (year && month && day && hour && minute)
      return DateGroupYearMonthDayHourMinute;
  }
  return levelFromDateLetters(year, month, day, hour, minute);
}
