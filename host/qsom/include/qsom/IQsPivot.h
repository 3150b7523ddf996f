#pragma once
// Pivot tables of a worksheet. The collection is live; tables come with pivot caches.

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

struct IQsPivotTable;

struct IQsPivotTables : IKCoreObject
{
  QS_INTERFACE(IQsPivotTables, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a0}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based, in creation order.
  virtual HRESULT item(VARIANT index, IQsPivotTable** out) = 0;
};
