#include "oleaut/oleholders.h"

#include "oleauto_p.h"

QString qsStringFromBstr(BSTR text)
{
  return oleaut_p::fromBstr(text);
}

BSTR qsBstrFromString(const QString& text)
{
  return oleaut_p::toBstr(text);
}

BStr::BStr(const BStr& other) : m_text(oleaut_p::copyBstr(other.m_text)) {}

Variant::Variant(const Variant& other)
{
  VariantInit(&m_value);
  VariantCopy(&m_value, &other.m_value);
}

Variant Variant::fromInt(LONG value)
{
  Variant v;
  v.m_value.vt = VT_I4;
  v.m_value.lVal = value;
  return v;
}

Variant Variant::fromDouble(double value)
{
  Variant v;
  v.m_value.vt = VT_R8;
  v.m_value.dblVal = value;
  return v;
}

Variant Variant::fromDate(DATE value)
{
  Variant v;
  v.m_value.vt = VT_DATE;
  v.m_value.date = value;
  return v;
}

Variant Variant::fromBool(bool value)
{
  Variant v;
  v.m_value.vt = VT_BOOL;
  v.m_value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

Variant Variant::fromString(const QString& text)
{
  Variant v;
  v.m_value.vt = VT_BSTR;
  v.m_value.bstrVal = oleaut_p::toBstr(text);
  return v;
}

Variant Variant::fromCurrency(LONGLONG units)
{
  Variant v;
  v.m_value.vt = VT_CY;
  v.m_value.cyVal.int64 = units;
  return v;
}

Variant Variant::fromError(SCODE code)
{
  Variant v;
  v.m_value.vt = VT_ERROR;
  v.m_value.scode = code;
  return v;
}

Variant Variant::missing()
{
  return fromError(DISP_E_PARAMNOTFOUND);
}

Variant Variant::fromUnknown(IUnknown* object)
{
  Variant v;
  v.m_value.vt = VT_UNKNOWN;
  v.m_value.punkVal = object;
  if (object)
    object->AddRef();
  return v;
}

Variant Variant::fromArray(VARTYPE elementType, SAFEARRAY* array)
{
  Variant v;
  v.m_value.vt = VT_ARRAY | elementType;
  v.m_value.parray = array;
  return v;
}

Variant Variant::adopt(VARIANT* value)
{
  Variant v;
  if (value) {
    v.m_value = *value;
    VariantInit(value);
  }
  return v;
}

HRESULT Variant::changeType(VARTYPE vt, Variant* out) const
{
  if (!out)
    return E_POINTER;
  Variant result;
  const HRESULT hr = VariantChangeType(result.ptr(), &m_value, 0, vt);
  *out = SUCCEEDED(hr) ? std::move(result) : Variant();
  return hr;
}

QString Variant::toQString() const
{
  Variant text;
  if (FAILED(changeType(VT_BSTR, &text)) || text.vt() != VT_BSTR)
    return QString();
  return qsStringFromBstr(text.get().bstrVal);
}
