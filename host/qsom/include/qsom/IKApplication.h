#pragma once

#include "IKCoreObject.h"

struct IAiBeautifyTool;
struct IQsEventService;
struct IQsWorkbook;
struct IKMainWindow;

// The core application object.
struct IKApplication : IKCoreObject
{
  QS_INTERFACE(IKApplication, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1003}")

  // Stores or clears (null) the tool; no reference is taken.
  virtual HRESULT setAiBeautifyTool(IAiBeautifyTool* tool) = 0;
  virtual HRESULT getEventService(IQsEventService** out) = 0;
  // Null when no workbook is open.
  virtual HRESULT getActiveWorkbook(IQsWorkbook** out) = 0;
  virtual HRESULT getActiveWindow(IKMainWindow** out) = 0;
};
