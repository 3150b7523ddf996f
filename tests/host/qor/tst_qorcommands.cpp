// The framework's command machinery: factory items, layout parsing, the proxy rule, list
// commands loading their sub-commands, the ribbon loader, and the application's signals.

#include <hostshell/HostTestMain.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDomDocument.h>
#include <qor/KHostLog.h>
#include <qor/KPluginManager.h>
#include <qor/KProxyCommand.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxContextCategory.h>
#include <qor/KxCustomRibbonExLoader.h>
#include <qor/KxMainWindow.h>

#include <QTemporaryDir>

// The tests build commands from short XML layouts and check what ends up in a window's command
// table. A layout names its classes by string, so the factory items made in initTestCase have to
// live until cleanupTestCase for those names to resolve. Layouts reach a window either directly
// through the parser or as a file that a plug-in registers and the ribbon loader reads. This class
// counts the update and trigger calls that arrive, which lets the tests tell a forwarded call from
// a dropped one. The plug-in manager and the host are shared, so tests that add plug-ins remove
// them again.
class TestCommand : public KTriggerCommand
{
  Q_OBJECT
public:
  TestCommand(KxMainWindow* window, QObject* parent) : KTriggerCommand(window, parent) {}
  void update() override { ++updates; }
  void onTriggered() override { ++triggers; }
  int updates = 0;
  int triggers = 0;
};

// Makes itself the target of its window's "AiSmartChart" proxy as soon as it is built.
class SelfTargetingCommand : public KTriggerCommand
{
  Q_OBJECT
public:
  SelfTargetingCommand(KxMainWindow* window, QObject* parent) : KTriggerCommand(window, parent)
  {
    // The cast gives null if the id is absent or belongs to an ordinary command, and then nothing
    // is targeted. Otherwise the proxy has its target before the code that creates this command
    // gets it back.
    if (auto* proxy = qobject_cast<KProxyCommand*>(window->commands()->findCommand("AiSmartChart")))
      proxy->setTargetCommand(this);
  }
};

// Gives layouts a registered class name for a context tab.
class TestTab : public KxContextCategory
{
  Q_OBJECT
public:
  TestTab(KxMainWindow* window, QObject* parent) : KxContextCategory(window, parent) {}
};

namespace {

// The returned element refers to the tree held by doc. XML that doesn't parse gives a null
// element.
QDomElement parseElement(QDomDocument& doc, const QString& xml)
{
  doc.setContent(xml);
  return doc.documentElement();
}

// The file is closed when the local QFile goes out of scope, so the text is on disk before the
// caller uses the path. The path stays valid only as long as dir lives, because QTemporaryDir
// deletes its contents.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QString& text)
{
  const QString path = dir.path() + "/" + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text.toUtf8());
  return path;
}

} // namespace

class TestQorCommands : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    // An item registers its class while it exists and unregisters it when destroyed, hence the
    // members. The order of creation here is the order that the factory test expects from
    // registeredClassNames.
    m_commandItem = std::make_unique<KCommandFactoryItem<TestCommand, KxMainWindow>>("TestCommand");
    m_tabItem = std::make_unique<KCommandFactoryItem<TestTab, KxMainWindow>>("TestTab");
    m_selfTargetingItem =
        std::make_unique<KCommandFactoryItem<SelfTargetingCommand, KxMainWindow>>("SelfTargetingCommand");
  }
  void cleanupTestCase()
  {
    // This item goes before the log is cleared, so the log then holds just the two later removals,
    // in the order they are made.
    m_selfTargetingItem.reset();
    KHostLog::clear();
    m_tabItem.reset();
    m_commandItem.reset();
    QCOMPARE(KHostLog::entries(), (QStringList{"unregisterCommand TestTab", "unregisterCommand TestCommand"}));
    QVERIFY(!KCommandFactory::isRegistered("TestCommand"));
  }

  void factoryCreatesForMainWindowsOnly()
  {
    KxMainWindow window;
    QCOMPARE(KCommandFactory::registeredClassNames(), (QStringList{"TestCommand", "TestTab", "SelfTargetingCommand"}));
    KCommand* command = KCommandFactory::create("TestCommand", &window, &window);
    QVERIFY(qobject_cast<TestCommand*>(command));
    QCOMPARE(command->host(), &window);
    QCOMPARE(command->parent(), &window);
    QVERIFY(!KCommandFactory::create("NoSuchCommand", &window, &window));
    QObject plain;
    // The warning has to be announced before the call that prints it. The test also fails if the
    // message never comes, so this checks the host type test as well as the null result.
    QTest::ignoreMessage(QtWarningMsg, "\"TestCommand\" need a host \"KxMainWindow\"");
    QVERIFY(!KCommandFactory::create("TestCommand", &plain, nullptr));
  }

  void windowStartsWithProxiesAndLists()
  {
    KxMainWindow window;
    KCommands* commands = window.commands();
    // Other tests here rely on these ids: the two proxies take over plug-in commands, and
    // "tabwidget" is an ordinary list command that must not be replaced.
    QVERIFY(qobject_cast<KAiBeautifyProxyCommand*>(commands->findCommand("AiSmartChart")));
    QVERIFY(qobject_cast<KProxyCommand*>(commands->findCommand("AiFieldGraph")));
    QVERIFY(qobject_cast<KListCommand*>(commands->command("tabwidget")));
    QVERIFY(qobject_cast<KListCommand*>(commands->command("ClassicalTaskpane")));
    QVERIFY(KxApplication::instance()->getMainWindows().contains(&window));
  }

  void parseCommand_data()
  {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("created");
    QTest::newRow("command") << "<command id='AiX' class='TestCommand' text='X'/>" << true;
    QTest::newRow("unknown class") << "<command id='AiX' class='Nope'/>" << false;
    QTest::newRow("no class") << "<command id='AiX'/>" << false;
  }
  void parseCommand()
  {
    QFETCH(QString, xml);
    QFETCH(bool, created);
    KxMainWindow window;
    QDomDocument doc;
    KCommandParserContext context(window.commands());
    KCommand* command = KCommands::parseCommand(parseElement(doc, xml), context);
    QCOMPARE(command != nullptr, created);
    if (command) {
      QCOMPARE(command->id(), QStringLiteral("AiX"));
      QCOMPARE(command->text(), QStringLiteral("X"));
      QVERIFY(!window.commands()->findCommand("AiX")); // parsing does not enter it
    }
  }

  // Parsing a list command creates only the list itself and keeps its layout for later. The
  // sub-commands and controls come when the ribbon loader runs, and a second run must not make
  // them again.
  void listCommandLoadsSubCommandsOnce()
  {
    KxMainWindow window;
    QDomDocument doc;
    KCommandParserContext context(window.commands());
    // The children cover three cases: "AiA" is a new id, "AiFieldGraph" already has a proxy in the
    // window, and "AiBad" names a class that isn't registered. The controls are held apart from
    // the commands.
    auto* tab = qobject_cast<TestTab*>(KCommands::parseCommand(
        parseElement(doc, "<listcommand id='CT_T' class='TestTab'>"
                          "<command id='AiA' class='TestCommand'/>"
                          "<command id='AiFieldGraph' class='TestCommand'/>"
                          "<command id='AiBad' class='Nope'/>"
                          "<controls><group/></controls></listcommand>"),
        context));
    QVERIFY(tab);
    QVERIFY(!tab->isSubCommandsLoaded());
    QCOMPARE(tab->pendingLayout().attribute("id"), QStringLiteral("CT_T"));
    QVERIFY(!tab->pendingControls().isEmpty());
    // The loader is handed only the window, so the tab is entered in its command table first.
    window.commands()->addCommand("CT_T", tab);
    doc.clear(); // the tab keeps its own copy of the layout

    window.getRibbonExLoader()->loadConfig(&window, false);
    QVERIFY(tab->isSubCommandsLoaded());
    auto* proxy = qobject_cast<KProxyCommand*>(window.commands()->findCommand("AiFieldGraph"));
    QVERIFY(qobject_cast<TestCommand*>(proxy->targetCommand()));
    // Where a proxy has the id, the new command becomes its target and the proxy itself goes in
    // the list. "AiBad" is skipped without stopping the rest, so three command elements give two
    // sub-commands.
    QCOMPARE(tab->subCommands(), (QList<KCommand*>{window.commands()->findCommand("AiA"), proxy}));
    QCOMPARE(window.createdControlsCount(), 1);

    // Nothing is pending any more: the list stays at two entries and the controls count at one.
    window.getRibbonExLoader()->loadConfig(&window, false);
    QCOMPARE(tab->subCommands().size(), 2);
    QCOMPARE(window.createdControlsCount(), 1);
    QVERIFY(!tab->takePendingLoader());
  }

  void loaderPlacesPluginCommands()
  {
    QTemporaryDir dir;
    // One element for each way the loader can go: an id held by a proxy, an id held by an ordinary
    // command, a free id, and a list command.
    const QString layout = writeFile(dir, "rbtab.vuix",
                                     "<r><qs>"
                                     "<command id='AiSmartChart' class='TestCommand'/>"
                                     "<command id='tabwidget' class='TestCommand'/>"
                                     "<command id='AiNew' class='TestCommand'/>"
                                     "<listcommand id='CT_T' class='TestTab'/>"
                                     "</qs></r>");
    KPluginManager* plugins = KPluginManager::getInstance();
    plugins->addPlugin("testplugin", {{"ribbonLayout", layout}});
    KxMainWindow window;
    // Remembered from before the load, to show that the same object still holds the id afterwards.
    KCommand* tabs = window.commands()->findCommand("tabwidget");
    KxCustomRibbonExLoader* loader = window.getRibbonExLoader();
    loader->loadConfig(&window, true);
    // Taken out before the checks, because a failed check returns from the test at once and would
    // leave the plug-in in the shared manager.
    plugins->removePlugin("testplugin");

    auto* proxy = qobject_cast<KProxyCommand*>(window.commands()->findCommand("AiSmartChart"));
    // The plug-in's command sits behind the proxy, so whoever looks up the id still finds the
    // proxy.
    QVERIFY(qobject_cast<TestCommand*>(proxy->targetCommand()));
    QCOMPARE(window.commands()->findCommand("tabwidget"), tabs);
    QVERIFY(qobject_cast<TestCommand*>(window.commands()->findCommand("AiNew")));
    QVERIFY(!window.commands()->findCommand("CT_T")); // the plug-in inserts its tab itself
    QCOMPARE(loader->loadCount(), 1);
    loader->unLoadConfig(&window);
    QCOMPARE(loader->unloadCount(), 1);
    QVERIFY(!loader->isLoaded());
  }

  void laterWindowGetsPluginCommandsAtItsPluginTab()
  {
    QTemporaryDir dir;
    const QString layout =
        writeFile(dir, "rbtab.vuix", "<r><qs><command id='AiLater' class='TestCommand'/></qs></r>");
    KPluginManager* plugins = KPluginManager::getInstance();
    plugins->addPlugin("later", {{"ribbonLayout", layout}});
    // Loading is over before the window exists, so the window can't be waiting for the end of
    // loading. It picks up the commands when its plug-in tab is first chosen.
    plugins->finishLoad();
    KxMainWindow window;
    QVERIFY(!window.commands()->findCommand("AiLater"));
    KRbSubTabBar* bar = window.headerBar()->subTabBar();
    // Choosing some other tab must not start the load.
    bar->setCurrentIdx(2);
    QVERIFY(!window.commands()->findCommand("AiLater"));
    bar->setCurrentIdx(KxMainWindow::PluginSubTab);
    QVERIFY(qobject_cast<TestCommand*>(window.commands()->findCommand("AiLater")));
    // Leaving the plug-in tab and coming back leaves the load count at 1.
    bar->setCurrentIdx(0);
    bar->setCurrentIdx(KxMainWindow::PluginSubTab);
    QCOMPARE(window.getRibbonExLoader()->loadCount(), 1);
    plugins->removePlugin("later");
    // Returns the shared manager to its unfinished state.
    plugins->resetLoad();
  }

  void loaderKeepsACommandThatTargetsItsProxy()
  {
    QTemporaryDir dir;
    const QString layout = writeFile(dir, "rbtab.vuix",
                                     "<r><qs><command id='AiSmartChart' class='SelfTargetingCommand'/></qs></r>");
    KPluginManager* plugins = KPluginManager::getInstance();
    plugins->addPlugin("selftarget", {{"ribbonLayout", layout}});
    KxMainWindow window;
    // The command makes itself the target while it is being built, so it is already in place when
    // the loader deals with the proxy. It must survive that, not be destroyed as a target being
    // replaced.
    window.getRibbonExLoader()->loadConfig(&window, true);
    plugins->removePlugin("selftarget");
    auto* proxy = qobject_cast<KProxyCommand*>(window.commands()->findCommand("AiSmartChart"));
    // A QPointer becomes null when its object is destroyed, so the last check, made after pending
    // events have run, shows that the command still exists.
    QPointer<KCommand> target = proxy->targetCommand();
    QVERIFY(qobject_cast<SelfTargetingCommand*>(target.data()));
    QCOMPARE(target->id(), QStringLiteral("AiSmartChart"));
    QCoreApplication::processEvents();
    QVERIFY(target);
  }

  void proxyForwardsAndMirrors()
  {
    KxMainWindow window;
    auto* proxy = qobject_cast<KProxyCommand*>(window.commands()->findCommand("AiSmartChart"));
    proxy->trigger(); // no target: nothing happens
    auto* target = new TestCommand(&window, &window);
    proxy->setTargetCommand(target);
    proxy->update();
    // Exactly one: setting the target does not update it, the explicit call does.
    QCOMPARE(target->updates, 1);
    proxy->trigger();
    QCOMPARE(target->triggers, 1);
    target->setEnabled(false);
    target->setCheckedHint(true);
    // The proxy takes on the target's state with no further update call.
    QVERIFY(!proxy->isEnabled());
    QVERIFY(proxy->isChecked());
    // A disabled command ignores the trigger, so the count stays at 1.
    target->trigger();
    QCOMPARE(target->triggers, 1);
    delete target;
    // The proxy lets go of a target that is deleted elsewhere and keeps no dangling pointer.
    QVERIFY(!proxy->targetCommand());
  }

  void hostRefreshesAndClicks()
  {
    Host* host = Host::instance();
    KxMainWindow* window = host->newWindow();
    auto* command = new TestCommand(window, window);
    window->commands()->addCommand("AiX", command);
    auto* tabs = qobject_cast<KListCommand*>(window->commands()->findCommand("tabwidget"));
    tabs->addSubCommand(command);
    // The host counts updates by id and is shared between tests, so only the difference means
    // something.
    const int before = host->updateCount("AiX");
    host->refreshRibbon(window);
    // A refresh goes through both places without merging them, so one command is updated twice.
    QCOMPARE(command->updates, 2); // entered and placed in a list
    QCOMPARE(host->updateCount("AiX"), before + 2);
    QVERIFY(host->click(window, "AiX"));
    QCOMPARE(command->triggers, 1);
    command->setEnabled(false);
    // A click reports false both for a disabled command and for an unknown id, and neither adds a
    // trigger.
    QVERIFY(!host->click(window, "AiX"));
    QVERIFY(!host->click(window, "AiNone"));
    QCOMPARE(command->triggers, 1);
    QVERIFY(!command->isRelativeActiveDocCoop());
    // The command asks its window each time, so the answer changes without an update.
    window->setActiveDocIsCoop(true);
    QVERIFY(command->isRelativeActiveDocCoop());
    host->closeWindow(window);
  }

  void triggerCommandClonesThroughFactory()
  {
    KxMainWindow first;
    KxMainWindow second;
    // Neither the original nor its copy has a parent. Locals are destroyed in reverse order, so
    // the copy goes first, then the original, then the windows that are their hosts.
    TestCommand original(&first, nullptr);
    original.setId("AiX");
    original.setText("X");
    original.setEnabled(false);
    std::unique_ptr<KCommand> copy(original.clone(&second, nullptr));
    QVERIFY(qobject_cast<TestCommand*>(copy.get()));
    QCOMPARE(copy->host(), &second);
    QCOMPARE(copy->id(), QStringLiteral("AiX"));
    QCOMPARE(copy->text(), QStringLiteral("X"));
    QVERIFY(!copy->isEnabled());
  }

  void contextCategoryShownOnlyWhileForced()
  {
    KxMainWindow window;
    KxContextCategory tab(&window, nullptr);
    tab.update();
    QVERIFY(!tab.isTabVisible());
    // Forcing only records the wish; the tab appears or disappears at the next update. Both
    // directions need that second step.
    tab.setForceVisible(true);
    QVERIFY(!tab.isTabVisible());
    tab.update();
    QVERIFY(tab.isTabVisible());
    tab.setForceVisible(false);
    tab.update();
    QVERIFY(!tab.isTabVisible());
  }

  void domDocumentFromFile_data()
  {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("ok");
    QTest::newRow("xml") << "<a><b/></a>" << true;
    QTest::newRow("malformed") << "<a><b></a>" << false;
    // A null string, unlike an empty one, marks the row for which no file is written.
    QTest::newRow("missing file") << QString() << false;
  }
  void domDocumentFromFile()
  {
    QFETCH(QString, content);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    const QString path = content.isNull() ? dir.path() + "/missing.xml" : writeFile(dir, "f.xml", content);
    KDomDocument doc;
    // The string is a file path here, whereas QDomDocument would parse it as XML text. A failed
    // load leaves no root element.
    QCOMPARE(doc.setContent(path), ok);
    QCOMPARE(doc.documentElement().isNull(), !ok);
  }

  void pluginManagerFinishesLoading()
  {
    KPluginManager* plugins = KPluginManager::getInstance();
    // Earlier tests may have finished the load on this shared manager.
    plugins->resetLoad();
    QSignalSpy finished(plugins, &KPluginManager::loadFinished);
    QVERIFY(!plugins->isLoadFinished());
    Host::instance()->finishPluginLoad();
    QVERIFY(plugins->isLoadFinished());
    QCOMPARE(finished.size(), 1);
    plugins->addPlugin("p", {{"version", "2.0.0.1"}});
    QCOMPARE(plugins->getPlugin("p")->getProp("version").toString(), QStringLiteral("2.0.0.1"));
    QVERIFY(!plugins->getPlugin("p")->getProp("absent").isValid());
    QVERIFY(!plugins->getPlugin("absent"));
    plugins->removePlugin("p");
  }

  void applicationSignals()
  {
    KxApplication* app = KxApplication::instance();
    QVERIFY(app->coreApplication());
    QSignalSpy inited(app, &KxApplication::coreInited);
    QSignalSpy quitting(app, &QCoreApplication::aboutToQuit);
    // Cleared first so that the next call is a real change. The repeated call changes nothing,
    // which is why one signal is expected from two calls.
    app->setCoreInited(false);
    Host::instance()->setCoreInited();
    Host::instance()->setCoreInited();
    QCOMPARE(inited.size(), 1);
    QVERIFY(app->isCoreInited());
    Host::instance()->quit();
    Host::instance()->quit();
    // Unlike the start signal, this one is sent for each call to quit.
    QCOMPARE(quitting.size(), 2);
  }

private:
  std::unique_ptr<KCommandFactoryItemBase> m_commandItem;
  std::unique_ptr<KCommandFactoryItemBase> m_tabItem;
  std::unique_ptr<KCommandFactoryItemBase> m_selfTargetingItem;
};

QS_HOST_TEST_MAIN(TestQorCommands)
#include "tst_qorcommands.moc"
