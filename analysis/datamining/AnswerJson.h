#pragma once
// Checked readers for the service's answer documents. A value is taken only when it has
// the expected type; anything else (missing, null, another type, a number that is not
// finite or does not fit) is reported as absent, so callers fall back or skip.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A string value; false when the key is missing or holds no string.
bool answerText(const QJsonObject& object, const QString& key, QString* out);
// A finite number; false otherwise.
bool answerNumber(const QJsonObject& object, const QString& key, double* out);
// A whole number within the 32-bit range; false otherwise.
bool answerInteger(const QJsonObject& object, const QString& key, int* out);
// The number, or fallback when the key holds none.
double answerNumberOr(const QJsonObject& object, const QString& key, double fallback);
// The whole number, or fallback when the key holds none.
int answerIntegerOr(const QJsonObject& object, const QString& key, int fallback);
// An array value; false when the key is missing or holds no array.
bool answerArray(const QJsonObject& object, const QString& key, QJsonArray* out);
// An object value; false when the key is missing or holds no object.
bool answerObject(const QJsonObject& object, const QString& key, QJsonObject* out);
