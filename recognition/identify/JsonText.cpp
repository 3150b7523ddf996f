#include "JsonText.h"

#include "NumberText.h"

namespace jsontext {

namespace {

char hexDigit(unsigned v)
{
  return char(v < 10 ? '0' + v : 'a' + v - 10);
}

void appendUnicodeEscape(QByteArray& out, char16_t u)
{
  const char text[6] = {'\\', 'u', hexDigit((u >> 12) & 0xF), hexDigit((u >> 8) & 0xF),
                        hexDigit((u >> 4) & 0xF), hexDigit(u & 0xF)};
  out.append(text, 6);
}

void appendAsciiEscaped(QByteArray& out, char16_t u)
{
  out.append('\\');
  switch (u) {
  case 0x22: out.append('"'); break;
  case 0x5C: out.append('\\'); break;
  case 0x08: out.append('b'); break;
  case 0x0C: out.append('f'); break;
  case 0x0A: out.append('n'); break;
  case 0x0D: out.append('r'); break;
  case 0x09: out.append('t'); break;
  default:
    out.append('u');
    out.append("00", 2);
    out.append(hexDigit(u >> 4));
    out.append(hexDigit(u & 0xF));
  }
}

void appendUtf8(QByteArray& out, char32_t cp)
{
  if (cp < 0x800) {
    out.append(char(0xC0 | (cp >> 6)));
    out.append(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.append(char(0xE0 | (cp >> 12)));
    out.append(char(0x80 | ((cp >> 6) & 0x3F)));
    out.append(char(0x80 | (cp & 0x3F)));
  } else {
    out.append(char(0xF0 | (cp >> 18)));
    out.append(char(0x80 | ((cp >> 12) & 0x3F)));
    out.append(char(0x80 | ((cp >> 6) & 0x3F)));
    out.append(char(0x80 | (cp & 0x3F)));
  }
}

int digitCount(int v)
{
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

} // namespace

void appendString(QByteArray& out, const QString& s)
{
  out.append('"');
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const char16_t* const end = p + s.size();
  while (p != end) {
    // Runs of plain ASCII go in one piece.
    const char16_t* run = p;
    while (p != end && *p >= 0x20 && *p < 0x80 && *p != 0x22 && *p != 0x5C)
      ++p;
    if (p != run) {
      const int n = int(p - run);
      const int at = out.size();
      out.resize(at + n);
      char* dst = out.data() + at;
      for (int i = 0; i < n; ++i)
        dst[i] = char(run[i]);
    }
    if (p == end)
      break;
    const char16_t u = *p++;
    if (u < 0x80) {
      appendAsciiEscaped(out, u);
    } else if (u >= 0xD800 && u <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*p) - 0xDC00);
      ++p;
      appendUtf8(out, cp);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A lone surrogate has no UTF-8 form.
      appendUnicodeEscape(out, u);
    } else {
      appendUtf8(out, u);
    }
  }
  out.append('"');
}

void appendString(QByteArray& out, const char* latin1)
{
  out.append('"');
  out.append(latin1);
  out.append('"');
}

void appendInt(QByteArray& out, qint64 value)
{
  char text[numbertext::MaxLength];
  out.append(text, numbertext::writeInt(value, text));
}

void appendDouble(QByteArray& out, double value)
{
  char text[numbertext::MaxLength];
  const int length = numbertext::writeJsonNumber(value, text);
  if (length == 0)
    out.append("null", 4);
  else
    out.append(text, length);
}

bool decimalTextLess(int a, int b)
{
  const int da = digitCount(a);
  const int db = digitCount(b);
  // Bring both to the same number of digits; a shorter text that is a prefix comes first.
  qint64 ea = a;
  qint64 eb = b;
  for (int i = da; i < db; ++i)
    ea *= 10;
  for (int i = db; i < da; ++i)
    eb *= 10;
  if (ea != eb)
    return ea < eb;
  return da < db;
}

} // namespace jsontext
