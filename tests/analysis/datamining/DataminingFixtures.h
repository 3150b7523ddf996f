#pragma once
// The hand-written data-mining answers of tests/fixtures/datamining and the fields of the
// 4-column sales table they describe.

#include "analysis/model/KDataFieldList.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KStringField.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <memory>

inline QJsonDocument loadDataminingFixture(const QString& name)
{
  QFile file(qEnvironmentVariable("TAVIO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/datamining/") + name);
  if (!file.open(QIODevice::ReadOnly))
    qFatal("missing fixture %s", qPrintable(name));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    qFatal("fixture %s: %s", qPrintable(name), qPrintable(error.errorString()));
  return document;
}

// The table object of the sales answer.
inline QJsonObject salesTableAnswer()
{
  return loadDataminingFixture(QStringLiteral("sales_mining_answer.json")).array().at(0).toObject();
}

// The object with one key replaced; an undefined value removes the key.
inline QJsonObject withKey(QJsonObject object, const QString& key, const QJsonValue& value)
{
  if (value.isUndefined())
    object.remove(key);
  else
    object.insert(key, value);
  return object;
}

// The fields the sales answer gives on the sales sheet, with the items and statistics the
// sheet's cells produce.
inline void fillSalesFields(KDataFieldList& fields)
{
  const QJsonArray columns = salesTableAnswer().value(QLatin1String("columnInfoList")).toArray();
  auto date = std::make_unique<KDateField>(0, columns.at(0).toObject(), QStringLiteral("Date"),
                                           DateGroupYearMonthDay);
  date->addValue(QStringLiteral("2024年2月3日"), 2);
  date->addValue(QStringLiteral("2024年1月5日"), 2);
  auto region = std::make_unique<KStringField>(1, columns.at(1).toObject(), QStringLiteral("Region"));
  region->addValue(QStringLiteral("East"), 2);
  region->addValue(QStringLiteral("North"), 1);
  region->addValue(QStringLiteral("West"), 1);
  auto product = std::make_unique<KStringField>(2, columns.at(2).toObject(), QStringLiteral("Product"));
  product->addValue(QStringLiteral("Ink"), 2);
  product->addValue(QStringLiteral("Pen"), 2);
  auto amount = std::make_unique<KNumberField>(3, columns.at(3).toObject(), QStringLiteral("Amount"));
  amount->setStatistics(355.5, 88.875, 120, 60);
  fields.append(std::move(date));
  fields.append(std::move(region));
  fields.append(std::move(product));
  fields.append(std::move(amount));
}
