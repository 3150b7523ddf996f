#pragma once
// Core windows, their views and documents.

#include "IKCoreObject.h"

struct IKWorksheet;
struct IQsWorkbook;
struct IKShapeRange;

// What a view has selected.
struct IKSelection : IUnknown
{
  QS_INTERFACE(IKSelection, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1070}")
  // 1 cells, 2 drawing objects, 4 not drawing objects.
  virtual int kind() = 0;
  // The selected drawing objects (IKWebExtension.h).
  virtual HRESULT getShapeRange(IKShapeRange** out) = 0;
};

struct IKView : IKCoreObject
{
  QS_INTERFACE(IKView, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1071}")
  // QIs to IQsWorksheet.
  virtual HRESULT getActiveSheet(IKWorksheet** out) = 0;
  virtual HRESULT getWorkbook(IQsWorkbook** out) = 0;
  virtual HRESULT getSelection(IKSelection** out) = 0;
};

struct IQsCellEditState : IUnknown
{
  QS_INTERFACE(IQsCellEditState, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1072}")
  virtual int isEditing() = 0;
};

struct IKDocument : IKCoreObject
{
  QS_INTERFACE(IKDocument, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1073}")
  // QIs to IQsCellEditState.
  virtual HRESULT getEditContext(int reserved, IUnknown** out) = 0;
};

// One per framework main window.
struct IKMainWindow : IKCoreObject
{
  QS_INTERFACE(IKMainWindow, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1074}")
  // Null until the window is ready.
  virtual HRESULT getActiveView(IKView** out) = 0;
  virtual HRESULT getActiveDocument(IKDocument** out) = 0;
  // An IQsRange for cells; null for none.
  virtual HRESULT getSelection(IUnknown** out) = 0;
};
