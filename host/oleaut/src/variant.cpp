/*
 * Implements the VARIANT lifecycle (init, clear, copy) and conversion between its types. A
 * conversion runs from VariantChangeType through convert, which sends text targets to toText,
 * handles object pointers itself, and funnels numeric and parsed text sources into numberToType.
 * Results are built in a temporary VARIANT and stored in the destination only once it has been
 * cleared, so a failed conversion leaves the destination's value in place. Failures are reported
 * as HRESULTs. Currency travels as an integer count of 1/10000 units and avoids double where
 * exactness matters.
 */
#include "oleaut/oleauto.h"

#include "oleauto_p.h"

#include <QDate>
#include <QString>

#include <cmath>
#include <limits>

namespace {

// Valid OLE dates run from 100-01-01 to 9999-12-31 23:59:59.
constexpr double kMinDate = -657434.0;
// Exclusive bound: the checks use value < kMaxDate, so any time of day on the last day, 2958465,
// still passes.
constexpr double kMaxDate = 2958466.0;

// VT_EMPTY counts as numeric because an empty source converts as zero; convert rules it out
// separately as a target.
bool isNumericType(VARTYPE vt)
{
  switch (vt) {
  case VT_EMPTY:
  case VT_I2:
  case VT_I4:
  case VT_R4:
  case VT_R8:
  case VT_CY:
  case VT_DATE:
  case VT_BOOL:
    return true;
  default:
    return false;
  }
}

bool isObjectType(VARTYPE vt)
{
  return vt == VT_UNKNOWN || vt == VT_DISPATCH;
}

// A numeric source as a double; CY keeps its exact value apart for integer targets.
double numberOf(const VARIANT& v)
{
  switch (v.vt) {
  case VT_I2:
    return v.iVal;
  case VT_I4:
    return v.lVal;
  case VT_R4:
    return v.fltVal;
  case VT_R8:
    return v.dblVal;
  case VT_CY:
    return double(v.cyVal.int64) / 10000.0;
  case VT_DATE:
    return v.date;
  case VT_BOOL:
    // True becomes -1, not 1, when a boolean is converted to a number.
    return v.boolVal ? -1.0 : 0.0;
  default:
    return 0.0;
  }
}

// Works on integers only, so no digit is lost. For example -12500 gives magnitude 12500, whole
// part 1 and fraction 2500, which is trimmed to "-1.25".
QString textOfCurrency(LONGLONG units)
{
  const bool negative = units < 0;
  // Magnitude as unsigned so the most negative value does not overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  QString text = QString::number(magnitude / 10000);
  const std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    // Padding to four digits keeps leading zeros of the fraction: 500 units become "0500", then
    // "05", giving "0.05".
    QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
      digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return negative ? QLatin1Char('-') + text : text;
}

HRESULT textOfDate(DATE value, QString* out)
{
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(value >= kMinDate && value < kMaxDate))
    return DISP_E_OVERFLOW;
  // Truncates toward zero rather than down, because the day part carries the sign and the fraction
  // counts forward. For example -1.25 is day -1 plus 0.25, giving "1899/12/29 6:00:00".
  const double wholeDays = std::trunc(value);
  // The fraction is the time of day, also for dates before the epoch.
  qint64 seconds = std::llround(std::fabs(value - wholeDays) * 86400.0);
  QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(wholeDays));
  // Rounding to whole seconds can reach 24:00:00, which has to become midnight of the next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    day = day.addDays(1);
  }
  QString text = QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
  // A value at midnight is written as the date alone.
  if (seconds != 0)
    text += QStringLiteral(" %1:%2:%3")
                .arg(seconds / 3600)
                .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  *out = text;
  return S_OK;
}

HRESULT toText(const VARIANT& src, QString* out)
{
  switch (src.vt) {
  case VT_EMPTY:
    *out = QString();
    return S_OK;
  case VT_I2:
    *out = QString::number(src.iVal);
    return S_OK;
  case VT_I4:
    *out = QString::number(src.lVal);
    return S_OK;
  case VT_R4:
  case VT_R8: {
    // A float is printed with 7 significant digits and a double with 15, so a float 0.1 widened to
    // double still reads "0.1".
    const double value = numberOf(src);
    if (!std::isfinite(value))
      return DISP_E_TYPEMISMATCH;
    if (value == 0.0) {
      *out = QStringLiteral("0"); // also for -0
      return S_OK;
    }
    *out = QString::number(value, 'G', src.vt == VT_R4 ? 7 : 15);
    return S_OK;
  }
  case VT_CY:
    *out = textOfCurrency(src.cyVal.int64);
    return S_OK;
  case VT_DATE:
    return textOfDate(src.date, out);
  case VT_BOOL:
    *out = src.boolVal ? QStringLiteral("True") : QStringLiteral("False");
    return S_OK;
  default:
    return DISP_E_TYPEMISMATCH;
  }
}

bool parseNumber(BSTR text, double* out)
{
  bool ok = false;
  const double value = oleaut_p::fromBstr(text).trimmed().toDouble(&ok);
  if (ok && std::isfinite(value))
    *out = value;
  return ok && std::isfinite(value);
}

HRESULT parseBool(BSTR text, bool* out)
{
  const QString trimmed = oleaut_p::fromBstr(text).trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    *out = true;
    return S_OK;
  }
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    *out = false;
    return S_OK;
  }
  // Other text counts as a boolean only if it is a number: "0" is false, "2" is true.
  double number = 0;
  if (!parseNumber(text, &number))
    return DISP_E_TYPEMISMATCH;
  *out = number != 0.0;
  return S_OK;
}

// Rounds half to even, as integer conversions of the host do.
HRESULT toInteger(double value, double low, double high, LONG* out)
{
  // nearbyint follows the current floating-point rounding mode; the default one turns 2.5 into 2
  // and 3.5 into 4.
  const double rounded = std::nearbyint(value);
  // The range is tested after rounding, so for a 16-bit target 32767.4 fits and 32767.5 overflows.
  // NaN fails as well.
  if (!(rounded >= low && rounded <= high))
    return DISP_E_OVERFLOW;
  *out = static_cast<LONG>(rounded);
  return S_OK;
}

// Rounds half to even in integer arithmetic. 25000 units (2.5) stay at 2 because 2 is even, while
// 35000 (3.5) go to 4; division truncates toward zero, so negative amounts have a negative rest
// and step down.
HRESULT currencyToInteger(LONGLONG units, double low, double high, LONG* out)
{
  LONGLONG whole = units / 10000;
  const LONGLONG rest = units % 10000;
  if (rest > 5000 || (rest == 5000 && (whole % 2) != 0))
    ++whole;
  else if (rest < -5000 || (rest == -5000 && (whole % 2) != 0))
    --whole;
  if (double(whole) < low || double(whole) > high)
    return DISP_E_OVERFLOW;
  *out = static_cast<LONG>(whole);
  return S_OK;
}

// value must be numberOf(src). The source is still needed because currency takes its own exact
// path for integer, currency and boolean targets.
HRESULT numberToType(const VARIANT& src, double value, VARTYPE vt, VARIANT* out)
{
  out->vt = vt;
  switch (vt) {
  case VT_I2: {
    LONG whole = 0;
    const HRESULT hr = src.vt == VT_CY ? currencyToInteger(src.cyVal.int64, -32768, 32767, &whole)
                                       : toInteger(value, -32768, 32767, &whole);
    // On overflow whole is still 0 and hr carries the failure.
    out->iVal = static_cast<std::int16_t>(whole);
    return hr;
  }
  case VT_I4:
    return src.vt == VT_CY ? currencyToInteger(src.cyVal.int64, -2147483648.0, 2147483647.0, &out->lVal)
                           : toInteger(value, -2147483648.0, 2147483647.0, &out->lVal);
  case VT_R4:
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
      return DISP_E_OVERFLOW;
    out->fltVal = static_cast<float>(value);
    return S_OK;
  case VT_R8:
    out->dblVal = value;
    return S_OK;
  case VT_CY: {
    if (src.vt == VT_CY) {
      out->cyVal = src.cyVal;
      return S_OK;
    }
    // Scales to 1/10000 units and rounds, so 1.23456 is stored as 12346.
    const double units = std::nearbyint(value * 10000.0);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(units >= -9223372036854775808.0 && units < 9223372036854775808.0))
      return DISP_E_OVERFLOW;
    out->cyVal.int64 = static_cast<LONGLONG>(units);
    return S_OK;
  }
  case VT_DATE:
    if (!(value >= kMinDate && value < kMaxDate))
      return DISP_E_OVERFLOW;
    out->date = value;
    return S_OK;
  case VT_BOOL:
    out->boolVal = (src.vt == VT_CY ? src.cyVal.int64 != 0 : value != 0.0) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  default:
    return DISP_E_TYPEMISMATCH;
  }
}

// Expects an initialised out, and a source that is neither array nor by-reference and differs in
// type from vt. After a failure the caller still clears out.
HRESULT convert(const VARIANT& src, VARTYPE vt, VARIANT* out)
{
  if (vt == VT_BSTR) {
    QString text;
    const HRESULT hr = toText(src, &text);
    if (FAILED(hr))
      return hr;
    out->vt = VT_BSTR;
    out->bstrVal = oleaut_p::toBstr(text);
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  // Reads the pointer through punkVal for either object type, and takes a reference because the
  // result owns one.
  if (vt == VT_UNKNOWN && isObjectType(src.vt)) {
    out->vt = VT_UNKNOWN;
    out->punkVal = src.punkVal;
    if (out->punkVal)
      out->punkVal->AddRef();
    return S_OK;
  }
  if (isNumericType(src.vt) && isNumericType(vt) && vt != VT_EMPTY)
    return numberToType(src, numberOf(src), vt, out);
  if (src.vt == VT_BSTR && vt == VT_BOOL) {
    bool flag = false;
    const HRESULT hr = parseBool(src.bstrVal, &flag);
    out->vt = VT_BOOL;
    out->boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
  }
  // Text is not parsed into dates; that pair ends in DISP_E_TYPEMISMATCH.
  if (src.vt == VT_BSTR && isNumericType(vt) && vt != VT_EMPTY && vt != VT_DATE) {
    double number = 0;
    if (!parseNumber(src.bstrVal, &number))
      return DISP_E_TYPEMISMATCH;
    // numberToType looks at the source's type, so the parsed number is wrapped as a VT_R8.
    VARIANT asNumber;
    VariantInit(&asNumber);
    asNumber.vt = VT_R8;
    asNumber.dblVal = number;
    return numberToType(asNumber, number, vt, out);
  }
  return DISP_E_TYPEMISMATCH;
}

} // namespace

// Overwrites without releasing anything, so a VARIANT that owns a value must go through
// VariantClear instead.
void VariantInit(VARIANT* value)
{
  if (!value)
    return;
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->llVal = 0;
}

HRESULT VariantClear(VARIANT* value)
{
  if (!value)
    return E_INVALIDARG;
  if (!oleaut_p::isValidVariantType(value->vt))
    return DISP_E_BADVARTYPE;
  // By-reference values belong to someone else and are only forgotten, not freed.
  if (!(value->vt & VT_BYREF)) {
    if (value->vt & VT_ARRAY) {
      // If the array cannot be destroyed, the VARIANT keeps it and stays unchanged.
      const HRESULT hr = SafeArrayDestroy(value->parray);
      if (FAILED(hr))
        return hr;
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if (isObjectType(value->vt) && value->punkVal) {
      value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src)
{
  if (!dst || !src)
    return E_INVALIDARG;
  if (dst == src)
    return S_OK;
  if (!oleaut_p::isValidVariantType(src->vt))
    return DISP_E_BADVARTYPE;
  // Starts as a bitwise copy; the branches below replace or add a reference to whatever the source
  // owns, while by-reference pointers stay shared.
  VARIANT copy = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      copy.parray = nullptr;
      if (src->parray) {
        const HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
        if (FAILED(hr))
          return hr;
      }
    } else if (src->vt == VT_BSTR) {
      copy.bstrVal = oleaut_p::copyBstr(src->bstrVal);
      if (src->bstrVal && !copy.bstrVal)
        return E_OUTOFMEMORY;
    } else if (isObjectType(src->vt) && src->punkVal) {
      src->punkVal->AddRef();
    }
  }
  // The old value goes only after the copy has succeeded, so a failed copy does not cost the
  // destination its contents.
  const HRESULT hr = VariantClear(dst);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dst = copy;
  return S_OK;
}

// dst may be the same VARIANT as src, since the result is complete before dst is cleared.
HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, USHORT /*flags*/, VARTYPE vt)
{
  if (!dst || !src)
    return E_INVALIDARG;
  // Equal types are a plain copy, which also lets arrays and by-reference values through before
  // the test below rejects them.
  if (src->vt == vt)
    return VariantCopy(dst, src);
  if ((src->vt | vt) & (VT_ARRAY | VT_BYREF))
    return DISP_E_TYPEMISMATCH;
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = convert(*src, vt, &result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  const HRESULT cleared = VariantClear(dst);
  if (FAILED(cleared)) {
    VariantClear(&result);
    return cleared;
  }
  *dst = result;
  return S_OK;
}
