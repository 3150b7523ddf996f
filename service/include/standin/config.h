#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "standin/action.h"

class QJsonObject;

namespace standin {

// Which leaf certificate the server presents.
enum class CertificateMode
{
  Trusted,
  WrongHost,
  Untrusted
};

// How the admission answer carries "ts".
enum class TsMode
{
  Now,
  Omit,
  Fixed
};

enum class Compression
{
  Gzip,
  Zlib
};

// Everything the service can be told. Changeable at run time through Service::setConfig.
struct Config
{
  QByteArray signKey;    // 32 raw bytes
  QByteArray payloadKey; // 32 raw bytes
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 0;
  CertificateMode certificate = CertificateMode::Trusted;

  qint64 maxCells = 100000;
  qint64 maxRangeCells = 500000;
  qint64 maxBodyBytes = 64LL * 1024 * 1024;

  int grantedTimeoutS = 30;
  qint64 asyncFromCells = 0; // 0: never asynchronous by size
  QSet<QString> asyncTasks{QStringLiteral("datamining"), QStringLiteral("dataminingpivottable")};
  int asyncPolls = 1;
  TsMode tsMode = TsMode::Now;
  qint64 tsOffsetS = 0;
  qint64 tsFixed = 0; // the ts sent under TsMode::Fixed
  qint64 maxSkewS = 300;
  bool requireAdmission = true;

  Compression answerCompression = Compression::Gzip;
  int maxRecommendations = 6;
  int maxReportParts = 3;
  int recordLimit = 64;

  // Per route key, actions applied to every request of that route until changed.
  QHash<QString, QList<Action>> defaultActions;

  // Reads the JSON form used by the command-line service: keys as above, the two keys as
  // 64 hex digits, "certificate" "trusted"|"wrongHost"|"untrusted", "tsMode" "now"|"omit"|"fixed",
  // "answerCompression" "gzip"|"zlib", "defaultActions" {route: [action objects]}.
  // Returns false with a reason when something is missing or malformed.
  static bool fromJson(const QJsonObject& json, Config* config, QString* error);

  // Both keys present and 32 bytes long.
  bool hasValidKeys() const;
};

// 32 fresh random bytes, for tests.
QByteArray randomKey();

} // namespace standin
