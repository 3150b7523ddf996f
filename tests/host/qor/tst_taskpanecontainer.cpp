// The task-pane area of a main window: its built-in item, activation and visibility kept
// apart with real show and hide events, the next item with its entry on, the stack that
// shows one pane at the pane's widths, the tab bar's entry switches, the driver switches.

#include <hostshell/HostTestMain.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneCommand.h>
#include <qor/KxTaskPaneContainer.h>

#include <memory>

namespace {

// Counts the show and hide events a widget receives.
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
    // False lets the event go on to the widget, so counting changes nothing.
    return false;
  }
};

} // namespace

// Three of the tests share the main window of Host::instance(), so what one leaves behind is there
// for the next. nextProperItem and stackShowsOnePaneAtItsWidths open a window of their own and
// close it at the end.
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
    QVERIFY(qobject_cast<KxTaskPaneCommand*>(item->taskpaneCommand()));
    QCOMPARE(item->taskpaneCommand()->host(), window);
    // The lookup has to work both ways: from the id to the item, and from the item's command back
    // to the same item.
    QCOMPARE(container->getApiAdapter(item->taskpaneCommand()), item);
    QVERIFY(!container->getItem(1));
    QVERIFY(container->taskTabbar());
    QVERIFY(container->stackWidget());
    QVERIFY(!container->stackWidget()->shownWidget());
  }

  void activationAndVisibilityApart()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    KxTaskPaneContainer* container = window->taskpaneContainer();
    EventCounter counter;
    container->installEventFilter(&counter);
    KxTaskPaneCommand pane(window, nullptr);
    QCOMPARE(container->GetVisible(), 0);

    // Activating a command the container does not know must do nothing, so this is tried before
    // addCommand.
    QVERIFY(!container->getApiAdapter(&pane));
    container->activateItem(&pane);
    QVERIFY(!container->isActivated(&pane)); // not an item yet
    // Both arguments are calls, so the command is added twice; the repeat has to return what the
    // first add returned.
    QCOMPARE(container->addCommand(&pane), container->addCommand(&pane));
    QVERIFY(container->getApiAdapter(&pane));
    container->activateItem(&pane);
    QVERIFY(container->isActivated(&pane));
    QCOMPARE(container->GetVisible(), 0);

    // The window must be shown first: Qt sends a child its Show event when it really appears, and
    // inside a hidden window SetVisible would leave the counter at 0.
    window->show();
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
    // The log is compared whole, so a switch made by addCommand or activateItem above would show
    // up here as an extra entry.
    QCOMPARE(container->taskTabbar()->switchLog(), (QStringList{"on", "off"}));
    container->removeEventFilter(&counter);
  }

  void nextProperItem_data()
  {
    QTest::addColumn<QList<bool>>("entries"); // entry switch of items a, b, c
    QTest::addColumn<int>("activated");       // which of them was activated last
    QTest::addColumn<int>("expected");        // index of the next one; -1 none
    QTest::newRow("next after the activated") << QList<bool>{true, true, true} << 0 << 1;
    // From a at index 0 the search passes b, whose entry is off, and stops at c, index 2.
    QTest::newRow("skips entries off") << QList<bool>{true, false, true} << 0 << 2;
    QTest::newRow("wraps around") << QList<bool>{true, true, false} << 1 << 0;
    // The search may come full circle and return the pane it started from.
    QTest::newRow("only itself on") << QList<bool>{false, true, false} << 1 << 1;
    QTest::newRow("none on") << QList<bool>{false, false, false} << 2 << -1;
  }

  void nextProperItem()
  {
    QFETCH(QList<bool>, entries);
    QFETCH(int, activated);
    QFETCH(int, expected);
    Host* host = Host::instance();
    // A new window for each row keeps the panes and switches of other rows out of the search.
    KxMainWindow* window = host->newWindow();
    KxTaskPaneContainer* container = window->taskpaneContainer();
    // The container and the tab bar are given raw pointers; unique_ptr keeps each pane at its
    // address while the vector grows.
    std::vector<std::unique_ptr<KxTaskPaneCommand>> panes;
    for (bool on : entries) {
      panes.push_back(std::make_unique<KxTaskPaneCommand>(window, nullptr));
      container->addCommand(panes.back().get());
      container->taskTabbar()->setEntrySwitch(panes.back().get(), on);
    }
    container->activateItem(panes[activated].get());
    // No pane is active when the search starts, so the container has to remember which one was
    // activated last.
    container->deactivateItem(panes[activated].get());
    QVERIFY(!container->activatedCommand());
    container->activateNextProperItem();
    QCOMPARE(container->activatedCommand(), expected < 0 ? nullptr : panes[expected].get());
    host->closeWindow(window);
  }

  void stackShowsOnePaneAtItsWidths()
  {
    Host* host = Host::instance();
    KxMainWindow* window = host->newWindow();
    window->resize(1200, 700);
    KxTaskPaneContainer* container = window->taskpaneContainer();
    KxTaskPaneStackWidget* stack = container->stackWidget();
    auto* first = new QWidget(stack);
    auto* second = new QWidget(stack);
    stack->addWidget(first);
    stack->addWidget(second);
    EventCounter firstEvents;
    EventCounter secondEvents;
    first->installEventFilter(&firstEvents);
    second->installEventFilter(&secondEvents);
    // A page inside a hidden area would get no Show event, so the area is made visible before any
    // page.
    container->SetVisible(2);

    first->setFixedWidth(240);
    stack->showWidget(first);
    host->processEvents();
    QCOMPARE(stack->shownWidget(), first);
    QCOMPARE(firstEvents.shows, 1);
    QCOMPARE(first->width(), 240);
    QCOMPARE(stack->width(), 240);

    // Show and hide events are sent during the call itself, so they are counted before the event
    // loop runs again.
    stack->showWidget(second);
    QCOMPARE(firstEvents.hides, 1);
    QCOMPARE(secondEvents.shows, 1);
    second->setMinimumWidth(260);
    second->setMaximumWidth(400);
    host->processEvents();
    // The page allows 260 to 400, so the stack may take any width in between; the page then has to
    // fill whatever it takes.
    QVERIFY2(stack->width() >= 260 && stack->width() <= 400, qPrintable(QString::number(stack->width())));
    QCOMPARE(second->width(), stack->width());

    // A page changing its limits while shown is followed.
    second->setFixedWidth(300);
    host->processEvents();
    QCOMPARE(stack->width(), 300);

    stack->showWidget(nullptr);
    QVERIFY(!stack->shownWidget());
    QCOMPARE(secondEvents.hides, 1);
    QVERIFY(!second->isVisible());
    QCOMPARE(container->GetVisible(), 2); // the area stays shown without a pane
    first->removeEventFilter(&firstEvents);
    second->removeEventFilter(&secondEvents);
    host->closeWindow(window);
  }

  void driverSwitchesPartsOff()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    // Absent makes the getter return null. Each switch is set back afterwards because this window
    // is shared.
    window->setTaskpaneContainerAbsent(true);
    QVERIFY(!window->taskpaneContainer());
    window->setTaskpaneContainerAbsent(false);
    KxTaskPaneContainer* container = window->taskpaneContainer();
    QVERIFY(container);
    container->setTaskTabbarAbsent(true);
    container->setStackWidgetAbsent(true);
    QVERIFY(!container->taskTabbar());
    QVERIFY(!container->stackWidget());
    container->setTaskTabbarAbsent(false);
    container->setStackWidgetAbsent(false);
    QVERIFY(container->taskTabbar());
    QVERIFY(container->stackWidget());
  }
};

// The Q_OBJECT class is declared in this .cpp, so the moc output is included below; without it the
// meta-object would be undefined at link time.
QS_HOST_TEST_MAIN(TestTaskPaneContainer)
#include "tst_taskpanecontainer.moc"
