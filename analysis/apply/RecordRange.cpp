#include "RecordRange.h"

#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/qsmain.h>

void setRecordSheet(RANGE& record, int sheetIndex)
{
  record.sheetFirst = record.sheetLast = sheetIndex;
  validateRangeRecord(record);
}

void setRecordRows(RANGE& record, int first, int last)
{
  record.rowFirst = first;
  record.rowLast = last;
  validateRangeRecord(record);
}

void setRecordColumns(RANGE& record, int first, int last)
{
  record.colFirst = first;
  record.colLast = last;
  validateRangeRecord(record);
}

bool sameRecord(const RANGE& a, const RANGE& b)
{
  return a.limits == b.limits && a.sheetFirst == b.sheetFirst && a.sheetLast == b.sheetLast
         && a.rowFirst == b.rowFirst && a.rowLast == b.rowLast && a.colFirst == b.colFirst && a.colLast == b.colLast;
}

QsPtr<IQsRange> rangeOfSheetRecord(IQsWorksheet* sheet, const RANGE& record)
{
  QsPtr<IQsRange> range;
  QsPtr<IQsRangeRef> ref;
  if (!sheet || FAILED(_qscore_CreateObject(CLSID_QsRangeRef(), qsIidOf<IQsRangeRef>(), ref.putVoid())) || !ref
      || FAILED(ref->init(0, record)) || FAILED(sheet->rangeFromRef(ref.get(), range.put())))
    return QsPtr<IQsRange>();
  return range;
}

bool variantIsTrue(const VARIANT& value)
{
  if (value.vt == VT_EMPTY || value.vt == VT_NULL)
    return false;
  Variant asBool;
  if (FAILED(VariantChangeType(asBool.ptr(), &value, 0, VT_BOOL)))
    return false;
  return asBool.get().boolVal != VARIANT_FALSE;
}
