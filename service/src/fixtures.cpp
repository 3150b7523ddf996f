#include "standin/fixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerFixtureResources()
{
  Q_INIT_RESOURCE(fixtures);
}

namespace standin::fixtures {

namespace {

QJsonDocument fixtureJson(const QString& name)
{
  return QJsonDocument::fromJson(fixtureFile(name));
}

} // namespace

QByteArray fixtureFile(const QString& name)
{
  static const bool registered = (registerFixtureResources(), true);
  Q_UNUSED(registered);
  QFile file(QStringLiteral(":/standin/fixtures/") + name);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

QJsonObject salesIdentification()
{
  return fixtureJson(QStringLiteral("sales-identification.json")).object();
}

QJsonArray salesMiningPayload()
{
  return fixtureJson(QStringLiteral("sales-mining-payload.json")).array();
}

QJsonObject salesUnderstandBody()
{
  return fixtureJson(QStringLiteral("sales-understand-body.json")).object();
}

QJsonObject salesUnderstandPayload()
{
  return fixtureJson(QStringLiteral("sales-understand-payload.json")).object();
}

CipherVector cipherVector()
{
  const QJsonObject v = fixtureJson(QStringLiteral("cipher-vector.json")).object();
  const auto hex = [&v](const char* key) {
    return QByteArray::fromHex(v.value(QLatin1String(key)).toString().toLatin1());
  };
  return CipherVector{hex("key"), hex("iv"), hex("plain"), hex("cipher")};
}

} // namespace standin::fixtures
