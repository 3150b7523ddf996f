#pragma once
// Making the add-on's pivot tables: at A3 of an analysis sheet from the analysed range,
// with the fixed look (subtotals off, six presentation settings, font, table style, row
// height), and the small range services the workbook writers share.

#include <oleaut/oleauto.h>
#include <qsom/IQsCore.h>

struct IQsPivotTable;
struct IQsRange;
struct IQsWorksheet;

// The table's presentation settings in their order: 1, second, 0, 0, 0, 0 (second is 1
// for a new table, 2 before its cells are read for an understanding request). Answers
// the first failure, else 0.
HRESULT pivotPresentationDefaults(IQsPivotTable* table, int second = 1);

// A3 of the sheet, where the add-on's pivot tables stand. E_FAIL when no range can be made;
// throws HResultException(E_INVALIDARG) when the book cannot hold A3.
HRESULT pivotAnchorCell(IQsWorksheet* sheet, IQsRange** out);
// A pivot table at A3 of sheet over source, styled. E_FAIL for a null argument; the
// failure of a host call; else the result of styling. The table stays in *out with its
// reference also when styling failed. Throws HResultException(E_INVALIDARG) when the
// book cannot hold A3.
HRESULT createPivotTable(IQsWorksheet* sheet, IQsRange* source, IQsPivotTable** out);
// Every field's subtotals off. E_FAIL for a null table or one without fields.
HRESULT turnOffSubtotals(IQsPivotTable* table);
// A one-dimensional array of 12 booleans (VT_BOOL or VT_VARIANT elements) with one true.
bool hasSubtotals(const VARIANT& subtotals);
// Font "微软雅黑" 11 pt over the table, style "PivotStyleMedium2", every row of its sheet
// 21 points high; answers the row-height result (or the failure to get the sheet).
HRESULT stylePivotTable(IQsPivotTable* table);

// The host range of a record on a sheet, through a range reference object; E_FAIL when
// it cannot be made.
HRESULT rangeFromRecord(IQsWorksheet* sheet, const RANGE& record, IQsRange** out);
// Selects A1 of the sheet. E_FAIL without a sheet or core sheet or when no range can be
// made; throws HResultException(E_INVALIDARG) for a book without rows or columns.
HRESULT selectFirstCell(IQsWorksheet* sheet);

// Setters that narrow a record: each writes one pair, then checks the whole record and
// throws HResultException(E_INVALIDARG) when it breaks the rule; else true.
namespace RangeSetter {
bool setSheet(RANGE& record, int sheet);
bool setRow(RANGE& record, int row);
bool setRows(RANGE& record, int first, int last);
bool setColumn(RANGE& record, int column);
bool setColumns(RANGE& record, int first, int last);
} // namespace RangeSetter
