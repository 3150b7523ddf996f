#pragma once
// Application logic: pivot states and descriptions of pivot caches.

#include "IQsCore.h"

#include <oleaut/oleauto.h>

struct IQsWorkbook;
struct IQsWorksheet;
struct IQsPivotTable;
struct IQsPivotCache;

// How a pivot cache names its source.
struct IQsPivotSource : IUnknown
{
  QS_INTERFACE(IQsPivotSource, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10d0}")
  // 1: a range of the workbook.
  virtual int sourceKind() = 0;
  // A plain range of one sheet: "Sheet1!$A$1:$D$20", "", 0, 0, 0, 0.
  virtual HRESULT sourceParts(int reserved, BSTR* text1, BSTR* text2, int* n1, int* n2, int* n3, int* n4) = 0;
  // The address text and the six pair words of the record (the limits word is left as given).
  virtual HRESULT sourceRange(BSTR* text, RANGE* out) = 0;
};

struct IQsPivotCacheInfo : IUnknown
{
  QS_INTERFACE(IQsPivotCacheInfo, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10d1}")
  virtual HRESULT sourceDescription(IQsPivotSource** out) = 0;
};

// One per (application logic, pivot table).
struct IQsPivotState : IUnknown
{
  QS_INTERFACE(IQsPivotState, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10d2}")
  // 0 once the table left the model.
  virtual int isValid() = 0;
  // True when the table changed since this state's last clearModified.
  virtual bool isModified(int reserved) = 0;
  virtual HRESULT clearModified(int reserved) = 0;
  virtual HRESULT cacheInfo(IQsPivotCacheInfo** out) = 0;
};

// States of a sheet's living tables (0-based).
struct IQsPivotStates : IUnknown
{
  QS_INTERFACE(IQsPivotStates, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10d3}")
  virtual HRESULT count(int* out) = 0;
  virtual HRESULT item(int index0, IQsPivotState** out) = 0;
};

// Application logic of a workbook.
struct IQsAppLogic : IUnknown
{
  QS_INTERFACE(IQsAppLogic, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1091}")
  virtual HRESULT init(IQsWorkbook* book) = 0;
  virtual HRESULT pivotState(IQsPivotTable* table, IQsPivotState** out) = 0;
  virtual HRESULT pivotStatesOfSheet(IQsWorksheet* sheet, IQsPivotStates** out) = 0;
  virtual HRESULT pivotCacheInfo(IQsPivotCache* cache, IQsPivotCacheInfo** out) = 0;
};
