#pragma once
// What a page got back from a bridge's asynchronous answer.

#include <zazirod/KxWebPage.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

// The "result" of a page callback's asynchronous answer.
inline QJsonObject resultOf(const zazirod::KxPageCallback& callback)
{
  return QJsonDocument::fromJson(callback.text.toUtf8()).object().value(QLatin1String("result")).toObject();
}

inline QByteArray compactText(const QJsonObject& object)
{
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
