/*
 * Looks up row and column sizes, falling back to the default size, and walks them to find the line
 * under an offset; the autofit sizes are estimated from font size and text alone.
 */
#include "SheetGeometry.h"

#include <algorithm>
#include <cmath>

namespace qsmodel {

namespace {

double quarterUp(double points)
{
  // The small slack keeps a product a hair above a whole quarter, through rounding error, from
  // going up another quarter.
  return std::ceil(points * 4.0 - 1e-9) / 4.0;
}

} // namespace

double rowHeight(const SheetData& s, int row)
{
  return s.rowHeights.value(row, s.defaultRowHeight);
}

double columnWidth(const SheetData& s, int col)
{
  return s.colWidths.value(col, kDefaultColWidth);
}

int rowAtOffset(const SheetData& s, double y, int rowCount)
{
  double top = 0;
  for (int r = 0; r < rowCount; ++r) {
    top += rowHeight(s, r);
    // The strict test gives a boundary to the next row: with 15-point rows, y = 15 is row 1. Rows
    // of zero height are passed over.
    if (y < top)
      return r;
  }
  return rowCount - 1;
}

int columnAtOffset(const SheetData& s, double x, int colCount)
{
  double left = 0;
  for (int c = 0; c < colCount; ++c) {
    left += columnWidth(s, c);
    if (x < left)
      return c;
  }
  return colCount - 1;
}

double fittedRowHeight(double fontPoints, int lines)
{
  return quarterUp(fontPoints * 1.35 * std::max(1, lines));
}

double fittedColumnWidth(const QString& shownText, double fontPoints)
{
  // Wide (CJK) characters take a full em, others a little over half of one.
  double ems = 0;
  double lineEms = 0;
  for (const QChar ch : shownText) {
    if (ch == QLatin1Char('\n')) {
      ems = std::max(ems, lineEms);
      lineEms = 0;
      continue;
    }
    lineEms += ch.unicode() >= 0x2E80 ? 1.0 : 0.55;
  }
  // The last line has no newline after it, so it is counted here.
  ems = std::max(ems, lineEms);
  return quarterUp(ems * fontPoints + 6.0);
}

} // namespace qsmodel
