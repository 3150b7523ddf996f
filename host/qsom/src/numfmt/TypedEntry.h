#pragma once
// Typed entry: what a cell holds after the user types a text into it.
//
// Under the text format "@" the text stays text. Otherwise: "=..." is a formula (left
// unevaluated, its value #NAME?); a leading apostrophe keeps the rest as text; numbers
// with sign, "," grouping, "." and exponent, "(12)" negatives, "12%" and the local
// currency symbol become numbers; "2021/1/5", "2021-1-5", "2021年1月5日" with an optional
// " h:mm[:ss]", and "h:mm[:ss]" alone, become date serials; TRUE and FALSE in any case
// become booleans; everything else is text. A General cell takes the format the entry
// implies ("0%", "yyyy/m/d", "#,##0", ...).

#include "CellValue.h"

#include <QString>

namespace qsnf {

struct TypedEntry
{
  CellValue value;
  bool isFormula = false;
  QString formula;       // as typed, "=" included
  QString impliedFormat; // the new format of a General cell; empty keeps the format
};

TypedEntry parseTypedEntry(const QString& input, const QString& cellFormat, bool date1904);

} // namespace qsnf
