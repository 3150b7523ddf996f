#pragma once

#include "IQsCore.h"

struct IQsWorksheet;
struct IQsUndoTransaction;
struct IQsPivotCaches;

struct IQsBookProtection : IUnknown
{
  QS_INTERFACE(IQsBookProtection, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1060}")
  // Bit 0: the structure is protected.
  virtual HRESULT getFlags(int* out) = 0;
};

struct IQsWorkbookState : IUnknown
{
  QS_INTERFACE(IQsWorkbookState, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1061}")
  // Non-zero: the workbook is restricted.
  virtual int isSet() = 0;
};

// The sheets of a workbook (live: count and item read the current state). QIs to
// IQsNotifySource, which sends 16 for a worksheet about to be deleted.
struct IQsSheets : IKCoreObject
{
  QS_INTERFACE(IQsSheets, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1062}")
  virtual HRESULT count(int* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsWorksheet** out) = 0;
  virtual HRESULT sheetAt(int index0, IQsWorksheet** out) = 0;
  // before VT_I4 p: the new sheet goes to position p (1-based); all empty: at the end.
  // The new sheet ("SheetN") becomes active.
  virtual HRESULT add(VARIANT before, VARIANT after, VARIANT count, VARIANT type, IQsWorksheet** out) = 0;
};

struct IQsWorkbook : IKCoreObject
{
  QS_INTERFACE(IQsWorkbook, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1063}")
  virtual HRESULT getName(BSTR* out) = 0;
  virtual HRESULT getApplication(IUnknown** out) = 0;
  virtual HRESULT getCoreBook(IQsCoreBook** out) = 0;
  // A per-workbook value kept until close, outside undo.
  virtual HRESULT getOptionFlag(quint16* out) = 0;
  virtual HRESULT setOptionFlag(quint16 value) = 0;
  virtual HRESULT getProtection(IQsBookProtection** out) = 0;
  // Null when the workbook carries no state object.
  virtual HRESULT getStateObject(IQsWorkbookState** out) = 0;
  // The same object under both names.
  virtual HRESULT getSheetCollection(IQsSheets** out) = 0;
  virtual HRESULT getWorksheets(IQsSheets** out) = 0;
  virtual HRESULT getActiveSheet(IQsWorksheet** out) = 0;
  virtual HRESULT getUndoTransaction(IQsUndoTransaction** out) = 0;
  virtual HRESULT getPivotCaches(IQsPivotCaches** out) = 0;
  // Puts a new sheet at index0 (later ones shift); not activated. Bad or duplicate names fail.
  virtual HRESULT insertSheet(int index0, BSTR name, IQsWorksheet** out, int reserved1, int reserved2) = 0;
  virtual int isDisposed() = 0;
};

// The open workbooks, in opening order.
struct IQsWorkbooks : IKCoreObject
{
  QS_INTERFACE(IQsWorkbooks, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1064}")
  virtual HRESULT count(int* out) = 0;
  virtual HRESULT item(int index0, IQsWorkbook** out) = 0;
};
