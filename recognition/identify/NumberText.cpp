#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace numbertext {

namespace {

// Integers are converted by hand: the integer forms of std::to_chars keep a table in a
// unique symbol, which would keep the module from ever being unloaded.
char* writeDecimal(std::uint64_t value, char* out)
{
  char reversed[20];
  int n = 0;
  do {
    reversed[n++] = char('0' + value % 10);
    value /= 10;
  } while (value);
  while (n)
    *out++ = reversed[--n];
  return out;
}

int readDecimal(const char* first, const char* last)
{
  int value = 0;
  for (; first != last; ++first)
    value = value * 10 + (*first - '0');
  return value;
}

// A finite non-zero number as its significant digits and decimal exponent.
struct Decimal
{
  bool negative = false;
  char digits[20] = {};
  int count = 0;
  int exponent = 0;  // of the first digit
};

// Reads "-d.ddde+XX" as std::to_chars writes it in scientific form.
Decimal fromScientific(const char* first, const char* last)
{
  Decimal d;
  const char* p = first;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != last && *p != 'e'; ++p)
    if (*p != '.')
      d.digits[d.count++] = *p;
  const bool negativeExponent = p[1] == '-';
  d.exponent = readDecimal(p + 2, last);
  if (negativeExponent)
    d.exponent = -d.exponent;
  while (d.count > 1 && d.digits[d.count - 1] == '0')
    --d.count;
  return d;
}

// The shortest digits that read back as value, or, with precision, value rounded to that
// many significant digits.
Decimal decimalOf(double value, int precision = -1)
{
  char text[MaxLength];
  const std::to_chars_result r = precision < 0
                                     ? std::to_chars(text, text + sizeof text, value, std::chars_format::scientific)
                                     : std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                                     precision - 1);
  return fromScientific(text, r.ptr);
}

// True when value is exactly the sixteen digits d holds, the last a 5: a tie between two
// fifteen-digit texts. A double's exact decimal form ends where its lowest set bit does, so
// it has as many digits after the point as the negated binary exponent of that bit.
bool isFifteenDigitTie(double value, const Decimal& d)
{
  if (d.count != 16 || d.digits[15] != '5')
    return false;
  int binaryExponent = 0;
  const double fraction = std::frexp(std::fabs(value), &binaryExponent);
  std::uint64_t mantissa = std::uint64_t(std::ldexp(fraction, 53));
  int lowBit = binaryExponent - 53;
  while (mantissa && !(mantissa & 1)) {
    mantissa >>= 1;
    ++lowBit;
  }
  if (lowBit < 0)
    return -lowBit == 15 - d.exponent;
  // A whole number: only below 2^64 can sixteen digits and the zeros after them be exact.
  if (d.exponent < 15 || std::fabs(value) >= 18446744073709551616.0)
    return false;
  std::uint64_t digits = 0;
  for (int i = 0; i < 16; ++i)
    digits = digits * 10 + std::uint64_t(d.digits[i] - '0');
  for (int i = 15; i < d.exponent; ++i)
    digits *= 10;
  return double(digits) == std::fabs(value) && std::uint64_t(std::fabs(value)) == digits;
}

// The first fifteen digits rounded up in magnitude.
Decimal roundedUpToFifteen(Decimal d)
{
  d.count = 15;
  int i = 14;
  while (i >= 0 && d.digits[i] == '9')
    d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    d.digits[0] = '1';
    ++d.exponent;
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0')
    --d.count;
  return d;
}

int writeExponent(int exponent, char marker, char* out)
{
  char* p = out;
  *p++ = marker;
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10)
    *p++ = '0';
  p = writeDecimal(std::uint64_t(magnitude), p);
  return int(p - out);
}

int writeGeneral(const Decimal& d, bool exponentForm, char marker, char* out)
{
  char* p = out;
  if (d.negative)
    *p++ = '-';
  if (exponentForm) {
    *p++ = d.digits[0];
    if (d.count > 1) {
      *p++ = '.';
      std::memcpy(p, d.digits + 1, size_t(d.count - 1));
      p += d.count - 1;
    }
    return int(p - out) + writeExponent(d.exponent, marker, p);
  }
  if (d.exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    for (int i = -1; i > d.exponent; --i)
      *p++ = '0';
    std::memcpy(p, d.digits, size_t(d.count));
    return int(p + d.count - out);
  }
  for (int i = 0; i <= d.exponent || i < d.count; ++i) {
    if (i == d.exponent + 1)
      *p++ = '.';
    *p++ = i < d.count ? d.digits[i] : '0';
  }
  return int(p - out);
}

} // namespace

int writeValueText(double value, char* out)
{
  constexpr int Precision = 15;
  if (!std::isfinite(value))
    return 0;
  if (value == 0.0) {
    *out = '0';
    return 1;
  }
  // Digits that read back as a normal number are its fifteen-digit rounding too when there
  // are at most fifteen of them; only longer ones, and the coarser subnormals, need the
  // correctly rounded conversion, where an exact tie goes away from zero, as the host rounds.
  Decimal d = decimalOf(value);
  if (isFifteenDigitTie(value, d))
    d = roundedUpToFifteen(d);
  else if (d.count > Precision || std::fabs(value) < std::numeric_limits<double>::min())
    d = decimalOf(value, Precision);
  // printf's %G layout: plain from 1E-04 up to below 1E+15.
  return writeGeneral(d, d.exponent < -4 || d.exponent >= Precision, 'E', out);
}

int writeJsonNumber(double value, char* out)
{
  if (!std::isfinite(value))
    return 0;
  if (value == 0.0) {
    *out = '0';
    return 1;
  }
  // Shortest digits. A whole number below 2^64 is written plain (its digits padded with zeros,
  // as Qt does); anything else below 1 in the exponent form from 1e-05 down, above it in
  // whichever of the two forms is shorter, as Qt's writer chooses.
  const Decimal d = decimalOf(value);
  const double magnitude = std::fabs(value);
  if (magnitude < 18446744073709551616.0 && std::trunc(magnitude) == magnitude)
    return writeGeneral(d, false, 'e', out);
  const int pointAt = d.exponent + 1;
  bool exponentForm = d.exponent < -4;
  if (pointAt > 0) {
    int exponentLength = d.count + 4 + (pointAt <= 10 ? 1 : pointAt > 100 ? 2 : 1);
    if (d.count > pointAt)
      ++exponentLength;
    exponentForm = pointAt > exponentLength;
  }
  return writeGeneral(d, exponentForm, 'e', out);
}

int writeInt(std::int64_t value, char* out)
{
  char* p = out;
  if (value < 0)
    *p++ = '-';
  const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
  return int(writeDecimal(magnitude, p) - out);
}

} // namespace numbertext
