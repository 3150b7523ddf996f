#include "JsonText.h"

#include "NumberText.h"

#include <cstring>

namespace jsontext {

namespace {

char hexDigit(unsigned v)
{
  return char(v < 10 ? '0' + v : 'a' + v - 10);
}

char* writeUnicodeEscape(char* out, char16_t u)
{
  *out++ = '\\';
  *out++ = 'u';
  *out++ = hexDigit((u >> 12) & 0xF);
  *out++ = hexDigit((u >> 8) & 0xF);
  *out++ = hexDigit((u >> 4) & 0xF);
  *out++ = hexDigit(u & 0xF);
  return out;
}

char* writeAsciiEscaped(char* out, char16_t u)
{
  char named = 0;
  switch (u) {
  case 0x22: named = '"'; break;
  case 0x5C: named = '\\'; break;
  case 0x08: named = 'b'; break;
  case 0x0C: named = 'f'; break;
  case 0x0A: named = 'n'; break;
  case 0x0D: named = 'r'; break;
  case 0x09: named = 't'; break;
  default:
    return writeUnicodeEscape(out, u);
  }
  *out++ = '\\';
  *out++ = named;
  return out;
}

char* writeUtf8(char* out, char32_t cp)
{
  if (cp < 0x800) {
    *out++ = char(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    *out++ = char(0xE0 | (cp >> 12));
    *out++ = char(0x80 | ((cp >> 6) & 0x3F));
  } else {
    *out++ = char(0xF0 | (cp >> 18));
    *out++ = char(0x80 | ((cp >> 12) & 0x3F));
    *out++ = char(0x80 | ((cp >> 6) & 0x3F));
  }
  *out++ = char(0x80 | (cp & 0x3F));
  return out;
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

char* writeString(char* out, const QString& s)
{
  *out++ = '"';
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const char16_t* const end = p + s.size();
  while (p != end) {
    const char16_t u = *p++;
    if (u >= 0x20 && u < 0x80 && u != 0x22 && u != 0x5C) {
      *out++ = char(u);
    } else if (u < 0x80) {
      out = writeAsciiEscaped(out, u);
    } else if (u >= 0xD800 && u <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*p) - 0xDC00);
      ++p;
      out = writeUtf8(out, cp);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A lone surrogate has no UTF-8 form.
      out = writeUnicodeEscape(out, u);
    } else {
      out = writeUtf8(out, u);
    }
  }
  *out++ = '"';
  return out;
}

void appendString(QByteArray& out, const QString& s)
{
  const int at = out.size();
  out.resize(at + maxStringLength(s));
  out.resize(int(writeString(out.data() + at, s) - out.constData()));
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
  out.append(text, writeDouble(text, value) - text);
}

char* writeDouble(char* out, double value)
{
  const int length = numbertext::writeJsonNumber(value, out);
  if (length > 0)
    return out + length;
  std::memcpy(out, "null", 4);
  return out + 4;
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
