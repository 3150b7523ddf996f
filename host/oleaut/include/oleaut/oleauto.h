#pragma once
// OLE automation types of the host: BSTR strings, VARIANT values and SAFEARRAY arrays.
//
// Conversions between value types run in one fixed locale: "." decimal point, dates as
// "yyyy/m/d" (with " h:mm:ss" when there is a time of day), booleans "True"/"False".

#include "qscom.h"

#include <cstdint>

using UINT = std::uint32_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using SCODE = std::int32_t;
using LANGID = std::uint16_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// Points at the first character; the byte length sits in the 4 bytes before it and a NUL
// follows the last character. Null is a valid, empty string.
using BSTR = OLECHAR*;
// Days since 1899-12-30; the fraction is the time of day.
using DATE = double;

// Currency: a count of ten-thousandths.
struct CY
{
  LONGLONG int64;
};

struct RECT
{
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);

struct SAFEARRAYBOUND
{
  ULONG cElements;
  LONG lLbound;
};

// Only the SafeArray* functions create, read and destroy arrays. Elements lie with the
// first dimension's index varying fastest; rgsabound keeps the bounds in the order they
// were given to SafeArrayCreate (dimension 1 first).
struct SAFEARRAY
{
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  VARTYPE vt;
  SAFEARRAYBOUND rgsabound[1];
};

struct VARIANT
{
  VARTYPE vt;
  USHORT wReserved1;
  USHORT wReserved2;
  USHORT wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    std::int16_t iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IUnknown* pdispVal; // there is no IDispatch: dispatch objects are plain IUnknowns
    SAFEARRAY* parray;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// Strings.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Values.
void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);
// dst may be src. On failure dst is left as it was.
HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, USHORT flags, VARTYPE vt);

// Arrays. Indices passed as LONG* hold one index per dimension, dimension 1 first.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lbound, ULONG elements);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** out);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* element);
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* element);
UINT SafeArrayGetDim(const SAFEARRAY* array);
UINT SafeArrayGetElemsize(const SAFEARRAY* array);
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* out);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* out);
HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* out);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
