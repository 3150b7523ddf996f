#pragma once
// The spreadsheet application: IQsApplicationAutomation : IQsApplication : IKApplication,
// one object.

#include "IKApplication.h"

#include <oleaut/oleauto.h>

struct IQsWorksheet;
struct IQsWorkbook;
struct IQsWorkbooks;
struct IQsNotifySource;

struct IQsPendingOperation : IUnknown
{
  QS_INTERFACE(IQsPendingOperation, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1080}")
  // Cell editing or copy mode in progress.
  virtual int isPending() = 0;
  virtual HRESULT finish(int a, int b, int c, int d, int e, int f) = 0;
};

struct IQsBookChangeNotifier : IUnknown
{
  QS_INTERFACE(IQsBookChangeNotifier, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1081}")
  virtual HRESULT bookChanged(IQsWorkbook* book) = 0;
};

struct IQsViewOptions : IUnknown
{
  QS_INTERFACE(IQsViewOptions, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1082}")
  virtual HRESULT enableOption(int option) = 0;
};

struct IQsFunctionObject : IUnknown
{
  QS_INTERFACE(IQsFunctionObject, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1083}")
  // True for number, date or boolean cells.
  virtual VARIANT_BOOL testValue(VARIANT cell) = 0;
};

struct IQsEditContext : IUnknown
{
  QS_INTERFACE(IQsEditContext, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1084}")
  // High 16 bits 1 or 6: a special selection mode.
  virtual HRESULT getMode(int* out) = 0;
};

struct IQsUiState : IUnknown
{
  QS_INTERFACE(IQsUiState, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1085}")
  virtual HRESULT getEditContext(IQsEditContext** out) = 0;
};

struct IQsApplication : IKApplication
{
  QS_INTERFACE(IQsApplication, IKApplication, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1086}")
  virtual HRESULT getActiveSheet(IQsWorksheet** out) = 0;
  virtual HRESULT getNotifySource(IQsNotifySource** out) = 0;
  virtual HRESULT getWorkbooks(IQsWorkbooks** out) = 0;
  virtual HRESULT getPendingOperation(IQsPendingOperation** out) = 0;
  virtual HRESULT getBookChangeNotifier(IQsBookChangeNotifier** out) = 0;
  virtual HRESULT getViewOptions(IQsViewOptions** out) = 0;
  virtual HRESULT getUiState(IQsUiState** out) = 0;
};

struct IQsApplicationAutomation : IQsApplication
{
  QS_INTERFACE(IQsApplicationAutomation, IQsApplication, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1087}")
  // An IQsRange for cells, an object that is no range for a selected drawing object,
  // null for none.
  virtual HRESULT getSelection(int reserved, IUnknown** out) = 0;
  virtual HRESULT getFunctionObject(IQsFunctionObject** out) = 0;
};
