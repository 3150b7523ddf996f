// The add-on's shared helpers: property builders, usage events, request ids, client
// headers and the configuration settings.

#include "frame/KSmartDataServiceEvent.h"
#include "frame/KTavioClock.h"
#include "frame/KTavioConfig.h"
#include "frame/KTavioUtils.h"
#include "frame/TavioManager.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostClock.h>
#include <qor/KPluginManager.h>
#include <qor/KxApplication.h>
#include <qsom/KQsCoreApplication.h>
#include <winshim/winshim.h>
#include <zazirod/KPluginsSettings.h>

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>

using Props = QHash<QString, QString>;

class TestTavioUnits : public QObject
{
  Q_OBJECT

private slots:
  void usageProps_data()
  {
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<Props>("expected");
    QTest::newRow("both") << "x" << "y" << Props{{"k1", "x"}, {"k2", "y"}};
    QTest::newRow("first empty") << "" << "y" << Props{{"k2", "y"}};
    QTest::newRow("second empty") << "x" << "" << Props{{"k1", "x"}};
    QTest::newRow("none") << "" << "" << Props{};
  }
  void usageProps()
  {
    QFETCH(QString, value1);
    QFETCH(QString, value2);
    QFETCH(Props, expected);
    QCOMPARE(makeUsageProps2("k1", value1, "k2", value2), expected);
    const Props single = value1.isEmpty() ? Props() : Props{{"k1", value1}};
    QCOMPARE(makeUsageProps("k1", value1), single);
  }

  // The add-on version is the first four-number group of the module's folder; this program
  // is its own module. Built outside a version folder, the caller's version stays, unless the
  // checkout's own path holds such a group.
  void usageEventCarriesTheVersionOfTheModulePath()
  {
    const QString version = QRegularExpression(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"))
                                .match(QCoreApplication::applicationDirPath())
                                .captured(0);
    QCOMPARE(pluginVersion(), version);
    KDcInfoC* events = Host::instance()->usageEvents();
    events->clear();
    Props props{{"plugin_version", "caller"}, {"page", "fieldlist"}};
    postUsageEvent("xo_qs_analyse_pageshow", props);
    if (!version.isEmpty())
      props.insert("plugin_version", version);
    QCOMPARE(events->events().size(), 1);
    QCOMPARE(events->events().first().name, QStringLiteral("xo_qs_analyse_pageshow"));
    QCOMPARE(events->events().first().props, props);
    QCOMPARE(events->events().first().probability, 1);
  }

  void usageEventDroppedWithoutDataCollection()
  {
    KDcInfoC* events = Host::instance()->usageEvents();
    events->clear();
    Host::instance()->app()->setHasDcInfo(false);
    Props props{{"a", "b"}};
    postUsageEvent("xo_qs_analyse_start", props);
    Host::instance()->app()->setHasDcInfo(true);
    QVERIFY(events->events().isEmpty());
  }

  void requestId_data()
  {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("no prefix") << "" << "^qs_[0-9a-f]{32}$";
    QTest::newRow("prefix") << "smartanalysis" << "^qs_smartanalysis_[0-9a-f]{32}$";
  }
  void requestId()
  {
    QFETCH(QString, prefix);
    QFETCH(QString, pattern);
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
      const QString id = makeRequestId(prefix);
      QVERIFY2(QRegularExpression(pattern).match(id).hasMatch(), qPrintable(id));
      seen.insert(id);
    }
    QCOMPARE(seen.size(), 50);
    QCOMPARE(qsShimCoInitBalance(), 0);
  }

  void requestIdEmptyWithoutGuid()
  {
    qsShimSetGuidCreationFails(true);
    const QString id = makeRequestId("smartanalysis");
    qsShimSetGuidCreationFails(false);
    QCOMPARE(id, QString());
    QCOMPARE(qsShimCoInitBalance(), 0);
  }

  void md5HexIsLowercaseDigest()
  {
    QCOMPARE(md5Hex("abc"), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(md5Hex(QByteArray()), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
  }

  // Elapsed times follow the host clock, in both of its units.
  void elapsedTimesReadTheHostClock_data()
  {
    QTest::addColumn<qint64>("advanceMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << "0";
    QTest::newRow("one millisecond") << qint64(1) << "0.001";
    QTest::newRow("seven seconds") << qint64(7000) << "7";
    QTest::newRow("over a day") << qint64(90061500) << "90061.5";
  }
  void elapsedTimesReadTheHostClock()
  {
    QFETCH(qint64, advanceMs);
    QFETCH(QString, text);
    KHostClock::setTime(1767000000000);
    const qint64 startMs = tavio::nowMs();
    const double startDays = tavio::nowDays();
    KHostClock::advance(advanceMs);
    const double seconds = tavio::secondsSince(startMs);
    const double secondsByDays = tavio::secondsSinceDays(startDays);
    KHostClock::followRealTime();
    // Exactly, not fuzzily: a day fraction cannot hold every period exactly, and a caller
    // that cuts to whole seconds must not lose one.
    QVERIFY(seconds == advanceMs / 1000.0);
    QVERIFY(secondsByDays == advanceMs / 1000.0);
    QCOMPARE(tavio::secondsText(seconds), text);
  }

  // Runs before the plug-in record exists: the host version stands in for it.
  void clientHeadersInOrder_data()
  {
    QTest::addColumn<QString>("recordVersion");
    QTest::addColumn<QString>("entrance");
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QByteArray>("pluginHeader");
    const QList<QByteArray> three{"Xo-Client-Type", "Xo-Client-Version", "Xo-Client-Plugin-Version"};
    const QByteArray host = KDcInfoCDetail::getVersion().toUtf8();
    QTest::newRow("no record, no entrance") << "" << "" << three << host;
    QTest::newRow("no record, entrance") << "" << "fieldlist" << (three + QList<QByteArray>{"Xo-Client-Entrance"}) << host;
    QTest::newRow("record") << "1.0.0.1" << "" << three << QByteArray("1.0.0.1");
  }
  void clientHeadersInOrder()
  {
    QFETCH(QString, recordVersion);
    QFETCH(QString, entrance);
    QFETCH(QList<QByteArray>, names);
    QFETCH(QByteArray, pluginHeader);
    KPluginManager* plugins = Host::instance()->app()->getPluginMgr();
    if (!recordVersion.isEmpty())
      plugins->addPlugin("tavio", {{"version", recordVersion}});
    QNetworkRequest request;
    setClientHeaders(request, entrance);
    QCOMPARE(request.rawHeaderList(), names);
    QCOMPARE(request.rawHeader("Xo-Client-Type"), QByteArray("personal"));
    QCOMPARE(request.rawHeader("Xo-Client-Version"), KDcInfoCDetail::getVersion().toUtf8());
    QCOMPARE(request.rawHeader("Xo-Client-Plugin-Version"), pluginHeader);
    if (!entrance.isEmpty())
      QCOMPARE(request.rawHeader("Xo-Client-Entrance"), entrance.toUtf8());
  }

  void configAddresses_data()
  {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("https") << "https://127.0.0.1:8443" << "https://127.0.0.1:8443";
    QTest::newRow("trailing slash") << " https://svc.example/ " << "https://svc.example";
    QTest::newRow("plain http") << "http://127.0.0.1:8080" << "";
    QTest::newRow("no host") << "https://" << "";
    QTest::newRow("absent") << QString() << "";
  }
  void configAddresses()
  {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    for (const char* key : {"serviceUrl", "pageHost", "feedbackHost"})
      storeSetting(key, stored);
    QCOMPARE(tavio::serviceUrl(), expected);
    QCOMPARE(tavio::pageHost(), expected);
    QCOMPARE(tavio::feedbackHost(), expected);
  }

  void configKeys_data()
  {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("expected");
    const QString hex64 = QString("00112233445566778899aabbccddeeff").repeated(2);
    QTest::newRow("32 bytes") << hex64 << QByteArray::fromHex(hex64.toLatin1());
    QTest::newRow("upper case") << hex64.toUpper() << QByteArray::fromHex(hex64.toLatin1());
    QTest::newRow("31 bytes") << hex64.left(62) << QByteArray();
    QTest::newRow("33 bytes") << hex64 + "00" << QByteArray();
    QTest::newRow("not hex") << QString(hex64).replace(0, 1, "g") << QByteArray();
    QTest::newRow("absent") << QString() << QByteArray();
  }
  void configKeys()
  {
    QFETCH(QString, stored);
    QFETCH(QByteArray, expected);
    storeSetting("signingKey", stored);
    storeSetting("payloadKey", stored);
    QCOMPARE(tavio::signingKey(), expected);
    QCOMPARE(tavio::payloadKey(), expected);
  }

  void dataServiceSinkForwardsToMatchingCallbacks()
  {
    static QList<unsigned> calls;
    calls.clear();
    KSmartDataServiceEvent sink;
    QCOMPARE(sink.onHostEvent(5, nullptr), S_OK); // no callbacks: nothing to do
    auto record = std::make_unique<DataServiceCallback>();
    record->eventIds = {5, 7};
    record->callback = [](unsigned id, void*) { calls.append(id); };
    sink.addCallback(std::move(record));
    sink.addCallback(std::make_unique<DataServiceCallback>()); // no function: skipped
    QCOMPARE(sink.onHostEvent(6, nullptr), S_OK);
    QCOMPARE(sink.onHostEvent(7, nullptr), S_OK);
    QCOMPARE(calls, (QList<unsigned>{7}));

    QCOMPARE(sink.registerSink(), S_OK);
    QCOMPARE(Host::instance()->sinkCount(79), 1);
    QCOMPARE(Host::instance()->fireEvent(79, 5), 1);
    QCOMPARE(calls, (QList<unsigned>{7, 5}));
  }

  void dataServiceSinkNeedsTheCore()
  {
    KxApplication* app = Host::instance()->app();
    QsPtr<IKApplication> core = QsPtr<IKApplication>::share(app->coreApplication());
    app->setCoreApplication(nullptr);
    {
      KSmartDataServiceEvent sink;
      QCOMPARE(sink.registerSink(), E_FAIL);
    }
    app->setCoreApplication(core);
    QCOMPARE(Host::instance()->sinkCount(79), 0);
  }

  // The manager's late-init and browser-plug-in slots are reached by name only.
  void managerSlotsReachableByName()
  {
    Host* host = Host::instance();
    host->usageEvents()->clear();
    TavioManager* manager = TavioManager::instance("tavio");
    QStringList slotNames;
    const QMetaObject* meta = manager->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      if (meta->method(i).methodType() == QMetaMethod::Slot)
        slotNames << QString::fromLatin1(meta->method(i).methodSignature());
    }
    QCOMPARE(slotNames, (QStringList{"onPlgManagerLoadFinish()", "onCoreAppInited()", "onAppAboutToQuit()",
                                     "doInitLater()", "onCefPluginLoaded(bool)"}));

    QSignalSpy cefInited(manager, SIGNAL(cefPluginInited()));
    QVERIFY(QMetaObject::invokeMethod(manager, "onCefPluginLoaded", Q_ARG(bool, false)));
    QCOMPARE(cefInited.size(), 0);
    QVERIFY(!manager->isCefPluginInited());
    QVERIFY(QMetaObject::invokeMethod(manager, "onCefPluginLoaded", Q_ARG(bool, true)));
    QCOMPARE(cefInited.size(), 1);
    QVERIFY(manager->isCefPluginInited());

    QCOMPARE(host->sinkCount(79), 0);
    QVERIFY(QMetaObject::invokeMethod(manager, "doInitLater"));
    QCOMPARE(host->sinkCount(79), 1);
    QVERIFY(QMetaObject::invokeMethod(manager, "doInitLater"));
    QCOMPARE(host->sinkCount(79), 1);
    QCOMPARE(host->usageEvents()->events("xo_plugin_active").size(), 1);

    host->quit();
    QCOMPARE(host->sinkCount(79), 0);
    QVERIFY(!host->app()->aiBeautifyTool());
  }

private:
  static void storeSetting(const char* key, const QString& value)
  {
    KPluginsSettings settings;
    settings.beginGroup("tavio");
    if (value.isNull())
      settings.remove(key);
    else
      settings.setValue(key, value);
  }
};

QS_HOST_TEST_MAIN(TestTavioUnits)
#include "tst_taviounits.moc"
