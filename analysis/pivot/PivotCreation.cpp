/*
 * Builds a pivot table over a source range and gives it a fixed look. createPivotTable walks from
 * sheet to workbook to pivot caches, creates a cache and then the table, and finishes with
 * subtotals, presentation settings and styling, in that order. The cell helpers start from a
 * record of the whole sheet, narrow it through RangeSetter and turn the result into a host range
 * with rangeFromRecord.
 */
#include "PivotCreation.h"

#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsFont.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/qsmain.h>

namespace {

constexpr int kPivotVersion = 5;
constexpr int kSourceIsRange = 1;
constexpr int kSubtotalCount = 12;
const char16_t kTableFont[] = u"微软雅黑";
constexpr float kTableFontSize = 11.0f;
constexpr double kRowHeight = 21.0;

// The record of a whole sheet: its book's limits and its index, every row and column.
bool wholeSheetRecord(IQsWorksheet* sheet, RANGE& record)
{
  QsPtr<IQsCoreSheet> core;
  int index = 0;
  if (!sheet || FAILED(sheet->getCoreSheet(core.put())) || !core || FAILED(core->getSheetIndex(&index)))
    return false;
  record = sheetRecord(core->getLimits(), index);
  return true;
}

} // namespace

namespace RangeSetter {

bool setSheet(RANGE& record, int sheet)
{
  // Both ends change before the check, so a new first never meets an old last. When the check
  // throws, the record already holds the rejected values.
  record.sheetFirst = record.sheetLast = sheet;
  validateRangeRecord(record);
  return true;
}

bool setRow(RANGE& record, int row)
{
  return setRows(record, row, row);
}

bool setRows(RANGE& record, int first, int last)
{
  record.rowFirst = first;
  record.rowLast = last;
  validateRangeRecord(record);
  return true;
}

bool setColumn(RANGE& record, int column)
{
  return setColumns(record, column, column);
}

bool setColumns(RANGE& record, int first, int last)
{
  record.colFirst = first;
  record.colLast = last;
  validateRangeRecord(record);
  return true;
}

} // namespace RangeSetter

HRESULT pivotPresentationDefaults(IQsPivotTable* table, int second)
{
  if (!table)
    return E_FAIL;
  // The host numbers the settings from 1 while the array starts at 0: setting 2 reads values[1].
  // With second = 2 the table gets 1, 2, 0, 0, 0, 0.
  const int values[6] = {1, second, 0, 0, 0, 0};
  HRESULT first = S_OK;
  for (int k = 1; k <= 6; ++k) {
    const HRESULT hr = table->setLayoutSetting(k, values[k - 1]);
    // A setting that fails does not stop the ones after it; the first failure is kept for the
    // answer.
    if (FAILED(hr) && SUCCEEDED(first))
      first = hr;
  }
  return first;
}

HRESULT rangeFromRecord(IQsWorksheet* sheet, const RANGE& record, IQsRange** out)
{
  // A null argument leaves *out as it was. Past this check *out is null until a range has been
  // made, so a failure further on never leaves an old pointer in it.
  if (!sheet || !out)
    return E_FAIL;
  *out = nullptr;
  QsPtr<IQsRangeRef> ref;
  if (FAILED(_qscore_CreateObject(CLSID_QsRangeRef(), qsIidOf<IQsRangeRef>(), ref.putVoid())) || !ref)
    return E_FAIL;
  if (FAILED(ref->init(0, record)))
    return E_FAIL;
  QsPtr<IQsRange> range;
  if (FAILED(sheet->rangeFromRef(ref.get(), range.put())) || !range)
    return E_FAIL;
  *out = range.detach();
  return S_OK;
}

HRESULT selectFirstCell(IQsWorksheet* sheet)
{
  RANGE record;
  if (!wholeSheetRecord(sheet, record))
    return E_FAIL;
  validateRangeRecord(record);
  RangeSetter::setRows(record, 0, 0);
  RangeSetter::setColumns(record, 0, 0);
  QsPtr<IQsRange> cell;
  if (FAILED(rangeFromRecord(sheet, record, cell.put())))
    return E_FAIL;
  return cell->select();
}

bool hasSubtotals(const VARIANT& subtotals)
{
  // vt combines the element type with the VT_ARRAY flag, so the flag is tested by mask. The
  // element type is asked of the array itself further down.
  if (!(subtotals.vt & VT_ARRAY) || !subtotals.parray)
    return false;
  SAFEARRAY* array = subtotals.parray;
  LONG lo = 0, hi = 0;
  VARTYPE type = VT_EMPTY;
  // Both bounds are inclusive: 12 entries give hi - lo = 11, whether the array starts at 0 or at
  // 1.
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lo)) || FAILED(SafeArrayGetUBound(array, 1, &hi))
      || hi - lo != kSubtotalCount - 1 || FAILED(SafeArrayGetVartype(array, &type)))
    return false;
  for (LONG i = lo; i <= hi; ++i) {
    if (type == VT_BOOL) {
      VARIANT_BOOL b = VARIANT_FALSE;
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &b)) && b == VARIANT_TRUE)
        return true;
    } else if (type == VT_VARIANT) {
      Variant element;
      if (SUCCEEDED(SafeArrayGetElement(array, &i, element.ptr())) && element.vt() == VT_BOOL
          && element.get().boolVal != VARIANT_FALSE)
        return true;
    } else {
      return false;
    }
  }
  return false;
}

HRESULT turnOffSubtotals(IQsPivotTable* table)
{
  if (!table)
    return E_FAIL;
  QsPtr<IUnknown> unknown;
  // An empty index asks for the whole collection, which is why the answer is queried for
  // IQsPivotFields and not for a single field.
  HRESULT hr = table->pivotFields(Variant().get(), unknown.put());
  QsPtr<IQsPivotFields> fields = unknown.query<IQsPivotFields>();
  long count = 0;
  if (FAILED(hr) || !fields || FAILED(fields->count(&count)) || count <= 0)
    return E_FAIL;
  // The collection counts from 1. A field that cannot be had, or that has no subtotal switched on,
  // is passed over and the walk goes on.
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotField> field;
    hr = fields->item(Variant::fromInt(i).get(), field.put());
    if (FAILED(hr) || !field)
      continue;
    Variant current;
    hr = field->getSubtotals(Variant().get(), current.put());
    if (FAILED(hr) || !hasSubtotals(current.get()))
      continue;
    SAFEARRAY* off = SafeArrayCreateVector(VT_VARIANT, 1, kSubtotalCount);
    if (!off)
      return E_OUTOFMEMORY;
    // The vector was created with lower bound 1, so k runs from 1 to 12. SafeArrayPutElement
    // stores a copy, so the temporary false may end with the statement.
    for (LONG k = 1; k <= kSubtotalCount; ++k)
      SafeArrayPutElement(off, &k, Variant::fromBool(false).ptr());
    hr = field->setSubtotals(Variant().get(), Variant::fromArray(VT_VARIANT, off).get());
  }
  return hr;
}

HRESULT stylePivotTable(IQsPivotTable* table)
{
  if (!table)
    return E_FAIL;
  QsPtr<IQsRange> body;
  // The font is optional: when the table range or its font cannot be had, the table style and row
  // height are still applied.
  if (SUCCEEDED(table->getTableRange(body.put())) && body) {
    QsPtr<IQsFont> font;
    if (SUCCEEDED(body->getFont(font.put())) && font) {
      VARIANT size;
      VariantInit(&size);
      // A VT_R4 value owns nothing, so this VARIANT needs no VariantClear.
      size.vt = VT_R4;
      size.fltVal = kTableFontSize;
      font->setSize(size);
      font->setName(BStr(QString::fromUtf16(kTableFont)).get());
    }
  }
  table->setTableStyle(Variant::fromString(QStringLiteral("PivotStyleMedium2")).get());
  QsPtr<IQsWorksheet> sheet;
  const HRESULT hr = table->getWorksheet(sheet.put());
  if (FAILED(hr))
    return hr;
  if (!sheet)
    return E_FAIL;
  // The cells of the whole sheet, not the table's body: rows the table grows into later then have
  // the same height already.
  QsPtr<IQsRange> cells;
  if (FAILED(sheet->getCells(cells.put())) || !cells)
    return E_FAIL;
  return cells->setRowHeight(Variant::fromDouble(kRowHeight).get());
}

HRESULT pivotAnchorCell(IQsWorksheet* sheet, IQsRange** out)
{
  RANGE dest;
  if (!out || !wholeSheetRecord(sheet, dest))
    return E_FAIL;
  // Rows and columns count from 0, so row 2 and column 0 are A3. Each setter checks the whole
  // record, which is where a book too small for the cell makes this throw.
  RangeSetter::setRow(dest, 2);
  RangeSetter::setColumn(dest, 0);
  return rangeFromRecord(sheet, dest, out);
}

HRESULT createPivotTable(IQsWorksheet* sheet, IQsRange* source, IQsPivotTable** out)
{
  if (!sheet || !source || !out)
    return E_FAIL;
  *out = nullptr;
  QsPtr<IQsWorkbook> book;
  HRESULT hr = sheet->getWorkbook(book.put());
  if (FAILED(hr))
    return hr;
  QsPtr<IQsPivotCaches> caches;
  if (!book || FAILED(hr = book->getPivotCaches(caches.put())))
    return FAILED(hr) ? hr : E_FAIL;
  // A host that answers success without an object has made nothing: not a success.
  if (!caches)
    return E_FAIL;
  QsPtr<IQsPivotCache> cache;
  hr = caches->create(kSourceIsRange, Variant::fromUnknown(source).get(), Variant::fromInt(kPivotVersion).get(),
                      cache.put());
  // Success without an object is turned into E_FAIL here and for the table below; a failure code
  // of the host is passed on unchanged.
  if (FAILED(hr) || !cache)
    return FAILED(hr) ? hr : E_FAIL;
  QsPtr<IQsRange> anchor;
  if (FAILED(hr = pivotAnchorCell(sheet, anchor.put())))
    return hr;
  QsPtr<IQsPivotTable> table;
  hr = cache->createPivotTable(Variant::fromUnknown(anchor.get()).get(), Variant::fromString(QString()).get(),
                               Variant().get(), Variant::fromInt(kPivotVersion).get(), table.put());
  if (FAILED(hr) || !table)
    return FAILED(hr) ? hr : E_FAIL;
  // The results of these two steps are dropped: a table that keeps a subtotal or refuses a setting
  // still counts as made. The styling result alone decides the answer from here on, and the table
  // is handed over either way, so a caller that gets a failure must still look at *out.
  turnOffSubtotals(table.get());
  pivotPresentationDefaults(table.get(), 1);
  hr = stylePivotTable(table.get());
  *out = table.detach();
  return hr;
}
