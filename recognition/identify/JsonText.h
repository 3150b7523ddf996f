#pragma once
// Compact JSON text, byte for byte what Qt's JSON writer produces for the same values, written
// straight into a buffer: the identification document can hold a million cells.

#include "NumberText.h"

#include <QByteArray>
#include <QString>

namespace jsontext {

// Appends s as a JSON string (quotes included), escaped and in UTF-8 as Qt writes it.
void appendString(QByteArray& out, const QString& s);
void appendString(QByteArray& out, const char* latin1);
void appendInt(QByteArray& out, qint64 value);
void appendDouble(QByteArray& out, double value);

// Writing through a cursor into room made beforehand: these return the end of what they
// wrote. A string needs at most maxStringLength bytes, a number numbertext::MaxLength.
inline int maxStringLength(const QString& s)
{
  return 2 + 6 * s.size();
}
char* writeString(char* out, const QString& s);
char* writeDouble(char* out, double value);
inline char* writeInt(char* out, qint64 value)
{
  return out + numbertext::writeInt(value, out);
}
template <int N>
char* writeLiteral(char* out, const char (&text)[N])
{
  for (int i = 0; i < N - 1; ++i)
    out[i] = text[i];
  return out + N - 1;
}

// "key": with the colon.
inline void appendKey(QByteArray& out, const char* key)
{
  appendString(out, key);
  out.append(':');
}

// Orders decimal strings of non-negative integers as a JSON writer with sorted keys does:
// "10" comes before "2".
bool decimalTextLess(int a, int b);

} // namespace jsontext
