/*
 * Compares range records field by field and reads host variants as flags, leaving the conversion
 * to the platform.
 */
#include "RecordRange.h"

#include <oleaut/oleholders.h>

bool sameRecord(const RANGE& a, const RANGE& b)
{
  return a.limits == b.limits && a.sheetFirst == b.sheetFirst && a.sheetLast == b.sheetLast
         && a.rowFirst == b.rowFirst && a.rowLast == b.rowLast && a.colFirst == b.colFirst && a.colLast == b.colLast;
}

bool variantIsTrue(const VARIANT& value)
{
  if (value.vt == VT_EMPTY || value.vt == VT_NULL)
    return false;
  Variant asBool;
  // Numbers convert too: 0 is false, any other number true.
  if (FAILED(VariantChangeType(asBool.ptr(), &value, 0, VT_BOOL)))
    return false;
  return asBool.get().boolVal != VARIANT_FALSE;
}
