/*
 * Runs KCommonHttpAccess, which watches one QNetworkReply and reports its end through done,
 * against a LoopbackServer on the same thread. The network tests start the server, choose an
 * answer, send a request with get and usually pass the reply to watch, which calls go; a spy then
 * waits for done while the event loop serves both ends. Attaching the spy after go works because a
 * fresh reply needs the event loop to finish. Server, manager and settings directory are renewed
 * for every test row, so no connection or CA setting carries over.
 */
#include "LoopbackServer.h"

#include "qor/KxSettings.h"
#include "qornet/KCommonHttpAccess.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestCommonHttpAccess : public QObject
{
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();

  void answers_data();
  void answers();
  void refusedConnectionIsNetworkError();
  void timeoutReportsOnceAndAborts();
  void zeroTimeoutMeansNoTimer();
  void stoppedTimerDoesNotFire();
  void finishBeforeGoStillReports();
  void destructionAbortsAndFreesTheReply();
  void replyDeletedWhileRunningReports();
  void tlsVerification_data();
  void tlsVerification();
  void unreadableCaFileKeepsVerification();

private:
  QNetworkReply* get(const QString& url, bool secure = false);
  std::unique_ptr<KCommonHttpAccess> watch(QNetworkReply* reply, int timeoutMs);

  QTemporaryDir m_certs;
  // Outlives cleanup; the next init replaces it, which deletes the old directory from disk.
  std::unique_ptr<QTemporaryDir> m_store;
  std::unique_ptr<QNetworkAccessManager> m_manager;
  std::unique_ptr<LoopbackServer> m_server;
};

// The certificates are made once for all tests. When this fails, Qt Test skips the test functions,
// including those that use no TLS.
void TestCommonHttpAccess::initTestCase()
{
  QVERIFY(makeTestCertificates(m_certs.path()));
}

void TestCommonHttpAccess::init()
{
  m_store = std::make_unique<QTemporaryDir>();
  KxSettings::setStoreDirectory(m_store->path());
  m_manager = std::make_unique<QNetworkAccessManager>();
  m_server = std::make_unique<LoopbackServer>();
}

// A test's own KCommonHttpAccess is a local variable and is gone by now. Resetting an already
// empty m_manager, as after replyDeletedWhileRunningReports, does nothing.
void TestCommonHttpAccess::cleanup()
{
  m_server.reset();
  m_manager.reset();
}

QNetworkReply* TestCommonHttpAccess::get(const QString& url, bool secure)
{
  QNetworkRequest request{QUrl(url)};
  if (secure)
    request.setSslConfiguration(KCommonHttpAccess::secureConfiguration());
  return m_manager->get(request);
}

// The caller owns the result and must keep it for as long as it wants the report, because
// destroying it aborts the reply. A timeoutMs of 0 sets no limit.
std::unique_ptr<KCommonHttpAccess> TestCommonHttpAccess::watch(QNetworkReply* reply, int timeoutMs)
{
  auto access = std::make_unique<KCommonHttpAccess>(reply, QString(), timeoutMs);
  access->go();
  return access;
}

void TestCommonHttpAccess::answers_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::newRow("200 object") << 200 << QByteArray(R"({"result":"ok"})");
  QTest::newRow("200 empty body") << 200 << QByteArray();
  QTest::newRow("404 with body") << 404 << QByteArray(R"({"result":"error","code":"no_route"})");
  QTest::newRow("500 with body") << 500 << QByteArray(R"({"result":"error"})");
  QTest::newRow("503 without body") << 503 << QByteArray();
}

// An HTTP error status is an answer, not a network error.
void TestCommonHttpAccess::answers()
{
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QVERIFY(m_server->start());
  m_server->setAnswer(LoopbackAnswer{status, body});
  auto access = watch(get(m_server->url()), 5000);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  QVERIFY(done.wait(5000));
  QCOMPARE(done.count(), 1);
  QCOMPARE(done.at(0).at(0).value<KCommonHttpAccess*>(), access.get());
  QVERIFY(!access->isTimeout());
  QVERIFY(!access->isNetworkError());
  QCOMPARE(access->httpStatus(), status);
  QCOMPARE(access->rawResult(), body);
  // Leaves time for a wrong second report to show up before the count is checked again.
  QTest::qWait(50);
  QCOMPARE(done.count(), 1);
}

void TestCommonHttpAccess::refusedConnectionIsNetworkError()
{
  QVERIFY(m_server->start());
  // Taken before close, because a closed server no longer knows its port. Nothing listens there
  // afterwards, so the connection is refused.
  const QString url = m_server->url();
  m_server->close();
  auto access = watch(get(url), 5000);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  QVERIFY(done.wait(5000));
  QVERIFY(access->isNetworkError());
  QVERIFY(!access->isTimeout());
  QCOMPARE(access->httpStatus(), 0);
}

void TestCommonHttpAccess::timeoutReportsOnceAndAborts()
{
  QVERIFY(m_server->start());
  // The fourth member is silent: the request is read and never answered.
  m_server->setAnswer(LoopbackAnswer{200, "{}", 0, true});
  QNetworkReply* reply = get(m_server->url());
  auto access = watch(reply, 150);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  QVERIFY(done.wait(5000));
  QVERIFY(access->isTimeout());
  QVERIFY(!access->isNetworkError());
  QCOMPARE(access->httpStatus(), 0);
  QVERIFY(!reply->isRunning());
  // Aborting the reply makes it finish as well, and that must not report a second time. The wait
  // is twice the 150 ms limit, so a timer that repeats would show too.
  QTest::qWait(300);
  QCOMPARE(done.count(), 1);
}

void TestCommonHttpAccess::zeroTimeoutMeansNoTimer()
{
  QVERIFY(m_server->start());
  // The answer comes after 400 ms, so a limit of 0 taken literally would have expired long before
  // it.
  m_server->setAnswer(LoopbackAnswer{200, "{\"late\":1}", 400});
  auto access = watch(get(m_server->url()), 0);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  QVERIFY(done.wait(5000));
  QVERIFY(!access->isTimeout());
  QCOMPARE(access->rawResult(), QByteArray("{\"late\":1}"));
}

void TestCommonHttpAccess::stoppedTimerDoesNotFire()
{
  QVERIFY(m_server->start());
  m_server->setAnswer(LoopbackAnswer{200, "{}", 400});
  auto access = watch(get(m_server->url()), 100);
  // The first call stops a running timer and returns true; the second finds none and returns
  // false. The answer at 400 ms lies well past the 100 ms limit, so the result shows that the
  // timer stayed off.
  QVERIFY(access->stopTimer());
  QVERIFY(!access->stopTimer());
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  QVERIFY(done.wait(5000));
  QVERIFY(!access->isTimeout());

  // Restarted, the timer runs again from now.
  m_server->setAnswer(LoopbackAnswer{200, "{}", 0, true});
  auto second = watch(get(m_server->url()), 100);
  QVERIFY(second->stopTimer());
  second->startTimer();
  QSignalSpy secondDone(second.get(), &KCommonHttpAccess::done);
  QVERIFY(secondDone.wait(5000));
  QVERIFY(second->isTimeout());
}

void TestCommonHttpAccess::finishBeforeGoStillReports()
{
  QVERIFY(m_server->start());
  m_server->setAnswer(LoopbackAnswer{200, "{\"early\":true}"});
  QNetworkReply* reply = get(m_server->url());
  auto access = std::make_unique<KCommonHttpAccess>(reply, QString(), 5000);
  // Lets the reply finish before go is called, which is the case where waiting for its finished
  // signal would come too late.
  QSignalSpy finished(reply, &QNetworkReply::finished);
  QVERIFY(finished.wait(5000));
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  access->go();
  // No event loop runs between go and this check, so go itself has to report a finished reply. The
  // second go further down must stay silent.
  QCOMPARE(done.count(), 1);
  QCOMPARE(access->rawResult(), QByteArray("{\"early\":true}"));
  access->go();
  QCOMPARE(done.count(), 1);
}

void TestCommonHttpAccess::destructionAbortsAndFreesTheReply()
{
  QVERIFY(m_server->start());
  m_server->setAnswer(LoopbackAnswer{200, "{}", 0, true});
  QPointer<QNetworkReply> reply = get(m_server->url());
  auto access = watch(reply, 0);
  // Waits until the request has reached the server, so that the reply is surely in flight when its
  // watcher goes away.
  QTRY_COMPARE(m_server->requests.size(), 1);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  access.reset();
  // The reply is stopped at once but deleted later: it must still exist here, and disappears only
  // when the event loop runs, as the QTRY_VERIFY below expects.
  QVERIFY(reply);
  QVERIFY(!reply->isRunning());
  QTRY_VERIFY(reply.isNull());
  QCOMPARE(done.count(), 0);
}

void TestCommonHttpAccess::replyDeletedWhileRunningReports()
{
  // Deleting the manager deletes its running replies; a watch without a time-out must
  // still report once instead of waiting for ever.
  QVERIFY(m_server->start());
  m_server->setAnswer(LoopbackAnswer{200, "{}", 0, true});
  auto access = watch(get(m_server->url()), 0);
  QTRY_COMPARE(m_server->requests.size(), 1);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  m_manager.reset();
  QTRY_COMPARE(done.count(), 1);
  QVERIFY(!access->isTimeout());
  QVERIFY(access->isNetworkError());
  QVERIFY(access->rawResult().isEmpty());
  QTest::qWait(50);
  QCOMPARE(done.count(), 1);
}

void TestCommonHttpAccess::tlsVerification_data()
{
  QTest::addColumn<QString>("leaf");
  QTest::addColumn<QString>("host");
  QTest::addColumn<bool>("trustCa");
  QTest::addColumn<bool>("succeeds");
  QTest::newRow("trusted CA, right host") << "server" << "localhost" << true << true;
  QTest::newRow("CA not trusted") << "server" << "localhost" << false << false;
  QTest::newRow("other host name") << "wronghost" << "localhost" << true << false;
  QTest::newRow("self-signed") << "untrusted" << "localhost" << true << false;
  QTest::newRow("right address") << "server" << "127.0.0.1" << true << true;
}

// Verification stays on: only a leaf for this host, issued by a trusted CA, passes.
void TestCommonHttpAccess::tlsVerification()
{
  QFETCH(QString, leaf);
  QFETCH(QString, host);
  QFETCH(bool, trustCa);
  QFETCH(bool, succeeds);
  const QList<QSslCertificate> certificate = QSslCertificate::fromPath(m_certs.filePath(leaf + ".pem"));
  QFile keyFile(m_certs.filePath(leaf + ".key"));
  QVERIFY(keyFile.open(QIODevice::ReadOnly));
  QVERIFY(!certificate.isEmpty());
  m_server->useTls(certificate.first(), QSslKey(&keyFile, QSsl::Rsa));
  QVERIFY(m_server->start());
  m_server->setAnswer(LoopbackAnswer{200, "{\"secure\":true}"});
  // Has to be written before get, which builds the TLS configuration for the request. Rows without
  // it start from the empty store that init made.
  if (trustCa) {
    KxSettings settings;
    settings.beginGroup(KCommonHttpAccess::extraCaSettingsGroup());
    settings.setValue(KCommonHttpAccess::extraCaSettingsKey(), m_certs.filePath("ca.pem"));
  }

  auto access = watch(get(m_server->url(host), true), 10000);
  QSignalSpy done(access.get(), &KCommonHttpAccess::done);
  QVERIFY(done.wait(10000));
  QCOMPARE(access->isNetworkError(), !succeeds);
  QCOMPARE(access->rawResult(), succeeds ? QByteArray("{\"secure\":true}") : QByteArray());
  // The exact code tells a failed handshake from a refused connection or another network error,
  // which would also leave the body empty.
  if (!succeeds)
    QCOMPARE(access->networkError(), int(QNetworkReply::SslHandshakeFailedError));
}

void TestCommonHttpAccess::unreadableCaFileKeepsVerification()
{
  // Must be set up before the call that warns. The test also fails when the warning does not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no CA certificate read"));
  const QSslConfiguration configuration = KCommonHttpAccess::secureConfiguration(m_certs.filePath("missing.pem"));
  QCOMPARE(configuration.peerVerifyMode(), QSslSocket::VerifyPeer);
  // With no certificate read from the file, the list has to equal the system default, neither
  // emptied nor extended.
  QCOMPARE(configuration.caCertificates(), QSslConfiguration::defaultConfiguration().caCertificates());
}

QTEST_GUILESS_MAIN(TestCommonHttpAccess)
#include "tst_commonhttpaccess.moc"
