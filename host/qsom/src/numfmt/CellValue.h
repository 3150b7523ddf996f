#pragma once
// A cell's value as the number-format engine sees it.

#include <QString>

#include <cstdint>

namespace qsnf {

// Error values, numbered as the host's VT_ERROR codes (0x800A0000 | code).
enum class CellError {
  Null = 2000,
  Div0 = 2007,
  Value = 2015,
  Ref = 2023,
  Name = 2029,
  Num = 2036,
  NA = 2042,
};

// "#NAME?", "#DIV/0!", ...; empty for an unknown code.
QString errorText(CellError error);
// The VT_ERROR code of an error value.
inline std::int32_t errorScode(CellError error)
{
  return static_cast<std::int32_t>(0x800A0000u | static_cast<std::uint32_t>(error));
}

struct CellValue
{
  enum Kind { Empty, Number, Text, Boolean, Error };

  Kind kind = Empty;
  double number = 0.0;
  QString text;
  bool boolean = false;
  CellError error = CellError::NA;

  static CellValue fromNumber(double value)
  {
    CellValue v;
    v.kind = Number;
    v.number = value;
    return v;
  }
  static CellValue fromText(const QString& value)
  {
    CellValue v;
    v.kind = Text;
    v.text = value;
    return v;
  }
  static CellValue fromBoolean(bool value)
  {
    CellValue v;
    v.kind = Boolean;
    v.boolean = value;
    return v;
  }
  static CellValue fromError(CellError value)
  {
    CellValue v;
    v.kind = Error;
    v.error = value;
    return v;
  }

  friend bool operator==(const CellValue& a, const CellValue& b)
  {
    if (a.kind != b.kind)
      return false;
    switch (a.kind) {
    case Number:
      return a.number == b.number;
    case Text:
      return a.text == b.text;
    case Boolean:
      return a.boolean == b.boolean;
    case Error:
      return a.error == b.error;
    default:
      return true;
    }
  }
  friend bool operator!=(const CellValue& a, const CellValue& b) { return !(a == b); }
};

} // namespace qsnf
