#pragma once
// Building host range records: every builder validates, and a bad record is raised as
// E_INVALIDARG instead of reaching the host.

#include "IdentifyRange.h"

#include <qsom/IQsCore.h>

struct IQsRange;

// Throws HResultException(E_INVALIDARG) unless the record is valid.
void validateRangeRecord(const RANGE& record);

// Fills the sheet, row and column pairs of a record whose limits the caller has set, from a
// host range (1-based). A null range, or one without a worksheet, leaves the record as it was.
void rangeToRecord(IQsRange* range, RANGE& record);

// The rectangle of a host range (1-based) as 0-based rows and columns; a failed rows or
// columns query leaves last = first.
IdentifyRange rectOfRange(IQsRange* range);

// A fresh record on a sheet of a book with these limits: every pair the whole extent, or,
// with a sheet index, the sheet pair on that sheet (validated).
RANGE sheetRecord(const BookLimits* limits);
RANGE sheetRecord(const BookLimits* limits, int sheetIndex);

// A validated one-cell record.
RANGE cellRecord(const BookLimits* limits, int sheetIndex, int row, int col);
