#include "DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qsnf {

namespace {

// Adds one unit in the last place; true when the carry ran out of the front.
bool incrementDigits(std::string& digits)
{
  for (int i = int(digits.size()) - 1; i >= 0; --i) {
    if (digits[size_t(i)] == '9') {
      digits[size_t(i)] = '0';
      continue;
    }
    ++digits[size_t(i)];
    return false;
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// The value to 15 significant digits, and the power of ten of the first one.
void fifteenDigits(double value, std::string& digits, int& exponent)
{
  constexpr int kDigits = 15;
  // The shortest text that reads back as the value: when it has at most 15 digits it is
  // also the nearest 15-digit decimal (a normal double is closer to it than half a step of
  // 15 digits), and no tie can arise. Far quicker than exact rounding.
  if (std::isnormal(value)) {
    char text[32];
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* e = std::find(static_cast<const char*>(text), static_cast<const char*>(shortest.ptr), 'e');
    const int mantissaDigits = e - text > 1 ? int(e - text) - 1 : 1;
    if (shortest.ec == std::errc() && e != shortest.ptr && mantissaDigits <= kDigits) {
      digits.assign(1, text[0]);
      if (e - text > 2)
        digits.append(text + 2, size_t(e - (text + 2)));
      digits.resize(kDigits, '0');
      std::from_chars(e[1] == '+' ? e + 2 : e + 1, shortest.ptr, exponent);
      return;
    }
  }
  // Exact rounding, an exact tie away from zero.
  const QString scientific = QString::number(value, 'e', kDigits - 1);
  const int e = scientific.indexOf(QLatin1Char('e'));
  digits.assign(1, char(scientific[0].unicode()));
  for (int i = 2; i < e; ++i)
    digits.push_back(char(scientific[i].unicode()));
  exponent = scientific.midRef(e + 1).toInt();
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
  std::string digits;
  int exponent = 0;
  fifteenDigits(value, digits, exponent);
  int pointAt = exponent + 1;
  if (pointAt < 0) {
    digits.insert(0, size_t(-pointAt), '0');
    pointAt = 0;
  }
  if (pointAt > int(digits.size()))
    digits.append(size_t(pointAt) - digits.size(), '0');

  const int keep = pointAt + decimals;
  if (keep < int(digits.size())) {
    const bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up && incrementDigits(digits))
      ++pointAt;
  } else {
    digits.append(size_t(keep) - digits.size(), '0');
  }
  int zeros = 0;
  while (zeros < pointAt && digits[size_t(zeros)] == '0')
    ++zeros;
  out.integer = QString::fromLatin1(digits.data() + zeros, pointAt - zeros);
  out.fraction = QString::fromLatin1(digits.data() + pointAt, int(digits.size()) - pointAt);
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
