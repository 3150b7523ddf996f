// The interpretation task pane and its command in the stand-in's task-pane container: the
// widths, the waiting pane and the page swapped in one stack, the timing events measured
// on the host clock, the pane shown and hidden through the container, field edits asking
// for the understanding again, and what a user sees.

#include "FakeAnalysis.h"
#include "PaneScreens.h"

#include "pages/KQSNetworkErrorPaneWidget.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPane.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "pages/SmartchartPageUrls.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostClock.h>
#include <qor/KListCommand.h>
#include <qor/KxApplication.h>
#include <qor/KxTaskPaneContainer.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>

#include <memory>

namespace {

// Not zero on purpose: a hidden pane reports a shownAt of 0, so a shown one must start from some
// other time to be told apart.
const qint64 kSomeDay = 1798761600000; // 2027-01-01 00:00 UTC

// An analysis whose modified flag starts set and stays readable after the call. A test hands it to
// the command and sees from the flag whether the command went as far as clearing it.
class PivotAnalysis : public FakeSmartAnalysis
{
public:
  bool pivotModified = true;
  bool isPivotModified() override { return pivotModified; }
  HRESULT clearPivotModified() override
  {
    pivotModified = false;
    return S_OK;
  }
};

// The log belongs to the host and outlives a window, so the counts the tests take hold only
// because init() empties it before each test.
QList<KDcInfoC::Event> eventsNamed(const QString& name)
{
  return Host::instance()->usageEvents()->events(name);
}

// Null if the window's command of that name is not a list command; makeCommand() uses the result
// unchecked.
KListCommand* taskpaneList(KxMainWindow* window)
{
  return qobject_cast<KListCommand*>(window->commands()->command(QStringLiteral("ClassicalTaskpane")));
}

// The pane command as the controller makes it: under the window's "ClassicalTaskpane".
KxSmartInerpretationPaneCommand* makeCommand(KxMainWindow* window)
{
  KListCommand* list = taskpaneList(window);
  // The list is passed to the constructor and then also takes the command as a sub-command; both
  // steps are needed to match the controller's set-up.
  auto* command = new KxSmartInerpretationPaneCommand(window, list);
  list->addSubCommand(command);
  return command;
}

// Waits for exactly that many finished loads since the pane was made, not at least that many. A
// count already past the number never matches, so the wait runs out and gives false.
bool waitForLoad(KxSmartInerpretationPane* pane, int loads)
{
  return QTest::qWaitFor([&] { return pane->webWidget()->finishedLoadCount() == loads; });
}

// The page tells its bridge that it loaded.
void pageLoaded(KxSmartInerpretationPane* pane)
{
  pane->webWidget()->page()->call(QStringLiteral("loadWebWidgetSucceed"));
}

} // namespace

// Each test makes its own command, and with it a pane, in the fresh window that init() opens. What
// is shared between tests is host-wide state: the clock, the usage log and the held-load switch,
// which init() and cleanup() put back.
class TestInterpretationPane : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;

private slots:
  void initTestCase()
  {
    // Icons and page host are set once, ahead of every test, because a command starts loading its
    // page as soon as it is made.
    registerModuleIcons();
    KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("tavio"));
    settings.setValue(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
  }

  void init()
  {
    m_window = Host::instance()->newWindow();
    m_window->resize(1100, 700);
    Host::instance()->usageEvents()->clear();
  }

  void cleanup()
  {
    // Qt Test runs cleanup() after a failed test too, so a clock that timingEvents() froze does
    // not stay frozen for the tests that follow.
    KHostClock::followRealTime();
    zazirod::KxCommonWebWidget::setLoadFinishHeld(false);
    Host::instance()->closeWindow(m_window);
    m_window = nullptr;
  }

  // The first width fits three tenths of the screen, fraction dropped: 1001 gives 300.3, so 300.
  // On 1920 that is 576, held to 500 at factor 1 but let through at 1.5. The limits grow with the
  // factor (260 to 390, 456 to 684), and 800 halves to a maximum of 400. The first width is not
  // forced into the range: 500 lies above 456, and 240 below 260.
  void widths_data()
  {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("1920, capped at 500") << 1920 << 1.0 << 500 << 345 << 456;
    QTest::newRow("1280") << 1280 << 1.0 << 384 << 260 << 456;
    QTest::newRow("800, offscreen") << 800 << 1.0 << 240 << 260 << 400;
    QTest::newRow("1920 at 150 %") << 1920 << 1.5 << 576 << 390 << 684;
    QTest::newRow("truncated") << 1001 << 1.0 << 300 << 260 << 456;
  }
  void widths()
  {
    QFETCH(int, screenWidth);
    QFETCH(qreal, dpi);
    QFETCH(int, first);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    const InterpretationPaneWidths widths = interpretationPaneWidths(screenWidth, dpi);
    QCOMPARE(widths.first, first);
    QCOMPARE(widths.minimum, minimum);
    QCOMPARE(widths.maximum, maximum);
  }

  void commandPutsItsPaneIntoTheContainer()
  {
    // A precondition, not a result: the widths below are those of the "800, offscreen" row in
    // widths_data(), so on another screen they would fail for no fault of the pane.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().width(), 800);
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    QVERIFY(container->getApiAdapter(command));
    KxSmartInerpretationPane* pane = command->pane();
    QVERIFY(pane);
    // Making the command already puts the pane into the container's stack, but nothing is shown
    // until setPaneVisible(true).
    QCOMPARE(container->stackWidget()->indexOf(pane) >= 0, true);
    QVERIFY(!container->stackWidget()->shownWidget());
    QVERIFY(command->interpretationJsApi());
    QCOMPARE(command->property("qtspyName").toString(), QStringLiteral("smart_interpretation_pane"));
    command->update();
    QVERIFY(command->isEnabled());

    // The first width is fixed; a host that docks the pane again gives it its range.
    QCOMPARE(pane->minimumWidth(), 240);
    QCOMPARE(pane->maximumWidth(), 240);
    QCOMPARE(pane->webWidget()->width(), 240);
    // Gives back the pane made with the command, not a second one, and in passing replaces the
    // fixed 240 with the range 260 to 400.
    QCOMPARE(command->createExtendedWidget(container->stackWidget()), pane);
    QCOMPARE(pane->minimumWidth(), 260);
    QCOMPARE(pane->maximumWidth(), 400);

    // The page loads at once, under the pane's profile name, with its bridge.
    QCOMPARE(pane->webWidget()->url(), tavio::smartchartPageUrl(InterpretationPage));
    QCOMPARE(pane->webWidget()->name(), QStringLiteral("tavio"));
    // One view at a time is in the stack. The web view exists and loads outside it until the page
    // reports that it has loaded.
    QCOMPARE(pane->stack()->count(), 1);
    QCOMPARE(pane->stack()->currentWidget(), pane->waitingPane());
    // With no margins or spacing a view gets the pane's whole width, which is why the web view
    // above is 240 wide as well.
    QCOMPARE(pane->layout()->contentsMargins(), QMargins());
    QCOMPARE(pane->layout()->spacing(), 0);

    // A clone belongs to the window it is given and must come with a pane of its own there.
    auto* clone = qobject_cast<KxSmartInerpretationPaneCommand*>(command->clone(Host::instance()->newWindow(), nullptr));
    QVERIFY(clone);
    QCOMPARE(clone->text(), command->text());
    QVERIFY(clone->pane());
    // The second window is reachable only through the clone, so it is fetched before the clone is
    // deleted and closed after it.
    KxMainWindow* other = qobject_cast<KxMainWindow*>(clone->host());
    delete clone;
    Host::instance()->closeWindow(other);
  }

  // Each row takes away one part that the command needs to show its pane. The calls must then do
  // nothing at all, rather than half of the work.
  void withoutContainerPartsNothingHappens_data()
  {
    QTest::addColumn<QString>("absent");
    QTest::newRow("no container") << "container";
    QTest::newRow("no tab bar") << "tabbar";
    QTest::newRow("no stack widget") << "stack";
  }
  void withoutContainerPartsNothingHappens()
  {
    QFETCH(QString, absent);
    // Fetched while the window still hands it out; the first row makes it absent on the next line,
    // and the test needs the pointer to the end.
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    if (absent == "container")
      m_window->setTaskpaneContainerAbsent(true);
    container->setStackWidgetAbsent(absent == "stack");
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    // The tab bar is taken away only after this check, so in that row the command was made with
    // everything present and has a pane. The other two parts are gone before the command is made,
    // and then there is no pane.
    QCOMPARE(bool(command->pane()), absent == "tabbar");
    container->setTaskTabbarAbsent(absent == "tabbar");

    command->setPaneVisible(true);
    command->showLoading();
    command->showPage();
    command->refreshInterpretationPage();
    command->syncUnderstandData();
    command->setPaneVisible(false);
    // The tab bar is null in its own row, so its log can be read here only in the others.
    QVERIFY(container->taskTabbar() == nullptr || container->taskTabbar()->switchLog().isEmpty());
    QVERIFY(!container->activatedCommand());
    // The parts come back so that they can be looked at: an empty switch log and no shown widget
    // prove that the calls left no trace on them while they were absent.
    m_window->setTaskpaneContainerAbsent(false);
    container->setTaskTabbarAbsent(false);
    container->setStackWidgetAbsent(false);
    QVERIFY(container->taskTabbar()->switchLog().isEmpty());
    QVERIFY(!container->stackWidget()->shownWidget());
  }

  // Showing turns on the command's entry in the tab bar, activates the command and shows its pane;
  // hiding undoes all three. A second command with its entry on is there so that the container has
  // something to fall back to.
  void setPaneVisibleThroughTheContainer()
  {
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    KxTaskPaneCommand other(m_window, nullptr);
    container->addCommand(&other);
    container->taskTabbar()->setEntrySwitch(&other, true);
    container->SetVisible(2);

    command->setPaneVisible(true);
    QVERIFY(container->taskTabbar()->entrySwitch(command));
    QVERIFY(container->isActivated(command));
    QCOMPARE(container->stackWidget()->shownWidget(), command->pane());
    QVERIFY(command->pane()->isVisible());

    command->setPaneVisible(false);
    QVERIFY(!container->taskTabbar()->entrySwitch(command));
    QVERIFY(!container->isActivated(command));
    QVERIFY(!container->stackWidget()->shownWidget());
    QVERIFY(!command->pane()->isVisible());
    QVERIFY(container->isActivated(&other)); // the next item with its entry on
    // The first "on" is the test's own for the other command, then come the command's "on" and
    // "off". Falling back to the other command switches no entry.
    QCOMPARE(container->taskTabbar()->switchLog(), (QStringList{"on", "on", "off"}));
    QCOMPARE(container->GetVisible(), 2);     // the area's visibility stays the host's
  }

  // The clock moves 2.5 s and then 4 s. The loading time runs from show to page load, hence 2.5.
  // The remaining time runs from show to hide, hence 6.5 wherever the load falls. A page loaded
  // before the show has no loading time to report, and a pane never shown reports nothing when
  // hidden.
  void timingEvents_data()
  {
    QTest::addColumn<bool>("loadBeforeShow");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QString>("loadingTime"); // "" no page-show event
    QTest::addColumn<QString>("remainingTime"); // "" no close event
    QTest::newRow("load before show") << true << true << "" << "6.5";
    QTest::newRow("hide without show") << true << false << "" << "";
    QTest::newRow("full cycle") << false << true << "2.5" << "6.5";
  }
  void timingEvents()
  {
    QFETCH(bool, loadBeforeShow);
    QFETCH(bool, show);
    QFETCH(QString, loadingTime);
    QFETCH(QString, remainingTime);
    // Frozen before the command is made, so the times depend on the two advances alone and not on
    // how fast the test runs.
    KHostClock::setTime(kSomeDay);
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    KxSmartInerpretationPane* pane = command->pane();
    // Waits for the web view's own load in real time, which the frozen host clock does not count.
    // The page's report to the bridge is a separate step, made by pageLoaded() below.
    QVERIFY(waitForLoad(pane, 1));
    container->SetVisible(2);
    if (loadBeforeShow)
      pageLoaded(pane);
    if (show) {
      command->setPaneVisible(true);
      QCOMPARE(pane->shownAt(), kSomeDay);
    }
    KHostClock::advance(2500);
    if (!loadBeforeShow)
      pageLoaded(pane);
    KHostClock::advance(4000);
    // Also called in the row that never showed the pane, where it must send no close event.
    command->setPaneVisible(false);
    // Hiding resets the start time, so a later hide cannot count from an old show.
    QCOMPARE(pane->shownAt(), 0);

    const QList<KDcInfoC::Event> shows = eventsNamed(QStringLiteral("xo_qs_analyse_pageshow"));
    QCOMPARE(shows.size(), loadingTime.isEmpty() ? 0 : 1);
    if (!shows.isEmpty()) {
      QCOMPARE(shows.first().props.value(QStringLiteral("page1")), QStringLiteral("conclusion"));
      QCOMPARE(shows.first().props.value(QStringLiteral("loading_time3")), loadingTime);
    }
    const QList<KDcInfoC::Event> closes = eventsNamed(QStringLiteral("xo_qs_analyse_conclusion"));
    QCOMPARE(closes.size(), remainingTime.isEmpty() ? 0 : 1);
    if (!closes.isEmpty()) {
      QCOMPARE(closes.first().props.value(QStringLiteral("remaining_time")), remainingTime);
      QCOMPARE(closes.first().props.value(QStringLiteral("action")), QStringLiteral("close"));
    }
  }

  // Follows one pane through its states: the page after its first load, the waiting pane for a new
  // analysis, then the page again. The stack must hold a single view after each swap.
  void swapsAndReloads()
  {
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    KxSmartInerpretationPane* pane = command->pane();
    QVERIFY(waitForLoad(pane, 1));
    m_window->taskpaneContainer()->SetVisible(2);
    command->setPaneVisible(true);
    pageLoaded(pane);
    QCOMPARE(pane->stack()->count(), 1);
    QCOMPARE(pane->stack()->currentWidget(), pane->webWidget());
    QVERIFY(pane->webWidget()->isVisible());
    QVERIFY(!pane->waitingPane()->isVisible());
    // The page's report also stops the count; otherwise the waiting pane would go on to its
    // no-network look and log a failure behind a loaded page.
    QVERIFY(!pane->waitingPane()->isTicking());

    // A later analysis: the waiting pane, counting, and the page loaded again.
    command->showLoading();
    QCOMPARE(pane->stack()->count(), 1);
    QCOMPARE(pane->stack()->currentWidget(), pane->waitingPane());
    QVERIFY(pane->waitingPane()->isVisible());
    QVERIFY(!pane->webWidget()->isVisible());
    QVERIFY(pane->waitingPane()->isTicking());
    // showLoading() starts the reload itself, behind the waiting pane, and the profile name and
    // address stay the same.
    QCOMPARE(pane->webWidget()->loadCount(), 2);
    QCOMPARE(pane->webWidget()->name(), QStringLiteral("tavio"));
    QCOMPARE(pane->webWidget()->url(), tavio::smartchartPageUrl(InterpretationPage));

    // The user signed in: the page, loaded again.
    command->showPage();
    QCOMPARE(pane->stack()->count(), 1);
    QCOMPARE(pane->stack()->currentWidget(), pane->webWidget());
    QVERIFY(pane->webWidget()->isVisible());
    // showPage() loads once more and brings the page up at once, without waiting for the page to
    // report as the first load did.
    QCOMPARE(pane->webWidget()->loadCount(), 3);
    // Lets the loads started above finish before the records are cleared and counted.
    QVERIFY(waitForLoad(pane, 3));

    // Dropped so that the one refreshPage callback counted below can only come from the call in
    // between.
    pane->webWidget()->page()->clearRecords();
    command->refreshInterpretationPage();
    QCOMPARE(pane->webWidget()->page()->callbacks(QStringLiteral("refreshPage")).size(), 1);
  }

  void resizeReachesBothViews()
  {
    // The view outside the stack is sized by the pane alone.
    KxSmartInerpretationPane* pane = makeCommand(m_window)->pane();
    // Sent straight to the pane, whose real size stays as it was. The 310 x 420 can therefore
    // reach the views only through the pane's own handling of the event.
    QResizeEvent resize(QSize(310, 420), pane->size());
    QCoreApplication::sendEvent(pane, &resize);
    QCOMPARE(pane->webWidget()->size(), QSize(310, 420));
    QCOMPARE(pane->waitingPane()->size(), QSize(310, 420));
  }

  // Without a container the command has no bridge to the page, and a field edit must then leave
  // the analysis untouched.
  void fieldDataChangedAsksForTheUnderstanding_data()
  {
    QTest::addColumn<bool>("withBridge");
    QTest::newRow("with a bridge") << true;
    QTest::newRow("without a bridge") << false;
  }
  void fieldDataChangedAsksForTheUnderstanding()
  {
    QFETCH(bool, withBridge);
    InstalledManager installed;
    PivotAnalysis analysis;
    // The command is not given the analysis; it has to find it through the installed manager as
    // the current one.
    installed.manager.current = &analysis;
    m_window->setTaskpaneContainerAbsent(!withBridge);
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    QCOMPARE(bool(command->interpretationJsApi()), withBridge);
    // Made only in the row with a bridge, since a spy needs an object to listen to.
    std::unique_ptr<QSignalSpy> received;
    if (withBridge)
      received = std::make_unique<QSignalSpy>(command->interpretationJsApi(), &KxQsInterpretationJsApi::receiveData);

    command->onFieldDataChanged(1);
    // The flag is cleared only when there is a bridge to ask through. Without one it stays set, so
    // the edit is not marked as handled.
    QCOMPARE(analysis.pivotModified, !withBridge);
    // The window's sheet has no analysis: the request is answered inside the call.
    if (withBridge)
      QCOMPARE(received->size(), 1);
    m_window->setTaskpaneContainerAbsent(false);
  }

  void screenshots()
  {
    KxSmartInerpretationPaneCommand* command = makeCommand(m_window);
    KxSmartInerpretationPane* pane = command->pane();
    QVERIFY(waitForLoad(pane, 1));
    m_window->taskpaneContainer()->SetVisible(2);
    command->setPaneVisible(true);
    // Started by hand, so the picture shows the waiting pane while it counts.
    pane->waitingPane()->startLoading();
    // Layout and painting wait for the event loop; without this the picture could show the window
    // before the pane took its place.
    Host::instance()->processEvents();
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->width(), 240);
    const QImage waiting = saveScreenshot(m_window, QStringLiteral("interpretation-pane-waiting"));
    pageLoaded(pane);
    Host::instance()->processEvents();
    const QImage page = saveScreenshot(m_window, QStringLiteral("interpretation-pane-page"));
    QVERIFY(!waiting.isNull());
    // Checks only that the two views look different, so a swap that changed nothing on screen
    // would fail here.
    QVERIFY(waiting != page);
  }
};

// The moc file is included below because the Q_OBJECT class lives in this .cpp; without it the
// class would have no meta-object code to link.
QS_HOST_TEST_MAIN(TestInterpretationPane)
#include "tst_interpretationpane.moc"
