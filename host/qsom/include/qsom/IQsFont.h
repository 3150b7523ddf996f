#pragma once
// The font of a block of cells.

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
};
