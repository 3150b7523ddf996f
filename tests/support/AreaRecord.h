#pragma once
// Area records for the tests of the grid and of what is drawn over it.

#include <qsom/IQsCore.h>

// Rows and columns, 0-based; (-1, -2) for a whole extent. Sheet pair and limits untouched.
inline RANGE areaOf(int r1, int r2, int c1, int c2)
{
  RANGE area;
  area.rowFirst = r1;
  area.rowLast = r2;
  area.colFirst = c1;
  area.colLast = c2;
  return area;
}
