#pragma once
// The font of a block of cells, or of some characters of a cell (IQsCharacters).

#include "IQsCore.h"

#include <oleaut/oleauto.h>

struct IQsFont : IUnknown
{
  QS_INTERFACE(IQsFont, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10c0}")
  // Points, VT_R4 (or any number).
  virtual HRESULT setSize(VARIANT size) = 0;
  virtual HRESULT setName(BSTR name) = 0;
  // Of the top-left cell.
  virtual HRESULT getSize(double* out) = 0;
  virtual HRESULT getName(BSTR* out) = 0;
  // VT_I4 -1 or 0 (or VT_BOOL).
  virtual HRESULT setBold(VARIANT bold) = 0;
  virtual HRESULT getBold(int* out) = 0;
  // A colour (VT_I4 or any integer): 0xFF, then blue, green, red.
  virtual HRESULT setColor(VARIANT colour) = 0;
  virtual HRESULT getColor(quint32* out) = 0;
  // A further font setting: 1 shows light text on the cell's fill.
  virtual HRESULT setThemeColor(VARIANT value) = 0;
  virtual HRESULT getThemeColor(int* out) = 0;
};
