#pragma once

#include "IQsCore.h"

struct IQsWorkbook;
struct IQsRange;
struct IQsRangeRef;
struct IQsFilter;
struct IQsListObjects;
struct IQsShapes;

// A worksheet as events hand it out. IQsWorksheet extends it: one object, one pointer.
struct IKWorksheet : IKCoreObject
{
  QS_INTERFACE(IKWorksheet, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1050}")
};

struct IQsSheetProtection : IUnknown
{
  QS_INTERFACE(IQsSheetProtection, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1051}")
  virtual int isProtected() = 0;
};

// The selection areas of a sheet, in selection order (a snapshot).
struct IQsRangeSelection : IUnknown
{
  QS_INTERFACE(IQsRangeSelection, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1052}")
  virtual HRESULT count(int* out) = 0;
  // Null for an area that is not a cell block; valid while this object lives.
  virtual HRESULT item(int index0, const RANGE** out) = 0;
  virtual HRESULT setOption(int id, int value) = 0;
  virtual HRESULT getOption(int id, int* out) = 0;
};

struct IQsWorksheet : IKWorksheet
{
  QS_INTERFACE(IQsWorksheet, IKWorksheet, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1053}")
  virtual HRESULT getWorkbook(IQsWorkbook** out) = 0;
  virtual HRESULT getApplication(IUnknown** out) = 0;
  virtual HRESULT getCoreSheet(IQsCoreSheet** out) = 0;
  virtual HRESULT getName(BSTR* out) = 0;
  // E_INVALIDARG for an empty, too long (> 31), forbidden ([ ] : * ? / \) or duplicate name.
  virtual HRESULT setName(BSTR name) = 0;
  // Makes the sheet and its workbook active, then fires the switch events.
  virtual HRESULT activate(int reserved) = 0;
  virtual HRESULT makeActive() = 0;
  // E_FAIL for a workbook's last sheet.
  virtual HRESULT deleteSheet(int reserved) = 0;
  virtual int isDisposed() = 0;
  virtual HRESULT getProtection(IQsSheetProtection** out) = 0;
  // Bounding box of the cells with a value or a format; A1 for an empty sheet.
  virtual HRESULT getUsedRange(IQsRange** out) = 0;
  virtual HRESULT getSelectionRanges(IQsRangeSelection** out) = 0;
  // The AutoFilter outside list objects, or null.
  virtual HRESULT getFilter(IQsFilter** out) = 0;
  virtual HRESULT getListObjects(IQsListObjects** out) = 0;
  virtual HRESULT getPivotTables(VARIANT index, IUnknown** out) = 0;
  virtual HRESULT getShapes(int reserved, IQsShapes** out) = 0;
  // The whole sheet.
  virtual HRESULT getCells(IQsRange** out) = 0;
  virtual HRESULT rangeFromRef(IQsRangeRef* ref, IQsRange** out) = 0;
  virtual HRESULT rangeOfRecord(const RANGE& record, IQsRange** out) = 0;
  // This workbook's limits, the sheet pair, rows and columns at (-1, -2).
  virtual HRESULT fillRangeRecord(RANGE* out) = 0;
};
