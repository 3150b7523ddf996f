#pragma once
// Reading the VARIANT arguments of host operations.

#include <oleaut/oleholders.h>

namespace qshost {

inline bool isMissingArg(const VARIANT& v)
{
  return v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

inline bool intArg(const VARIANT& v, int* out)
{
  Variant i4;
  if (FAILED(VariantChangeType(i4.ptr(), &v, 0, VT_I4)))
    return false;
  *out = i4.get().lVal;
  return true;
}

inline bool doubleArg(const VARIANT& v, double* out)
{
  Variant r8;
  if (FAILED(VariantChangeType(r8.ptr(), &v, 0, VT_R8)))
    return false;
  *out = r8.get().dblVal;
  return true;
}

// A boolean as the host takes it: -1 / 0 as any integer, or VT_BOOL.
inline bool boolArg(const VARIANT& v, bool* out)
{
  int i = 0;
  if (!intArg(v, &i))
    return false;
  *out = i != 0;
  return true;
}

} // namespace qshost
