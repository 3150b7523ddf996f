#pragma once
// A block of cells of a worksheet (transient; rows and columns count from 1) and the
// object that turns a RANGE record into one.

#include "IQsCore.h"

struct IQsWorksheet;
struct IQsListObject;
struct IQsPivotTable;
struct IQsFont;

// Some characters of one cell's text; their colour is a run that lasts until the value changes.
struct IQsCharacters : IUnknown
{
  QS_INTERFACE(IQsCharacters, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1042}")
  // Only the colour applies to characters; the other font settings are E_NOTIMPL.
  virtual HRESULT getFont(IQsFont** out) = 0;
};

// The fill of a block of cells.
struct IQsInterior : IUnknown
{
  QS_INTERFACE(IQsInterior, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1043}")
  // VT_I4 colour; -1 (xlNone -4142) removes the fill.
  virtual HRESULT setColor(VARIANT colour) = 0;
  virtual HRESULT getColor(quint32* out) = 0;
};

// The borders of a block of cells: every edge of every cell, inner lines included.
struct IQsBorders : IUnknown
{
  QS_INTERFACE(IQsBorders, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1044}")
  // VT_I4: 1 continuous, -4142 none, or another line style code.
  virtual HRESULT setLineStyle(VARIANT style) = 0;
  virtual HRESULT setColor(VARIANT colour) = 0;
  virtual HRESULT getLineStyle(int* out) = 0;
  virtual HRESULT getColor(quint32* out) = 0;
};

struct IQsRange : IKCoreObject
{
  QS_INTERFACE(IQsRange, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1040}")
  // Top-left cell, 1-based.
  virtual HRESULT row(long* out) = 0;
  virtual HRESULT column(long* out) = 0;
  // The rows and the columns of the range as collections; count() of one is its lines.
  virtual HRESULT rows(IQsRange** out) = 0;
  virtual HRESULT columns(IQsRange** out) = 0;
  // Cells, or lines of a rows / columns collection.
  virtual HRESULT count(long* out) = 0;
  virtual HRESULT worksheet(IQsWorksheet** out) = 0;
  // Follows the sheet.
  virtual int isDisposed() = 0;
  // 0 once rows or columns inside the range were deleted.
  virtual int isValid() = 0;
  // The cell at (row, col), 1-based within the range, as VT_DISPATCH.
  virtual HRESULT getCellItem(VARIANT row, VARIANT col, VARIANT* out) = 0;
  // Shown text of the top-left cell (a merge's top-left).
  virtual HRESULT getText(BSTR* out) = 0;
  // VT_R8, VT_DATE (date formats), VT_BSTR, VT_BOOL, VT_ERROR or VT_EMPTY; a block of
  // cells gives a rows x columns VT_ARRAY | VT_VARIANT, bounds from 1.
  virtual HRESULT getValue(VARIANT* out) = 0;
  // As getValue, but dates stay VT_R8.
  virtual HRESULT getValue2(VARIANT* out) = 0;
  // Stores into every cell; VT_BSTR as literal text (or typed entry, see QsHost). An
  // array (rows x columns, or one row) fills the block from its top-left.
  virtual HRESULT setValue(VARIANT value) = 0;
  virtual HRESULT getNumberFormat(BSTR* out) = 0;
  virtual HRESULT setNumberFormat(BSTR format) = 0;
  // Replaces the sheet's selection (and the application's when the sheet is active).
  virtual HRESULT select() = 0;
  // Clears values and formats.
  virtual HRESULT clear() = 0;
  // Rows / columns collection: VT_BOOL true when all lines are hidden, false when none
  // are, VT_NULL when mixed.
  virtual HRESULT getLineFlag(VARIANT* out) = 0;
  // VT_BOOL false when no cell is merged, true when fully merged, VT_NULL when mixed.
  virtual HRESULT getBlockFlag(VARIANT* out) = 0;
  // The merged area holding the top-left cell, or the cell itself.
  virtual HRESULT getMergeArea(IQsRange** out) = 0;
  virtual HRESULT merge() = 0;
  virtual HRESULT getPivotTable(IQsPivotTable** out) = 0;
  // The list object holding the range, or null.
  virtual HRESULT getListObject(IQsListObject** out) = 0;
  // All arguments empty and op 1: puts an AutoFilter on the range (the current region for
  // one cell). field (1-based) with op 1 and criteria1 text: rows whose shown text equals
  // it, "" = blanks. Op 7 with criteria2 = [period 0..4, "M/D/Y[ h:m]"]: rows whose date
  // lies in that period of that date.
  virtual HRESULT autoFilter(VARIANT field, VARIANT criteria1, VARIANT op, VARIANT criteria2, VARIANT visibleDropDown,
                             VARIANT* result) = 0;
  virtual HRESULT getEntireRows(int reserved, IQsRange** out) = 0;
  virtual HRESULT getEntireColumns(int reserved, IQsRange** out) = 0;
  virtual HRESULT setRowHeight(VARIANT height) = 0;
  virtual HRESULT getFont(IQsFont** out) = 0;
  // Points from the sheet origin.
  virtual HRESULT getLeft(double* out) = 0;
  virtual HRESULT getTop(double* out) = 0;
  // Characters of the top-left cell: start (1-based) and length, VT_I4.
  virtual HRESULT getCharacters(VARIANT start, VARIANT length, IQsCharacters** out) = 0;
  virtual HRESULT getInterior(IQsInterior** out) = 0;
  virtual HRESULT getBorders(IQsBorders** out) = 0;
  // VT_I4: 1 general, -4131 left, -4108 centre, -4152 right.
  virtual HRESULT setHorizontalAlignment(VARIANT alignment) = 0;
  virtual HRESULT getHorizontalAlignment(int* out) = 0;
  // VT_I4: -4160 top, -4108 centre, -4107 bottom.
  virtual HRESULT setVerticalAlignment(VARIANT alignment) = 0;
  virtual HRESULT getVerticalAlignment(int* out) = 0;
  // A block setting kept with each cell's format (VT_I4 -1 or 0).
  virtual HRESULT setBlockOption(VARIANT on) = 0;
  virtual HRESULT getBlockOption(int* out) = 0;
  // Whole rows: each row's height from the largest font in it; whole columns: each
  // column's width from its longest shown text and its font. Other ranges: E_FAIL.
  virtual HRESULT autoFit() = 0;
  // Points.
  virtual HRESULT getColumnWidth(double* out) = 0;
  virtual HRESULT getRowHeight(double* out) = 0;
};

struct IQsRangeRef : IKCoreObject
{
  QS_INTERFACE(IQsRangeRef, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1041}")
  // E_INVALIDARG for an invalid record.
  virtual HRESULT init(int reserved, const RANGE& range) = 0;
  virtual HRESULT getRecord(RANGE* out) = 0;
};

// Class id of the range-reference object made by _qscore_CreateObject.
inline const CLSID& CLSID_QsRangeRef()
{
  static const CLSID id(QStringLiteral("{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1f01}"));
  return id;
}
