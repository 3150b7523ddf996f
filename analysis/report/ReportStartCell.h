#pragma once
// Where an export onto an existing sheet starts: right of what the sheet holds, one empty
// column between.

#include <oleaut/qscom.h>
#include <qsom/IQsCore.h>

struct IQsWorksheet;

// Rows of the cursor: the first pivot table's first row (0 without one). Column: two past
// the last column of the shapes when they reach further right than the used range (and
// below column 10000), else two past the used range, else two past the pivot table.
// E_FAIL when the sheet has no used range; throws HResultException(E_INVALIDARG) when the
// cell lies outside the sheet.
HRESULT findReportStartCell(IQsWorksheet* sheet, RANGE& start);

// The rows and columns of the cells under the shapes' corners (the sheet pair is left
// alone). E_FAIL, box untouched, when the sheet has no shapes, its shapes cannot be had or
// none of them can be read.
HRESULT shapesBoundingCells(IQsWorksheet* sheet, RANGE& box);
