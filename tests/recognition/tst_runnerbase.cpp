/*
 * Sends requests through KxRunnerBase to a loopback server and checks the reported results, the
 * headers on the wire, and how retry and abort behave. Each row starts with a new server and
 * network manager from init(), and a test that needs a special answer sets it before run(). The
 * done signal carries the outcome and is recorded by a spy, while the server's request list shows
 * what really arrived. Several tests wait on after the first report, because a second one would be
 * an error too.
 */
#include "LoopbackServer.h"

#include "qor/KDcInfoC.h"
#include "qor/KxSettings.h"
#include "recognition/KxRunnerBase.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Takes the first argument of the index-th report. at() needs that report to exist, so callers
// wait for it or check the count first.
RunnerResult resultOf(const QSignalSpy& spy, int index = 0)
{
  return spy.at(index).at(0).value<RunnerResult>();
}

}  // namespace

class TestRunnerBase : public QObject
{
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void answers_data();
  void answers();
  void noManagerFailsAtOnce();
  void timeoutGivesMinusOneAndNoStatus();
  void refusedConnection();
  void staleCompletionLeavesCurrentAccess();
  void baseHeadersInOrder_data();
  void baseHeadersInOrder();
  void doneConnectedAfterRunIsNotMissed();
  void retryAtMostThreeTimes();
  void abortDropsTransferAndDeletesRunner();

private:
  std::unique_ptr<QTemporaryDir> m_store;
  std::unique_ptr<QNetworkAccessManager> m_manager;
  std::unique_ptr<LoopbackServer> m_server;
};

void TestRunnerBase::init()
{
  m_store = std::make_unique<QTemporaryDir>();
  KxSettings::setStoreDirectory(m_store->path());
  // A fixed version, which baseHeadersInOrder() expects to find in both version headers.
  KDcInfoCDetail::setVersion(QStringLiteral("12.1.0.17"));
  m_manager = std::make_unique<QNetworkAccessManager>();
  m_server = std::make_unique<LoopbackServer>();
  QVERIFY(m_server->start());
}

void TestRunnerBase::cleanup()
{
  m_server.reset();
  m_manager.reset();
}

void TestRunnerBase::answers_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<int>("result");
  QTest::newRow("object") << 200 << QByteArray(R"({"result":"ok"})") << int(RunnerSuccess);
  // Valid JSON is not enough: an array or a bare number is refused just like HTML or an empty
  // body.
  QTest::newRow("array") << 200 << QByteArray("[]") << int(RunnerBadAnswer);
  QTest::newRow("number") << 200 << QByteArray("5") << int(RunnerBadAnswer);
  QTest::newRow("empty body") << 200 << QByteArray() << int(RunnerBadAnswer);
  QTest::newRow("html") << 200 << QByteArray("<html>Service Unavailable</html>") << int(RunnerBadAnswer);
  QTest::newRow("500 with an object") << 500 << QByteArray(R"({"result":"error"})") << int(RunnerSuccess);
  QTest::newRow("502 without a body") << 502 << QByteArray() << int(RunnerBadAnswer);
}

// Any JSON object is a success whatever the status; the caller reads the status.
void TestRunnerBase::answers()
{
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QFETCH(int, result);
  m_server->setAnswer(LoopbackAnswer{status, body});
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(QString(), m_manager.get(), m_server->url(), 5000, "{\"tables_cipher\":\"x\"}", QString());
  QVERIFY(done.wait(5000));
  QCOMPARE(int(resultOf(done)), result);
  // The status is kept for refused answers too, so a 502 without a body can still be told from a
  // 200.
  QCOMPARE(runner.httpStatus(), status);
  QCOMPARE(m_server->requests.value(0).method, QByteArray("POST"));
  QCOMPARE(m_server->requests.value(0).body, QByteArray("{\"tables_cipher\":\"x\"}"));
  if (result == RunnerSuccess)
    QCOMPARE(runner.answerDocument().toJson(QJsonDocument::Compact), body);
  else
    QVERIFY(runner.answerDocument().isNull());
  QTest::qWait(50);
  QCOMPARE(done.count(), 1);
  // After the report the runner holds no access object any more.
  QVERIFY(!runner.currentAccess());
}

void TestRunnerBase::noManagerFailsAtOnce()
{
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(QString(), nullptr, m_server->url(), 5000, "{}", QString());
  // Without a network manager done is emitted from inside run(), so a listener must already be
  // connected. Compare doneConnectedAfterRunIsNotMissed(), where the report comes later.
  QCOMPARE(done.count(), 1);
  QCOMPARE(resultOf(done), RunnerNoTransport);
  QTest::qWait(50);
  QVERIFY(m_server->requests.isEmpty());
}

void TestRunnerBase::timeoutGivesMinusOneAndNoStatus()
{
  // Set so that no answer arrives within the 200 ms given to run(); the status therefore stays 0.
  m_server->setAnswer(LoopbackAnswer{200, "{}", 0, true});
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(QString(), m_manager.get(), m_server->url(), 200, "{}", QString());
  QVERIFY(done.wait(5000));
  QCOMPARE(resultOf(done), RunnerTimeout);
  QCOMPARE(runner.httpStatus(), 0);
  QTest::qWait(100);
  QCOMPARE(done.count(), 1);
}

void TestRunnerBase::refusedConnection()
{
  // Read while the server still listens. After close() nothing accepts connections at this
  // address.
  const QString url = m_server->url();
  m_server->close();
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(QString(), m_manager.get(), url, 5000, "{}", QString());
  QVERIFY(done.wait(5000));
  QCOMPARE(resultOf(done), RunnerNetworkError);
  QVERIFY(runner.networkError() != 0);
}

// A completion from an access object the runner no longer watches reports -4 and leaves
// the transfer under way alone.
void TestRunnerBase::staleCompletionLeavesCurrentAccess()
{
  // The 300 ms delay keeps the real transfer open while the stale completion is delivered.
  m_server->setAnswer(LoopbackAnswer{200, R"({"late":1})", 300});
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(QString(), m_manager.get(), m_server->url(), 5000, "{}", QString());
  KCommonHttpAccess* current = runner.currentAccess();
  QVERIFY(current);

  auto* stale = new KCommonHttpAccess(nullptr, QString(), 0);
  // Called by name through the meta-object system. Both objects live on this thread, so the call
  // is direct and the report is there on the next line.
  QMetaObject::invokeMethod(&runner, "_onRequestFinished", Q_ARG(KCommonHttpAccess*, stale));
  QCOMPARE(done.count(), 1);
  QCOMPARE(resultOf(done), RunnerNoTransport);
  QCOMPARE(runner.currentAccess(), current);

  QVERIFY(done.wait(5000));
  // Index 1, since the stale completion's report took index 0.
  QCOMPARE(resultOf(done, 1), RunnerSuccess);
}

void TestRunnerBase::baseHeadersInOrder_data()
{
  QTest::addColumn<QString>("entrance");
  QTest::addColumn<QString>("requestId");
  QTest::addColumn<QList<QByteArray>>("names");
  const QList<QByteArray> client{"Xo-Client-Type", "Xo-Client-Version", "Xo-Client-Plugin-Version"};
  // An empty request id or entrance leaves its header out altogether and does not send it empty.
  QTest::newRow("plain") << QString() << QString()
                         << (QList<QByteArray>{"X-Requested-With", "Content-Type"} + client);
  QTest::newRow("request id and entrance")
      << QStringLiteral("ribbon") << QStringLiteral("rid-1")
      << (QList<QByteArray>{"X-Requested-With", "Content-Type", "X-Request-Id"} + client
          + QList<QByteArray>{"Xo-Client-Entrance"});
}

void TestRunnerBase::baseHeadersInOrder()
{
  QFETCH(QString, entrance);
  QFETCH(QString, requestId);
  QFETCH(QList<QByteArray>, names);
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(entrance, m_manager.get(), m_server->url(), 5000, "{}", requestId);
  QVERIFY(done.wait(5000));
  const LoopbackRequest request = m_server->requests.value(0);
  QList<QByteArray> ours;
  // Keeps only the headers the runner sets. Those that Qt adds itself, such as Host, are passed
  // over, as their place does not matter here.
  for (const QByteArray& name : request.headerNames()) {
    if (name.startsWith("X") || name == "Content-Type")
      ours.append(name);
  }
  QCOMPARE(ours, names);
  QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf8"));
  QCOMPARE(request.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
  QCOMPARE(request.header("Xo-Client-Type"), QByteArray("personal"));
  QCOMPARE(request.header("Xo-Client-Version"), QByteArray("12.1.0.17"));
  QCOMPARE(request.header("Xo-Client-Plugin-Version"), QByteArray("12.1.0.17"));
  // In the plain row both sides are empty, because the header is absent.
  QCOMPARE(request.header("X-Request-Id"), requestId.toUtf8());
  QCOMPARE(request.header("Xo-Client-Entrance"), entrance.toUtf8());
}

// The watch starts on the next event-loop turn, so a listener connected after run() hears
// even an answer that is already there.
void TestRunnerBase::doneConnectedAfterRunIsNotMissed()
{
  KxRunnerBase runner;
  // No handler exists for this scheme, so the request fails without touching the network, and
  // before the spy below is connected.
  runner.run(QString(), m_manager.get(), QStringLiteral("unknown://nowhere"), 5000, "{}", QString());
  QSignalSpy done(&runner, &KxRunnerBase::done);
  QVERIFY(done.wait(5000));
  QCOMPARE(done.count(), 1);
  QCOMPARE(resultOf(done), RunnerNetworkError);
}

void TestRunnerBase::retryAtMostThreeTimes()
{
  KxRunnerBase runner;
  QSignalSpy done(&runner, &KxRunnerBase::done);
  runner.run(QString(), m_manager.get(), m_server->url(), 5000, "{}", QString());
  QVERIFY(done.wait(5000));
  // One run and three retries make 4 requests and 4 reports. The fourth retry does nothing, so
  // waiting for its report would only time out.
  for (int i = 1; i <= 4; ++i) {
    runner.retry();
    if (i <= 3)
      QVERIFY(done.wait(5000));
  }
  QTest::qWait(100);
  QCOMPARE(runner.retries(), 3);
  QCOMPARE(m_server->requests.size(), 4);
  QCOMPARE(done.count(), 4);

  KxRunnerBase empty;
  QSignalSpy emptyDone(&empty, &KxRunnerBase::done);
  empty.run(QString(), nullptr, m_server->url(), 5000, QByteArray(), QString());
  empty.retry();
  // One report from run() and one from retry(), both emitted within the calls as there is no
  // network manager.
  QCOMPARE(emptyDone.count(), 2);
  QCOMPARE(resultOf(emptyDone, 1), RunnerNoTransport);
}

void TestRunnerBase::abortDropsTransferAndDeletesRunner()
{
  m_server->setAnswer(LoopbackAnswer{200, "{}", 0, true});
  QPointer<KxRunnerBase> runner = new KxRunnerBase;
  QSignalSpy done(runner.data(), &KxRunnerBase::done);
  runner->run(QString(), m_manager.get(), m_server->url(), 0, "{}", QString());
  // The request has to be at the server first, so that abort() meets a transfer under way.
  QTRY_COMPARE(m_server->requests.size(), 1);
  runner->abort();
  // The access object is dropped at once but the runner only later, so it may still be asked here.
  QVERIFY(!runner->currentAccess());
  QTRY_VERIFY(runner.isNull());
  QCOMPARE(done.count(), 0);
}

QTEST_GUILESS_MAIN(TestRunnerBase)
#include "tst_runnerbase.moc"
