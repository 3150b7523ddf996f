#include "zazirod/ConvertJsonHelper.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace {

// QJsonValue drops an invalid QVariant's key in some conversions; make it null first.
QVariant withNulls(const QVariant& value)
{
  if (!value.isValid())
    return QVariant::fromValue(nullptr);
  if (value.userType() == QMetaType::QVariantMap) {
    QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
      it.value() = withNulls(it.value());
    return map;
  }
  if (value.userType() == QMetaType::QVariantList) {
    QVariantList list = value.toList();
    for (QVariant& item : list)
      item = withNulls(item);
    return list;
  }
  return value;
}

QString fromUtf8(const Json::Value& value)
{
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!value.getString(&begin, &end))
    return QString();
  return QString::fromUtf8(begin, static_cast<int>(end - begin));
}

} // namespace

QString ConvertJsonHelper::variantMapSerialize(const QVariantMap& map)
{
  const QJsonObject object = QJsonObject::fromVariantMap(withNulls(map).toMap());
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QVariant ConvertJsonHelper::jsonToVariant(const Json::Value& value)
{
  switch (value.type()) {
  case Json::nullValue:
    return QVariant::fromValue(nullptr);
  case Json::intValue:
  case Json::uintValue:
  case Json::realValue:
    return value.asDouble();
  case Json::stringValue:
    return fromUtf8(value);
  case Json::booleanValue:
    return value.asBool();
  case Json::arrayValue: {
    QVariantList list;
    for (const Json::Value& item : value)
      list.append(jsonToVariant(item));
    return list;
  }
  case Json::objectValue: {
    QVariantMap map;
    for (auto it = value.begin(); it != value.end(); ++it)
      map.insert(QString::fromStdString(it.name()), jsonToVariant(*it));
    return map;
  }
  }
  return QVariant();
}
