// The stand-in service over real TLS: routes, the checks in order, admission, synchronous
// and asynchronous answers, scripted faults, records and certificates.
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "serviceclient.h"
#include "standin/fixtures.h"
#include "standin/payload.h"

using standin::Action;
using standin::HeaderList;

Q_DECLARE_METATYPE(standin::Action)
Q_DECLARE_METATYPE(standin::CertificateMode)

namespace {

void setHeader(HeaderList* headers, const QByteArray& name, const QByteArray& value)
{
  for (auto& h : *headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
      h.second = value;
      return;
    }
  }
  headers->append({name, value});
}

void removeHeader(HeaderList* headers, const QByteArray& name)
{
  for (int i = headers->size() - 1; i >= 0; --i) {
    if (headers->at(i).first.compare(name, Qt::CaseInsensitive) == 0)
      headers->removeAt(i);
  }
}

QJsonObject pivotSourceDocument()
{
  const QJsonObject table = standin::fixtures::salesIdentification().value("tableList").toArray().at(0).toObject();
  return QJsonObject{{"pivotTableList", QJsonArray{QJsonObject{{"sourceTable", table}}}},
                     {"recommendChart", true}};
}

// One request a test sends, changed by the mutations of a table row before it goes out.
struct Outgoing
{
  QByteArray verb = "POST";
  QString path = QStringLiteral("/api/v1/analyze/datamining");
  HeaderList headers;
  QByteArray body;
};

// Raw bytes over TLS, for what a network access manager will not send.
QByteArray rawExchange(quint16 port, const QByteArray& bytes)
{
  QSslSocket socket;
  QSslConfiguration tls = socket.sslConfiguration();
  tls.addCaCertificate(standin::Service::caCertificate());
  socket.setSslConfiguration(tls);
  socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
  if (!socket.waitForEncrypted(30000))
    return "no TLS: " + socket.errorString().toUtf8();
  socket.write(bytes);
  // Every request sent this way ends the connection, so read until the server closes it.
  QByteArray answer;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000 && socket.state() == QAbstractSocket::ConnectedState) {
    socket.waitForReadyRead(100);
    answer += socket.readAll();
  }
  answer += socket.readAll();
  return answer;
}

// A teval request whose answer the service holds back far longer than any test runs; null
// when the service never got it.
std::unique_ptr<QNetworkReply> heldTevalRequest(standin::Service& service, ServiceClient& client)
{
  service.script("teval", Action::delay(120000));
  QNetworkRequest request(QUrl(service.baseUrl().toString() + "/api/v1/recog/teval"));
  for (const auto& h : ServiceClient::tevalHeaders("datamining", ServiceClient::newReqId("datamining"), 20, 20))
    request.setRawHeader(h.first, h.second);
  std::unique_ptr<QNetworkReply> reply(client.manager().get(request));
  if (!service.waitForExchanges(1, 30000))
    return nullptr;
  return reply;
}

// The route a refused request goes to.
enum class Route
{
  Datamining,
  Create,
  Query,
  Teval,
};

// What a refused request does wrong, besides a header it leaves out.
enum class Break
{
  UnknownPath,
  VerbGet,
  VerbPost,
  ClientTypeOther,
  ReqIdUpper,
  ReqIdOtherTask,
  ReqIdUnknownTask,
  TevalUnknownTask,
  TevalNegativeCells,
  TextPlain,
  BadAppid,
  TsNotDecimal,
  TsMismatch,
  TsStale,
  SignOtherKey,
  SignOtherCells,
  NoAdmission,
  RefusedAdmission,
  BodyNotJson,
  EmptyCipher,
  OtherEncoding,
  CipherBadBase64,
  CipherShort,
  CipherOtherKey,
  CipherNotGzip,
  CipherTrailing,
  CipherNotJson,
  PivotDocument,
  CellsMismatch,
  NoAsync,
  BadXoTask,
  UnknownTask,
  OtherReqId,
  QuerySignedBadly,
};

} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(QList<Break>)

class TestServiceRoutes : public QObject
{
  Q_OBJECT

private:
  std::unique_ptr<standin::Service> m_service;
  std::unique_ptr<ServiceClient> m_client;

  void restart(const standin::Config& config)
  {
    m_client.reset();
    m_service = std::make_unique<standin::Service>(config);
    QString error;
    QVERIFY2(m_service->start(&error) != 0, qPrintable(error));
    m_client = std::make_unique<ServiceClient>(m_service.get());
  }

  QByteArray admittedReqId(const QString& task, qint64 cells, qint64* issuedTs = nullptr)
  {
    const QByteArray reqId = ServiceClient::newReqId(task);
    const HttpResult check = m_client->admit(task, reqId, cells);
    if (issuedTs)
      *issuedTs = static_cast<qint64>(check.data().value("ts").toDouble());
    return reqId;
  }

  QJsonDocument answerPayload(const HttpResult& result, const QString& cipherKey)
  {
    QJsonDocument payload;
    const QByteArray cipher = result.data().value(cipherKey).toString().toLatin1();
    if (!standin::codec::decodeAnswerPayload(m_service->config().payloadKey, cipher, &payload))
      return QJsonDocument();
    return payload;
  }

private slots:
  void initTestCase() { QVERIFY2(standin::Service::trustTestCa(), "the test CA is missing"); }

  void init() { restart(testConfig()); }

  void cleanup()
  {
    m_client.reset();
    m_service.reset();
  }

  // Each row breaks one thing (or several: the first check in order answers).
  void refusals_data()
  {
    QTest::addColumn<Route>("route");
    QTest::addColumn<QByteArray>("missingHeader");
    QTest::addColumn<QList<Break>>("breaks");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msgPart");

    const auto rowWithout = [](const char* name, Route route, const char* missingHeader, QList<Break> breaks,
                               int status, const char* code, const char* msgPart = "") {
      QTest::newRow(name) << route << QByteArray(missingHeader) << breaks << status << QString(code)
                          << QString(msgPart);
    };
    const auto row = [&rowWithout](const char* name, Route route, QList<Break> breaks, int status,
                                   const char* code, const char* msgPart = "") {
      rowWithout(name, route, "", breaks, status, code, msgPart);
    };
    row("unknown path", Route::Datamining, {Break::UnknownPath}, 404, "no_route");
    row("GET on an analyze path", Route::Datamining, {Break::VerbGet}, 405, "bad_method");
    row("GET on create", Route::Create, {Break::VerbGet}, 405, "bad_method");
    row("POST on teval", Route::Teval, {Break::VerbPost}, 405, "bad_method");
    rowWithout("client type missing", Route::Datamining, "Xo-Client-Type", {}, 400, "bad_client");
    row("client type other", Route::Teval, {Break::ClientTypeOther}, 400, "bad_client");
    rowWithout("client version missing", Route::Query, "Xo-Client-Version", {}, 400, "bad_client");
    rowWithout("plugin version missing", Route::Datamining, "Xo-Client-Plugin-Version", {}, 400, "bad_client");
    row("reqid upper-case hex", Route::Datamining, {Break::ReqIdUpper}, 400, "bad_reqid");
    row("reqid of another task", Route::Datamining, {Break::ReqIdOtherTask}, 400, "bad_reqid");
    rowWithout("reqid missing on teval", Route::Teval, "Xo-Reqid", {}, 400, "bad_reqid");
    row("reqid of an unknown task on query", Route::Query, {Break::ReqIdUnknownTask}, 400, "bad_reqid");
    row("unknown task on teval", Route::Teval, {Break::TevalUnknownTask}, 400, "bad_task");
    row("negative cells on teval", Route::Teval, {Break::TevalNegativeCells}, 400, "bad_cells");
    rowWithout("range cells missing on teval", Route::Teval, "Xo-RangeCells", {}, 400, "bad_cells");
    rowWithout("no X-Requested-With", Route::Datamining, "X-Requested-With", {}, 400, "bad_request_headers");
    row("text/plain body", Route::Datamining, {Break::TextPlain}, 400, "bad_request_headers");
    row("wrong appid", Route::Datamining, {Break::BadAppid}, 403, "bad_appid");
    row("ts not decimal", Route::Datamining, {Break::TsNotDecimal}, 401, "bad_ts");
    row("ts other than issued", Route::Datamining, {Break::TsMismatch}, 401, "ts_mismatch");
    row("stale ts", Route::Datamining, {Break::TsStale}, 401, "stale_ts");
    rowWithout("no signature", Route::Datamining, "Xo-Sign", {}, 401, "no_sign");
    row("signature under another key", Route::Datamining, {Break::SignOtherKey}, 401, "bad_sign");
    row("signature over other cells", Route::Datamining, {Break::SignOtherCells}, 401, "bad_sign");
    row("no admission", Route::Datamining, {Break::NoAdmission}, 403, "not_admitted");
    row("refused admission", Route::Datamining, {Break::RefusedAdmission}, 403, "not_admitted");
    row("body not JSON", Route::Datamining, {Break::BodyNotJson}, 400, "bad_body");
    row("empty cipher", Route::Datamining, {Break::EmptyCipher}, 400, "bad_body");
    row("unknown encoding", Route::Datamining, {Break::OtherEncoding}, 400, "bad_body");
    row("cipher not Base64", Route::Datamining, {Break::CipherBadBase64}, 422, "bad_cipher", "base64");
    row("cipher of 16 bytes", Route::Datamining, {Break::CipherShort}, 422, "bad_cipher", "length");
    row("cipher under another key", Route::Datamining, {Break::CipherOtherKey}, 422, "bad_cipher", "padding");
    row("gzip claimed, plain sent", Route::Datamining, {Break::CipherNotGzip}, 422, "bad_cipher", "inflate");
    row("gzip with trailing bytes", Route::Datamining, {Break::CipherTrailing}, 422, "bad_cipher", "inflate");
    row("payload not JSON", Route::Datamining, {Break::CipherNotJson}, 422, "bad_cipher", "json");
    row("pivot document on datamining", Route::Datamining, {Break::PivotDocument}, 422, "bad_payload");
    row("cells other than counted", Route::Datamining, {Break::CellsMismatch}, 400, "cells_mismatch");
    row("create without async admission", Route::Create, {Break::NoAsync}, 403, "not_admitted");
    row("create with unknown xo_task", Route::Create, {Break::BadXoTask}, 400, "bad_body");
    row("query of unknown task", Route::Query, {Break::UnknownTask}, 404, "no_task");
    row("query with another reqid", Route::Query, {Break::OtherReqId}, 404, "no_task");
    row("query with bad signature", Route::Query, {Break::QuerySignedBadly}, 401, "bad_sign");
    rowWithout("client before reqid", Route::Datamining, "Xo-Client-Type", {Break::ReqIdUpper}, 400, "bad_client");
    row("appid before signature", Route::Datamining, {Break::BadAppid, Break::SignOtherKey}, 403, "bad_appid");
    row("signature before admission", Route::Datamining, {Break::SignOtherKey, Break::NoAdmission}, 401,
        "bad_sign");
    row("admission before body", Route::Datamining, {Break::NoAdmission, Break::BodyNotJson}, 403, "not_admitted");
    row("body before reqid on create", Route::Create, {Break::BadXoTask, Break::ReqIdOtherTask}, 400, "bad_body");
  }

  void refusals()
  {
    QFETCH(Route, route);
    QFETCH(QByteArray, missingHeader);
    QFETCH(QList<Break>, breaks);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, msgPart);

    if (breaks.contains(Break::TsStale))
      m_service->updateConfig([](standin::Config& c) { c.tsMode = standin::TsMode::Omit; });
    const bool async = route == Route::Create || route == Route::Query;
    if (async && !breaks.contains(Break::NoAsync))
      m_service->updateConfig([](standin::Config& c) { c.asyncFromCells = 1; });

    const QJsonObject document =
        breaks.contains(Break::PivotDocument) ? pivotSourceDocument() : standin::fixtures::salesIdentification();
    const QString task = QStringLiteral("datamining");
    qint64 cells = 20;
    QByteArray reqId = ServiceClient::newReqId(task);
    qint64 ts = 0;
    if (!breaks.contains(Break::NoAdmission) && route != Route::Teval) {
      if (breaks.contains(Break::RefusedAdmission))
        m_service->updateConfig([](standin::Config& c) { c.maxCells = 5; });
      ts = static_cast<qint64>(m_client->admit(task, reqId, cells).data().value("ts").toDouble());
      m_service->updateConfig([](standin::Config& c) { c.maxCells = 100000; });
    }

    Outgoing out;
    QString taskId;
    if (route == Route::Teval) {
      out.verb = "GET";
      out.path = "/api/v1/recog/teval";
      out.headers = ServiceClient::tevalHeaders(task, reqId, cells, cells);
    } else if (route == Route::Datamining) {
      out.headers = m_client->signedHeaders(reqId, cells, ts);
      out.body = m_client->body(document);
    } else {
      out.path = "/api/v1/async/create";
      out.headers = m_client->signedHeaders(reqId, cells, ts);
      out.body = m_client->body(document, true, task);
      if (route == Route::Query) {
        const HttpResult created = m_client->post(out.path, out.headers, out.body);
        QCOMPARE(created.status, 200);
        taskId = created.json.value("data").toString();
        QVERIFY(!taskId.isEmpty());
        out.verb = "GET";
        out.path = "/api/v1/async/query?task_id=" + taskId;
        out.headers = HeaderList{{"Xo-Reqid", reqId}} + ServiceClient::clientHeaders();
        out.body.clear();
      }
    }

    if (!missingHeader.isEmpty())
      removeHeader(&out.headers, missingHeader);
    const QByteArray otherKey = standin::randomKey();
    for (const Break b : breaks) {
      switch (b) {
      case Break::UnknownPath:
        out.path = "/api/v1/analyze/other";
        break;
      case Break::VerbGet:
        out.verb = "GET";
        break;
      case Break::VerbPost:
        out.verb = "POST";
        break;
      case Break::ClientTypeOther:
        setHeader(&out.headers, "Xo-Client-Type", "enterprise");
        break;
      case Break::ReqIdUpper:
        setHeader(&out.headers, "Xo-Reqid", reqId.toUpper().replace("QS_DATAMINING", "qs_datamining"));
        break;
      case Break::ReqIdOtherTask:
        // Signed again, so that the signature check passes and the reqid check answers.
        out.headers = m_client->signedHeaders(ServiceClient::newReqId("dataunderstand"), cells);
        break;
      case Break::ReqIdUnknownTask:
        setHeader(&out.headers, "Xo-Reqid", ServiceClient::newReqId("other"));
        break;
      case Break::TevalUnknownTask:
        setHeader(&out.headers, "Xo-Task", "other");
        setHeader(&out.headers, "Xo-Reqid", ServiceClient::newReqId("other"));
        break;
      case Break::TevalNegativeCells:
        setHeader(&out.headers, "Xo-Cells", "-1");
        break;
      case Break::TextPlain:
        setHeader(&out.headers, "Content-Type", "text/plain");
        break;
      case Break::BadAppid:
        setHeader(&out.headers, "Xo-Appid", "other");
        break;
      case Break::TsNotDecimal:
        setHeader(&out.headers, "Xo-Ts", "12a");
        break;
      case Break::TsMismatch:
        QVERIFY(ts > 0);
        out.headers = m_client->signedHeaders(reqId, cells, ts - 1);
        break;
      case Break::TsStale:
        out.headers = m_client->signedHeaders(reqId, cells, QDateTime::currentSecsSinceEpoch() - 3600);
        break;
      case Break::SignOtherKey:
      case Break::QuerySignedBadly: {
        const QByteArray tsText = QByteArray::number(ts > 0 ? ts : QDateTime::currentSecsSinceEpoch());
        if (b == Break::QuerySignedBadly) {
          setHeader(&out.headers, "Xo-Appid", "pcqs");
          setHeader(&out.headers, "Xo-Ts", tsText);
        }
        setHeader(&out.headers, "Xo-Sign", standin::codec::signature(otherKey, "20", reqId, tsText));
        break;
      }
      case Break::SignOtherCells: {
        const QByteArray tsText = QByteArray::number(ts);
        setHeader(&out.headers, "Xo-Sign",
                  standin::codec::signature(m_service->config().signKey, "21", reqId, tsText));
        break;
      }
      case Break::BodyNotJson:
        out.body = "tables_cipher=abc";
        break;
      case Break::EmptyCipher:
        out.body = R"({"tables_cipher":"","tables_encoding":"gzip"})";
        break;
      case Break::OtherEncoding:
        out.body = QJsonDocument(QJsonObject{{"tables_cipher", "abc"}, {"tables_encoding", "br"}}).toJson();
        break;
      case Break::CipherBadBase64:
        out.body = R"({"tables_cipher":"@@@@","tables_encoding":"gzip"})";
        break;
      case Break::CipherShort:
        out.body = "{\"tables_cipher\":\"" + standin::codec::randomBytes(16).toBase64() + "\"}";
        break;
      case Break::CipherOtherKey:
        // About one text in 256 under another key passes the padding check as garbage
        // (the cipher has no integrity check): take one the service's key refuses there.
        for (int tries = 0; tries < 100; ++tries) {
          out.body = standin::codec::encodeRequestCipher(otherKey, QJsonDocument(document));
          const QByteArray cipher =
              QJsonDocument::fromJson(out.body).object().value("tables_cipher").toString().toLatin1();
          if (standin::codec::decodeRequestCipher(m_service->config().payloadKey, cipher, true).stage
              == QLatin1String("padding"))
            break;
        }
        break;
      case Break::CipherNotGzip:
      case Break::CipherTrailing:
      case Break::CipherNotJson: {
        QByteArray plain = QJsonDocument(document).toJson(QJsonDocument::Compact);
        if (b == Break::CipherTrailing)
          plain = standin::codec::compress(plain) + "x";
        if (b == Break::CipherNotJson)
          plain = standin::codec::compress("[1,2]");
        const QByteArray cipher = standin::codec::encryptToBase64(m_service->config().payloadKey, plain);
        out.body = "{\"tables_cipher\":\"" + cipher + "\",\"tables_encoding\":\"gzip\"}";
        break;
      }
      case Break::CellsMismatch: {
        const QByteArray other = ServiceClient::newReqId(task);
        const qint64 otherTs = static_cast<qint64>(m_client->admit(task, other, 21).data().value("ts").toDouble());
        out.headers = m_client->signedHeaders(other, 21, otherTs);
        break;
      }
      case Break::BadXoTask:
        out.body = m_client->body(document, true, "other");
        break;
      case Break::UnknownTask:
        out.path = "/api/v1/async/query?task_id=0123456789abcdef0123456789abcdef";
        break;
      case Break::OtherReqId:
        setHeader(&out.headers, "Xo-Reqid", ServiceClient::newReqId(task));
        break;
      case Break::NoAdmission:
      case Break::RefusedAdmission:
      case Break::PivotDocument:
      case Break::NoAsync:
        break; // set up before the request is built
      }
    }

    m_service->clearRecords();
    const HttpResult result = m_client->send(out.verb, out.path, out.headers, out.body, 60000);
    QCOMPARE(result.status, status);
    QCOMPARE(result.code(), code);
    QCOMPARE(result.json.value("result").toString(), QStringLiteral("error"));
    QVERIFY2(result.json.value("msg").toString().contains(msgPart),
             qPrintable(result.json.value("msg").toString()));
    const standin::Exchange e = m_service->exchanges().value(0);
    QCOMPARE(e.failedCheck, code);
    QCOMPARE(e.status, status);
    QCOMPARE(e.decodeStage, msgPart);
  }

  void admissionAnswerCarriesAllKeys()
  {
    const QByteArray reqId = ServiceClient::newReqId("datamining");
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const HttpResult result = m_client->admit("datamining", reqId, 120000, 130000);
    QCOMPARE(result.status, 200);
    QCOMPARE(result.json.value("result").toString(), QStringLiteral("ok"));
    const QJsonObject data = result.data();
    QCOMPARE(data.keys(), (QStringList{"is_async_v1", "is_pass", "is_pass_v1", "is_range_pass_v1", "timeout",
                                       "tips", "ts", "xtime"}));
    QCOMPARE(data.value("is_pass").toBool(), false);
    QCOMPARE(data.value("tips").toString(), QStringLiteral("too many cells: 120000 > 100000"));
    QCOMPARE(data.value("timeout").toInt(), 0);
    QVERIFY(data.value("ts").isDouble());
    QVERIFY(data.value("ts").toDouble() >= before);

    m_service->updateConfig([](standin::Config& c) { c.maxCells = 200000; });
    const HttpResult range = m_client->admit("datamining", ServiceClient::newReqId("datamining"), 120000, 600000);
    QCOMPARE(range.data().value("is_pass").toBool(), true);
    QCOMPARE(range.data().value("is_range_pass_v1").toBool(), false);
    QCOMPARE(range.data().value("tips").toString(), QStringLiteral("table area too large: 600000 > 500000"));
  }

  void admissionDecision_data()
  {
    QTest::addColumn<qint64>("cells");
    QTest::addColumn<QString>("configChange");
    QTest::addColumn<QJsonObject>("expected"); // the keys of "data" that matter here
    QTest::addColumn<bool>("booked");          // admitted in the service's bookkeeping

    QTest::newRow("small") << qint64(20) << ""
                           << QJsonObject{{"is_pass", true}, {"xtime", 1}, {"timeout", 30}, {"tips", ""}} << true;
    QTest::newRow("xtime grows per 50000") << qint64(100000) << "" << QJsonObject{{"xtime", 3}} << true;
    QTest::newRow("async from cells") << qint64(20) << "asyncFrom20" << QJsonObject{{"is_async_v1", true}} << true;
    QTest::newRow("below async threshold")
        << qint64(19) << "asyncFrom20" << QJsonObject{{"is_async_v1", false}} << true;
    QTest::newRow("granted time-out") << qint64(20) << "timeout5" << QJsonObject{{"timeout", 5}} << true;
    QTest::newRow("ts left out") << qint64(20) << "tsOmit" << QJsonObject{{"ts", QJsonValue::Undefined}} << true;
    QTest::newRow("fixed ts") << qint64(20) << "tsFixed" << QJsonObject{{"ts", 1767225600}} << true;
  }

  void admissionDecision()
  {
    QFETCH(qint64, cells);
    QFETCH(QString, configChange);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, booked);
    m_service->updateConfig([&](standin::Config& c) {
      if (configChange == "asyncFrom20")
        c.asyncFromCells = 20;
      if (configChange == "timeout5")
        c.grantedTimeoutS = 5;
      if (configChange == "tsOmit")
        c.tsMode = standin::TsMode::Omit;
      if (configChange == "tsFixed") {
        c.tsMode = standin::TsMode::Fixed;
        c.tsFixed = 1767225600;
      }
    });
    const QByteArray reqId = ServiceClient::newReqId("datamining");
    const QJsonObject data = m_client->admit("datamining", reqId, cells).data();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (it.value().isUndefined())
        QVERIFY2(!data.contains(it.key()), qPrintable(it.key()));
      else
        QCOMPARE(data.value(it.key()), it.value());
    }
    const QList<standin::Admission> admissions = m_service->admissions();
    QCOMPARE(admissions.size(), 1);
    QCOMPARE(admissions[0].reqId.toLatin1(), reqId);
    QCOMPARE(admissions[0].admitted, booked);
    QCOMPARE(admissions[0].cells, cells);
  }

  void admissionScripts_data()
  {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<bool>("admitted");

    QTest::newRow("refuse") << Action::refuse() << "ok"
                            << QJsonObject{{"is_pass", false},
                                           {"is_pass_v1", false},
                                           {"tips", "scripted refusal"},
                                           {"timeout", 0}}
                            << false;
    QTest::newRow("refuseRange") << Action::refuseRange() << "ok" << QJsonObject{{"is_range_pass_v1", false}}
                                 << false;
    QTest::newRow("omitRangePass") << Action::omitRangePass() << "ok"
                                   << QJsonObject{{"is_range_pass_v1", QJsonValue::Undefined}} << false;
    QTest::newRow("passV1False") << Action::passV1False() << "ok"
                                 << QJsonObject{{"is_pass", true}, {"is_pass_v1", false}} << false;
    QTest::newRow("resultNotOk") << Action::resultNotOk() << "fail" << QJsonObject{{"is_pass", true}} << false;
    QTest::newRow("async") << Action::async(2) << "ok" << QJsonObject{{"is_async_v1", true}} << true;
    QTest::newRow("fields") << Action::fields(QJsonObject{{"timeout", 0}, {"tips", QJsonValue::Null}}) << "ok"
                            << QJsonObject{{"timeout", 0}, {"tips", QJsonValue::Undefined}} << true;
    QTest::newRow("ts as string") << Action::fields(QJsonObject{{"ts", "123"}}) << "ok"
                                  << QJsonObject{{"ts", "123"}} << true;
    QTest::newRow("ts") << Action::ts(1000) << "ok" << QJsonObject{{"ts", 1000}} << true;
  }

  void admissionScripts()
  {
    QFETCH(Action, action);
    QFETCH(QString, result);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, admitted);
    m_service->script("teval", action);
    const HttpResult answer = m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.json.value("result").toString(), result);
    const QJsonObject data = answer.data();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (it.value().isUndefined())
        QVERIFY2(!data.contains(it.key()), qPrintable(it.key()));
      else
        QCOMPARE(data.value(it.key()), it.value());
    }
    QCOMPARE(m_service->admissions().value(0).admitted, admitted);
    QCOMPARE(m_service->lastExchange("teval").actions, QStringList{action.describe()});
    // Used up: the next check is answered normally.
    const HttpResult next = m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20);
    QCOMPARE(next.data().value("is_pass_v1").toBool(), true);
    QCOMPARE(next.data().value("is_range_pass_v1").toBool(), true);
  }

  void issuedTsMustBeSigned()
  {
    // A scripted ts an hour old is signed by the client and then found stale.
    m_service->script("teval", Action::ts(QDateTime::currentSecsSinceEpoch() - 3600));
    QByteArray reqId;
    const HttpResult result =
        m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20, &reqId);
    QCOMPARE(result.status, 401);
    QCOMPARE(result.code(), QStringLiteral("stale_ts"));
    QCOMPARE(m_service->lastExchange("datamining").tsCheck, QStringLiteral("stale"));

    // Without an issued ts the client's own clock counts, within the window.
    m_service->updateConfig([](standin::Config& c) { c.tsMode = standin::TsMode::Omit; });
    const HttpResult own = m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20);
    QCOMPARE(own.status, 200);
    QCOMPARE(m_service->lastExchange("datamining").tsCheck, QStringLiteral("window"));
  }

  void synchronousAnswers_data()
  {
    QTest::addColumn<QString>("task");
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<qint64>("cells");
    QTest::addColumn<bool>("zlib");

    QTest::newRow("datamining") << "datamining" << standin::fixtures::salesIdentification() << qint64(20) << false;
    QTest::newRow("datamining, zlib answer")
        << "datamining" << standin::fixtures::salesIdentification() << qint64(20) << true;
    QTest::newRow("pivot source") << "dataminingpivottable" << pivotSourceDocument() << qint64(20) << false;
    QTest::newRow("understanding") << "dataunderstand" << standin::fixtures::salesUnderstandBody() << qint64(10)
                                   << false;
  }

  void synchronousAnswers()
  {
    QFETCH(QString, task);
    QFETCH(QJsonObject, document);
    QFETCH(qint64, cells);
    QFETCH(bool, zlib);
    if (zlib)
      m_service->updateConfig([](standin::Config& c) { c.answerCompression = standin::Compression::Zlib; });
    const HttpResult result = m_client->admitAndPost(task, document, cells);
    QCOMPARE(result.status, 200);
    QCOMPARE(result.json.value("result").toString(), QStringLiteral("ok"));
    QCOMPARE(result.json.value("isPass").toBool(), true);
    QVERIFY(result.json.value("msg").isString());
    const QString cipherKey = task + "_cipher";
    QCOMPARE(result.data().keys(), QStringList{cipherKey});
    const QJsonDocument payload = answerPayload(result, cipherKey);
    QVERIFY(!payload.isNull());

    const standin::Exchange e = m_service->lastExchange(task);
    QCOMPARE(e.failedCheck, QString());
    QCOMPARE(e.signature, QStringLiteral("ok"));
    QCOMPARE(e.tsCheck, QStringLiteral("issued"));
    QVERIFY(e.admissionFound);
    QCOMPARE(e.decoded.object(), document);
    QCOMPARE(e.encoding, QStringLiteral("gzip"));
    QCOMPARE(e.responsePayload, payload);
    if (task == "dataunderstand")
      QCOMPARE(payload.object(), standin::understandPayload(document, standin::ContentOptions()));
    else
      QCOMPARE(payload.array(),
               standin::miningPayload(document, task == "dataminingpivottable", standin::ContentOptions()));
  }

  void plainBodyWithoutEncoding()
  {
    const QByteArray reqId = admittedReqId("datamining", 20);
    const QByteArray body = m_client->body(standin::fixtures::salesIdentification(), false);
    QVERIFY(!body.contains("tables_encoding"));
    const qint64 ts = m_service->admissions().value(0).issuedTs;
    const HttpResult result =
        m_client->post("/api/v1/analyze/datamining", m_client->signedHeaders(reqId, 20, ts), body);
    QCOMPARE(result.status, 200);
    QCOMPARE(m_service->lastExchange("datamining").encoding, QString());
  }

  void withoutAdmissionWhenNotRequired()
  {
    m_service->updateConfig([](standin::Config& c) { c.requireAdmission = false; });
    const QByteArray reqId = ServiceClient::newReqId("datamining");
    const HttpResult result = m_client->post("/api/v1/analyze/datamining", m_client->signedHeaders(reqId, 20),
                                             m_client->body(standin::fixtures::salesIdentification()));
    QCOMPARE(result.status, 200);
    QCOMPARE(m_service->lastExchange("datamining").admissionFound, false);
  }

  // A client that ignores a refused admission is caught by the main request.
  void oversizeMainRequest()
  {
    m_service->updateConfig([](standin::Config& c) {
      c.requireAdmission = false;
      c.maxCells = 10;
    });
    const HttpResult result = m_client->post("/api/v1/analyze/datamining",
                                             m_client->signedHeaders(ServiceClient::newReqId("datamining"), 20),
                                             m_client->body(standin::fixtures::salesIdentification()));
    QCOMPARE(result.status, 200);
    QCOMPARE(result.json.value("isPass").toBool(true), false);
    QCOMPARE(result.json.value("msg").toString(), QStringLiteral("too many cells: 20 > 10"));
    QCOMPARE(result.data(), QJsonObject());
  }

  void contentScripts_data()
  {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("dataKeys"); // "-" when "data" is not an object
    QTest::addColumn<QJsonValue>("isPass");    // undefined when absent
    // The payload under the last data key: its compact JSON, "mining" for the table's honest
    // payload, "undecodable", or "-" when no data key holds a cipher.
    QTest::addColumn<QString>("payload");

    QTest::newRow("refuse") << Action::refuse() << QStringList{"datamining_cipher"} << QJsonValue(false)
                            << "mining";
    QTest::newRow("omitIsPass") << Action::omitIsPass() << QStringList{"datamining_cipher"}
                                << QJsonValue(QJsonValue::Undefined) << "mining";
    QTest::newRow("emptyPayload") << Action::emptyPayload() << QStringList{"datamining_cipher"} << QJsonValue(true)
                                  << "[]";
    QTest::newRow("wrongShape") << Action::wrongShape() << QStringList{"datamining_cipher"} << QJsonValue(true)
                                << "{}";
    QTest::newRow("replacePayload") << Action::replacePayload(QJsonArray{1, 2}) << QStringList{"datamining_cipher"}
                                    << QJsonValue(true) << "[1,2]";
    QTest::newRow("pivotKeyOnly") << Action::pivotKeyOnly() << QStringList{"dataminingpivottable_cipher"}
                                  << QJsonValue(true) << "mining";
    QTest::newRow("nullDataminingKey") << Action::nullDataminingKey()
                                       << QStringList{"datamining_cipher", "dataminingpivottable_cipher"}
                                       << QJsonValue(true) << "mining";
    QTest::newRow("noDataKey") << Action::noDataKey() << QStringList{} << QJsonValue(true) << "-";
    QTest::newRow("dataNotObject") << Action::dataNotObject() << QStringList{"-"} << QJsonValue(true) << "-";
    QTest::newRow("corrupt") << Action::corrupt("badPadding") << QStringList{"datamining_cipher"}
                             << QJsonValue(true) << "undecodable";
  }

  void contentScripts()
  {
    QFETCH(Action, action);
    QFETCH(QStringList, dataKeys);
    QFETCH(QJsonValue, isPass);
    QFETCH(QString, payload);
    m_service->script("datamining", action);
    const HttpResult result = m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20);
    QCOMPARE(result.status, 200);
    if (dataKeys == QStringList{"-"})
      QVERIFY(result.json.value("data").isString());
    else
      QCOMPARE(result.data().keys(), dataKeys);
    QCOMPARE(result.json.value("isPass"), isPass);
    if (action.kind == Action::Kind::NullDataminingKey)
      QVERIFY(result.data().value("datamining_cipher").isNull());
    const QString cipherKey = dataKeys.value(dataKeys.size() - 1);
    if (payload == "-") {
      QVERIFY(cipherKey.isEmpty() || cipherKey == "-");
    } else if (payload == "undecodable") {
      QVERIFY(answerPayload(result, cipherKey).isNull());
    } else if (payload == "mining") {
      QCOMPARE(answerPayload(result, cipherKey).array(),
               standin::miningPayload(standin::fixtures::salesIdentification(), false, {}));
    } else {
      QCOMPARE(answerPayload(result, cipherKey).toJson(QJsonDocument::Compact), payload.toUtf8());
    }
  }

  // Each corruption fails at its own stage of a client's decoding.
  void corruptAnswers_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stage");
    QTest::newRow("badBase64") << "badBase64"
                               << "base64";
    QTest::newRow("short") << "short"
                           << "length";
    QTest::newRow("badPadding") << "badPadding"
                                << "padding";
    QTest::newRow("notCompressed") << "notCompressed"
                                   << "inflate";
    QTest::newRow("truncatedGzip") << "truncatedGzip"
                                   << "inflate";
    QTest::newRow("notJson") << "notJson"
                             << "json";
  }

  void corruptAnswers()
  {
    QFETCH(QString, kind);
    QFETCH(QString, stage);
    m_service->script("datamining", Action::corrupt(kind));
    const HttpResult result = m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20);
    const QByteArray cipher = result.data().value("datamining_cipher").toString().toLatin1();
    const standin::codec::Decoded decoded =
        standin::codec::decodeRequestCipher(m_service->config().payloadKey, cipher, true);
    QCOMPARE(decoded.stage, stage);
  }

  void contentActionsReachTheirRouteOnly()
  {
    m_service->script("dataunderstand", Action::refuse());
    const HttpResult mining = m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20);
    QCOMPARE(mining.json.value("isPass").toBool(), true);
    const HttpResult understand =
        m_client->admitAndPost("dataunderstand", standin::fixtures::salesUnderstandBody(), 10);
    QCOMPARE(understand.json.value("isPass").toBool(true), false);
    QCOMPARE(understand.json.value("msg").toString(), QStringLiteral("scripted refusal"));
  }

  void stickyAndDefaultActions()
  {
    m_service->script("teval", Action::refuse(), standin::Service::Sticky);
    for (int i = 0; i < 3; ++i)
      QCOMPARE(m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20)
                   .data()
                   .value("is_pass")
                   .toBool(),
               false);
    m_service->clearScripts();
    QCOMPARE(
        m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20).data().value("is_pass").toBool(),
        true);

    m_service->updateConfig([](standin::Config& c) { c.defaultActions["teval"] = {Action::refuseRange()}; });
    QCOMPARE(m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20)
                 .data()
                 .value("is_range_pass_v1")
                 .toBool(),
             false);
    QCOMPARE(m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20)
                 .data()
                 .value("is_range_pass_v1")
                 .toBool(),
             false);
  }

  void httpScripts_data()
  {
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("status") << Action::status(500) << 500
                            << QByteArray(R"({"code":"scripted","msg":"scripted failure","result":"error"})");
    QTest::newRow("status with empty body") << Action::status(503, "") << 503 << QByteArray();
    QTest::newRow("nonJson") << Action::nonJson() << 200
                             << QByteArray("<html><body>Service Unavailable</body></html>");
    QTest::newRow("jsonArray") << Action::jsonArray() << 200 << QByteArray("[]");
    QTest::newRow("replaceBody") << Action::replaceBody("{\"result\":1}") << 200 << QByteArray("{\"result\":1}");
  }

  void httpScripts()
  {
    QFETCH(Action, action);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    for (const char* route : {"teval", "datamining"}) {
      m_service->script(route, action);
      QByteArray reqId;
      const HttpResult result =
          qstrcmp(route, "teval") == 0
              ? m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20)
              : m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20, &reqId);
      QCOMPARE(result.status, status);
      QCOMPARE(result.body, body);
      const standin::Exchange e = m_service->lastExchange(route);
      QCOMPARE(e.status, status);
      QCOMPARE(e.responseBody, body);
    }
  }

  void answersCarryNoContentEncoding()
  {
    m_service->script("teval", Action::nonJson());
    const QByteArray raw = rawExchange(
        m_service->port(),
        "GET /api/v1/recog/teval HTTP/1.1\r\nHost: localhost\r\nXo-Client-Type: personal\r\nXo-Client-Version: "
        "1\r\n"
        "Xo-Client-Plugin-Version: 1\r\nXo-Task: datamining\r\nXo-Cells: 1\r\nXo-RangeCells: 1\r\nXo-Reqid: "
            + ServiceClient::newReqId("datamining") + "\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n");
    QVERIFY2(raw.startsWith("HTTP/1.1 200 OK\r\n"), raw.constData());
    QVERIFY(raw.contains("Content-Type: text/html\r\n"));
    QVERIFY(!raw.contains("Content-Encoding"));
    QVERIFY(raw.contains("Connection: close\r\n"));
  }

  void unreadableRequests_data()
  {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QString>("code");

    QTest::newRow("HTTP/1.0") << QByteArray("GET /api/v1/recog/teval HTTP/1.0\r\n\r\n")
                              << QByteArray("HTTP/1.1 400 ") << "bad_http";
    QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << QByteArray("HTTP/1.1 400 ") << "bad_http";
    QTest::newRow("chunked") << QByteArray(
        "POST /api/v1/analyze/datamining HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                             << QByteArray("HTTP/1.1 400 ") << "bad_http";
    QTest::newRow("bad length") << QByteArray(
        "POST /api/v1/analyze/datamining HTTP/1.1\r\nContent-Length: 1x\r\n\r\n")
                                << QByteArray("HTTP/1.1 400 ") << "bad_http";
    QTest::newRow("body too large") << QByteArray(
        "POST /api/v1/analyze/datamining HTTP/1.1\r\nContent-Length: 2000\r\n\r\n")
                                    << QByteArray("HTTP/1.1 413 ") << "body_too_large";
    QTest::newRow("headers too large") << QByteArray("GET / HTTP/1.1\r\nX-Big: " + QByteArray(33 * 1024, 'a')
                                                     + "\r\n\r\n")
                                       << QByteArray("HTTP/1.1 431 ") << "headers_too_large";
  }

  void unreadableRequests()
  {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    QFETCH(QString, code);
    m_service->updateConfig([](standin::Config& c) { c.maxBodyBytes = 1000; });
    const QByteArray raw = rawExchange(m_service->port(), request);
    QVERIFY2(raw.startsWith(statusLine), raw.left(200).constData());
    QVERIFY(raw.contains("Connection: close"));
    QVERIFY(raw.contains("\"code\":\"" + code.toLatin1() + "\""));
    QVERIFY(m_service->waitForExchanges(1, 30000));
    QCOMPARE(m_service->exchanges().constLast().failedCheck, code);
  }

  void keepAlive()
  {
    for (int i = 0; i < 3; ++i)
      QCOMPARE(m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20).status, 200);
    const QList<standin::Exchange> all = m_service->exchanges();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[1].connectionId, all[0].connectionId);
    QCOMPARE(all[2].connectionId, all[0].connectionId);
  }

  // Two requests in one write: the delayed first answer still comes first.
  void pipelinedAnswersKeepTheirOrder()
  {
    m_service->script("teval", Action::delay(300));
    const QByteArray teval =
        "GET /api/v1/recog/teval HTTP/1.1\r\nHost: localhost\r\nXo-Client-Type: personal\r\n"
        "Xo-Client-Version: 1\r\nXo-Client-Plugin-Version: 1\r\nXo-Task: datamining\r\nXo-Cells: 1\r\n"
        "Xo-RangeCells: 1\r\nXo-Reqid: "
        + ServiceClient::newReqId("datamining") + "\r\n\r\n";
    const QByteArray missing = "GET /nowhere HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    const QByteArray raw = rawExchange(m_service->port(), teval + missing);
    const int first = raw.indexOf("HTTP/1.1 200 OK");
    const int second = raw.indexOf("HTTP/1.1 404 Not Found");
    QVERIFY2(first == 0 && second > first, raw.constData());
    const QList<standin::Exchange> all = m_service->exchanges();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].delayMs, 300);
    QCOMPARE(all[1].failedCheck, QStringLiteral("no_route"));
  }

  void delayPastClientTimeout()
  {
    // The client gives up while the delayed answer waits, as a client time-out does. It
    // gives up only once the service holds the request: a client on a slow machine might
    // otherwise leave before its request got through.
    std::unique_ptr<QNetworkReply> reply = heldTevalRequest(*m_service, *m_client);
    QVERIFY(reply);
    QVERIFY(!reply->isFinished());
    reply->abort();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    reply.reset();
    QTRY_VERIFY_WITH_TIMEOUT(m_service->lastExchange("teval").clientGone, 30000);
  }

  void dropIsRepeatedForResends()
  {
    m_service->script("teval", Action::drop());
    const HttpResult result = m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20);
    QVERIFY(result.error != QNetworkReply::NoError);
    QCOMPARE(result.status, 0);
    const QList<standin::Exchange> all = m_service->exchanges();
    QVERIFY(all.size() >= 1 && all.size() <= 4);
    for (const standin::Exchange& e : all) {
      QVERIFY(e.dropped);
      QVERIFY(e.responseBody.isEmpty());
    }
  }

  void dropAfterHeaders()
  {
    m_service->script("teval", Action::dropAfterHeaders());
    const HttpResult result = m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20);
    QVERIFY(result.error != QNetworkReply::NoError);
    QCOMPARE(m_service->exchanges().size(), 1);
    QVERIFY(m_service->exchanges().constFirst().dropped);
  }

  void asynchronousTask_data()
  {
    QTest::addColumn<QString>("task");
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<qint64>("cells");
    QTest::addColumn<int>("polls");
    QTest::newRow("datamining, one poll running")
        << "datamining" << standin::fixtures::salesIdentification() << qint64(20) << 1;
    QTest::newRow("pivot, done at once") << "dataminingpivottable" << pivotSourceDocument() << qint64(20) << 0;
    QTest::newRow("understanding by script, two polls")
        << "dataunderstand" << standin::fixtures::salesUnderstandBody() << qint64(10) << 2;
  }

  void asynchronousTask()
  {
    QFETCH(QString, task);
    QFETCH(QJsonObject, document);
    QFETCH(qint64, cells);
    QFETCH(int, polls);
    m_service->updateConfig([&](standin::Config& c) {
      c.asyncFromCells = 1;
      c.asyncPolls = polls;
    });
    if (task == "dataunderstand")
      m_service->script("teval", Action::async(polls));
    qint64 ts = 0;
    const QByteArray reqId = admittedReqId(task, cells, &ts);
    QVERIFY(m_service->admissions().value(0).async);

    const HttpResult created = m_client->post("/api/v1/async/create", m_client->signedHeaders(reqId, cells, ts),
                                              m_client->body(document, true, task));
    QCOMPARE(created.status, 200);
    const QString id = created.json.value("data").toString();
    QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch(), qPrintable(id));
    const standin::Exchange create = m_service->lastExchange("create");
    QCOMPARE(create.xoTask, task);
    QVERIFY(create.admittedAsync);

    const HeaderList pollHeaders = HeaderList{{"Xo-Reqid", reqId}} + ServiceClient::clientHeaders();
    for (int i = 0; i < polls; ++i) {
      const HttpResult running = m_client->get("/api/v1/async/query?task_id=" + id, pollHeaders);
      QCOMPARE(running.status, 200);
      QCOMPARE(running.data(), (QJsonObject{{"status", 1}, {"task_id", id}}));
    }
    for (int i = 0; i < 2; ++i) { // done stays done until expiry
      const HttpResult done = m_client->get("/api/v1/async/query?task_id=" + id, pollHeaders);
      const QJsonObject data = done.data();
      QCOMPARE(data.value("status").toInt(), 2);
      QCOMPARE(data.value("task_id").toString(), id);
      QCOMPARE(data.value("isPass").toBool(), true);
      QVERIFY(!data.contains("result"));
      QJsonDocument payload;
      QVERIFY(standin::codec::decodeAnswerPayload(
          m_service->config().payloadKey,
          data.value("data").toObject().value(task + "_cipher").toString().toLatin1(), &payload));
      QCOMPARE(payload, m_service->lastExchange("query").responsePayload);
    }
    QCOMPARE(m_service->lastExchange("query").signature, QStringLiteral("not_required"));
  }

  void understandingIsNotAsynchronousByDefault()
  {
    m_service->updateConfig([](standin::Config& c) { c.asyncFromCells = 1; });
    const HttpResult check = m_client->admit("dataunderstand", ServiceClient::newReqId("dataunderstand"), 10);
    QCOMPARE(check.data().value("is_async_v1").toBool(), false);
  }

  void asynchronousScripts()
  {
    m_service->updateConfig([](standin::Config& c) { c.asyncFromCells = 1; });
    const QJsonObject document = standin::fixtures::salesIdentification();

    // asyncFail: every query answers status 3.
    m_service->script("teval", Action::asyncFail());
    qint64 ts = 0;
    QByteArray reqId = admittedReqId("datamining", 20, &ts);
    HttpResult created = m_client->post("/api/v1/async/create", m_client->signedHeaders(reqId, 20, ts),
                                        m_client->body(document, true, "datamining"));
    const HeaderList pollHeaders = HeaderList{{"Xo-Reqid", reqId}} + ServiceClient::clientHeaders();
    for (int i = 0; i < 2; ++i) {
      const HttpResult failed =
          m_client->get("/api/v1/async/query?task_id=" + created.json.value("data").toString(), pollHeaders);
      QCOMPARE(failed.data().value("status").toInt(), 3);
    }

    // oddTaskId: the id needs percent-encoding, which the service decodes.
    m_service->script("create", Action::oddTaskId());
    reqId = admittedReqId("datamining", 20, &ts);
    created = m_client->post("/api/v1/async/create", m_client->signedHeaders(reqId, 20, ts),
                             m_client->body(document, true, "datamining"));
    const QString odd = created.json.value("data").toString();
    QCOMPARE(odd, QStringLiteral("a&b c#1"));
    QUrlQuery query;
    query.addQueryItem("task_id", QString::fromLatin1(QUrl::toPercentEncoding(odd)));
    const HttpResult found = m_client->get("/api/v1/async/query?" + query.query(QUrl::FullyEncoded),
                                           HeaderList{{"Xo-Reqid", reqId}} + ServiceClient::clientHeaders());
    QCOMPARE(found.status, 200);
    QCOMPARE(found.data().value("task_id").toString(), odd);
    QCOMPARE(m_service->lastExchange("query").query.value("task_id"), odd);

    // createData replaces "data" of the create answer.
    m_service->script("create", Action::createData(5));
    reqId = admittedReqId("datamining", 20, &ts);
    created = m_client->post("/api/v1/async/create", m_client->signedHeaders(reqId, 20, ts),
                             m_client->body(document, true, "datamining"));
    QCOMPARE(created.json.value("data"), QJsonValue(5));

    // Content scripted for the task reaches it through create; HTTP actions stay queued.
    m_service->script("datamining", Action::refuse());
    m_service->script("datamining", Action::status(502));
    m_service->updateConfig([](standin::Config& c) { c.asyncPolls = 0; });
    reqId = admittedReqId("datamining", 20, &ts);
    created = m_client->post("/api/v1/async/create", m_client->signedHeaders(reqId, 20, ts),
                             m_client->body(document, true, "datamining"));
    QCOMPARE(created.status, 200);
    const HttpResult done = m_client->get("/api/v1/async/query?task_id=" + created.json.value("data").toString(),
                                          HeaderList{{"Xo-Reqid", reqId}} + ServiceClient::clientHeaders());
    QCOMPARE(done.data().value("isPass").toBool(true), false);
    const HttpResult direct = m_client->admitAndPost("datamining", document, 20);
    QCOMPARE(direct.status, 502);
  }

  void signedQueryIsChecked()
  {
    m_service->updateConfig([](standin::Config& c) {
      c.asyncFromCells = 1;
      c.asyncPolls = 0;
    });
    qint64 ts = 0;
    const QByteArray reqId = admittedReqId("datamining", 20, &ts);
    const HttpResult created =
        m_client->post("/api/v1/async/create", m_client->signedHeaders(reqId, 20, ts),
                       m_client->body(standin::fixtures::salesIdentification(), true, "datamining"));
    // A signature with the client's own clock is fine on a query (no issued-ts equality).
    HeaderList headers = m_client->signedHeaders(reqId, 20, QDateTime::currentSecsSinceEpoch() - 5);
    const HttpResult done =
        m_client->get("/api/v1/async/query?task_id=" + created.json.value("data").toString(), headers);
    QCOMPARE(done.status, 200);
    QCOMPARE(m_service->lastExchange("query").signature, QStringLiteral("ok"));
  }

  void recordsRingAndCounters()
  {
    m_service->updateConfig([](standin::Config& c) { c.recordLimit = 3; });
    for (int i = 0; i < 5; ++i)
      m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20);
    const QList<standin::Exchange> all = m_service->exchanges();
    QCOMPARE(all.size(), 3);
    QVERIFY(all[0].seq < all[1].seq && all[1].seq < all[2].seq);
    QCOMPARE(m_service->counters().value("teval"), 5);
    QVERIFY(m_service->waitForExchanges(5, 10));
    m_service->clearRecords();
    QVERIFY(!m_service->waitForExchanges(1, 10));
    QCOMPARE(m_service->lastExchange("teval").seq, qint64(0));
  }

  void headersKeptInArrivalOrder()
  {
    const QByteArray reqId = ServiceClient::newReqId("datamining");
    m_client->admit("datamining", reqId, 20);
    QList<QByteArray> ours;
    for (const QByteArray& name : m_service->lastExchange("teval").headerNames()) {
      if (name.startsWith("Xo-") || name.startsWith("X-") || name == "Content-Type")
        ours.append(name);
    }
    QCOMPARE(ours,
             (QList<QByteArray>{"X-Requested-With", "Content-Type", "Xo-Cells", "Xo-RangeCells", "Xo-Task",
                                "Xo-Reqid", "Xo-Client-Type", "Xo-Client-Version", "Xo-Client-Plugin-Version"}));
  }

  void reusedReqIdIsFlagged()
  {
    qint64 ts = 0;
    const QByteArray reqId = admittedReqId("datamining", 20, &ts);
    const HeaderList headers = m_client->signedHeaders(reqId, 20, ts);
    const QByteArray body = m_client->body(standin::fixtures::salesIdentification());
    QCOMPARE(m_client->post("/api/v1/analyze/datamining", headers, body).status, 200);
    QCOMPARE(m_service->lastExchange("datamining").reqIdReused, false);
    QCOMPARE(m_client->post("/api/v1/analyze/datamining", headers, body).status, 200);
    QCOMPARE(m_service->lastExchange("datamining").reqIdReused, true);
  }

  void keysAreNeverRecorded()
  {
    const standin::Config config = m_service->config();
    m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20);
    m_service->script("datamining", Action::status(401));
    m_client->admitAndPost("datamining", standin::fixtures::salesIdentification(), 20);
    for (const standin::Exchange& e : m_service->exchanges()) {
      QByteArray everything = e.body + e.responseBody + e.decoded.toJson() + e.responsePayload.toJson()
                              + e.actions.join(' ').toUtf8() + e.failedCheck.toUtf8();
      for (const auto& h : e.headers)
        everything += h.first + h.second;
      for (const QByteArray& key : {config.signKey, config.payloadKey}) {
        QVERIFY(!everything.contains(key));
        QVERIFY(!everything.contains(key.toHex()));
        QVERIFY(!everything.contains(key.toBase64()));
      }
    }
  }

  void certificates_data()
  {
    QTest::addColumn<standin::CertificateMode>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("trusted") << standin::CertificateMode::Trusted << true;
    QTest::newRow("other host name") << standin::CertificateMode::WrongHost << false;
    QTest::newRow("untrusted CA") << standin::CertificateMode::Untrusted << false;
  }

  void certificates()
  {
    QFETCH(standin::CertificateMode, mode);
    QFETCH(bool, accepted);
    standin::Config config = testConfig();
    config.certificate = mode;
    restart(config);
    const HttpResult result = m_client->admit("datamining", ServiceClient::newReqId("datamining"), 20);
    if (accepted) {
      QCOMPARE(result.error, QNetworkReply::NoError);
      QCOMPARE(result.status, 200);
      // The address names the server too.
      QNetworkRequest byAddress(
          QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/recog/teval").arg(m_service->port())));
      QNetworkReply* reply = m_client->manager().get(byAddress);
      QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 15000);
      QCOMPARE(reply->error(), QNetworkReply::ProtocolInvalidOperationError); // 400: no client headers
      delete reply;
    } else {
      QCOMPARE(result.error, QNetworkReply::SslHandshakeFailedError);
      QCOMPARE(m_service->exchanges().size(), 0);
    }
  }

  void startFailures()
  {
    standin::Config noKeys;
    standin::Service service(noKeys);
    QString error;
    QCOMPARE(service.start(&error), quint16(0));
    QVERIFY(error.contains("32 bytes"));
    QVERIFY(!service.isRunning());

    // The port in use by another instance.
    standin::Config taken = testConfig();
    taken.port = m_service->port();
    standin::Service second(taken);
    QCOMPARE(second.start(&error), quint16(0));
    QVERIFY(error.contains("cannot listen"));
  }

  void stopWithDelayedAnswerPending()
  {
    // The answer is held far longer than the bound below: a stop that waited for it would show.
    std::unique_ptr<QNetworkReply> reply = heldTevalRequest(*m_service, *m_client);
    QVERIFY(reply);
    QElapsedTimer clock;
    clock.start();
    m_service->stop();
    QVERIFY(clock.elapsed() < 60000);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 15000);
    QVERIFY(reply->error() != QNetworkReply::NoError);
    reply.reset();
    m_service->stop(); // twice is harmless
  }

  void commandLineService()
  {
    const QString exe = qEnvironmentVariable("STANDIN_SERVICE_EXE");
    if (exe.isEmpty())
      QSKIP("STANDIN_SERVICE_EXE not set");
    QTemporaryDir dir;
    QFile file(dir.filePath("config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray signKey = standin::randomKey();
    file.write(QJsonDocument(QJsonObject{{"signKey", QString::fromLatin1(signKey.toHex())},
                                         {"payloadKey", QString::fromLatin1(standin::randomKey().toHex())},
                                         {"defaultActions",
                                          QJsonObject{{"teval", QJsonArray{QJsonObject{{"action", "refuse"}}}}}}})
                   .toJson());
    file.close();
    QProcess process;
    process.start(exe, {"--config", file.fileName()});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 15000);
    const QByteArray line = process.readLine().trimmed();
    QVERIFY2(line.startsWith("port="), line.constData());
    const int port = line.mid(5).toInt();
    QVERIFY(port > 0);

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("https://localhost:%1/api/v1/recog/teval").arg(port)));
    for (const auto& h : ServiceClient::tevalHeaders("datamining", ServiceClient::newReqId("datamining"), 20, 20))
      request.setRawHeader(h.first, h.second);
    QNetworkReply* reply = manager.get(request);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 15000);
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    QCOMPARE(answer.value("data").toObject().value("is_pass").toBool(true), false);
    delete reply;
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(!process.readAllStandardOutput().contains(signKey.toHex()));
  }
};

QTEST_MAIN(TestServiceRoutes)
#include "tst_service_routes.moc"
