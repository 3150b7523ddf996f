#include "DecimalText.h"

namespace qsnf {

namespace {

// Adds one unit in the last place; true when the carry ran out of the front.
bool incrementDigits(QString& digits)
{
  for (int i = digits.size() - 1; i >= 0; --i) {
    if (digits[i] == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
      continue;
    }
    digits[i] = QChar(digits[i].unicode() + 1);
    return false;
  }
  digits.prepend(QLatin1Char('1'));
  return true;
}

} // namespace

DecimalText roundDecimal(double value, int decimals)
{
  DecimalText out;
  if (decimals < 0)
    decimals = 0;
  if (value == 0.0) {
    out.fraction = QString(decimals, QLatin1Char('0'));
    return out;
  }
  const QString scientific = QString::number(value, 'e', 14);
  const int e = scientific.indexOf(QLatin1Char('e'));
  QString digits = scientific.left(1) + scientific.mid(2, e - 2);
  int pointAt = scientific.mid(e + 1).toInt() + 1;
  if (pointAt < 0) {
    digits.prepend(QString(-pointAt, QLatin1Char('0')));
    pointAt = 0;
  }
  if (pointAt > digits.size())
    digits.append(QString(pointAt - digits.size(), QLatin1Char('0')));

  const int keep = pointAt + decimals;
  if (keep < digits.size()) {
    const bool up = digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    if (up && incrementDigits(digits))
      ++pointAt;
  } else {
    digits.append(QString(keep - digits.size(), QLatin1Char('0')));
  }
  out.integer = digits.left(pointAt);
  int zeros = 0;
  while (zeros < out.integer.size() && out.integer[zeros] == QLatin1Char('0'))
    ++zeros;
  out.integer.remove(0, zeros);
  out.fraction = digits.mid(pointAt);
  return out;
}

QString groupThousands(const QString& digits)
{
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  for (int i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0)
      out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

} // namespace qsnf
