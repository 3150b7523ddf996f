// The request runners against the stand-in service over real TLS.
#include "ServiceFixture.h"

#include "analysis/model/AnalysisState.h"
#include "pages/DataminingAnswer.h"
#include "recognition/AnswerDocument.h"
#include "recognition/Hmac.h"
#include "recognition/KxTableRecognizeCheckRunner.h"
#include "recognition/KxTableRecognizeRunner.h"

#include "qornet/KAesCodec.h"
#include "qor/KHostClock.h"

#include "standin/fixtures.h"
#include "standin/payload.h"

#include <hostshell/HostTestMain.h>

#include <QDateTime>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using standin::Action;

Q_DECLARE_METATYPE(standin::Action)
Q_DECLARE_METATYPE(standin::CertificateMode)
Q_DECLARE_METATYPE(standin::Compression)

namespace {

const QList<QByteArray> addonHeaders{"X-Requested-With", "Content-Type", "X-Request-Id", "Xo-Cells",
                                     "Xo-RangeCells", "Xo-Task", "Xo-Reqid", "Xo-Client-Type",
                                     "Xo-Client-Version", "Xo-Client-Plugin-Version", "Xo-Client-Entrance",
                                     "Xo-Appid", "Xo-Sign", "Xo-Ts"};
const QList<QByteArray> clientHeaders{"Xo-Client-Type", "Xo-Client-Version", "Xo-Client-Plugin-Version"};

// The add-on's own headers in arrival order; Qt adds others of its own.
QList<QByteArray> ownHeaderNames(const standin::Exchange& exchange)
{
  QList<QByteArray> names;
  for (const QByteArray& name : exchange.headerNames()) {
    for (const QByteArray& known : addonHeaders) {
      if (name.compare(known, Qt::CaseInsensitive) == 0)
        names.append(known);
    }
  }
  return names;
}

QJsonObject salesDocument()
{
  return standin::fixtures::salesIdentification();
}

QJsonObject withCellCount(QJsonObject document, int cells)
{
  QJsonArray tables = document.value("tableList").toArray();
  QJsonObject table = tables.at(0).toObject();
  table.insert("cellCount", cells);
  tables.replace(0, table);
  document.insert("tableList", tables);
  return document;
}

QJsonDocument notPassed()
{
  return QJsonDocument(QJsonObject{{"isPass", false}});
}

}  // namespace

class TestServiceProtocol : public QObject
{
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void synchronousRequest_data();
  void synchronousRequest();
  void corruptAnswerPayloads_data();
  void corruptAnswerPayloads();
  void headerOrder();
  void grantedTimeoutAndEstimate();
  void grantedTimeouts_data();
  void grantedTimeouts();
  void admissionRefusals_data();
  void admissionRefusals();
  void mainRequestOutcomes_data();
  void mainRequestOutcomes();
  void mainRequestTimeout();
  void signatureTimestamp_data();
  void signatureTimestamp();
  void staleIssuedTimestampIsRefused();
  void asynchronousTask();
  void asynchronousTaskPollsEveryThreeSeconds();
  void oddTaskIdIsPercentEncoded();
  void badCreateAnswers_data();
  void badCreateAnswers();
  void pollingIsBounded();
  void createAddressPollingIsBounded_data();
  void createAddressPollingIsBounded();
  void answerPastItsLimitsIsUndecodable_data();
  void answerPastItsLimitsIsUndecodable();
  void pollFailures_data();
  void pollFailures();
  void admissionCheckTimesOut();
  void asynchronousUnderstanding();
  void nothingToSend_data();
  void nothingToSend();
  void emptyCipherAbandonsTheCheck();
  void noTransportReportsOnce();
  void wrongServerCertificate_data();
  void wrongServerCertificate();
  void cipherVectorMatchesTheService();
  void pageShowEvent_data();
  void pageShowEvent();
  void arrangeRequestEvent_data();
  void arrangeRequestEvent();

private:
  // Starts one request and waits for its report; later reports would show in the spy.
  KxTableRecognizeRunner* start(const QJsonObject& document, const QString& task = QStringLiteral("datamining"),
                                int type = RecognizeTable);
  // Generous: it returns as soon as the report is there, and the sanitizer build on a busy
  // machine is slow.
  bool waitForReport(int timeoutMs = 60000);
  RunnerResult result() const { return m_reports->at(0).at(0).value<RunnerResult>(); }
  QJsonDocument answer() const { return m_reports->at(0).at(1).value<QJsonDocument>(); }
  void expectOneReport();

  std::unique_ptr<ServiceFixture> m_fixture;
  std::unique_ptr<QNetworkAccessManager> m_manager;
  std::unique_ptr<KxTableRecognizeRunner> m_runner;
  std::unique_ptr<QSignalSpy> m_reports;
  std::unique_ptr<QSignalSpy> m_checks;
};

void TestServiceProtocol::init()
{
  m_fixture = std::make_unique<ServiceFixture>();
  QVERIFY2(m_fixture->port != 0, qPrintable(m_fixture->error));
  m_manager = std::make_unique<QNetworkAccessManager>();
}

void TestServiceProtocol::cleanup()
{
  m_reports.reset();
  m_checks.reset();
  m_runner.reset();
  m_manager.reset();
  m_fixture.reset();
}

KxTableRecognizeRunner* TestServiceProtocol::start(const QJsonObject& document, const QString& task, int type)
{
  m_runner = std::make_unique<KxTableRecognizeRunner>(nullptr, type);
  m_runner->setNetworkAccessManager(m_manager.get());
  m_reports = std::make_unique<QSignalSpy>(m_runner.get(), &KxTableRecognizeRunner::receiveDone);
  m_checks = std::make_unique<QSignalSpy>(m_runner.get(), &KxTableRecognizeRunner::checkDone);
  m_runner->sendAnalysisRequest(document, KxTableRecognizeRunner::analysisUrl(task), task);
  return m_runner.get();
}

bool TestServiceProtocol::waitForReport(int timeoutMs)
{
  return !m_reports->isEmpty() || m_reports->wait(timeoutMs);
}

// Reports come only from transfers, the admission check and the poll timer: once none is
// left, no second report can follow.
void TestServiceProtocol::expectOneReport()
{
  QCoreApplication::processEvents();
  QCOMPARE(m_reports->count(), 1);
  QVERIFY(m_runner->isIdle());
}

void TestServiceProtocol::synchronousRequest_data()
{
  QTest::addColumn<standin::Compression>("compression");
  QTest::newRow("gzip answer") << standin::Compression::Gzip;
  QTest::newRow("zlib answer") << standin::Compression::Zlib;
}

void TestServiceProtocol::synchronousRequest()
{
  QFETCH(standin::Compression, compression);
  m_fixture->service->updateConfig([compression](standin::Config& config) { config.answerCompression = compression; });
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  const QJsonObject answer = this->answer().object();
  QCOMPARE(answer.value("isPass").toBool(), true);
  QCOMPARE(m_runner->answerDocument(), this->answer());

  const standin::Exchange post = m_fixture->service->lastExchange("datamining");
  QCOMPARE(post.failedCheck, QString());
  QCOMPARE(post.signature, QStringLiteral("ok"));
  QCOMPARE(post.encoding, QStringLiteral("gzip"));
  QCOMPARE(post.decoded, QJsonDocument(salesDocument()));
  QCOMPARE(post.bodyJson.keys(), (QStringList{"tables_cipher", "tables_encoding"}));
  QCOMPARE(post.header("Xo-Reqid"), m_runner->replyRequestId().toLatin1());
  QVERIFY(m_runner->replyRequestId().startsWith("qs_datamining_"));

  const QString cipher = answer.value("data").toObject().value("datamining_cipher").toString();
  QCOMPARE(ServiceFixture::openCipher(cipher), post.responsePayload);
  QCOMPARE(m_checks->count(), 1);
  expectOneReport();
}

void TestServiceProtocol::corruptAnswerPayloads_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("failingStep");
  QTest::newRow("not base64") << "badBase64" << "decrypt";
  QTest::newRow("iv only") << "short" << "decrypt";
  QTest::newRow("bad padding") << "badPadding" << "decrypt";
  QTest::newRow("not compressed") << "notCompressed" << "inflate";
  QTest::newRow("gzip cut in half") << "truncatedGzip" << "inflate";
  QTest::newRow("gzip of no JSON") << "notJson" << "json";
}

// The add-on's cipher and inflate on the faulty payloads the service can produce: each
// fails at its own step, none yields partial data.
void TestServiceProtocol::corruptAnswerPayloads()
{
  QFETCH(QString, kind);
  QFETCH(QString, failingStep);
  m_fixture->service->script("datamining", Action::corrupt(kind));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  const QString cipher = answer().object().value("data").toObject().value("datamining_cipher").toString();
  QVERIFY(!cipher.isEmpty());

  const QByteArray compressed = decryptPayload(cipher);
  if (failingStep == QLatin1String("decrypt")) {
    QVERIFY(compressed.isEmpty());
    return;
  }
  QVERIFY(!compressed.isEmpty());
  QByteArray plain;
  if (kind == QLatin1String("truncatedGzip"))
    QTest::ignoreMessage(QtWarningMsg, "uncompress: Input data is truncated");
  const bool inflated = gzipUncompress(compressed, plain);
  QCOMPARE(inflated, failingStep != QLatin1String("inflate"));
  if (!inflated) {
    QVERIFY(plain.isEmpty());
    return;
  }
  QJsonParseError error{};
  QJsonDocument::fromJson(plain, &error);
  QVERIFY(error.error != QJsonParseError::NoError);
}

void TestServiceProtocol::headerOrder()
{
  m_fixture->service->script("teval", Action::async(0));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);

  const standin::Exchange check = m_fixture->service->lastExchange("teval");
  QCOMPARE(ownHeaderNames(check), (QList<QByteArray>{"X-Requested-With", "Content-Type", "Xo-Cells",
                                                     "Xo-RangeCells", "Xo-Task", "Xo-Reqid"}
                                   + clientHeaders));
  QCOMPARE(check.method, QByteArray("GET"));
  QCOMPARE(check.header("Xo-Cells"), QByteArray("20"));
  QCOMPARE(check.header("Xo-RangeCells"), QByteArray("20"));
  QCOMPARE(check.header("Xo-Task"), QByteArray("datamining"));

  const standin::Exchange create = m_fixture->service->lastExchange("create");
  QCOMPARE(ownHeaderNames(create), (QList<QByteArray>{"X-Requested-With", "Content-Type"} + clientHeaders
                                    + QList<QByteArray>{"Xo-Appid", "Xo-Reqid", "Xo-Cells", "Xo-Sign", "Xo-Ts"}));
  QCOMPARE(create.header("Xo-Appid"), QByteArray("pcqs"));
  QCOMPARE(create.bodyJson.value("xo_task").toString(), QStringLiteral("datamining"));

  const standin::Exchange poll = m_fixture->service->lastExchange("query");
  QCOMPARE(ownHeaderNames(poll), QList<QByteArray>{"Xo-Reqid"} + clientHeaders);
  QCOMPARE(poll.method, QByteArray("GET"));
  QCOMPARE(poll.failedCheck, QString());
}

// 30 s granted, 2 s expected for 1000 cells: a 30000 ms time-out and 2000 + 1000 / 5 ms.
void TestServiceProtocol::grantedTimeoutAndEstimate()
{
  m_fixture->service->script("teval", Action::fields(QJsonObject{{"timeout", 30}, {"xtime", 2}}));
  start(withCellCount(salesDocument(), 1000));
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  QCOMPARE(m_runner->timeoutMs(), 30000);
  QCOMPARE(m_checks->count(), 1);
  const QList<QVariant> check = m_checks->at(0);
  QCOMPARE(check.at(0).toInt(), 200);
  QCOMPARE(check.at(1).toInt(), 0);
  QCOMPARE(check.at(2).toBool(), true);
  QCOMPARE(check.at(3).toInt(), 30);
  QCOMPARE(check.at(4).toLongLong(), qint64(2200));
  QCOMPARE(m_fixture->service->lastExchange("datamining").header("Xo-Cells"), QByteArray("1000"));
}

// No usable time-out granted is a fixed 60 s for a request and 120 s of polling, never
// "no limit".
void TestServiceProtocol::grantedTimeouts_data()
{
  QTest::addColumn<QJsonValue>("granted");
  QTest::addColumn<int>("requestMs");
  QTest::addColumn<int>("pollMs");
  // A minute for the request, two minutes of polling.
  const int requestDefault = 60000;
  const int pollDefault = 120000;
  QTest::newRow("granted") << QJsonValue(7) << 7000 << 7000;
  QTest::newRow("none") << QJsonValue(0) << requestDefault << pollDefault;
  QTest::newRow("negative") << QJsonValue(-5) << requestDefault << pollDefault;
  QTest::newRow("as text") << QJsonValue("30") << requestDefault << pollDefault;
  QTest::newRow("beyond an int of ms") << QJsonValue(3000000) << INT_MAX << INT_MAX;
}

void TestServiceProtocol::grantedTimeouts()
{
  QFETCH(QJsonValue, granted);
  QFETCH(int, requestMs);
  QFETCH(int, pollMs);
  m_fixture->service->script("teval", Action::fields(QJsonObject{{"timeout", granted}}));
  m_fixture->service->script("teval", Action::async(0));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  QCOMPARE(m_runner->timeoutMs(), requestMs);
  QCOMPARE(m_runner->pollLimitMs(), pollMs);
}

void TestServiceProtocol::admissionRefusals_data()
{
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("expected");
  QTest::addColumn<QJsonDocument>("document");
  QTest::newRow("refused") << Action::refuse() << int(RunnerSuccess) << notPassed();
  QTest::newRow("range refused") << Action::refuseRange() << int(RunnerSuccess) << notPassed();
  QTest::newRow("range pass missing") << Action::omitRangePass() << int(RunnerSuccess) << notPassed();
  QTest::newRow("is_pass_v1 false wins") << Action::passV1False() << int(RunnerSuccess) << notPassed();
  QTest::newRow("result not ok") << Action::resultNotOk() << int(RunnerSuccess) << notPassed();
  QTest::newRow("not JSON") << Action::nonJson() << int(RunnerBadAnswer) << notPassed();
  QTest::newRow("status 500") << Action::status(500) << int(RunnerNetworkError) << QJsonDocument();
  QTest::newRow("status 403 without a body") << Action::status(403, QByteArray()) << int(RunnerNetworkError)
                                             << QJsonDocument();
  QTest::newRow("dropped") << Action::drop() << int(RunnerNetworkError) << QJsonDocument();
}

// A check that does not admit ends the request: nothing is posted.
void TestServiceProtocol::admissionRefusals()
{
  QFETCH(Action, action);
  QFETCH(int, expected);
  QFETCH(QJsonDocument, document);
  m_fixture->service->script("teval", action);
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(int(result()), expected);
  QCOMPARE(answer(), document);
  QCOMPARE(m_checks->count(), 1);
  QCOMPARE(m_checks->at(0).at(2).toBool(), false);
  expectOneReport();
  QCOMPARE(m_fixture->service->counters().value("datamining"), 0);
}

void TestServiceProtocol::mainRequestOutcomes_data()
{
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("expected");
  QTest::newRow("status 500 with a JSON body") << Action::status(500) << int(RunnerSuccess);
  QTest::newRow("not JSON") << Action::nonJson() << int(RunnerBadAnswer);
  QTest::newRow("JSON array") << Action::jsonArray() << int(RunnerBadAnswer);
  QTest::newRow("dropped") << Action::drop() << int(RunnerNetworkError);
  QTest::newRow("closed after the headers") << Action::dropAfterHeaders() << int(RunnerNetworkError);
}

void TestServiceProtocol::mainRequestOutcomes()
{
  QFETCH(Action, action);
  QFETCH(int, expected);
  m_fixture->service->script("datamining", action);
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(int(result()), expected);
  QCOMPARE(m_runner->answerDocument(), answer());
  if (expected == RunnerSuccess)
    QCOMPARE(m_runner->httpStatus(), 500);
  expectOneReport();
}

void TestServiceProtocol::mainRequestTimeout()
{
  m_fixture->service->script("teval", Action::fields(QJsonObject{{"timeout", 1}}));
  m_fixture->service->script("datamining", Action::delay(2500));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerTimeout);
  QCOMPARE(m_runner->httpStatus(), 0);
  expectOneReport();
}

void TestServiceProtocol::signatureTimestamp_data()
{
  QTest::addColumn<bool>("serverTs");
  QTest::addColumn<QJsonObject>("fields");
  QTest::newRow("issued by the server") << true << QJsonObject();
  QTest::newRow("none issued") << false << QJsonObject{{"ts", QJsonValue::Null}};
  QTest::newRow("issued as text is ignored") << false << QJsonObject{{"ts", "123"}};
}

// One timestamp per request, in the signed text and in "Xo-Ts".
void TestServiceProtocol::signatureTimestamp()
{
  QFETCH(bool, serverTs);
  QFETCH(QJsonObject, fields);
  if (!fields.isEmpty())
    m_fixture->service->script("teval", Action::fields(fields));
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);

  const standin::Exchange post = m_fixture->service->lastExchange("datamining");
  const qint64 ts = post.header("Xo-Ts").toLongLong();
  QCOMPARE(ts, m_runner->signatureTimestamp());
  const QList<standin::Admission> admissions = m_fixture->service->admissions();
  QCOMPARE(admissions.size(), 1);
  if (serverTs) {
    QCOMPARE(ts, admissions.at(0).issuedTs);
    QCOMPARE(post.tsCheck, QStringLiteral("issued"));
  } else {
    QVERIFY(ts >= before && ts <= QDateTime::currentSecsSinceEpoch());
  }
  const QByteArray text = "appid=pcqs&cells=20&req_id=" + m_runner->replyRequestId().toLatin1()
                          + "&ts=" + QByteArray::number(ts);
  QCOMPARE(KxTableRecognizeRunner::signedText(20, m_runner->replyRequestId(), ts), text);
  QCOMPARE(post.header("Xo-Sign"), hmacSha256(m_fixture->config.signKey, text).toBase64());
  QCOMPARE(post.signature, QStringLiteral("ok"));
}

// The client signs with the issued ts even when it is old; the service refuses it.
void TestServiceProtocol::staleIssuedTimestampIsRefused()
{
  const qint64 old = QDateTime::currentSecsSinceEpoch() - 3600;
  m_fixture->service->script("teval", Action::ts(old));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  const standin::Exchange post = m_fixture->service->lastExchange("datamining");
  QCOMPARE(post.header("Xo-Ts"), QByteArray::number(old));
  QCOMPARE(post.failedCheck, QStringLiteral("stale_ts"));
  QCOMPARE(answer().object().value("result").toString(), QStringLiteral("error"));
}

void TestServiceProtocol::asynchronousTask()
{
  m_fixture->service->script("teval", Action::async(0));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  QVERIFY(m_runner->isAsync());
  const QJsonObject data = answer().object();
  QCOMPARE(data.value("status").toInt(), 2);
  QCOMPARE(m_runner->answerDocument(), answer());
  const QString cipher = data.value("data").toObject().value("datamining_cipher").toString();
  QCOMPARE(ServiceFixture::openCipher(cipher).array(), standin::miningPayload(salesDocument(), false, {}));
  QCOMPARE(m_fixture->service->counters().value("datamining"), 0);
  QCOMPARE(m_fixture->service->lastExchange("create").decoded, QJsonDocument(salesDocument()));
  expectOneReport();
}

void TestServiceProtocol::asynchronousTaskPollsEveryThreeSeconds()
{
  m_fixture->service->script("teval", Action::async(1));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  QList<qint64> polls;
  for (const standin::Exchange& exchange : m_fixture->service->exchanges()) {
    if (exchange.routeKey == QLatin1String("query"))
      polls.append(exchange.receivedMs);
  }
  QCOMPARE(polls.size(), 2);
  QVERIFY2(polls.at(1) - polls.at(0) >= 2900, qPrintable(QString::number(polls.at(1) - polls.at(0))));
  QCOMPARE(answer().object().value("status").toInt(), 2);
}

void TestServiceProtocol::oddTaskIdIsPercentEncoded()
{
  m_fixture->service->script("teval", Action::async(0));
  m_fixture->service->script("create", Action::oddTaskId());
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  const standin::Exchange poll = m_fixture->service->lastExchange("query");
  QCOMPARE(poll.query.value("task_id"), QStringLiteral("a&b c#1"));
  QCOMPARE(poll.failedCheck, QString());
  QVERIFY(!poll.target.contains(' '));
}

void TestServiceProtocol::badCreateAnswers_data()
{
  QTest::addColumn<QJsonValue>("data");
  QTest::newRow("number") << QJsonValue(5);
  QTest::newRow("empty string") << QJsonValue(QString());
  QTest::newRow("null") << QJsonValue(QJsonValue::Null);
  // An object without status 2 is polled at its own (create) address, which answers with
  // an error object that carries no "data".
  QTest::newRow("object") << QJsonValue(QJsonObject());
}

void TestServiceProtocol::badCreateAnswers()
{
  QFETCH(QJsonValue, data);
  m_fixture->service->script("teval", Action::async(0));
  m_fixture->service->script("create", Action::createData(data));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerBadAnswer);
  expectOneReport();
  QCOMPARE(m_fixture->service->counters().value("query"), 0);
}

// A task that never finishes ends with a time-out once the granted time has passed.
void TestServiceProtocol::pollingIsBounded()
{
  m_fixture->service->script("teval", Action::asyncFail());
  m_fixture->service->script("teval", Action::fields(QJsonObject{{"timeout", 1}}));
  QElapsedTimer clock;
  clock.start();
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerTimeout);
  // Ended by the granted second, not by the two-minute default: the first query only.
  QVERIFY(clock.elapsed() < 60000);
  QCOMPARE(m_fixture->service->counters().value("query"), 1);
  expectOneReport();
}

void TestServiceProtocol::createAddressPollingIsBounded_data()
{
  QTest::addColumn<int>("grantedS");
  QTest::addColumn<int>("polls");
  // Polls come 3 s after the previous answer: one fits in 4 s, none in 1 s.
  QTest::newRow("four seconds granted") << 4 << 1;
  QTest::newRow("one second granted") << 1 << 0;
}

// A create answer whose task runs on is polled at the create address itself; that polling
// ends with a time-out once the granted time has passed since the create answer.
void TestServiceProtocol::createAddressPollingIsBounded()
{
  QFETCH(int, grantedS);
  QFETCH(int, polls);
  const QJsonObject running{{"status", 1}};
  m_fixture->service->script("teval", Action::async(0));
  m_fixture->service->script("teval", Action::fields(QJsonObject{{"timeout", grantedS}}));
  m_fixture->service->script("create", Action::createData(running));
  m_fixture->service->script("createPoll", Action::createData(running), standin::Service::Sticky);
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerTimeout);
  QCOMPARE(m_fixture->service->counters().value("createPoll"), polls);
  QCOMPARE(m_fixture->service->counters().value("query"), 0);
  if (polls > 0) {
    const qint64 created = m_fixture->service->lastExchange("create").receivedMs;
    const qint64 polled = m_fixture->service->lastExchange("createPoll").receivedMs;
    QVERIFY2(polled - created >= 2900, qPrintable(QString::number(polled - created)));
  }
  expectOneReport();
}

void TestServiceProtocol::answerPastItsLimitsIsUndecodable_data()
{
  QTest::addColumn<QString>("route");
  QTest::addColumn<bool>("async");
  QTest::addColumn<QByteArray>("extra");  // JSON text of one more key of the answer; empty: none
  QTest::addColumn<qint64>("blanks");     // trailing blanks, which keep it valid JSON
  const QByteArray deep = QByteArray(MaxAnswerDepth, '[') + QByteArray(MaxAnswerDepth, ']');
  QTest::newRow("direct answer past 64 MiB") << "datamining" << false << QByteArray() << KxRunnerBase::MaxAnswerBytes;
  QTest::newRow("asynchronous result past 64 MiB") << "query" << true << QByteArray() << KxRunnerBase::MaxAnswerBytes;
  // Inside the answer object the array is one level deeper.
  QTest::newRow("direct answer nested past 64 levels") << "datamining" << false << deep << qint64(0);
  QTest::newRow("asynchronous result nested past 64 levels") << "query" << true << deep << qint64(0);
  QTest::newRow("create answer nested past 64 levels") << "create" << true << deep << qint64(0);
  QTest::newRow("direct answer repeating a key after an object")
      << "datamining" << false << QByteArray(R"({"k":{"e":1},"k":1})") << qint64(0);
}

// An answer body past 64 MiB is cut off unread, and one past the JSON limits or repeating a
// key after an object is not parsed, even when it would decode: the runner reports an
// answer without payload (not a bad answer: each of them is JSON), which the recognition
// reads as undecodable.
void TestServiceProtocol::answerPastItsLimitsIsUndecodable()
{
  QFETCH(QString, route);
  QFETCH(bool, async);
  QFETCH(QByteArray, extra);
  QFETCH(qint64, blanks);
  QByteArray compressed;
  QVERIFY(gzipCompress(QJsonDocument(standin::miningPayload(salesDocument(), false, {})).toJson(), compressed));
  const QJsonObject plain{{"isPass", true}, {"data", QJsonObject{{"datamining_cipher", encryptPayload(compressed)}}}};
  // A task's final "data" carries the answer beside its status.
  QJsonObject finished = plain;
  finished.insert("status", 2);
  const QJsonObject delivered = async ? finished : plain;
  QJsonArray tables;
  QCOMPARE(pages::openDataminingAnswer(QJsonDocument(delivered), tables), int(AnalysisAccepted));
  QJsonObject envelope = route == "create" ? QJsonObject{{"data", "task-1"}}
                         : async           ? QJsonObject{{"data", finished}}
                                           : plain;
  envelope.insert("result", "ok");
  QByteArray body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
  if (!extra.isEmpty())
    body.insert(body.size() - 1, ",\"extra\":" + extra);
  body += QByteArray(blanks, ' ');
  if (async)
    m_fixture->service->script("teval", Action::async(0));
  m_fixture->service->script(route, Action::replaceBody(body));
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  QVERIFY(m_runner->answerRefused());
  QCOMPARE(answer(), QJsonDocument(QJsonObject()));
  QCOMPARE(m_runner->answerDocument(), QJsonDocument(QJsonObject()));
  QCOMPARE(pages::openDataminingAnswer(m_runner->answerDocument(), tables), int(AnalysisDecodeFailed));
  expectOneReport();
}

void TestServiceProtocol::pollFailures_data()
{
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("expected");
  QTest::newRow("dropped") << Action::drop() << int(RunnerNetworkError);
  QTest::newRow("not JSON") << Action::nonJson() << int(RunnerBadAnswer);
  QTest::newRow("error object without data") << Action::status(404) << int(RunnerBadAnswer);
}

// A failed poll ends the task with one report; no further poll follows.
void TestServiceProtocol::pollFailures()
{
  QFETCH(Action, action);
  QFETCH(int, expected);
  m_fixture->service->script("teval", Action::async(1));
  m_fixture->service->script("query", action);
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(int(result()), expected);
  expectOneReport();
}

// The check has its own fixed time-out; when it passes, the request ends as timed out.
void TestServiceProtocol::admissionCheckTimesOut()
{
  // The check's time-out is 15 s.
  m_fixture->service->script("teval", Action::delay(15000 + 1500));
  QElapsedTimer clock;
  clock.start();
  start(salesDocument());
  QVERIFY(waitForReport(15000 + 60000));
  QCOMPARE(result(), RunnerTimeout);
  QVERIFY(clock.elapsed() >= 15000 - 100);
  QCOMPARE(answer(), QJsonDocument());
  expectOneReport();
  QCOMPARE(m_fixture->service->counters().value("datamining"), 0);
}

void TestServiceProtocol::asynchronousUnderstanding()
{
  m_fixture->service->script("teval", Action::async(0));
  start(standin::fixtures::salesUnderstandBody(), QStringLiteral("dataunderstand"), RecognizeUnderstand);
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  QVERIFY(m_runner->isAsync());
  const QJsonObject data = answer().object();
  QCOMPARE(data.value("status").toInt(), 2);
  const QString cipher = data.value("data").toObject().value("dataunderstand_cipher").toString();
  QCOMPARE(ServiceFixture::openCipher(cipher).object(),
           standin::understandPayload(standin::fixtures::salesUnderstandBody(), {}));
  QCOMPARE(m_fixture->service->lastExchange("teval").header("Xo-Cells"), QByteArray("10"));
  QCOMPARE(m_fixture->service->lastExchange("teval").header("Xo-RangeCells"), QByteArray("8"));
}

void TestServiceProtocol::nothingToSend_data()
{
  QTest::addColumn<QJsonObject>("document");
  QTest::newRow("empty document") << QJsonObject();
  QTest::newRow("no tables") << QJsonObject{{"recommendChart", true}};
  QTest::newRow("tables without cells") << withCellCount(salesDocument(), 0);
}

void TestServiceProtocol::nothingToSend()
{
  QFETCH(QJsonObject, document);
  start(document);
  QCOMPARE(m_reports->count(), 1);
  QCOMPARE(result(), RunnerNothingToSend);
  expectOneReport();
  QVERIFY(m_fixture->service->exchanges().isEmpty());
}

// Without a payload key nothing can be encrypted: -6 only, and the check under way is
// abandoned instead of admitting an empty body.
void TestServiceProtocol::emptyCipherAbandonsTheCheck()
{
  ServiceFixture::setAddonSetting(QStringLiteral("payloadKey"), QString());
  start(salesDocument());
  QCOMPARE(m_reports->count(), 1);
  QCOMPARE(result(), RunnerNothingToSend);
  expectOneReport();
  QCOMPARE(m_checks->count(), 0);
  QCOMPARE(m_fixture->service->counters().value("datamining"), 0);
}

void TestServiceProtocol::noTransportReportsOnce()
{
  m_runner = std::make_unique<KxTableRecognizeRunner>(nullptr, RecognizeTable);
  m_reports = std::make_unique<QSignalSpy>(m_runner.get(), &KxTableRecognizeRunner::receiveDone);
  m_runner->sendAnalysisRequest(salesDocument(), KxTableRecognizeRunner::analysisUrl("datamining"), "datamining");
  QCOMPARE(m_reports->count(), 1);
  QCOMPARE(result(), RunnerNoTransport);
  expectOneReport();
}

void TestServiceProtocol::wrongServerCertificate_data()
{
  QTest::addColumn<standin::CertificateMode>("certificate");
  QTest::newRow("other host name") << standin::CertificateMode::WrongHost;
  QTest::newRow("untrusted issuer") << standin::CertificateMode::Untrusted;
}

void TestServiceProtocol::wrongServerCertificate()
{
  QFETCH(standin::CertificateMode, certificate);
  m_fixture.reset();
  m_fixture = std::make_unique<ServiceFixture>(certificate);
  QVERIFY(m_fixture->port != 0);
  start(salesDocument());
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerNetworkError);
  QCOMPARE(m_checks->at(0).at(1).toInt(), int(QNetworkReply::SslHandshakeFailedError));
  QVERIFY(m_fixture->service->exchanges().isEmpty());
}

// The host codec and the service's own implementation agree on one fixed vector.
void TestServiceProtocol::cipherVectorMatchesTheService()
{
  const standin::fixtures::CipherVector vector = standin::fixtures::cipherVector();
  QString base64;
  QVERIFY(KAesCodec::aesEncryptCBCMode(vector.key, vector.iv, vector.plain, base64));
  QCOMPARE(QByteArray::fromBase64(base64.toLatin1()).toHex(), vector.cipher.toHex());
}

void TestServiceProtocol::pageShowEvent_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QList<Action>>("admission");
  QTest::addColumn<int>("events");
  QTest::newRow("direct answer") << int(RecognizeTable) << QList<Action>() << 1;
  QTest::newRow("unreadable admission answer") << int(RecognizeTable) << QList<Action>{Action::nonJson()} << 0;
  QTest::newRow("asynchronous task") << int(RecognizeTable) << QList<Action>{Action::async(0)} << 1;
  QTest::newRow("not admitted") << int(RecognizeTable) << QList<Action>{Action::refuse()} << 0;
  QTest::newRow("understanding") << int(RecognizeUnderstand) << QList<Action>() << 0;
}

// Loading time of a recognition, once it has an answer from the analysis request.
void TestServiceProtocol::pageShowEvent()
{
  QFETCH(int, type);
  QFETCH(QList<Action>, admission);
  QFETCH(int, events);
  for (const Action& action : admission)
    m_fixture->service->script("teval", action);
  KDcInfoC* usage = Host::instance()->usageEvents();
  usage->clear();
  const bool understand = type == RecognizeUnderstand;
  start(understand ? standin::fixtures::salesUnderstandBody() : salesDocument(),
        understand ? QStringLiteral("dataunderstand") : QStringLiteral("datamining"), type);
  // The host clock stands still, so the event carries exactly the period set here.
  KHostClock::setTime(1767000000000);
  m_runner->setStartTime(1767000000000 - 3250);
  const bool reported = waitForReport();
  KHostClock::followRealTime();
  QVERIFY(reported);
  const QList<KDcInfoC::Event> shown = usage->events("xo_qs_analyse_pageshow");
  QCOMPARE(shown.size(), events);
  if (events == 0)
    return;
  QCOMPARE(shown.at(0).props.value("request_id"), m_runner->replyRequestId());
  QCOMPARE(shown.at(0).props.value("loading_time1"), QStringLiteral("3.25"));
}

void TestServiceProtocol::arrangeRequestEvent_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("events");
  QTest::newRow("runner not started by a page") << int(RecognizeNotStarted) << 1;
  QTest::newRow("recognition") << int(RecognizeTable) << 0;
}

void TestServiceProtocol::arrangeRequestEvent()
{
  QFETCH(int, type);
  QFETCH(int, events);
  KDcInfoC* usage = Host::instance()->usageEvents();
  usage->clear();
  start(salesDocument(), QStringLiteral("datamining"), type);
  QVERIFY(waitForReport());
  QCOMPARE(result(), RunnerSuccess);
  const QList<KDcInfoC::Event> sent = usage->events("xo_qs_arrange_request");
  QCOMPARE(sent.size(), events);
  if (events)
    QCOMPARE(sent.at(0).props.value("send_request"), QStringLiteral("success"));
}

QS_HOST_TEST_MAIN(TestServiceProtocol)
#include "tst_serviceprotocol.moc"
