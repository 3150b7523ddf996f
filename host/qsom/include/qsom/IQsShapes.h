#pragma once
// The drawing objects of a worksheet (live collection).

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

struct IQsShape;

struct IQsShapes : IKCoreObject
{
  QS_INTERFACE(IQsShapes, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10b0}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsShape** out) = 0;
};
