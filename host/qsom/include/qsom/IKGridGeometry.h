#pragma once
// Where cells appear in a view's grid. A core view (IKView) QIs to it.

#include "IQsCore.h"

#include <oleaut/oleauto.h>

struct IKGridGeometry : IUnknown
{
  QS_INTERFACE(IKGridGeometry, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1075}")
  // The rectangle of the area's rows and columns of the view's active sheet, in the grid
  // view widget's pixels (right and bottom exclusive): the sheet's column widths and row
  // heights in points at the view's pixels per point, minus the view's scroll origin. The
  // sheet pair and the limits pointer of the record are not read; a whole-extent pair
  // covers the sheet. E_INVALIDARG for a pair outside the workbook's limits, E_FAIL when
  // the view shows no sheet.
  virtual HRESULT rangeRect(const RANGE& area, RECT* out) = 0;
};
