#pragma once
// Fixture documents of the report tests and a stand-in sheet whose references can be counted.

#include <oleaut/comobject.h>
#include <oleaut/qsptr.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

class CountedSheet : public ComObject<IUnknown>
{
};

inline QsPtr<CountedSheet> makeCountedSheet()
{
  return QsPtr<CountedSheet>::adopt(new CountedSheet);
}

inline QsPtr<IUnknown> asUnknown(const QsPtr<CountedSheet>& sheet)
{
  return QsPtr<IUnknown>::share(sheet.get());
}

inline QJsonDocument loadReportFixture(const QString& name)
{
  QFile file(QStringLiteral(TAVIO_REPORT_FIXTURES "/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning("cannot open fixture %s", qPrintable(file.fileName()));
    return QJsonDocument();
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    qWarning("fixture %s: %s", qPrintable(name), qPrintable(error.errorString()));
  return document;
}

// Shows both documents when they differ, so a failing comparison says where.
inline bool sameJson(const QJsonDocument& actual, const QJsonDocument& expected)
{
  if (actual == expected)
    return true;
  qWarning("actual:   %s", actual.toJson(QJsonDocument::Compact).constData());
  qWarning("expected: %s", expected.toJson(QJsonDocument::Compact).constData());
  return false;
}
