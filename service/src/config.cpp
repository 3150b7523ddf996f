#include "standin/config.h"

#include <QJsonArray>
#include <QJsonObject>

#include "standin/codec.h"
#include "jsonint.h"

namespace standin {

namespace {

bool readKey(const QJsonObject& json, const char* name, QByteArray* key, QString* error)
{
  if (!codec::keyFromHex(json.value(QLatin1String(name)).toString(), key)) {
    // The value itself is never echoed: it may be a key with one digit wrong.
    *error = QStringLiteral("%1 must be 64 hex digits").arg(QLatin1String(name));
    return false;
  }
  return true;
}

template <typename Enum>
bool readChoice(const QJsonObject& json, const char* name, const QList<QPair<QString, Enum>>& choices, Enum* value,
                QString* error)
{
  const QJsonValue v = json.value(QLatin1String(name));
  if (v.isUndefined())
    return true;
  for (const auto& choice : choices) {
    if (v.toString() == choice.first) {
      *value = choice.second;
      return true;
    }
  }
  *error = QStringLiteral("bad value for %1").arg(QLatin1String(name));
  return false;
}

void readInt(const QJsonObject& json, const char* name, qint64* value)
{
  *value = jsonInteger(json.value(QLatin1String(name)), *value);
}

void readInt(const QJsonObject& json, const char* name, int* value)
{
  const QJsonValue v = json.value(QLatin1String(name));
  if (v.isDouble())
    *value = v.toInt();
}

} // namespace

bool Config::fromJson(const QJsonObject& json, Config* config, QString* error)
{
  Config c;
  if (!readKey(json, "signKey", &c.signKey, error) || !readKey(json, "payloadKey", &c.payloadKey, error))
    return false;
  c.host = json.value(QStringLiteral("host")).toString(c.host);
  const int port = json.value(QStringLiteral("port")).toInt(0);
  if (port < 0 || port > 65535) {
    *error = QStringLiteral("bad port");
    return false;
  }
  c.port = static_cast<quint16>(port);
  if (!readChoice<CertificateMode>(json, "certificate",
                                   {{QStringLiteral("trusted"), CertificateMode::Trusted},
                                    {QStringLiteral("wrongHost"), CertificateMode::WrongHost},
                                    {QStringLiteral("untrusted"), CertificateMode::Untrusted}},
                                   &c.certificate, error)
      || !readChoice<TsMode>(json, "tsMode",
                             {{QStringLiteral("now"), TsMode::Now},
                              {QStringLiteral("omit"), TsMode::Omit},
                              {QStringLiteral("fixed"), TsMode::Fixed}},
                             &c.tsMode, error)
      || !readChoice<Compression>(
          json, "answerCompression",
          {{QStringLiteral("gzip"), Compression::Gzip}, {QStringLiteral("zlib"), Compression::Zlib}},
          &c.answerCompression, error))
    return false;

  readInt(json, "maxCells", &c.maxCells);
  readInt(json, "maxRangeCells", &c.maxRangeCells);
  readInt(json, "maxBodyBytes", &c.maxBodyBytes);
  readInt(json, "grantedTimeoutS", &c.grantedTimeoutS);
  readInt(json, "asyncFromCells", &c.asyncFromCells);
  readInt(json, "asyncPolls", &c.asyncPolls);
  readInt(json, "tsOffsetS", &c.tsOffsetS);
  readInt(json, "tsFixed", &c.tsFixed);
  readInt(json, "maxSkewS", &c.maxSkewS);
  readInt(json, "maxRecommendations", &c.maxRecommendations);
  readInt(json, "maxReportParts", &c.maxReportParts);
  readInt(json, "recordLimit", &c.recordLimit);
  c.requireAdmission = json.value(QStringLiteral("requireAdmission")).toBool(c.requireAdmission);
  if (json.contains(QStringLiteral("asyncTasks"))) {
    c.asyncTasks.clear();
    for (const QJsonValue& task : json.value(QStringLiteral("asyncTasks")).toArray())
      c.asyncTasks.insert(task.toString());
  }
  const QJsonObject defaults = json.value(QStringLiteral("defaultActions")).toObject();
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    for (const QJsonValue& entry : it.value().toArray()) {
      Action action;
      if (!Action::fromJson(entry.toObject(), &action, error))
        return false;
      c.defaultActions[it.key()].append(action);
    }
  }
  *config = c;
  return true;
}

bool Config::hasValidKeys() const
{
  return signKey.size() == 32 && payloadKey.size() == 32;
}

QByteArray randomKey()
{
  return codec::randomBytes(32);
}

} // namespace standin
