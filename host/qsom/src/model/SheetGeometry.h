#pragma once
// Sizes of rows and columns in points, the cells under a point offset, and the sizes autofit
// gives (where lines start: columnLeft and rowTop in QsModel.h).

#include "QsModel.h"

namespace qsmodel {

double rowHeight(const SheetData& s, int row);
double columnWidth(const SheetData& s, int col);
// The row or column that holds a point offset (the last one for offsets beyond the sheet).
int rowAtOffset(const SheetData& s, double y, int rowCount);
int columnAtOffset(const SheetData& s, double x, int colCount);

// Autofit sizes: a row fits its largest font (lines of text counted), a column its widest
// shown text; both rounded up to a quarter point.
double fittedRowHeight(double fontPoints, int lines);
double fittedColumnWidth(const QString& shownText, double fontPoints);

} // namespace qsmodel
