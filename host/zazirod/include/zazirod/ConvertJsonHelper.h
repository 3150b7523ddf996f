#pragma once
// Conversions between Qt values and the JSON texts and values pages exchange.

#include <json/value.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

class ConvertJsonHelper
{
public:
  // Compact JSON object text; an invalid QVariant becomes null.
  static QString variantMapSerialize(const QVariantMap& map);
  // Arrays become lists, objects maps, null stays null (a null QVariant), numbers doubles,
  // strings are read as UTF-8.
  static QVariant jsonToVariant(const Json::Value& value);
};
