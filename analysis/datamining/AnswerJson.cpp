/*
 * Reads typed members from a JSON object without converting between types: the string "5" is not a
 * number here. The readers return false for a missing or wrongly typed member and leave the output
 * untouched, so a caller may preset a default. Integers build on the number reader, and the two
 * fallback forms build on these.
 */
#include "AnswerJson.h"

#include <cmath>
#include <limits>

bool answerText(const QJsonObject& object, const QString& key, QString* out)
{
  const QJsonValue value = object.value(key);
  if (!value.isString())
    return false;
  *out = value.toString();
  return true;
}

bool answerNumber(const QJsonObject& object, const QString& key, double* out)
{
  const QJsonValue value = object.value(key);
  if (!value.isDouble())
    return false;
  const double number = value.toDouble();
  if (!std::isfinite(number))
    return false;
  *out = number;
  return true;
}

// Numbers arrive as doubles, so 3.0 is accepted as 3, while 3.5 and 3000000000 are refused instead
// of rounded or clipped.
bool answerInteger(const QJsonObject& object, const QString& key, int* out)
{
  double number = 0;
  if (!answerNumber(object, key, &number))
    return false;
  // Checked before the cast: converting an out-of-range double to int is undefined.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()
      || std::floor(number) != number)
    return false;
  *out = static_cast<int>(number);
  return true;
}

double answerNumberOr(const QJsonObject& object, const QString& key, double fallback)
{
  double number = fallback;
  return answerNumber(object, key, &number) ? number : fallback;
}

// The fallback also replaces a value that is present but unusable, such as 2.5.
int answerIntegerOr(const QJsonObject& object, const QString& key, int fallback)
{
  int number = fallback;
  return answerInteger(object, key, &number) ? number : fallback;
}

bool answerArray(const QJsonObject& object, const QString& key, QJsonArray* out)
{
  const QJsonValue value = object.value(key);
  if (!value.isArray())
    return false;
  *out = value.toArray();
  return true;
}

bool answerObject(const QJsonObject& object, const QString& key, QJsonObject* out)
{
  const QJsonValue value = object.value(key);
  if (!value.isObject())
    return false;
  *out = value.toObject();
  return true;
}
