#pragma once
// Measures of a recognised table on its sheet.

#include <qsom/IQsCore.h>

struct IKWorksheet;
struct IQsRange;
struct IQsWorksheet;

// All rows or all columns of the record's block are hidden. False when the block cannot be
// had as a host range.
bool hasFlaggedLines(IQsWorksheet* sheet, const RANGE& table);

// The data rows of a table range: its rows minus the header row; 0 for none.
int dataRowCount(IQsRange* range);

// The stored cells holding a value in the range, its first row (the header) left out when
// it has more than one. Raises E_INVALIDARG for a range the sheet's limits cannot hold.
int nonEmptyCellCount(IKWorksheet* sheet, IQsRange* range);
