#pragma once
// One cell of the value model: its value, its format id and the colour runs over its text.

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace qsmodel {

// Error values a cell can hold (the usual spreadsheet codes).
enum class CellError : int
{
  Null = 0,
  Div0 = 7,
  Value = 15,
  Ref = 23,
  Name = 29,
  Num = 36,
  NA = 42,
};
QString errorText(CellError e);
std::optional<CellError> errorFromText(const QString& text);

enum class ValueKind : std::uint8_t
{
  Empty,
  Number,
  Text,
  Bool,
  Error,
};

struct CellValue
{
  ValueKind kind = ValueKind::Empty;
  CellError error = CellError::Value;
  double number = 0; // the number, or 1/0 for a boolean
  QString text;
  QString formula; // non-empty for an entered formula (kept unevaluated)

  static CellValue makeNumber(double v);
  static CellValue makeText(const QString& t);
  static CellValue makeBool(bool b);
  static CellValue makeError(CellError e);

  bool isEmpty() const { return kind == ValueKind::Empty; }
  friend bool operator==(const CellValue& a, const CellValue& b);
  friend bool operator!=(const CellValue& a, const CellValue& b) { return !(a == b); }
};

// A colour over some characters of a cell's text (start 1-based).
struct CharRun
{
  int start = 1;
  int length = 0;
  std::uint32_t color = 0;
};

struct Cell
{
  CellValue value;
  int formatId = 0;
  QVector<CharRun> runs; // dropped when the value changes
  // What the grid shows, kept once made, with the format, date system and number-format
  // settings it was made under (0: not made). A new value drops it.
  mutable QString shown;
  mutable quint64 shownUnder = 0;

  bool isBlank() const { return value.isEmpty() && formatId == 0 && runs.isEmpty(); }
};

} // namespace qsmodel
