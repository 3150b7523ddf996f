/*
 * Finds the cell where an export begins on a sheet that already has content. findReportStartCell
 * reads the used range, then the first pivot table, then the area covered by the shapes, and
 * rewrites the cursor it is given. That cursor also serves as the pattern for the other records,
 * so it must already describe the sheet when it comes in. Cell positions from the host count from
 * 1, those in the records from 0.
 */
#include "ReportStartCell.h"

#include "analysis/pivot/PivotCreation.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorksheet.h>

#include <algorithm>

namespace {

constexpr int kFarColumn = 10000;

// The first pivot table's full range as a record, or nothing.
bool firstPivotRecord(IQsWorksheet* sheet, const RANGE& shape, RANGE& out)
{
  QsPtr<IUnknown> tablesObject;
  if (FAILED(sheet->getPivotTables(Variant().get(), tablesObject.put())))
    return false;
  QsPtr<IQsPivotTables> tables = tablesObject.query<IQsPivotTables>();
  long count = 0;
  QsPtr<IQsPivotTable> table;
  QsPtr<IQsRange> full;
  if (!tables || FAILED(tables->count(&count)) || count <= 0
      || FAILED(tables->item(Variant::fromInt(1).get(), table.put())) || !table
      || FAILED(table->getFullTableRange(full.put())) || !full)
    return false;
  // Begins as a copy of the caller's record, so the sheet's details are there before the range is
  // written in.
  out = shape;
  rangeToRecord(full.get(), out);
  return true;
}

// The 0-based row and column of a shape corner's cell.
bool cornerCell(IQsRange* cell, int* row, int* col)
{
  long r = 0;
  long c = 0;
  // The outputs are written only when both reads succeed, and are lowered by one to count from 0.
  if (!cell || FAILED(cell->row(&r)) || FAILED(cell->column(&c)))
    return false;
  *row = int(r) - 1;
  *col = int(c) - 1;
  return true;
}

} // namespace

HRESULT shapesBoundingCells(IQsWorksheet* sheet, RANGE& box)
{
  QsPtr<IQsShapes> shapes;
  long count = 0;
  if (!sheet || FAILED(sheet->getShapes(0, shapes.put())) || !shapes || FAILED(shapes->count(&count)) || count <= 0)
    return E_FAIL;
  bool found = false;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsShape> shape;
    QsPtr<IQsRange> topLeft;
    QsPtr<IQsRange> bottomRight;
    int tr = 0, tc = 0, br = 0, bc = 0;
    if (FAILED(shapes->item(Variant::fromInt(i).get(), shape.put())) || !shape
        || FAILED(shape->topLeftCell(topLeft.put())) || FAILED(shape->bottomRightCell(bottomRight.put()))
        || !cornerCell(topLeft.get(), &tr, &tc) || !cornerCell(bottomRight.get(), &br, &bc))
      continue;
    // The first readable shape sets the box. Comparing with the initial zeros instead would pin
    // its top left corner to row 0, column 0.
    if (!found) {
      r1 = tr, c1 = tc, r2 = br, c2 = bc;
      found = true;
      continue;
    }
    r1 = std::min(r1, tr);
    c1 = std::min(c1, tc);
    r2 = std::max(r2, br);
    c2 = std::max(c2, bc);
  }
  if (!found)
    return E_FAIL;
  box.rowFirst = r1;
  box.rowLast = r2;
  box.colFirst = c1;
  box.colLast = c2;
  return S_OK;
}

HRESULT findReportStartCell(IQsWorksheet* sheet, RANGE& start)
{
  QsPtr<IQsRange> used;
  if (!sheet || FAILED(sheet->getUsedRange(used.put())) || !used)
    return E_FAIL;

  RANGE pivot;
  int pivotRow = 0;
  int pivotLastCol = 0;
  if (firstPivotRecord(sheet, start, pivot)) {
    pivotRow = pivot.rowFirst;
    pivotLastCol = pivot.colLast;
  }
  RangeSetter::setRow(start, pivotRow);

  // A copy takes the used range, so the cursor itself stays a single cell.
  RANGE usedRecord = start;
  rangeToRecord(used.get(), usedRecord);
  const int usedLastCol = usedRecord.colLast;

  // A used range ending at column 5 gives column 7 and leaves 6 empty. One reaching column 10000
  // or beyond is ignored: a pivot table ending at 3 then gives 5, and no pivot table gives 2.
  int column = usedLastCol < kFarColumn ? usedLastCol + 2 : pivotLastCol + 2;
  RANGE box = start;
  // With the used range ending at 5, shapes reaching column 9 move the start to 11, while shapes
  // ending at 4 change nothing.
  if (SUCCEEDED(shapesBoundingCells(sheet, box)) && box.colLast > usedLastCol && box.colLast < kFarColumn)
    column = box.colLast + 2;
  RangeSetter::setColumn(start, column);
  return S_OK;
}
