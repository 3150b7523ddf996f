/*
 * Converts between JSON arrays and text lists element by element, so length and order are kept
 * both ways.
 */
#include "ReportJsonRead.h"

QStringList jsonTextList(const QJsonArray& array)
{
  QStringList texts;
  texts.reserve(array.size());
  for (const QJsonValue& value : array)
    texts.append(value.toString());
  return texts;
}

QJsonArray jsonArrayOfTexts(const QStringList& texts)
{
  QJsonArray array;
  for (const QString& text : texts)
    array.append(text);
  return array;
}
