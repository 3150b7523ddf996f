#pragma once
// Compact JSON text, byte for byte what Qt's JSON writer produces for the same values, written
// straight into a buffer: the identification document can hold a million cells.

#include <QByteArray>
#include <QString>

namespace jsontext {

// Appends s as a JSON string (quotes included), escaped and in UTF-8 as Qt writes it.
void appendString(QByteArray& out, const QString& s);
void appendString(QByteArray& out, const char* latin1);
void appendInt(QByteArray& out, qint64 value);
void appendDouble(QByteArray& out, double value);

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
