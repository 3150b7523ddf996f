#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace standin {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The value of the first header of that name (case-insensitive), or a null array.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name);
bool hasHeader(const HeaderList& headers, const QByteArray& name);

// One request and what the service did with it. Keys never appear here.
struct Exchange
{
  qint64 seq = 0;
  int connectionId = 0;
  qint64 receivedMs = 0; // epoch ms
  QString routeKey;      // "" when no route matched
  QByteArray method;
  QByteArray target;
  QString path;
  QMap<QString, QString> query; // percent-decoded

  HeaderList headers; // in arrival order, names as sent
  QByteArray body;
  QJsonObject bodyJson;
  QString xoTask;

  QJsonDocument decoded; // the decrypted, inflated "tables_cipher"
  QString decodeStage;   // "" when decoding passed, else base64/length/padding/inflate/json
  QString encoding;      // "gzip" or "" (plain)

  QString failedCheck; // "" or the refusal code (bad_client, bad_sign...)
  QString signature;   // ok / absent / bad / not_required
  QString tsCheck;     // issued / window / stale / mismatch, "" when not checked
  bool admissionFound = false;
  bool admittedAsync = false;
  bool reqIdReused = false; // a signed request with a reqId seen on an earlier signed request

  QStringList actions;
  int status = 0;
  QByteArray responseBody;
  QJsonDocument responsePayload; // the plain payload before encryption
  int delayMs = 0;
  bool dropped = false;
  bool clientGone = false;

  // The first header of that name (case-insensitive), or a null array.
  QByteArray header(const QByteArray& name) const;
  // The names of the headers in arrival order.
  QList<QByteArray> headerNames() const;
};

// The outcome of one admission check, kept 10 minutes per reqId.
struct Admission
{
  QString reqId;
  QString task;
  qint64 cells = 0;
  qint64 rangeCells = 0;
  bool admitted = false;
  bool async = false;
  bool asyncFail = false;
  int polls = 1;
  qint64 issuedTs = 0; // 0: none issued
  int timeoutS = 0;
  qint64 atMs = 0;
};

// One asynchronous task.
struct Task
{
  QString id;
  QString task;
  QString reqId;
  QJsonObject envelope;  // the answer a done query carries in "data"
  QJsonDocument payload; // its plain payload
  int pollsLeft = 1;
  bool failing = false;
  qint64 atMs = 0;
};

// Counted requests per route key.
using RouteCounters = QMap<QString, int>;

} // namespace standin
