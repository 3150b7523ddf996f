#pragma once
// Owning holders for BSTR and VARIANT, in the spirit of QsPtr: what they hold is freed
// when they go.

#include "oleauto.h"

#include <QString>

#include <utility>

QString qsStringFromBstr(BSTR text);
// A new BSTR with the text's UTF-16 units (null only when out of memory).
BSTR qsBstrFromString(const QString& text);

class BStr
{
public:
  BStr() = default;
  explicit BStr(const QString& text) : m_text(qsBstrFromString(text)) {}
  // Takes over a string the caller owns (an out parameter's).
  static BStr adopt(BSTR text)
  {
    BStr s;
    s.m_text = text;
    return s;
  }

  BStr(const BStr& other);
  BStr(BStr&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
  BStr& operator=(const BStr& other)
  {
    BStr copy(other);
    std::swap(m_text, copy.m_text);
    return *this;
  }
  BStr& operator=(BStr&& other) noexcept
  {
    BStr moved(std::move(other));
    std::swap(m_text, moved.m_text);
    return *this;
  }
  ~BStr() { reset(); }

  void reset() { SysFreeString(std::exchange(m_text, nullptr)); }
  // Address for an out parameter; frees what was held before.
  BSTR* put()
  {
    reset();
    return &m_text;
  }
  BSTR detach() { return std::exchange(m_text, nullptr); }

  BSTR get() const { return m_text; }
  bool isNull() const { return m_text == nullptr; }
  UINT length() const { return SysStringLen(m_text); }
  QString toQString() const { return qsStringFromBstr(m_text); }

private:
  BSTR m_text = nullptr;
};

class Variant
{
public:
  Variant() { VariantInit(&m_value); }
  static Variant fromInt(LONG value);
  static Variant fromDouble(double value);
  static Variant fromDate(DATE value);
  static Variant fromBool(bool value);
  static Variant fromString(const QString& text);
  static Variant fromCurrency(LONGLONG units);
  static Variant fromError(SCODE code);
  // An omitted optional argument (VT_ERROR, DISP_E_PARAMNOTFOUND).
  static Variant missing();
  // Takes a new reference on the object.
  static Variant fromUnknown(IUnknown* object);
  // Takes over the array.
  static Variant fromArray(VARTYPE elementType, SAFEARRAY* array);
  // Takes over the contents of a VARIANT the caller owns; the source is left empty.
  static Variant adopt(VARIANT* value);

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept : m_value(other.m_value) { VariantInit(&other.m_value); }
  Variant& operator=(const Variant& other)
  {
    Variant copy(other);
    std::swap(m_value, copy.m_value);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept
  {
    Variant moved(std::move(other));
    std::swap(m_value, moved.m_value);
    return *this;
  }
  ~Variant() { VariantClear(&m_value); }

  // Address for an out parameter; clears what was held before.
  VARIANT* put()
  {
    VariantClear(&m_value);
    return &m_value;
  }
  // Hands the contents to the caller, who must clear them.
  VARIANT detach()
  {
    VARIANT out = m_value;
    VariantInit(&m_value);
    return out;
  }

  const VARIANT& get() const { return m_value; }
  VARIANT* ptr() { return &m_value; }
  const VARIANT* ptr() const { return &m_value; }
  VARTYPE vt() const { return m_value.vt; }
  bool isEmpty() const { return m_value.vt == VT_EMPTY; }

  // The value converted to another type; an empty Variant and the failure when it fails.
  HRESULT changeType(VARTYPE vt, Variant* out) const;
  // The value as text by the fixed-locale conversion; empty when it cannot be converted.
  QString toQString() const;

private:
  VARIANT m_value;
};
