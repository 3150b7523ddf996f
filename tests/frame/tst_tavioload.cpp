// The module loaded into the stand-in host at run time: load order and reverse unload,
// start-up with the core initialised now or later, the daily activity report, the
// contextual tab, the settings cleaned at start and the teardown on "aboutToQuit".

#include "frame/TavioManager.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCommand.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostLog.h>
#include <qor/KListCommand.h>
#include <qor/KPluginManager.h>
#include <qor/KProxyCommand.h>
#include <qor/KxApplication.h>
#include <qor/KxCustomRibbonExLoader.h>
#include <qor/KxMainWindow.h>
#include <qor/KxSettings.h>
#include <qsom/IAiBeautifyTool.h>
#include <zazirod/KPluginsSettings.h>

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Used in both directions: forwards for the registrations on loading and backwards for the
// removals on unloading. A new command has to be added at its exact place.
const QStringList kRegistrationOrder{
    "KxQsSmartCheckSourceSheet", "KxQsSmartAnalysisVote", "KxSmartChartCommand", "KxQsSmartAnalysisClose",
    "KxQsNewSmartAnalysis",      "KxQsRefreshSmartAnalysis", "KxQsInterpretation", "KxQsInterpretationManage",
    "KxQsSmartFieldList",        "KxQsSmartFieldGraph",   "KxQsSmartAnalysisContext"};

const QString kPanePath = "qsui/rizididad/taskpane/custCmd/smart_interpretation_pane";

// A missing command gives an empty name, so the comparison fails with a readable message instead
// of a crash.
QString className(const QObject* object)
{
  return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// Set by the environment of the test run; the module's version and its layout folder are both
// derived from it.
QString moduleDir()
{
  return qEnvironmentVariable("TAVIO_MODULE_DIR");
}

// The add-on version: the first four-number group of the module's path, "1.0.0.1" from its
// version folder unless the checkout's own path holds one before it.
QString moduleVersion()
{
  return QRegularExpression(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+")).match(moduleDir()).captured(0);
}

QList<KDcInfoC::Event> activeReports()
{
  return Host::instance()->usageEvents()->events("xo_plugin_active");
}

// Both keys are removed first, so an invalid value means that nothing is stored, as on a machine
// that has never reported.
void setLastReport(const QVariant& day, const QVariant& version)
{
  KPluginsSettings settings;
  settings.beginGroup("tavio");
  settings.remove("liveTime");
  settings.remove("liveVersion");
  if (day.isValid())
    settings.setValue("liveTime", day);
  if (version.isValid())
    settings.setValue("liveVersion", version);
}

QVariant storedSetting(const QString& key)
{
  KPluginsSettings settings;
  settings.beginGroup("tavio");
  return settings.value(key);
}

} // namespace

// Loads the real module into the host in each case and reads the effects from outside: the host's
// log, its event sinks, the stored settings and the window's commands. What the module does while
// loading depends on the host's state at that moment, so a case sets the core, translator and
// settings first and loads afterwards. cleanup() quits and unloads, and then requires that no
// registered class is left.
class TestTavioLoad : public QObject
{
  Q_OBJECT

private slots:
  void init()
  {
    Host* host = Host::instance();
    // The module does its start-up work either during loading or on the later signal, depending on
    // this flag, so it has to be off before each case chooses.
    host->app()->setCoreInited(false);
    host->app()->getPluginMgr()->resetLoad();
    host->app()->setHasTranslator(true);
    host->usageEvents()->clear();
    // The report is sent at most once for a day and version, so without this a case would depend
    // on the ones before it.
    setLastReport(QVariant(), QVariant());
    KHostLog::clear();
  }

  void cleanup()
  {
    Host* host = Host::instance();
    // Some cases unload the module themselves, and quitting again would then have nothing to tear
    // down.
    if (host->isModuleLoaded()) {
      host->quit();
      host->unloadModule();
    }
    // A class still registered here would point into a library that has been unloaded.
    QVERIFY(KCommandFactory::registeredClassNames().isEmpty());
  }

  void loadRegistersInOrderAndUnloadReverses()
  {
    Host* host = Host::instance();
    QVERIFY2(host->loadModule(), qPrintable(host->errorString()));
    // The tool is handed to the host before the first command is registered; comparing the whole
    // log checks the order and that nothing else was logged.
    QStringList expected{"setAiBeautifyTool set"};
    for (const QString& name : kRegistrationOrder)
      expected << "registerCommand " + name;
    QCOMPARE(KHostLog::entries(), expected);
    QCOMPARE(KCommandFactory::registeredClassNames(), kRegistrationOrder);

    // Unloaded without a quit: the classes go in reverse order, the manager last, and it
    // takes its tool back from the host on the way out.
    KHostLog::clear();
    host->unloadModule();
    expected.clear();
    for (auto it = kRegistrationOrder.crbegin(); it != kRegistrationOrder.crend(); ++it)
      expected << "unregisterCommand " + *it;
    expected << "setAiBeautifyTool cleared";
    QCOMPARE(KHostLog::entries(), expected);
    QVERIFY(!host->app()->aiBeautifyTool());
  }

  void coreAlreadyInitedRunsBeforeRegistration()
  {
    Host* host = Host::instance();
    // Set before loading, so the module finds the core ready and does its start-up work at once,
    // between handing over the tool and the first registration.
    host->setCoreInited();
    QVERIFY(host->loadModule());
    const QStringList log = KHostLog::entries();
    QCOMPARE(log.value(0), QStringLiteral("setAiBeautifyTool set"));
    QCOMPARE(log.value(1), QStringLiteral("postGeneralEvent xo_plugin_active"));
    QCOMPARE(log.value(2), "registerCommand " + kRegistrationOrder.first());
    QCOMPARE(host->sinkCount(79), 1);
    QVERIFY(host->coreBeautifyTool());
    // The core and the application must hold the very same tool object, not two of them.
    QCOMPARE(host->coreBeautifyTool(), host->app()->aiBeautifyTool());
  }

  void coreInitLaterRunsOnSignal()
  {
    Host* host = Host::instance();
    QVERIFY(host->loadModule());
    // With the core not ready, loading leaves out the sink, the core's tool, the report and the
    // translation; the same four are checked again after the signal.
    QCOMPARE(host->sinkCount(79), 0);
    QVERIFY(!host->coreBeautifyTool());
    QVERIFY(activeReports().isEmpty());
    QCOMPARE(QCoreApplication::translate("KxQsSmartAnalysisVote", "smart analysis"), QStringLiteral("smart analysis"));

    host->setCoreInited();
    QCOMPARE(host->sinkCount(79), 1);
    QVERIFY(host->coreBeautifyTool());
    QCOMPARE(activeReports().size(), 1);
    QCOMPARE(QCoreApplication::translate("KxQsSmartAnalysisVote", "smart analysis"), QString::fromUtf8("智能分析"));
    QVERIFY(QFile::exists(":/icons/smartchart.svg"));
  }

  // The core is ready here, so the missing host translator is the only reason why the source text
  // comes back.
  void noHostTranslatorNoTranslation()
  {
    Host* host = Host::instance();
    host->app()->setHasTranslator(false);
    host->setCoreInited();
    QVERIFY(host->loadModule());
    QCOMPARE(QCoreApplication::translate("KxQsSmartAnalysisVote", "smart analysis"), QStringLiteral("smart analysis"));
  }

  void teardownOnAboutToQuit()
  {
    Host* host = Host::instance();
    host->setCoreInited();
    QVERIFY(host->loadModule());
    QVERIFY(host->app()->aiBeautifyTool());
    host->quit();
    // Quitting undoes the start-up while the module is still loaded: the tool is gone from both
    // places, the sink is removed and the translation no longer applies.
    QVERIFY(!host->app()->aiBeautifyTool());
    QVERIFY(!host->coreBeautifyTool());
    QCOMPARE(host->sinkCount(79), 0);
    QCOMPARE(QCoreApplication::translate("KxQsSmartAnalysisVote", "smart analysis"), QStringLiteral("smart analysis"));
    QCOMPARE(KHostLog::entries("setAiBeautifyTool").last(), QStringLiteral("setAiBeautifyTool cleared"));
  }

  void beautifyToolAndDataServiceSinkAnswerNothingToDo()
  {
    Host* host = Host::instance();
    host->setCoreInited();
    QVERIFY(host->loadModule());
    IAiBeautifyTool* tool = host->coreBeautifyTool();
    QVERIFY(tool);
    QCOMPARE(tool->value(), 0);
    IQsAiBeautifyTool* first = tool->getInterface();
    QVERIFY(first);
    // Asking again gives the same object, so callers may compare or keep the pointer while the
    // module is loaded.
    QCOMPARE(tool->getInterface(), first);
    QCOMPARE(first->op(7), 0);
    QCOMPARE(tool->query1() + tool->query2() + tool->query3(), 0);
    // Answers the value it has just stored, which value() then confirms.
    QCOMPARE(tool->setValue(5), 5);
    QCOMPARE(tool->value(), 5);
    // The sink has no callbacks: it takes the event and nothing happens.
    QCOMPARE(host->fireEvent(79, 0x1234), 1);
    // The module listens on 79 only, so this number reaches nobody.
    QCOMPARE(host->fireEvent(127, 0x1234), 0);
  }

  void dailyReport_data()
  {
    QTest::addColumn<QVariant>("lastDay");
    QTest::addColumn<QVariant>("lastVersion");
    QTest::addColumn<bool>("reported");
    const int today = QDate::currentDate().dayOfYear();
    // Any day but today will do, and the day before is taken: 45 gives 44. On the first of January
    // that would be 0, which is no day of a year, so 2 is used.
    const int otherDay = today == 1 ? 2 : today - 1;
    QTest::newRow("never reported") << QVariant() << QVariant() << true;
    QTest::newRow("same day, same version") << QVariant(today) << QVariant(moduleVersion()) << false;
    // The day alone does not hold the report back; a changed version is reported on the same day
    // too.
    QTest::newRow("same day, new version") << QVariant(today) << QVariant("1.0.0.0") << true;
    QTest::newRow("other day, same version") << QVariant(otherDay) << QVariant(moduleVersion()) << true;
  }
  void dailyReport()
  {
    QFETCH(QVariant, lastDay);
    QFETCH(QVariant, lastVersion);
    QFETCH(bool, reported);
    // Stored before loading, because the module compares these values during its start-up.
    setLastReport(lastDay, lastVersion);
    Host* host = Host::instance();
    host->setCoreInited();
    QVERIFY(host->loadModule());
    QCOMPARE(activeReports().size(), reported ? 1 : 0);
    // Day and version end up current in every row, including the one that sends nothing.
    QCOMPARE(storedSetting("liveTime").toInt(), QDate::currentDate().dayOfYear());
    QCOMPARE(storedSetting("liveVersion").toString(), moduleVersion());
    if (reported) {
      const QHash<QString, QString> expected{{"plugin_name", "tavio"}, {"plugin_version", moduleVersion()}};
      QCOMPARE(activeReports().first().props, expected);
    }
  }

  void secondStartSameDaySendsNothing()
  {
    Host* host = Host::instance();
    host->setCoreInited();
    QVERIFY(host->loadModule());
    host->quit();
    host->unloadModule();
    QVERIFY(host->loadModule());
    // The events are not cleared between the two loads, so this one report is the first start's;
    // the second found today's day and its own version stored.
    QCOMPARE(activeReports().size(), 1);
  }

  // A module outside a version folder reports the host's version and has no tab file.
  void hostVersionWhenModuleHasNone()
  {
    QTemporaryDir dir;
    const QString copy = dir.path() + "/plain/libtavio.so";
    QVERIFY(QDir().mkpath(dir.path() + "/plain"));
    // The temporary folder's name is generated, and the checkout could lie below any path, so the
    // case first makes sure that the copy's path holds no four-number group.
    QVERIFY(!QRegularExpression("\\d+\\.\\d+\\.\\d+\\.\\d+").match(copy).hasMatch());
    QVERIFY(QFile::copy(moduleDir() + "/libtavio.so", copy));

    Host* host = Host::instance();
    host->setCoreInited();
    QVERIFY2(host->loadModule(copy), qPrintable(host->errorString()));
    QCOMPARE(activeReports().size(), 1);
    const QHash<QString, QString> expected{{"plugin_name", "tavio"}, {"plugin_version", KDcInfoCDetail::getVersion()}};
    QCOMPARE(activeReports().first().props, expected);
    QCOMPARE(storedSetting("liveVersion").toString(), KDcInfoCDetail::getVersion());

    // The copy has no layout folder beside it. The insertion still runs from the event loop, finds
    // no file and must leave the window without the tab.
    host->finishPluginLoad();
    host->processEvents();
    QVERIFY(!host->mainWindow()->commands()->findCommand("CT_SmartAnalysis"));
  }

  void interpretationPaneStateRemovedAtStart_data()
  {
    QTest::addColumn<bool>("present");
    QTest::newRow("present") << true;
    QTest::newRow("absent") << false;
  }
  void interpretationPaneStateRemovedAtStart()
  {
    QFETCH(bool, present);
    {
      // The inner scope ends this settings object before the module opens the same store.
      KxSettings settings;
      settings.remove(kPanePath);
      if (present)
        settings.setValue(kPanePath, "shown");
      // A neighbouring key under the same parent, to show that only the one entry is removed and
      // not the whole group.
      settings.setValue("qsui/rizididad/taskpane/custCmd/other", 1);
    }
    QVERIFY(Host::instance()->loadModule());
    KxSettings settings;
    QVERIFY(!settings.contains(kPanePath));
    QCOMPARE(settings.value("qsui/rizididad/taskpane/custCmd/other").toInt(), 1);
  }

  void tabInsertedAfterPluginLoad_data()
  {
    QTest::addColumn<bool>("finishedBeforeLoad");
    QTest::newRow("finished later") << false;
    QTest::newRow("finished before the module loads") << true;
  }
  // The end of plugin loading can come before or after the module arrives, and the tab has to be
  // inserted in both orders with the same result.
  void tabInsertedAfterPluginLoad()
  {
    QFETCH(bool, finishedBeforeLoad);
    Host* host = Host::instance();
    host->setCoreInited();
    KxMainWindow* window = host->mainWindow();
    if (finishedBeforeLoad)
      host->finishPluginLoad();
    QVERIFY(host->loadModule());
    window = host->mainWindow();
    if (!finishedBeforeLoad)
      host->finishPluginLoad();
    KxCustomRibbonExLoader* loader = window->getRibbonExLoader();
    // Read just before the event loop runs, so that the differences below belong to the insertion
    // alone.
    const int loads = loader->loadCount();
    const int unloads = loader->unloadCount();
    // Never inside the constructor or the signal: from the event loop.
    QVERIFY(!window->commands()->findCommand("CT_SmartAnalysis"));
    host->processEvents();

    KCommand* tab = window->commands()->findCommand("CT_SmartAnalysis");
    QCOMPARE(className(tab), QStringLiteral("KxQsSmartAnalysisContext"));
    auto* tabs = qobject_cast<KListCommand*>(window->commands()->findCommand("tabwidget"));
    QVERIFY(tabs->subCommands().contains(tab));
    // The customised ribbon is taken down once and built once more, so that it takes in the new
    // tab.
    QCOMPARE(loader->unloadCount(), unloads + 1);
    QCOMPARE(loader->loadCount(), loads + 1);

    auto* proxy = qobject_cast<KProxyCommand*>(window->commands()->findCommand("AiSmartChart"));
    QCOMPARE(className(proxy), QStringLiteral("KAiBeautifyProxyCommand"));
    // The controller made itself the target when the layout created it, and lives on.
    QPointer<KCommand> controller = proxy->targetCommand();
    host->processEvents();
    QVERIFY(controller);
    QCOMPARE(className(controller), QStringLiteral("KxSmartChartCommand"));
    auto* tabList = qobject_cast<KAbstractListCommand*>(tab);
    QVERIFY(tabList->isSubCommandsLoaded());
    QStringList subIds;
    for (KCommand* sub : tabList->subCommands())
      subIds << sub->id();
    // Only the first six ids and their order are fixed here; whatever follows them in the layout
    // is left open.
    QCOMPARE(subIds.mid(0, 6), (QStringList{"AiFieldList", "AiFieldGraph", "AiNewAnalysis", "AiRefresh",
                                            "AiInterpretation", "AiSourceSheet"}));
    QCOMPARE(tabList->loadedFolder(), moduleDir() + "/vuix");
    QVERIFY(QDir(tabList->loadedFolder()).exists());
    QCOMPARE(window->createdControlsCount(), 1);

    // Inserting again for the same window changes nothing.
    loadSmartAnalysisTab(window, moduleDir() + "/vuix/rbtab.vuix");
    QCOMPARE(window->commands()->findCommand("CT_SmartAnalysis"), tab);
    QCOMPARE(tabs->subCommands().count(tab), 1);
    QCOMPARE(loader->loadCount(), loads + 1);
  }

  // Insertion straight from layout files, into a fresh window each time.
  void tabInsertion_data()
  {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<bool>("withTabWidget");
    const QString tab = "<listcommand id='CT_SmartAnalysis' class='KxQsSmartAnalysisContext'/>";
    QTest::newRow("tab") << "<r><qs><x id='a'/>" + tab + "</qs></r>" << true << true;
    // The command is still created without a tab list; it is just not attached anywhere, and the
    // ribbon is not reloaded.
    QTest::newRow("no tab widget") << "<r><qs>" + tab + "</qs></r>" << true << false;
    QTest::newRow("tab under another application") << "<r><et>" + tab + "</et></r>" << false << true;
    QTest::newRow("only the first application element counts") << "<r><qs/><qs>" + tab + "</qs></r>" << false << true;
    QTest::newRow("no tab element") << "<r><qs><x id='CT_Other' class='KxQsSmartAnalysisContext'/></qs></r>" << false << true;
    QTest::newRow("unknown class") << "<r><qs><x id='CT_SmartAnalysis' class='KNoSuchClass'/></qs></r>" << false << true;
    // An element with the right id but an unknown class does not end the search; the next matching
    // one is used.
    QTest::newRow("second element after an unparsable one")
        << "<r><qs><x id='CT_SmartAnalysis' class='KNoSuchClass'/>" + tab + "</qs></r>" << true << true;
    QTest::newRow("not xml") << "<r><qs>" << false << true;
    QTest::newRow("empty path") << QString() << false << true;
  }
  void tabInsertion()
  {
    QFETCH(QString, layout);
    QFETCH(bool, inserted);
    QFETCH(bool, withTabWidget);
    Host* host = Host::instance();
    QVERIFY(host->loadModule());
    // A new window has no tab yet, and the plugin load is not reported as finished, so the
    // explicit call below is the only insertion.
    KxMainWindow* window = host->newWindow();
    if (!withTabWidget)
      window->commands()->removeCommand("tabwidget");
    QTemporaryDir dir;
    QString path;
    // The row without a layout keeps the path empty and tests the call with no file at all.
    if (!layout.isNull()) {
      path = dir.path() + "/rbtab.vuix";
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(layout.toUtf8());
    }
    const int loads = window->getRibbonExLoader()->loadCount();
    loadSmartAnalysisTab(window, path);
    KCommand* tab = window->commands()->findCommand("CT_SmartAnalysis");
    QCOMPARE(tab != nullptr, inserted);
    // The ribbon is reloaded only if the tab was both created and attached: loads + 1 for the
    // "tab" row, unchanged for "no tab widget" and for each row that inserts nothing.
    QCOMPARE(window->getRibbonExLoader()->loadCount(), loads + (inserted && withTabWidget ? 1 : 0));
    if (inserted && withTabWidget) {
      auto* tabs = qobject_cast<KListCommand*>(window->commands()->findCommand("tabwidget"));
      QVERIFY(tabs->subCommands().contains(tab));
    }
    // A missing window has to be tolerated; returning without a crash is the whole check.
    loadSmartAnalysisTab(nullptr, path);
  }

  void commandNeedsAMainWindow()
  {
    Host* host = Host::instance();
    QVERIFY(host->loadModule());
    QObject notAWindow;
    // Has to be announced before the call that logs it, and the text must match exactly, quotes
    // included; the case fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, "\"KxQsSmartFieldList\" need a host \"KxMainWindow\"");
    QVERIFY(!KCommandFactory::create("KxQsSmartFieldList", &notAWindow, nullptr));

    KxMainWindow* window = host->mainWindow();
    KCommand* command = KCommandFactory::create("KxQsSmartFieldList", window, window);
    QCOMPARE(className(command), QStringLiteral("KxQsSmartFieldList"));
    QCOMPARE(command->host(), window);
    // The field list command starts disabled, as no analysis exists, while the controller made
    // below is enabled from the start.
    QVERIFY(!command->isEnabled());
    KCommand* controller = KCommandFactory::create("KxSmartChartCommand", window, window);
    QVERIFY(controller->isEnabled());
    // A clone keeps its concrete class, which the factory's callers see only as KCommand; the
    // window given as parent owns it.
    KCommand* copy = controller->clone(window, window);
    QCOMPARE(className(copy), QStringLiteral("KxSmartChartCommand"));
  }
};

QS_HOST_TEST_MAIN(TestTavioLoad)
#include "tst_tavioload.moc"
