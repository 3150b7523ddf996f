#pragma once
// Charts of a worksheet and their elements. Every object is transient: it follows its chart
// (and its series) and answers "disposed" once they left the model. Every chart text is
// reached the same way: the element's format, its text frame, the text range, the font.
// Colours are 0xFF, then blue, green, red; booleans -1 and 0.

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

struct IQsChartFormat;

struct IQsColorFormat : IUnknown
{
  QS_INTERFACE(IQsColorFormat, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e0}")
  virtual HRESULT setRGB(quint32 colour) = 0;
  virtual HRESULT getRGB(quint32* out) = 0;
};

struct IQsFillFormat : IUnknown
{
  QS_INTERFACE(IQsFillFormat, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e1}")
  virtual HRESULT getForeColor(IQsColorFormat** out) = 0;
};

struct IQsLineFormat : IUnknown
{
  QS_INTERFACE(IQsLineFormat, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e2}")
  virtual HRESULT getForeColor(IQsColorFormat** out) = 0;
  virtual HRESULT setVisible(int visible) = 0;
  virtual HRESULT getVisible(int* out) = 0;
};

// The font of a chart text.
struct IQsFont2 : IUnknown
{
  QS_INTERFACE(IQsFont2, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e3}")
  virtual HRESULT setName(BSTR name) = 0;
  virtual HRESULT getName(BSTR* out) = 0;
  virtual HRESULT setNameFarEast(BSTR name) = 0;
  virtual HRESULT getNameFarEast(BSTR* out) = 0;
  virtual HRESULT setBold(int bold) = 0;
  virtual HRESULT getBold(int* out) = 0;
  // Points, above 0.
  virtual HRESULT setSize(float size) = 0;
  virtual HRESULT getSize(float* out) = 0;
  // The text colour is the fill's fore colour.
  virtual HRESULT getFill(IQsFillFormat** out) = 0;
};

struct IQsTextRange : IUnknown
{
  QS_INTERFACE(IQsTextRange, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e4}")
  virtual HRESULT getFont(IQsFont2** out) = 0;
};

struct IQsTextFrame : IUnknown
{
  QS_INTERFACE(IQsTextFrame, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e5}")
  virtual HRESULT getTextRange(IQsTextRange** out) = 0;
};

// The format of one chart element.
struct IQsChartFormat : IUnknown
{
  QS_INTERFACE(IQsChartFormat, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e6}")
  virtual HRESULT getFill(IQsFillFormat** out) = 0;
  virtual HRESULT getLine(IQsLineFormat** out) = 0;
  virtual HRESULT getTextFrame(IQsTextFrame** out) = 0;
};

struct IQsChartTitle : IUnknown
{
  QS_INTERFACE(IQsChartTitle, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e7}")
  virtual HRESULT setText(BSTR text) = 0;
  virtual HRESULT getText(BSTR* out) = 0;
  virtual HRESULT getFormat(IQsChartFormat** out) = 0;
};

// The tick labels of an axis, or the category labels around a radar.
struct IQsTickLabels : IUnknown
{
  QS_INTERFACE(IQsTickLabels, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e8}")
  virtual HRESULT setNumberFormat(BSTR format) = 0;
  virtual HRESULT getNumberFormat(BSTR* out) = 0;
  virtual HRESULT getFormat(IQsChartFormat** out) = 0;
};

struct IQsAxis : IUnknown
{
  QS_INTERFACE(IQsAxis, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10e9}")
  // -4134 low, 4 next to the axis (the default), -4127 high, -4142 none.
  virtual HRESULT setTickLabelPosition(int position) = 0;
  virtual HRESULT getTickLabelPosition(int* out) = 0;
  virtual HRESULT getTickLabels(IQsTickLabels** out) = 0;
};

struct IQsLegend : IUnknown
{
  QS_INTERFACE(IQsLegend, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10ea}")
  virtual HRESULT getFormat(IQsChartFormat** out) = 0;
};

struct IQsChartGroup : IUnknown
{
  QS_INTERFACE(IQsChartGroup, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10eb}")
  // 0 to 500.
  virtual HRESULT setGapWidth(int width) = 0;
  virtual HRESULT getGapWidth(int* out) = 0;
  // -100 to 100.
  virtual HRESULT setOverlap(int overlap) = 0;
  virtual HRESULT getOverlap(int* out) = 0;
  // 10 to 90.
  virtual HRESULT setDoughnutHoleSize(int size) = 0;
  virtual HRESULT getDoughnutHoleSize(int* out) = 0;
  virtual HRESULT getRadarAxisLabels(IQsTickLabels** out) = 0;
};

// The chart groups of a chart (live).
struct IQsChartGroups : IUnknown
{
  QS_INTERFACE(IQsChartGroups, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10ec}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsChartGroup** out) = 0;
};

struct IQsDataLabels : IUnknown
{
  QS_INTERFACE(IQsDataLabels, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10ed}")
  virtual HRESULT setShowValue(int on) = 0;
  virtual HRESULT setShowPercentage(int on) = 0;
  virtual HRESULT setShowCategoryName(int on) = 0;
  virtual HRESULT setShowLegendKey(int on) = 0;
  virtual HRESULT setSeparator(BSTR separator) = 0;
  virtual HRESULT getFormat(IQsChartFormat** out) = 0;
};

// One data point (a slice of a pie) of a series.
struct IQsPoint : IUnknown
{
  QS_INTERFACE(IQsPoint, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10ee}")
  virtual HRESULT getFormat(IQsChartFormat** out) = 0;
};

struct IQsPoints : IUnknown
{
  QS_INTERFACE(IQsPoints, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10ef}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsPoint** out) = 0;
};

struct IQsSeries : IUnknown
{
  QS_INTERFACE(IQsSeries, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10f0}")
  // Removes the series; the later ones move up one index.
  virtual HRESULT deleteSeries() = 0;
  // Formulas: ="Na""me", ={"a","b"} and ={1,2.5,1.5e+06}; "" means none; anything else is
  // E_INVALIDARG. The readers answer what was parsed.
  virtual HRESULT setName(BSTR formula) = 0;
  virtual HRESULT getName(BSTR* out) = 0;
  virtual HRESULT setXValues(VARIANT formula) = 0;
  // A one-dimensional VT_ARRAY | VT_VARIANT of VT_BSTR, bounds from 1; VT_EMPTY for none.
  virtual HRESULT getXValues(VARIANT* out) = 0;
  virtual HRESULT setValues(VARIANT formula) = 0;
  // A one-dimensional VT_ARRAY | VT_VARIANT of VT_R8, bounds from 1; VT_EMPTY for none.
  virtual HRESULT getValues(VARIANT* out) = 0;
  virtual HRESULT getFormat(IQsChartFormat** out) = 0;
  virtual HRESULT getPoints(IQsPoints** out) = 0;
  virtual HRESULT setHasDataLabels(int on) = 0;
  virtual HRESULT getDataLabels(IQsDataLabels** out) = 0;
};

// The series of a chart (live: count and item read the current state).
struct IQsSeriesCollection : IUnknown
{
  QS_INTERFACE(IQsSeriesCollection, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10f1}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsSeries** out) = 0;
  // An empty series at the end.
  virtual HRESULT newSeries(IQsSeries** out) = 0;
};

struct IQsChart : IKCoreObject
{
  QS_INTERFACE(IQsChart, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10f2}")
  // 51, 57, 65, 4, 5, -4120, -4151 or -4169; other codes are E_INVALIDARG.
  virtual HRESULT getChartType(int* out) = 0;
  virtual HRESULT setChartType(int type) = 0;
  virtual HRESULT setHasTitle(int on) = 0;
  virtual HRESULT getHasTitle(int* out) = 0;
  // Also while the title is off.
  virtual HRESULT getChartTitle(IQsChartTitle** out) = 0;
  // Both answer the one series collection; index must be empty.
  virtual HRESULT getSeriesCollection(VARIANT index, IQsSeriesCollection** out) = 0;
  virtual HRESULT getNewSeriesCollection(VARIANT index, IQsSeriesCollection** out) = 0;
  // type VT_I4 1 category or 2 value, group VT_I4 1; a pie or doughnut has no axes (E_FAIL).
  virtual HRESULT getAxes(VARIANT type, VARIANT group, IQsAxis** out) = 0;
  virtual HRESULT setHasLegend(int on) = 0;
  virtual HRESULT getHasLegend(int* out) = 0;
  virtual HRESULT getLegend(IQsLegend** out) = 0;
  virtual HRESULT getChartGroups(IQsChartGroups** out) = 0;
  // Degrees, 0 to 360.
  virtual HRESULT setRotation(int degrees) = 0;
  virtual HRESULT getRotation(int* out) = 0;
  virtual int isDisposed() = 0;
};
