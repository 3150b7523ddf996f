// The contextual tab: hidden until forced visible, sub-commands loaded once from the
// layout with the module's "vuix" folder, clones start hidden.

#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartAnalysisContext.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KxMainWindow.h>

// The tab is built three ways here, directly, by the layout parser and by clone, because each way
// leaves different starting state.
class TestSmartAnalysisContext : public QObject
{
  Q_OBJECT

private slots:
  void hiddenUntilForcedAndUpdated()
  {
    KxMainWindow window;
    KxQsSmartAnalysisContext tab(&window, nullptr);
    QCOMPARE(tab.contextName(), QStringLiteral("CT_SmartAnalysis"));
    // Two updates in a row show that repeating update() does not reveal a tab nobody forced.
    tab.update();
    tab.update();
    QVERIFY(!tab.isTabVisible());
    tab.setForceVisible(true);
    QCOMPARE(tab.property("forcevisible").toBool(), true);
    // setForceVisible() only records the wish, so the tab stays hidden until the next update()
    // applies it.
    QVERIFY(!tab.isTabVisible());
    tab.update();
    QVERIFY(tab.isTabVisible());
    tab.setForceVisible(false);
    QCOMPARE(tab.property("forcevisible").toBool(), false);
    tab.update();
    QVERIFY(!tab.isTabVisible());
  }

  void subCommandsLoadOnce()
  {
    // The parser finds the class by its name in the layout, so this item has to exist before
    // parseCommand() runs.
    KCommandFactoryItem<KxQsSmartAnalysisContext, KxMainWindow> item("KxQsSmartAnalysisContext");
    KxMainWindow window;
    QDomDocument doc;
    doc.setContent(QStringLiteral("<listcommand id='CT_SmartAnalysis' class='KxQsSmartAnalysisContext'>"
                                  "<command id='AiFieldGraph' class='KNoSuchCommand'/>"
                                  "<controls/></listcommand>"));
    KCommandParserContext context(window.commands());
    auto* tab = qobject_cast<KxQsSmartAnalysisContext*>(KCommands::parseCommand(doc.documentElement(), context));
    QVERIFY(tab);
    tab->loadSubCommands(false);
    QVERIFY(tab->isSubCommandsLoaded());
    QCOMPARE(tab->loadedFolder(), moduleDir() + "/vuix");
    QCOMPARE(window.createdControlsCount(), 1);
    tab->loadSubCommands(false);
    // The slot is looked up by name at run time, so a rename has to be carried over to this
    // string. Like the repeated load above, it must leave the created controls at one.
    QMetaObject::invokeMethod(tab, "onPluginManagerLoaded");
    QCOMPARE(window.createdControlsCount(), 1);
  }

  void cloneStartsHidden()
  {
    KxMainWindow first;
    KxMainWindow second;
    KxQsSmartAnalysisContext tab(&first, nullptr);
    tab.setId("CT_SmartAnalysis");
    tab.setForceVisible(true);
    // The clone has no parent, so the smart pointer is its only owner, and it is destroyed before
    // the window declared above it.
    std::unique_ptr<KCommand> copy(tab.clone(&second, nullptr));
    auto* clonedTab = qobject_cast<KxQsSmartAnalysisContext*>(copy.get());
    QVERIFY(clonedTab);
    QCOMPARE(clonedTab->host(), &second);
    QCOMPARE(clonedTab->id(), QStringLiteral("CT_SmartAnalysis"));
    QVERIFY(!clonedTab->isForceVisible());
  }
};

QS_HOST_TEST_MAIN(TestSmartAnalysisContext)
#include "tst_smartanalysiscontext.moc"
