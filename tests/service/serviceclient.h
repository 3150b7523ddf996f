#pragma once

// A small client for the stand-in service's own tests: it sends requests over real TLS with
// the headers and signature a well-behaved client sends, and lets a test change any of them.

#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QCryptographicHash>

#include "standin/codec.h"
#include "standin/records.h"
#include "standin/service.h"

struct HttpResult
{
  int status = 0;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QByteArray body;
  QJsonObject json;
  bool timedOut = false;

  QString code() const { return json.value(QStringLiteral("code")).toString(); }
  QJsonObject data() const { return json.value(QStringLiteral("data")).toObject(); }
};

class ServiceClient
{
public:
  explicit ServiceClient(standin::Service* service) : m_service(service) {}

  static QByteArray newReqId(const QString& task)
  {
    const QByteArray guid = QUuid::createUuid().toString().toUtf8();
    return "qs_" + task.toUtf8() + '_' + QCryptographicHash::hash(guid, QCryptographicHash::Md5).toHex();
  }

  static standin::HeaderList clientHeaders()
  {
    return {
        {"Xo-Client-Type", "personal"}, {"Xo-Client-Version", "12.1.0"}, {"Xo-Client-Plugin-Version", "1.0.0.1"}};
  }

  static standin::HeaderList tevalHeaders(const QString& task, const QByteArray& reqId, qint64 cells,
                                          qint64 rangeCells)
  {
    standin::HeaderList h{{"X-Requested-With", "XMLHttpRequest"},
                          {"Content-Type", "application/json; charset=utf8"},
                          {"Xo-Cells", QByteArray::number(cells)},
                          {"Xo-RangeCells", QByteArray::number(rangeCells)},
                          {"Xo-Task", task.toUtf8()},
                          {"Xo-Reqid", reqId}};
    return h + clientHeaders();
  }

  // The headers of a signed POST: ts 0 signs with the current time.
  standin::HeaderList signedHeaders(const QByteArray& reqId, qint64 cells, qint64 ts = 0) const
  {
    const QByteArray tsText = QByteArray::number(ts > 0 ? ts : QDateTime::currentSecsSinceEpoch());
    const QByteArray cellsText = QByteArray::number(cells);
    standin::HeaderList h{{"X-Requested-With", "XMLHttpRequest"},
                          {"Content-Type", "application/json; charset=utf8"}};
    h += clientHeaders();
    h += {{"Xo-Appid", "pcqs"},
          {"Xo-Reqid", reqId},
          {"Xo-Cells", cellsText},
          {"Xo-Sign", standin::codec::signature(m_service->config().signKey, cellsText, reqId, tsText)},
          {"Xo-Ts", tsText}};
    return h;
  }

  QByteArray body(const QJsonObject& document, bool gzip = true, const QString& xoTask = QString()) const
  {
    QByteArray b =
        standin::codec::encodeRequestCipher(m_service->config().payloadKey, QJsonDocument(document), gzip);
    if (xoTask.isEmpty())
      return b;
    QJsonObject o = QJsonDocument::fromJson(b).object();
    o.insert(QStringLiteral("xo_task"), xoTask);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
  }

  HttpResult get(const QString& pathAndQuery, const standin::HeaderList& headers, int timeoutMs = 60000)
  {
    return send("GET", pathAndQuery, headers, QByteArray(), timeoutMs);
  }

  HttpResult post(const QString& path, const standin::HeaderList& headers, const QByteArray& body,
                  int timeoutMs = 60000)
  {
    return send("POST", path, headers, body, timeoutMs);
  }

  // An admission check; rangeCells 0 means the same as cells.
  HttpResult admit(const QString& task, const QByteArray& reqId, qint64 cells, qint64 rangeCells = 0)
  {
    return get(QStringLiteral("/api/v1/recog/teval"),
               tevalHeaders(task, reqId, cells, rangeCells ? rangeCells : cells));
  }

  // teval, then the signed POST with the issued ts, as a client does.
  HttpResult admitAndPost(const QString& task, const QJsonObject& document, qint64 cells,
                          QByteArray* reqIdOut = nullptr)
  {
    const QByteArray reqId = newReqId(task);
    if (reqIdOut)
      *reqIdOut = reqId;
    const HttpResult check = admit(task, reqId, cells);
    const qint64 ts = static_cast<qint64>(check.data().value(QStringLiteral("ts")).toDouble());
    return post(QStringLiteral("/api/v1/analyze/") + task, signedHeaders(reqId, cells, ts), body(document));
  }

  QNetworkAccessManager& manager() { return m_manager; }

  HttpResult send(const QByteArray& verb, const QString& pathAndQuery, const standin::HeaderList& headers,
                  const QByteArray& body, int timeoutMs)
  {
    QNetworkRequest request(QUrl(m_service->baseUrl().toString() + pathAndQuery));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& h : headers)
      request.setRawHeader(h.first, h.second);
    QNetworkReply* reply = m_manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    HttpResult result;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
      result.timedOut = true;
      reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
      loop.exec();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    result.json = QJsonDocument::fromJson(result.body).object();
    reply->deleteLater();
    return result;
  }

private:
  standin::Service* m_service;
  QNetworkAccessManager m_manager;
};

// Fresh keys and the test CA trusted, for a service under test.
inline standin::Config testConfig()
{
  standin::Config config;
  config.signKey = standin::randomKey();
  config.payloadKey = standin::randomKey();
  return config;
}
