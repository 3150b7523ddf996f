// The task-pane area of a main window: its built-in item, activation and visibility kept
// apart with real show and hide events, the tab bar's entry switches, the driver switch.

#include <hostshell/HostTestMain.h>
#include <qor/KCommand.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>

#include <QShowEvent>

namespace {

// Counts the show and hide events the container receives.
class EventCounter : public QObject
{
public:
  int shows = 0;
  int hides = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Show)
      ++shows;
    else if (event->type() == QEvent::Hide)
      ++hides;
    return false;
  }
};

} // namespace

class TestTaskPaneContainer : public QObject
{
  Q_OBJECT

private slots:
  void builtInItemHasACommand()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    KxTaskPaneContainer* container = window->taskpaneContainer();
    QVERIFY(container);
    QCOMPARE(container->parentWidget(), window);
    KxTaskPaneApiAdapter* item = container->getItem(KxTaskPaneContainer::BuiltInItemId);
    QVERIFY(item);
    QVERIFY(item->taskpaneCommand());
    QCOMPARE(item->taskpaneCommand()->host(), window);
    QVERIFY(!container->getItem(1));
    QVERIFY(container->taskTabbar());
  }

  void activationAndVisibilityApart()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    KxTaskPaneContainer* container = window->taskpaneContainer();
    EventCounter counter;
    container->installEventFilter(&counter);
    KTriggerCommand pane(window, nullptr);
    QCOMPARE(container->GetVisible(), 0);

    container->activateItem(&pane);
    QVERIFY(!container->isActivated(&pane)); // not an item yet
    QCOMPARE(container->addCommand(&pane), container->addCommand(&pane));
    container->activateItem(&pane);
    QVERIFY(container->isActivated(&pane));
    QCOMPARE(container->GetVisible(), 0);

    container->SetVisible(2);
    QCOMPARE(container->GetVisible(), 2);
    QCOMPARE(counter.shows, 1);
    container->deactivateItem(&pane);
    QVERIFY(!container->isActivated(&pane));
    QCOMPARE(container->GetVisible(), 2);
    container->SetVisible(0);
    QCOMPARE(container->GetVisible(), 0);
    QCOMPARE(counter.hides, 1);

    container->taskTabbar()->setEntrySwitch(&pane, true);
    container->taskTabbar()->setEntrySwitch(&pane, false);
    QVERIFY(!container->taskTabbar()->entrySwitch(&pane));
    QCOMPARE(container->taskTabbar()->switchLog(), (QStringList{"on", "off"}));
    container->removeEventFilter(&counter);
  }

  void driverSwitchesTheAreaOff()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    window->setTaskpaneContainerAbsent(true);
    QVERIFY(!window->taskpaneContainer());
    window->setTaskpaneContainerAbsent(false);
    QVERIFY(window->taskpaneContainer());
  }
};

QS_HOST_TEST_MAIN(TestTaskPaneContainer)
#include "tst_taskpanecontainer.moc"
