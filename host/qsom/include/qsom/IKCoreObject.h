#pragma once

#include <oleaut/qscom.h>

// Base of every host document interface.
struct IKCoreObject : IUnknown
{
  QS_INTERFACE(IKCoreObject, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1001}")
};
