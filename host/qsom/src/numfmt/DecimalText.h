#pragma once
// Decimal rounding for shown numbers: the value is first taken to 15 significant digits
// (so 2.675 is 2.675, not 2.67499...) and then rounded half away from zero.

#include <QString>

namespace qsnf {

struct DecimalText
{
  QString integer;  // no leading zeros; empty for a zero integer part
  QString fraction; // exactly the requested number of digits
};

// value must be finite and not negative.
DecimalText roundDecimal(double value, int decimals);

// Inserts "," every three digits from the right.
QString groupThousands(const QString& digits);

} // namespace qsnf
