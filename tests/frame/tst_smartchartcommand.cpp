// The analysis controller of a main window, made as the host's factory makes it: the start
// from the ribbon (analysis, panes, tab, saved workbook option, queued recognition, sign-in),
// its enabled rule, the close with the saved option written back once, and the window
// helpers (field map shown time, clone).

#include "../recognition/ServiceFixture.h"

#include "analysis/model/AnalysisState.h"
#include "analysis/model/SmartAnalysisManagerUnload.h"
#include "frame/AnalysisSync.h"
#include "frame/AnalysisWindows.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxSmartChartCommand.h"
#include "pages/KQSNetworkErrorPaneWidget.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPane.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "frame/SavedBookOptions.h"
#include "pages/KQSNetworkErrorPaneWidget.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldListJsApi.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include "HostDocuments.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostClock.h>
#include <qor/KProxyCommand.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KxCommonJsApi.h>
#include <zazirod/KxWebPage.h>

#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {

// Stands in for an analysis command whose state a recognition start refreshes: each start
// of recognition on the field-list page asks it once.
class CountingCommand : public KTriggerCommand
{
public:
  using KTriggerCommand::KTriggerCommand;
  // Counts instead of refreshing anything. The total grows over the whole run, so start() uses
  // only the difference across one call.
  void update() override { ++updates; }
  int updates = 0;
};

} // namespace

// Drives one controller per case against a window, a workbook and a recognition service that live
// for the whole run. init() puts the shared objects into a known state and makes the controller;
// cleanup() takes down the panes, the controller, the analysis manager and the saved options, so
// that the next case has a true first start. Most cases go through start(), then compare what the
// controller, the manager and the workbook option show.
class TestSmartChartCommand : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  // Shared by all cases, so a case that changes its sheets has to undo that. The sheets at index 0
  // and 1 are analysed; the one at index 2 is used as the sheet without data.
  QsPtr<IQsWorkbook> m_book;
  // The window is its parent, yet cleanup() deletes it after every case. A case that deletes it
  // earlier must set this to null, or it would be deleted twice.
  KxSmartChartCommand* m_controller = nullptr;
  // Child of the window and registered there as "AiSourceSheet", the id under which a recognition
  // start finds it.
  CountingCommand* m_recognitionStarts = nullptr;
  std::unique_ptr<KCommandFactoryItemBase> m_controllerItem;
  std::unique_ptr<KCommandFactoryItemBase> m_tabItem;
  std::unique_ptr<ServiceFixture> m_service;

  // Counts from 0 and gives null past the last sheet, which the loops over all sheets use as their
  // end.
  QsPtr<IQsWorksheet> sheet(int index0) { return sheetAt(m_book.get(), index0); }

  // The window is passed as host and as parent. A class of another type gives null through the
  // cast, and init() stops the case on that.
  KxSmartChartCommand* makeController()
  {
    KCommand* command = KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), m_window, m_window);
    m_controller = qobject_cast<KxSmartChartCommand*>(command);
    return m_controller;
  }

  // Starts from the ribbon; answers how often recognition was started on the page by then
  // (the queued starts are delivered, nothing else runs).
  int start()
  {
    // The counter is never reset, so the result is the growth during this call: 4 before and 5
    // after gives 1.
    const int before = m_recognitionStarts->updates;
    m_controller->onTriggered();
    // There is no dock when the start stopped early. Limiting delivery to queued calls of this one
    // bridge keeps timers, network answers and other objects' events waiting, so the count cannot
    // include later work.
    if (KQsSmartchartFieldlistPane* dock = m_controller->dock())
      QCoreApplication::sendPostedEvents(dock->fieldListJsApi(), QEvent::MetaCall);
    return m_recognitionStarts->updates - before;
  }

  // The sheet's analysis once its recognition has ended, against the stand-in service.
  bool recognized(IQsWorksheet* sheet)
  {
    // Any state other than "not analysed" ends the wait, a failed request too, so callers still
    // have to check which state was reached. The analysis is looked up afresh on each poll, and a
    // missing one counts as not ended yet.
    return QTest::qWaitFor(
        [&] {
          ISmartAnalysis* analysis = analysisOf(sheet);
          return analysis && analysis->state() != AnalysisNotAnalysed;
        },
        60000);
  }

  ISmartAnalysis* analysisOf(IQsWorksheet* sheet)
  {
    // The manager is a global that is null before the first start of a case and again after
    // cleanup(); that is treated as having no analysis.
    return smartAnalysisManager ? smartAnalysisManager->findAnalysis(sheet) : nullptr;
  }

  // Looks the tab up by id in the window's commands, so it is null when the window has no such
  // command or one of another class.
  KxQsSmartAnalysisContext* tab()
  {
    return qobject_cast<KxQsSmartAnalysisContext*>(m_window->commands()->command(QStringLiteral("CT_SmartAnalysis")));
  }

private slots:
  void initTestCase()
  {
    m_service = std::make_unique<ServiceFixture>();
    // A port of 0 means the service did not come up; its own error text is shown then.
    QVERIFY2(m_service->port != 0, qPrintable(m_service->error));
    // Both classes have to be registered before anything asks the factory for them by name, as
    // makeController() does for each case.
    m_controllerItem =
        std::make_unique<KCommandFactoryItem<KxSmartChartCommand, KxMainWindow>>(QStringLiteral("KxSmartChartCommand"));
    m_tabItem = std::make_unique<KCommandFactoryItem<KxQsSmartAnalysisContext, KxMainWindow>>(
        QStringLiteral("KxQsSmartAnalysisContext"));
    m_window = Host::instance()->mainWindow();
    // The view appears through the event loop, so the document work below has to wait for it.
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(QString::fromUtf8(kSalesBook), &error);
    QVERIFY2(m_book, qPrintable(error));
    m_recognitionStarts = new CountingCommand(m_window, m_window);
    m_window->commands()->addCommand(QStringLiteral("AiSourceSheet"), m_recognitionStarts);
  }

  void init()
  {
    // Sheet and selection decide whether the controller is enabled and which sheet a start
    // analyses, so each case begins from the same ones.
    documents()->activate(sheet(0).get());
    documents()->select(sheet(0).get(), QStringLiteral("A1"));
    // A value other than 0 is needed, because a start sets the option to 0 and the last close
    // restores it. With 0 here neither write could be told from no write.
    m_book->setOptionFlag(0x2A);
    Host::instance()->setSignedIn(true);
    Host::instance()->usageEvents()->clear();
    // Made last, so the new controller meets the sheet, option and sign-in state set above.
    QVERIFY(makeController());
  }

  void cleanup()
  {
    // Null when a case has already deleted its controller. The panes go first because they are
    // reached through the controller; those never created are null, which delete accepts.
    if (m_controller) {
      delete m_controller->dock();
      delete m_controller->overlay();
      // Owned by the window's task-pane list, which outlives every case.
      delete m_controller->paneCommand();
      delete m_controller;
      m_controller = nullptr;
    }
    QCoreApplication::processEvents();
    // Sets the stage for the next case's first start: startStopsQuietly() requires that no manager
    // exists unless its own start made one.
    deleteSmartAnalysisManager();
    // The workbook stays the same object between cases, so a left-over entry would look like an
    // option saved by the next case. optionReadFails() relies on finding none.
    SavedBookOptions::instance().clear();
    documents()->faults().clearAll();
    // The lines from here lift the conditions enabledRule() sets on the shared workbook, and do
    // nothing harmful after the other cases.
    documents()->setEditing(false);
    documents()->protectBook(m_book.get(), false);
    documents()->restrictBook(m_book.get(), -1);
    // fieldMapShownTime() sets the clock by hand, and later cases need it running again.
    KHostClock::followRealTime();
    QCoreApplication::processEvents();
  }

  void cleanupTestCase()
  {
    // Released while the test run is still going on rather than with the test object. The factory
    // items go last, after everything that was made through them.
    m_service.reset();
    m_book.reset();
    m_tabItem.reset();
    m_controllerItem.reset();
  }

  void madeByTheFactoryItTargetsTheProxy()
  {
    QCOMPARE(smartChartCommand(m_window), m_controller);
    // A clone belongs to the other window and targets that window's proxy.
    KxMainWindow* other = Host::instance()->newWindow();
    // No parent is given, so this pointer owns the clone, and it is reset before its window is
    // closed.
    std::unique_ptr<KCommand> copy(m_controller->clone(other, nullptr));
    auto* cloned = qobject_cast<KxSmartChartCommand*>(copy.get());
    QVERIFY(cloned);
    QCOMPARE(cloned->window(), other);
    QCOMPARE(smartChartCommand(other), cloned);
    copy.reset();
    Host::instance()->closeWindow(other);
  }

  // Covers everything a first start sets up at once, as the other cases take these results for
  // granted.
  void firstStartSignedIn()
  {
    // Exactly one recognition start, although the call reaches the page through the queue.
    QCOMPARE(start(), 1);
    QVERIFY(smartAnalysisManager);
    QVERIFY(analysisOf(sheet(0).get()));
    QVERIFY(m_controller->dock());
    QVERIFY(m_controller->overlay());
    // Dock and overlay are created by the start but left hidden; showing them is a separate step.
    QVERIFY(m_controller->dock()->isHidden());
    QVERIFY(m_controller->overlay()->isHidden());
    const QList<KDcInfoC::Event> starts = eventsNamed(QStringLiteral("xo_qs_analyse_start"));
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().props.value(QStringLiteral("entryclick")), QStringLiteral("ribbon"));
    // The option goes from 0x2A to 0, and the entry below keeps the old value for the last close.
    QCOMPARE(optionOf(m_book.get()), quint16(0));
    QVERIFY(SavedBookOptions::instance().contains(m_book.get()));
    QVERIFY(tab());
    QCOMPARE(m_controller->contextTab(), tab());
    QVERIFY(tab()->isForceVisible());
    QCOMPARE(m_window->headerBar()->subTabBar()->shownTab(), tab());
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    QVERIFY(!container->getItem(KxTaskPaneContainer::BuiltInItemId)->taskpaneCommand()->isVisible());
    // Back to idle once the trigger returns, which is what lets a later start through.
    QVERIFY(m_controller->isIdle());
  }

  // A failed request is worth repeating, so the second start puts the state back to "not analysed"
  // and recognises once more. An accepted answer has state 0, and a second start keeps it and
  // sends nothing.
  void startAgain_data()
  {
    QTest::addColumn<bool>("requestFails");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<int>("recognitionStarts");
    QTest::newRow("request failed") << true << int(AnalysisRequestFailed) << int(AnalysisNotAnalysed) << 1;
    QTest::newRow("answer accepted") << false << 0 << 0 << 0;
  }

  void startAgain()
  {
    QFETCH(bool, requestFails);
    QFETCH(int, state);
    QFETCH(int, stateAfter);
    QFETCH(int, recognitionStarts);
    // Scripted before the start, since the dropped answer has to be the one to the first request.
    if (requestFails)
      m_service->service->script(QStringLiteral("datamining"), standin::Action::drop());
    start();
    QVERIFY(recognized(sheet(0).get()));
    ISmartAnalysis* analysis = analysisOf(sheet(0).get());
    QCOMPARE(analysis->state(), state);
    KQsSmartchartFieldlistPane* dock = m_controller->dock();
    KQsFieldMapCanvs* overlay = m_controller->overlay();
    QCOMPARE(start(), recognitionStarts);
    QCOMPARE(analysis->state(), stateAfter);
    // The same objects as before: a second start reuses the dock and the overlay instead of making
    // new ones.
    QCOMPARE(m_controller->dock(), dock);
    QCOMPARE(m_controller->overlay(), overlay);
  }

  // The option belongs to the workbook, not to the sheet. The first start reads 0x2A and writes 0;
  // the second sheet's start then finds 0 and must not save that over 0x2A. Only the close of the
  // last analysis of the workbook writes 0x2A back.
  void secondSheetOfTheWorkbook()
  {
    start();
    QVERIFY(recognized(sheet(0).get()));
    QCOMPARE(optionOf(m_book.get()), quint16(0));
    documents()->activate(sheet(1).get());
    QCOMPARE(start(), 1);
    QVERIFY(recognized(sheet(1).get()));
    QCOMPARE(optionOf(m_book.get()), quint16(0));
    QVERIFY(analysisOf(sheet(1).get()));
    QVERIFY(analysisOf(sheet(0).get()));
    // Closing the second sheet's analysis leaves one: the option stays 0, the entry stays.
    closeSmartAnalysis(m_controller, true);
    QVERIFY(!analysisOf(sheet(1).get()));
    QCOMPARE(optionOf(m_book.get()), quint16(0));
    QVERIFY(SavedBookOptions::instance().contains(m_book.get()));
    // The last one writes back the value read at the first start, once.
    documents()->activate(sheet(0).get());
    // Clearing the log here limits the count below to writes made by the closing calls.
    documents()->log().clear();
    // Without a controller the close still works on the active sheet's analysis.
    closeSmartAnalysis(nullptr, true);
    QCOMPARE(optionOf(m_book.get()), quint16(0x2A));
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorkbook::setOptionFlag")), 1);
    // Nothing is left to close and the saved entry has been used, so the count stays at 1.
    closeSmartAnalysis(nullptr, true);
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorkbook::setOptionFlag")), 1);
  }

  // A start without sign-in still prepares the analysis, the dock and the overlay, but asks for a
  // login instead of starting recognition.
  void signedOut()
  {
    Host::instance()->setSignedIn(false);
    // Both counters run on across cases, so they are read beforehand and compared as differences.
    const int signIns = zazirod::KxCommonJsApi::loginRequestCount();
    const int exchanges = m_service->service->exchanges().size();
    QCOMPARE(start(), 0);
    QCOMPARE(zazirod::KxCommonJsApi::loginRequestCount(), signIns + 1);
    // Gives a queued request the chance to go out, so that the unchanged number of exchanges means
    // something.
    QCoreApplication::processEvents();
    QCOMPARE(m_service->service->exchanges().size(), exchanges);
    QVERIFY(m_controller->dock());
    QVERIFY(m_controller->overlay());
    QVERIFY(analysisOf(sheet(0).get()));
    QVERIFY(!analysisOf(sheet(0).get())->isRecognizeStarted());
  }

  void startStopsQuietly_data()
  {
    QTest::addColumn<QString>("missing");
    QTest::newRow("no active sheet") << "sheet";
    QTest::newRow("no tab in another window") << "tab";
  }

  // Both rows must stop before anything is created or reported: no usage event, no manager and no
  // dock, and the controller must be idle again so that it can be triggered later.
  void startStopsQuietly()
  {
    QFETCH(QString, missing);
    KxMainWindow* other = nullptr;
    if (missing == QLatin1String("sheet")) {
      documents()->faults().yieldNull(QStringLiteral("IQsApplication::getActiveSheet"));
    } else {
      // The new window has no contextual tab, so the controller is replaced by one that belongs to
      // that window.
      other = Host::instance()->newWindow();
      delete m_controller;
      m_controller = nullptr;
      auto* command = KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), other, other);
      m_controller = qobject_cast<KxSmartChartCommand*>(command);
    }
    QCOMPARE(start(), 0);
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_start")).isEmpty());
    QVERIFY(!smartAnalysisManager);
    QVERIFY(!m_controller->dock());
    QVERIFY(m_controller->isIdle());
    // The controller is a child of this window, so it is deleted first and set to null; otherwise
    // cleanup() would work on a pointer that went with the window.
    if (other) {
      delete m_controller;
      m_controller = nullptr;
      Host::instance()->closeWindow(other);
    }
  }

  // The page's recognition signal is sent while onTriggered() is still running, which makes its
  // handler the place to trigger again from inside.
  void startFromInsideAStartIsIgnored()
  {
    start();
    int nested = 0;
    connect(m_controller->dock(), &KQsSmartchartFieldlistPane::startRecognize, this, [&] {
      ++nested;
      m_controller->onTriggered();
    });
    // A sheet not analysed yet is needed, as a start on the first sheet need not begin recognition
    // again.
    documents()->activate(sheet(1).get());
    start();
    QCOMPARE(nested, 1);
    // One event for each of the two outer starts. A nested start that was let through would have
    // made it three.
    QCOMPARE(eventsNamed(QStringLiteral("xo_qs_analyse_start")).size(), 2);
    QVERIFY(m_controller->isIdle());
  }

  // Without a known old value there is nothing to restore, so the option is neither set to 0 nor
  // saved, and the close writes nothing.
  void optionReadFails()
  {
    documents()->faults().fail(QStringLiteral("IQsWorkbook::getOptionFlag"));
    start();
    QCOMPARE(optionOf(m_book.get()), quint16(0x2A));
    QVERIFY(!SavedBookOptions::instance().contains(m_book.get()));
    documents()->log().clear();
    closeSmartAnalysis(m_controller, true);
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorkbook::setOptionFlag")), 0);
  }

  void closedWorkbookIsNeverWritten()
  {
    QsPtr<IQsWorkbook> other = documents()->newWorkbook(QStringLiteral("Other"));
    // Gives the new sheet data, since a sheet without any does not allow an analysis.
    documents()->type(sheetAt(other.get(), 0).get(), QStringLiteral("A1"), QStringLiteral("5"));
    other->setOptionFlag(7);
    start();
    QVERIFY(SavedBookOptions::instance().contains(other.get()));
    documents()->log().clear();
    QVERIFY(documents()->closeWorkbook(other.get()));
    // The pointer serves as the key here, so our reference is given up only after this check.
    QVERIFY(!SavedBookOptions::instance().contains(other.get()));
    other.reset();
    // The window's sink hears the close and writes the option back while the workbook is
    // still open; nothing is written to it after.
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorkbook::setOptionFlag")), 1);

    // A workbook opened afterwards has its own value saved and written back.
    QsPtr<IQsWorkbook> third = documents()->newWorkbook(QStringLiteral("Third"));
    documents()->type(sheetAt(third.get(), 0).get(), QStringLiteral("A1"), QStringLiteral("6"));
    // 9 differs from the first workbook's 7 and the shared one's 0x2A, so a value restored from
    // the wrong entry would show.
    third->setOptionFlag(9);
    start();
    QCOMPARE(optionOf(third.get()), quint16(0));
    closeSmartAnalysis(m_controller, true);
    QCOMPARE(optionOf(third.get()), quint16(9));
    QVERIFY(documents()->closeWorkbook(third.get()));
  }

  void interpretationPaneIsSetUpShownAndSwitchedOff_data()
  {
    QTest::addColumn<bool>("closeAll");
    QTest::newRow("close") << false;
    QTest::newRow("close all") << true;
  }

  // Closing one analysis and closing all have to leave the pane in the same state, so both rows
  // share the checks at the end.
  void interpretationPaneIsSetUpShownAndSwitchedOff()
  {
    QFETCH(bool, closeAll);
    start();
    KxSmartInerpretationPaneCommand* pane = m_controller->paneCommand();
    QVERIFY(pane);
    QVERIFY(pane->interpretationJsApi());
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    QVERIFY(container->isActivated(pane));
    // 2 is the pane area's value while the interpretation pane shows; both ways of closing bring
    // it to 0.
    QCOMPARE(container->GetVisible(), 2);
    // A later start reuses the command and shows its waiting pane.
    start();
    QCOMPARE(m_controller->paneCommand(), pane);
    QVERIFY(pane->pane()->waitingPane()->isTicking());
    showAnalysisTabAndPane(m_controller);
    // Checked while it is on, so that the same check after the close proves a change.
    QVERIFY(container->taskTabbar()->entrySwitch(pane));
    if (closeAll)
      closeAllSmartAnalyses(m_controller);
    else
      closeSmartAnalysis(m_controller, false);
    QVERIFY(!container->taskTabbar()->entrySwitch(pane));
    QCOMPARE(container->taskTabbar()->switchLog().last(), QStringLiteral("off"));
    QCOMPARE(container->GetVisible(), 0);
  }

  // A field edit on the field-map page has the interpretation bridge ask for the
  // understanding again, also from an overlay made anew.
  void fieldMapEditsReachTheInterpretationPane()
  {
    // The overlay's page is answered only with a page host set. The guard below takes the setting
    // back even when a check fails, because a failed check returns from the function at once.
    ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    const auto noPageHost = qScopeGuard([] { ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QString()); });
    // The book is shared by every case: the sheets the edits add go again.
    QList<QsPtr<IQsWorksheet>> original;
    // Remembers the sheets by reference before the first edit; whatever is not in this list at the
    // end was added by the case.
    for (int i = 0; sheet(i); ++i)
      original << sheet(i);
    const auto dropAdded = qScopeGuard([&] {
      // The index moves on only past a sheet that is kept, because deleting one shifts the rest
      // down. With A, X, B and X added: A stays at 0, X goes at 1, and B is then looked at as the
      // new 1.
      for (int i = 0; const QsPtr<IQsWorksheet> next = sheet(i);)
        if (std::any_of(original.begin(), original.end(), [&](const auto& kept) { return kept.get() == next.get(); }))
          ++i;
        else
          next->deleteSheet(0);
    });
    start();
    QVERIFY(recognized(sheet(0).get()));
    KxQsInterpretationJsApi* bridge = m_controller->paneCommand()->interpretationJsApi();
    QVERIFY(bridge);
    // Gives the number of requests one edit caused, or -1 when the page did not load, a runner did
    // not finish or the edit was refused, so no such failure can pass for a count. Earlier runners
    // have to end first, or they would be counted as well.
    const auto requestsOfOneEdit = [&](const char* field) {
      KQsFieldMapCanvs* overlay = m_controller->overlay();
      if (!overlay || !QTest::qWaitFor([&] { return overlay->finishedLoadCount() >= 1; })
          || !QTest::qWaitFor([&] { return bridge->liveRunnerCount() == 0; }, 60000))
        return -1;
      // Connected before the edit, because the answer can arrive during the call itself.
      QSignalSpy answered(bridge, SIGNAL(receiveData(bool)));
      const zazirod::KxPageAnswer edit = overlay->page()->call(QStringLiteral("insertDataField"), {{"field", field}});
      if (!edit.answered || !edit.result["status"].asBool())
        return -1;
      // A request is under way or was answered at once.
      const int requests = bridge->liveRunnerCount() + answered.size();
      // The count was taken above before the event loop ran again: one live runner and no answer,
      // or no runner and one answer, both give 1. Waiting now keeps this request out of the next
      // edit's count.
      return QTest::qWaitFor([&] { return bridge->liveRunnerCount() == 0; }, 60000) ? requests : -1;
    };
    QCOMPARE(requestsOfOneEdit("region"), 1);
    // The bridge stays the same while the overlay is replaced, so the new overlay has to be
    // connected to it when showFieldGraph() makes it.
    delete m_controller->overlay();
    showFieldGraph(m_controller);
    QCOMPARE(requestsOfOneEdit("amount"), 1);
  }

  void closeHidesThePanes()
  {
    start();
    // Dock, pane area and tab index are set by hand to the opposite of what the close should
    // leave, so each check below sees a real change.
    m_controller->dock()->show();
    m_window->taskpaneContainer()->SetVisible(2);
    m_window->headerBar()->subTabBar()->setCurrentIdx(3);
    closeSmartAnalysis(m_controller, false);
    QVERIFY(!tab()->isForceVisible());
    QCOMPARE(m_window->headerBar()->subTabBar()->currentIdx(), 0);
    QVERIFY(m_controller->dock()->isHidden());
    QCOMPARE(m_window->taskpaneContainer()->GetVisible(), 0);
    // The manager itself outlives its last analysis; only its count for this workbook drops to 0.
    QCOMPARE(smartAnalysisManager->analysisCountOfBook(m_book.get()), 0);
    QCOMPARE(optionOf(m_book.get()), quint16(0x2A));
  }

  void waitingPaneButtonCloses()
  {
    start();
    QVERIFY(analysisOf(sheet(0).get()));
    m_controller->dock()->cancelButton()->click();
    // No event loop runs in between, so the button has to close the analysis within the click.
    QVERIFY(!analysisOf(sheet(0).get()));
  }

  void exitDuringTheResultClosesAfterIt()
  {
    start();
    KxQsFieldListJsApi* bridge = m_controller->dock()->fieldListJsApi();
    // Starts as true so that the later check also fails if the handler never ran.
    bool closedInside = true;
    // Marks the analysis as exited while the result is still being handed round. Removing it right
    // there would pull it from under the code sending the signal, so it must still exist when
    // setExited() returns and go later, from the event loop.
    connect(bridge, &KxQsFieldListJsApi::ReceiveData, this, [&] {
      analysisOf(sheet(0).get())->setExited(true);
      closedInside = !analysisOf(sheet(0).get());
    });
    QVERIFY(QTest::qWaitFor([&] { return !analysisOf(sheet(0).get()); }, 60000));
    QVERIFY(!closedInside);
    QCOMPARE(optionOf(m_book.get()), quint16(0x2A));
  }

  // The time runs from the first showing to the first close: 3000 ms plus 1500 ms are reported as
  // "4.5" seconds. Showing it again does not restart the count, and closing it again sends no
  // second event.
  void fieldMapShownTime()
  {
    start();
    // A fixed time makes the difference exact; with the real clock the text could not be compared.
    KHostClock::setTime(1798761600000);
    showFieldGraph(m_controller);
    KHostClock::advance(3000);
    showFieldGraph(m_controller);
    QVERIFY(!m_controller->overlay()->isHidden());
    KHostClock::advance(1500);
    closeFieldGraph(m_controller);
    closeFieldGraph(m_controller);
    QVERIFY(m_controller->overlay()->isHidden());
    const QList<KDcInfoC::Event> events = eventsNamed(QStringLiteral("xo_qs_analyse_fieldmap"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().props.value(QStringLiteral("remaining_time")), QStringLiteral("4.5"));
  }

  void fieldMapHearsEachResultOnce()
  {
    // The field map's page is one the bridge answers.
    ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    const auto noPageHost = qScopeGuard([] { ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QString()); });
    start();
    QVERIFY(recognized(sheet(0).get()));
    KxQsFieldListJsApi* fieldList = m_controller->dock()->fieldListJsApi();
    QVERIFY(fieldList);
    // Gives the number of pushes to the page for one result, or -1 when the page did not load. Two
    // would mean the overlay was connected to the bridge twice.
    const auto pushesOfOneResult = [&] {
      KQsFieldMapCanvs* overlay = m_controller->overlay();
      if (!overlay || !QTest::qWaitFor([&] { return overlay->finishedLoadCount() >= 1; }))
        return -1;
      overlay->page()->call(QStringLiteral("registerUpdateUsedFields"), {{"updateCallback", "onUsed"}},
                            QStringLiteral("onRegistered"));
      // Drops what the registration itself caused, so that only the result sent next is counted.
      overlay->page()->clearRecords();
      emit fieldList->ReceiveData();
      return overlay->page()->callbacks(QStringLiteral("onUsed")).size();
    };
    QCOMPARE(pushesOfOneResult(), 1);
    // The replacement has to be connected to the field list again, and again only once.
    delete m_controller->overlay();
    showFieldGraph(m_controller);
    QCOMPARE(pushesOfOneResult(), 1);
  }

  void remainingTimeWithoutDock()
  {
    // No start has run in this case, so there is no dock to ask; a missing window gives 0 as well.
    QCOMPARE(takeFieldListRemainingTime(m_window), 0.0);
    QCOMPARE(takeFieldListRemainingTime(nullptr), 0.0);
  }

  // Each row breaks one condition alone, so a failing row names the condition the rule no longer
  // respects.
  void enabledRule_data()
  {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all clear") << "" << true;
    QTest::newRow("protected book") << "protected book" << false;
    QTest::newRow("restricted book") << "restricted book" << false;
    QTest::newRow("cell editing") << "cell editing" << false;
    QTest::newRow("no spreadsheet application") << "no application" << false;
    QTest::newRow("drawing object selected") << "drawing object" << false;
    QTest::newRow("co-authoring") << "coop" << false;
    QTest::newRow("sheet without data") << "empty sheet" << false;
  }

  void enabledRule()
  {
    QFETCH(QString, condition);
    QFETCH(bool, enabled);
    QsHost* host = documents();
    KxApplication* app = Host::instance()->app();
    // Holds a reference of its own, because the "no application" row takes the application away
    // and it has to be put back.
    QsPtr<IKApplication> core = QsPtr<IKApplication>::share(app->coreApplication());
    if (condition == QLatin1String("protected book"))
      host->protectBook(m_book.get(), true);
    else if (condition == QLatin1String("restricted book"))
      host->restrictBook(m_book.get(), 1);
    else if (condition == QLatin1String("cell editing"))
      host->setEditing(true);
    else if (condition == QLatin1String("drawing object"))
      host->select(sheet(0).get(), QStringLiteral("A1"), 0);
    else if (condition == QLatin1String("coop"))
      m_window->setActiveDocIsCoop(true);
    else if (condition == QLatin1String("empty sheet"))
      host->activate(sheet(2).get());
    else if (condition == QLatin1String("no application"))
      app->setCoreApplication(nullptr);
    // The rule is evaluated on a ribbon refresh, so nothing set above shows before this call.
    Host::instance()->refreshRibbon(m_window);
    // Read before the state is put back. The proxy in the ribbon has to follow the controller,
    // which is its target.
    const bool proxyEnabled = m_window->commands()->command(QStringLiteral("AiSmartChart"))->isEnabled();
    // Put back before the comparisons, since a failed one returns at once and would leave the
    // shared window and application changed. The other conditions are lifted by cleanup().
    app->setCoreApplication(core);
    m_window->setActiveDocIsCoop(false);
    QCOMPARE(m_controller->isEnabled(), enabled);
    QCOMPARE(proxyEnabled, enabled);
  }
};

QS_HOST_TEST_MAIN(TestSmartChartCommand)
#include "tst_smartchartcommand.moc"
