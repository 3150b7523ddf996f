#pragma once
// The drawing objects of a worksheet (live collection): charts, pictures and web extensions.
// A shape QIs to IKShapeModelAccess (IKWebExtension.h).

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

struct IQsChart;
struct IQsRange;

struct IQsShape : IKCoreObject
{
  QS_INTERFACE(IQsShape, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10b1}")
  virtual HRESULT getName(BSTR* out) = 0;
  // The cells under the top-left and bottom-right corners of the shape's point rectangle.
  virtual HRESULT topLeftCell(IQsRange** out) = 0;
  virtual HRESULT bottomRightCell(IQsRange** out) = 0;
  // 1 move and size with cells, 2 move only, 3 neither.
  virtual HRESULT setPlacement(int placement) = 0;
  virtual HRESULT getPlacement(int* out) = 0;
  // Points from the sheet origin.
  virtual HRESULT getLeft(double* out) = 0;
  virtual HRESULT getTop(double* out) = 0;
  virtual HRESULT getWidth(double* out) = 0;
  virtual HRESULT getHeight(double* out) = 0;
  // E_FAIL for a shape that is not a chart.
  virtual HRESULT getChart(IQsChart** out) = 0;
  virtual int isDisposed() = 0;
};

struct IQsShapes : IKCoreObject
{
  QS_INTERFACE(IQsShapes, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10b0}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsShape** out) = 0;
  // A chart of the given style (VT_I4) and type (VT_I4, IQsChart's codes) at the point
  // rectangle (VT_R8 each). newLayout is not used. With a cell of this sheet as source
  // (VT_UNKNOWN), the chart gets one series per numeric column of the block around it.
  virtual HRESULT addChart(VARIANT style, VARIANT type, VARIANT left, VARIANT top, VARIANT width, VARIANT height,
                           VARIANT newLayout, VARIANT source, IQsShape** out) = 0;
  // A web-extension shape of that id showing the page at url, at a default rectangle until
  // it is anchored (IKWebExtension, through IKShapeModelAccess). kind is 1.
  virtual HRESULT addWebExtension(BSTR extensionId, BSTR url, int kind, IQsShape** out) = 0;
};
