#pragma once
// Pivot caches, pivot tables and their fields. Collections are live (count and item read
// the current state). How a table is drawn onto its sheet's cells, for a table anchored
// at cell (r, c):
// - Page fields, one per row, above the anchor: the field's name, "(全部)" beside it, then
//   a blank row; the body moves down when the rows above the anchor do not suffice.
// - The body: one row per column-area entry (the column items, or the data captions for
//   the values field "数值"), a header row (row field names, or "行标签" in the compact
//   form; the data captions over the value columns), one row per distinct row-item
//   combination in ascending order, and a "总计" row.
// - Row labels: one column per row field when layout setting 2 is 2, else one shared
//   column where outer items get their own rows. Subtotals of outer row fields show on
//   those rows (compact) or on "X 汇总" rows after each group (one column per field).
// - Value columns: one per (column-item combination x data field), ordered by the
//   column area (the values field included), then one "总计" column per data field when
//   there are column fields. Sum, count, average, max and min over the source snapshot.
// - A table without fields occupies its anchor cell alone.
// Layout changes are refused (E_FAIL, nothing changes) when the table would grow over
// non-empty cells, another pivot table or a list object.

#include "IKCoreObject.h"
#include "IQsCore.h"

#include <oleaut/oleauto.h>

struct IQsPivotTable;
struct IQsPivotCache;
struct IQsRange;
struct IQsWorksheet;

// Area codes of a pivot field.
enum QsPivotOrientation : int
{
  QsPivotHidden = 0,
  QsPivotRow = 1,
  QsPivotColumn = 2,
  QsPivotPage = 3,
  QsPivotData = 4,
};

// Functions of a data field.
enum QsPivotFunction : int
{
  QsPivotSum = -4157,
  QsPivotCount = -4112,
  QsPivotAverage = -4106,
  QsPivotMax = -4136,
  QsPivotMin = -4139,
};

// Data types of a source field.
enum QsPivotDataType : int
{
  QsPivotTypeText = -4158,
  QsPivotTypeNumber = -4145,
  QsPivotTypeDate = 2,
};

// A source field, a data field or the values field "数值" of one pivot table.
struct IQsPivotField : IKCoreObject
{
  QS_INTERFACE(IQsPivotField, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a1}")
  // A source field's name, a data field's caption, or "数值".
  virtual HRESULT getName(BSTR* out) = 0;
  // The source column's name; fails for the values field.
  virtual HRESULT getSourceName(BSTR* out) = 0;
  virtual HRESULT getOrientation(int* out) = 0;
  // Source fields: 0 takes the field out of its area, 1..3 move it to the end of that
  // area, 4 adds a data field with the default function. Data fields: 0 deletes the data
  // field. The values field only moves to the end of the column area (2).
  virtual HRESULT setOrientation(int orientation) = 0;
  // VT_I4, 1-based within the area; fails for a hidden field.
  virtual HRESULT getPosition(VARIANT* out) = 0;
  // Moves the field within its area; the others renumber.
  virtual HRESULT setPosition(VARIANT position) = 0;
  // Data fields only.
  virtual HRESULT getFunction(int* out) = 0;
  // Data fields only; a default caption ("求和项:X"...) follows the new function.
  virtual HRESULT setFunction(int function) = 0;
  // Source fields: VT_ARRAY | VT_BOOL of 12 (bounds from 1) for an empty index, one
  // VT_BOOL for index k (1..12).
  virtual HRESULT getSubtotals(VARIANT index, VARIANT* out) = 0;
  // 12 booleans (VT_ARRAY of VT_VARIANT or VT_BOOL) for an empty index, one for index k.
  virtual HRESULT setSubtotals(VARIANT index, VARIANT value) = 0;
  // -4145 all numbers, 2 all dates, else -4158 (of the source column).
  virtual HRESULT getDataType(int* out) = 0;
  virtual HRESULT getNumberFormat(BSTR* out) = 0;
  virtual HRESULT setNumberFormat(BSTR format) = 0;
  // A data field's value cells (its first value column when several data fields
  // interleave); an axis field's item cells.
  virtual HRESULT getDataRange(IQsRange** out) = 0;
  virtual int isDisposed() = 0;
};

// The fields of one area, or all source fields, in position order.
struct IQsPivotFields : IKCoreObject
{
  QS_INTERFACE(IQsPivotFields, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a2}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based.
  virtual HRESULT item(VARIANT index, IQsPivotField** out) = 0;
};

struct IQsPivotTable : IKCoreObject
{
  QS_INTERFACE(IQsPivotTable, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a3}")
  virtual HRESULT getName(BSTR* out) = 0;
  // Empty index: IQsPivotFields of the source fields. VT_BSTR: the source field of that
  // name, or the data field of that caption (or "数值"). VT_I4 k: the k-th source field.
  virtual HRESULT pivotFields(VARIANT index, IUnknown** out) = 0;
  // Orientation 1..4. Empty index: IQsPivotFields of that area; VT_I4 k: its k-th field.
  virtual HRESULT fieldsByOrientation(int orientation, VARIANT index, IUnknown** out) = 0;
  // A new data field on a source field (which keeps its own area). E_INVALIDARG for a
  // caption already used by a field of the table.
  virtual HRESULT addDataField(IQsPivotField* source, VARIANT caption, VARIANT function, IQsPivotField** out) = 0;
  // The body (without the page area).
  virtual HRESULT getTableRange(IQsRange** out) = 0;
  // The body and the page area.
  virtual HRESULT getFullTableRange(IQsRange** out) = 0;
  // From the column-field rows to the last row and column, without the page area.
  virtual HRESULT getLayoutRange(IQsRange** out) = 0;
  // The value cells; null when the table shows no value.
  virtual HRESULT getDataBodyRange(IQsRange** out) = 0;
  virtual HRESULT setTableStyle(VARIANT style) = 0;
  virtual HRESULT getTableStyle(BSTR* out) = 0;
  virtual HRESULT getWorksheet(IQsWorksheet** out) = 0;
  virtual HRESULT getPivotCache(IQsPivotCache** out) = 0;
  // Six presentation settings, k = 1..6. Setting 2 is the row-label form: 1 one shared
  // column, 2 a column per row field. The others are kept as given.
  virtual HRESULT setLayoutSetting(int k, int value) = 0;
  virtual HRESULT getLayoutSetting(int k, int* out) = 0;
  virtual int isDisposed() = 0;
};

// Pivot tables of a worksheet, in creation order.
struct IQsPivotTables : IKCoreObject
{
  QS_INTERFACE(IQsPivotTables, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a0}")
  virtual HRESULT count(long* out) = 0;
  // VT_I4, 1-based, in creation order.
  virtual HRESULT item(VARIANT index, IQsPivotTable** out) = 0;
};

// A snapshot of a source block; its header row names the fields.
struct IQsPivotCache : IKCoreObject
{
  QS_INTERFACE(IQsPivotCache, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a4}")
  // dest: a range (VT_UNKNOWN) whose top-left cell anchors the table; name "" lets the
  // host name it ("数据透视表N"). E_FAIL over a non-empty cell, another pivot table or a
  // list object.
  virtual HRESULT createPivotTable(VARIANT dest, VARIANT name, VARIANT reserved, VARIANT version,
                                   IQsPivotTable** out) = 0;
  // Reads the source again and redraws every table of the cache, keeping their layouts.
  virtual HRESULT refresh() = 0;
  virtual int isDisposed() = 0;
};

struct IQsPivotCaches : IKCoreObject
{
  QS_INTERFACE(IQsPivotCaches, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b10a5}")
  // sourceType 1 (a range of this workbook), source a range (VT_UNKNOWN) with its header
  // row. Fails for an empty or duplicate header.
  virtual HRESULT create(int sourceType, VARIANT source, VARIANT version, IQsPivotCache** out) = 0;
  virtual HRESULT count(long* out) = 0;
};
