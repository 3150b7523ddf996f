#pragma once
// The elements of a one-dimensional VARIANT array as texts, for comparisons in tests.

#include <oleaut/oleholders.h>

#include <QStringList>

// Numbers in full precision, other elements by the fixed-locale conversion; empty for a
// value that is not such an array.
inline QStringList variantArrayTexts(const Variant& v)
{
  QStringList out;
  if (v.vt() != (VT_ARRAY | VT_VARIANT))
    return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.get().parray, 1, &lo);
  SafeArrayGetUBound(v.get().parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    Variant e;
    SafeArrayGetElement(v.get().parray, &i, e.ptr());
    out << (e.vt() == VT_R8 ? QString::number(e.get().dblVal, 'g', 17) : e.toQString());
  }
  return out;
}
