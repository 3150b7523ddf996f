// The analysis user interface kept in step with the host: the window's event sink hearing
// workbook closes, sheet deletions and switches, windows, sign-in changes and general
// updates through the stand-in host, the posted events it runs from the event loop, the
// sync of tab, dock and overlay with the active sheet, the page status bits and the
// "xo_qs_analyse_end" event. Analyses are made ready by a real recognition against the
// stand-in service.

#include "../pages/PaneScreens.h"
#include "../recognition/ServiceFixture.h"

#include "analysis/model/AnalysisState.h"
#include "analysis/model/SmartAnalysisManagerUnload.h"
#include "analysis/understand/ISmartUnderstand.h"
#include "frame/AnalysisSync.h"
#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/InterpretationPaneSteps.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxSmartAnalysisEventSink.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "frame/TavioEvent.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPane.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include "HostDocuments.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KEventHub.h>
#include <qor/KPluginManager.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>
#include <oleaut/oleholders.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <qsom/QsPivotEditor.h>
#include <zazirod/KxWebPage.h>

#include <QRegularExpression>

#include <memory>

namespace {

// Each `sheet` line starts a new sheet, `active` marks the one shown on opening, and the first
// table row holds the headers, so Items has three records. Spare has no table. The cases use this
// book mostly as the second workbook, to switch to or to be left with.
const char* const kStock = R"(book Stock
sheet Items
active
| part | qty |
| bolt | 4 |
| nut | 5 |
| pin | 6 |
sheet Spare
)";

// Regions that repeat, so the service recommends analyses by region.
const char* const kTrade = R"(book Trade
sheet Sales
active
| region | product | amount |
| North | Tea | 10.5 |
| South | Coffee | 22 |
| East | Tea | 7.25 |
| North | Coffee | 30 |
| South | Juice | 9 |
sheet Spare
)";

} // namespace

class TestAnalysisSink : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  // Set by init() and null again after cleanup(). The sink, dock, overlay and pane command are all
  // reached through it, so pointers to them must not be kept across cases.
  KxSmartChartCommand* m_controller = nullptr;
  // The factory items must exist before init() asks the factory for a command by name, and they
  // are kept until cleanupTestCase().
  std::unique_ptr<KCommandFactoryItemBase> m_controllerItem;
  std::unique_ptr<KCommandFactoryItemBase> m_tabItem;
  std::unique_ptr<ServiceFixture> m_service;
  // Holds a reference to each opened workbook, so cleanup() can still ask a book that a case has
  // closed whether it is disposed, and closes just the ones left open.
  QList<QsPtr<IQsWorkbook>> m_books;

  // Opens a workbook and gives it a known option value, the means by which the cases see saving
  // and restoring. With 0x2A, the option reads 0 while the book has an analysis and 0x2A again
  // once its last one has ended. A literal that cannot be opened gives null, and nothing is kept
  // for cleanup.
  QsPtr<IQsWorkbook> open(const char* literal, quint16 option)
  {
    QString error;
    QsPtr<IQsWorkbook> book = documents()->openWorkbook(QString::fromUtf8(literal), &error);
    if (book) {
      book->setOptionFlag(option);
      m_books << book;
    }
    return book;
  }

  // Gives null for a null sheet and also while there is no manager, as after cleanup() has deleted
  // it, so it can be polled before anything was started.
  ISmartAnalysis* analysisOf(IQsWorksheet* sheet)
  {
    return smartAnalysisManager && sheet ? smartAnalysisManager->findAnalysis(sheet) : nullptr;
  }

  // Starts from the ribbon on the sheet and waits until its recognition has ended.
  ISmartAnalysis* startReady(IQsWorksheet* sheet)
  {
    // The start works on the active sheet and its selection, so the sheet is activated and a cell
    // inside its table selected before the command is triggered.
    documents()->activate(sheet);
    documents()->select(sheet, QStringLiteral("A1"));
    m_controller->onTriggered();
    // The analysis is looked up anew in each round, since it need not exist yet in the first ones.
    // The wait ends on any state other than AnalysisNotAnalysed, so a failed recognition ends it
    // too; cases that need recognized fields therefore also check hasFields().
    const bool done = QTest::qWaitFor(
        [&] {
          ISmartAnalysis* analysis = analysisOf(sheet);
          return analysis && analysis->state() != AnalysisNotAnalysed;
        },
        60000);
    // Runs what the start and the recognition have posted, so that a case measures its own step
    // and not leftovers of the start. After a timeout the result is null, even if an unfinished
    // analysis exists.
    Host::instance()->processEvents();
    return done ? analysisOf(sheet) : nullptr;
  }

  // A new analysis sheet with a pivot table of amount by region, active.
  bool addPivotSheet(ISmartAnalysis* analysis)
  {
    if (FAILED(analysis->newAnalysisSheet()))
      return false;
    Host::instance()->processEvents();
    // Set explicitly after the event loop has run, so the fields go to this analysis whatever the
    // events just handled made current.
    smartAnalysisManager->setCurrentAnalysis(analysis);
    // The second field is not tried when the first one failed. Region and amount together give the
    // sheet a pivot table that the service can report on.
    const bool added = SUCCEEDED(analysis->addField(QStringLiteral("region"), false, false, false))
                       && SUCCEEDED(analysis->addField(QStringLiteral("amount"), false, false, false));
    Host::instance()->processEvents();
    return added;
  }

  // The interpretation bridge asks the service for the analysis sheet's report and waits
  // until it has parts.
  bool loadSheetReport(ISmartAnalysis* analysis)
  {
    KxQsInterpretationJsApi* bridge = interpretationBridge(m_controller);
    if (!bridge)
      return false;
    // The request only starts here and its answer comes through the event loop. The wait asks for
    // a report that is loaded and has parts, and also for no live runner, so that a later check of
    // liveRunnerCount() does not count this request.
    bridge->doUnderstand();
    return QTest::qWaitFor(
        [&] {
          ISmartUnderstand* report = analysis->sheetUnderstanding();
          return report && report->isLoaded() && !report->isEmpty() && bridge->liveRunnerCount() == 0;
        },
        60000);
  }

  // False both when there is no bridge and when a runner is still alive after the wait, so callers
  // need a single check.
  bool noUnderstandingUnderWay()
  {
    KxQsInterpretationJsApi* bridge = interpretationBridge(m_controller);
    return bridge && QTest::qWaitFor([&] { return bridge->liveRunnerCount() == 0; }, 60000);
  }

  // Looked up by its command name on each call instead of being stored. It is null when the window
  // has no such command or the command has another type, and expectUiHidden() counts that as
  // hidden.
  KxQsSmartAnalysisContext* tab() const
  {
    return qobject_cast<KxQsSmartAnalysisContext*>(m_window->commands()->command(QStringLiteral("CT_SmartAnalysis")));
  }

  KRbSubTabBar* subTabBar() const { return m_window->headerBar()->subTabBar(); }

  // tabReset: the analysis was closed, which also makes the first ribbon tab current.
  void expectUiHidden(bool tabReset = true)
  {
    // Parts that were never made count as hidden. A failing QVERIFY or QCOMPARE returns from this
    // helper only: the case is marked failed, but its later lines still run.
    QVERIFY(!tab() || !tab()->isForceVisible());
    if (tabReset)
      QCOMPARE(subTabBar()->currentIdx(), 0);
    QVERIFY(!m_controller->dock() || m_controller->dock()->isHidden());
    QVERIFY(!m_controller->overlay() || m_controller->overlay()->isHidden());
    QCOMPARE(m_window->taskpaneContainer()->GetVisible(), 0);
  }

private slots:
  void initTestCase()
  {
    registerModuleIcons();
    // The service comes up before any controller exists, and port 0 means it did not start; the
    // check below then stops the run with the service's own error text.
    m_service = std::make_unique<ServiceFixture>();
    QVERIFY2(m_service->port != 0, qPrintable(m_service->error));
    m_controllerItem =
        std::make_unique<KCommandFactoryItem<KxSmartChartCommand, KxMainWindow>>(QStringLiteral("KxSmartChartCommand"));
    m_tabItem = std::make_unique<KCommandFactoryItem<KxQsSmartAnalysisContext, KxMainWindow>>(
        QStringLiteral("KxQsSmartAnalysisContext"));
    m_window = Host::instance()->mainWindow();
    m_window->resize(900, 640);
    // The core view may appear only after some turns of the event loop. The cases work with the
    // window's documents, so none may begin before it is there.
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
  }

  void init()
  {
    // A case may have left another window current or the user signed out; both are put back before
    // the controller is made. The usage events are cleared last, so each case starts from an empty
    // list.
    Host::instance()->activateWindow(m_window);
    Host::instance()->setSignedIn(true);
    KCommand* command = KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), m_window, m_window);
    m_controller = qobject_cast<KxSmartChartCommand*>(command);
    QVERIFY(m_controller);
    Host::instance()->usageEvents()->clear();
  }

  void cleanup()
  {
    // The dock, overlay and pane command are fetched through the controller, so they go first and
    // the controller last. Deleting a null pointer does nothing, which covers cases that never
    // made them. The check lets cleanup() run twice in a row, as happens when a case calls it
    // itself.
    if (m_controller) {
      delete m_controller->dock();
      delete m_controller->overlay();
      // Owned by the window's task-pane list, which outlives every case.
      delete m_controller->paneCommand();
      delete m_controller;
      m_controller = nullptr;
    }
    Host::instance()->processEvents();
    // The manager goes before the workbooks are closed below, so closing them finds no analysis to
    // end. Saved options, faults and the coauthoring marks are state outside this object and would
    // otherwise carry over into the next case.
    deleteSmartAnalysisManager();
    SavedBookOptions::instance().clear();
    documents()->faults().clearAll();
    documents()->setCoop(false);
    m_window->setActiveDocIsCoop(false);
    // Workbooks that the case closed itself are disposed and skipped. The references are dropped
    // only after the loop, when all books are closed.
    for (const QsPtr<IQsWorkbook>& book : m_books)
      if (!book->isDisposed())
        documents()->closeWorkbook(book.get());
    m_books.clear();
    Host::instance()->processEvents();
  }

  void cleanupTestCase()
  {
    // Released in the reverse order of initTestCase(). By now cleanup() has deleted the last
    // controller, so no command made by the factory items is left.
    m_service.reset();
    m_tabItem.reset();
    m_controllerItem.reset();
  }

  void closingTheActiveWorkbookEndsItsAnalysesOnce()
  {
    // Opened first and left without an analysis, so that it is the workbook the host falls back to
    // when Sales closes.
    QsPtr<IQsWorkbook> next = open(kStock, 0x11);
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    QVERIFY(startReady(sheetAt(sales.get(), 1).get()));
    m_controller->dock()->show();
    saveScreenshot(m_window, QStringLiteral("sink-before-close"));
    Host::instance()->usageEvents()->clear();
    documents()->log().clear();

    QVERIFY(documents()->closeWorkbook(sales.get()));
    Host::instance()->processEvents();
    saveScreenshot(m_window, QStringLiteral("sink-after-close"));

    // Two sheets were analysed, yet the close posts a single event, with end_way "book", and
    // writes the option once: the end is handled per workbook, not per sheet.
    const QList<KDcInfoC::Event> ends = eventsNamed(QStringLiteral("xo_qs_analyse_end"));
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().props.value(QStringLiteral("end_way")), QStringLiteral("book"));
    QCOMPARE(smartAnalysisManager->analysisCountOfBook(sales.get()), 0);
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorkbook::setOptionFlag")), 1);
    QVERIFY(!SavedBookOptions::instance().contains(sales.get()));
    expectUiHidden();

    // The filter now watches the next workbook: deleting its analysed sheet is heard.
    QVERIFY(startReady(sheetAt(next.get(), 0).get()));
    QCOMPARE(optionOf(next.get()), quint16(0));
    Host::instance()->usageEvents()->clear();
    // The deletion is heard only if the sink now follows this workbook. As this was its one
    // analysis, the saved 0x11 comes back at once, without the event loop being run.
    QVERIFY(documents()->deleteSheet(sheetAt(next.get(), 0).get()));
    QCOMPARE(eventsNamed(QStringLiteral("xo_qs_analyse_end")).size(), 1);
    QCOMPARE(optionOf(next.get()), quint16(0x11));
  }

  void closingAWorkbookWithoutAnalysesOnlyHides()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    // Opening makes this workbook active, so the later close is that of an active workbook without
    // analyses while Sales, in the background, still has one.
    QsPtr<IQsWorkbook> plain = open(kStock, 3);
    Host::instance()->usageEvents()->clear();
    // The close hides the analysis tab (the first ribbon tab made current); the analysed
    // workbook then becomes active again and brings it back.
    QList<int> tabs;
    // The switch to tab 0 is undone before the close returns, so reading the current index
    // afterwards would miss it. The signal records each index passed on the way.
    connect(subTabBar(), &KRbSubTabBar::currentIdxChanged, this, [&](int index) { tabs << index; });
    QVERIFY(documents()->closeWorkbook(plain.get()));
    QVERIFY(tabs.contains(0));
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_end")).isEmpty());
    QVERIFY(analysisOf(sheetAt(sales.get(), 0).get()));
    QCOMPARE(optionOf(sales.get()), quint16(0));
    // The lambda writes to a local list, while the tab bar and this object both outlive the case,
    // so the connection has to end here.
    disconnect(subTabBar(), nullptr, this, nullptr);
  }

  void deletingAnalysedSheetsOneByOne()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QsPtr<IQsWorksheet> first = sheetAt(sales.get(), 0);
    QsPtr<IQsWorksheet> second = sheetAt(sales.get(), 1);
    QVERIFY(startReady(first.get()));
    QVERIFY(startReady(second.get()));
    Host::instance()->usageEvents()->clear();

    // One of two analyses ends. The option is shared by the whole workbook, so it stays 0 and
    // stays saved while the analysis of the first sheet remains.
    QVERIFY(documents()->deleteSheet(second.get()));
    Host::instance()->processEvents();
    const QList<KDcInfoC::Event> ends = eventsNamed(QStringLiteral("xo_qs_analyse_end"));
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().props.value(QStringLiteral("end_way")), QStringLiteral("delete"));
    QVERIFY(analysisOf(first.get()));
    QCOMPARE(smartAnalysisManager->analysisCountOfBook(sales.get()), 1);
    QCOMPARE(optionOf(sales.get()), quint16(0));
    QVERIFY(SavedBookOptions::instance().contains(sales.get()));

    // The last analysis of the workbook ends, which is the moment 0x2A is restored and the saved
    // entry dropped. The event count is cumulative: one from the earlier deletion and one from
    // this.
    QVERIFY(documents()->deleteSheet(first.get()));
    QCOMPARE(eventsNamed(QStringLiteral("xo_qs_analyse_end")).size(), 2);
    QCOMPARE(optionOf(sales.get()), quint16(0x2A));
    QVERIFY(!SavedBookOptions::instance().contains(sales.get()));
  }

  void deletingAnAnalysisSheetIsForgotten()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    ISmartAnalysis* analysis = startReady(sheetAt(sales.get(), 0).get());
    QVERIFY(analysis && analysis->hasFields());
    QCOMPARE(analysis->newAnalysisSheet(), S_OK);
    QsPtr<IQsWorksheet> made = qs_cast<IQsWorksheet>(analysis->analysisSheet());
    QVERIFY(made);
    // The sync ran inside the add and found the new sheet pending: the tab stays.
    QVERIFY(tab()->isForceVisible());
    QVERIFY(!analysis->isNewSheetPending());
    Host::instance()->processEvents();
    // The sheet deleted here is the one the analysis made, not its source. The analysis only
    // forgets that sheet: no end event is posted, and the lookup by the source sheet still gives
    // the same object.
    QVERIFY(documents()->deleteSheet(made.get()));
    QVERIFY(!analysis->hasAnalysisSheet());
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_end")).isEmpty());
    Host::instance()->processEvents();
    QCOMPARE(analysisOf(sheetAt(sales.get(), 0).get()), analysis);
  }

  void leavingTheFieldGraphSheet_data()
  {
    // Leaving the graph sheet for another sheet of its workbook deletes it, from the event loop.
    // Leaving for another workbook keeps it, and when the workbook is closed before the loop runs
    // there is nothing left to delete.
    QTest::addColumn<bool>("otherWorkbook");
    QTest::addColumn<bool>("closeBeforeTheLoop");
    QTest::newRow("same workbook") << false << false;
    QTest::newRow("another workbook") << true << false;
    QTest::newRow("same workbook, then closed") << false << true;
  }

  void leavingTheFieldGraphSheet()
  {
    QFETCH(bool, otherWorkbook);
    QFETCH(bool, closeBeforeTheLoop);
    QsPtr<IQsWorkbook> stock = open(kStock, 1);
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    ISmartAnalysis* analysis = startReady(sheetAt(sales.get(), 0).get());
    QVERIFY(analysis && analysis->hasFields());
    QCOMPARE(analysis->openFieldGraphSheet(), S_OK);
    QsPtr<IQsWorksheet> graphSheet = qs_cast<IQsWorksheet>(analysis->fieldGraphSheet(false));
    QVERIFY(graphSheet);
    // Both are needed for the start position: the graph sheet is active, and the analysis is
    // marked as showing it. The log is then cleared so that it counts only deletions caused by
    // leaving.
    documents()->activate(graphSheet.get());
    analysis->setFieldGraphShown(true);
    documents()->log().clear();

    // The switch itself only posts the deletion. In the third row the workbook closes while that
    // event is still waiting, so the event must find its sheet disposed and make no call to the
    // host.
    documents()->activate(otherWorkbook ? sheetAt(stock.get(), 0).get() : sheetAt(sales.get(), 1).get());
    if (closeBeforeTheLoop)
      QVERIFY(documents()->closeWorkbook(sales.get()));
    Host::instance()->processEvents();
    // The condition covers both columns: 0 deletions when another workbook was activated or the
    // book was closed, 1 in the plain first row.
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorksheet::deleteSheet")), otherWorkbook || closeBeforeTheLoop ? 0 : 1);
    // The analysis ended with its workbook, so its pointer must not be used below.
    if (closeBeforeTheLoop)
      return;
    // In the same workbook the sheet is gone and the shown mark is cleared. From another workbook
    // both stay, so the user can come back to the graph.
    QCOMPARE(bool(graphSheet->isDisposed()), !otherWorkbook);
    QCOMPARE(analysis->isFieldGraphShown(), otherWorkbook);
  }

  void switchingToAnotherWorkbookMovesTheFilter()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    m_controller->dock()->show();
    // Opening it makes it active. It has no analysis, so the tab and dock shown for Sales must go,
    // although the analysis there lives on.
    QsPtr<IQsWorkbook> stock = open(kStock, 0x33);
    Host::instance()->processEvents();
    QVERIFY(!tab()->isForceVisible());
    QVERIFY(m_controller->dock()->isHidden());

    // Started there, its analysed sheet deleted: heard, and the option restored.
    QVERIFY(startReady(sheetAt(stock.get(), 0).get()));
    Host::instance()->usageEvents()->clear();
    QVERIFY(documents()->deleteSheet(sheetAt(stock.get(), 0).get()));
    QCOMPARE(eventsNamed(QStringLiteral("xo_qs_analyse_end")).size(), 1);
    QCOMPARE(optionOf(stock.get()), quint16(0x33));

    // Back on the analysed sheet the tab and dock return.
    documents()->activate(sheetAt(sales.get(), 0).get());
    Host::instance()->processEvents();
    QVERIFY(tab()->isForceVisible());
    // The dock follows the analysis's own field-list setting, so it must be visible only if that
    // setting is on.
    QVERIFY(!m_controller->dock()->isHidden() || !analysisOf(sheetAt(sales.get(), 0).get())->isFieldListShown());
  }

  void signingOutEndsEveryAnalysis()
  {
    QsPtr<IQsWorkbook> stock = open(kStock, 0x33);
    QVERIFY(startReady(sheetAt(stock.get(), 0).get()));
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    Host::instance()->usageEvents()->clear();
    // Signing out ends the analyses of both workbooks, not just of the active one, before the call
    // returns. Still only one event is posted, and its if_login is already "0". Each workbook gets
    // its own option back, 0x33 and 0x2A.
    Host::instance()->setSignedIn(false);
    const QList<KDcInfoC::Event> ends = eventsNamed(QStringLiteral("xo_qs_analyse_end"));
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().props.value(QStringLiteral("end_way")), QStringLiteral("book"));
    QCOMPARE(ends.first().props.value(QStringLiteral("if_login")), QStringLiteral("0"));
    QCOMPARE(smartAnalysisManager->analysisCountOfBook(stock.get()), 0);
    QCOMPARE(smartAnalysisManager->analysisCountOfBook(sales.get()), 0);
    QCOMPARE(optionOf(stock.get()), quint16(0x33));
    QCOMPARE(optionOf(sales.get()), quint16(0x2A));
    expectUiHidden();
  }

  void signingInRecognizesOnlyWhileTheTabIsUp_data()
  {
    QTest::addColumn<bool>("tabUp");
    QTest::newRow("tab forced visible") << true;
    QTest::newRow("tab hidden") << false;
  }

  void signingInRecognizesOnlyWhileTheTabIsUp()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    // Triggering while signed out makes the tab and dock but starts no recognition, so there is
    // one left to start on sign-in. The tab is then forced to the row's state, since that alone
    // decides whether the signal comes.
    Host::instance()->setSignedIn(false);
    documents()->activate(sheetAt(sales.get(), 0).get());
    m_controller->onTriggered();
    QFETCH(bool, tabUp);
    tab()->setForceVisible(tabUp);
    int starts = 0;
    connect(m_controller->dock(), &KQsSmartchartFieldlistPane::startRecognize, this, [&] { ++starts; });
    Host::instance()->setSignedIn(true);
    QCOMPARE(starts, tabUp ? 1 : 0);
  }

  void coauthoringClosesWithoutEndEventAndRenameChangesNothing()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QsPtr<IQsWorksheet> sheet = sheetAt(sales.get(), 0);
    QVERIFY(startReady(sheet.get()));
    Host::instance()->usageEvents()->clear();
    QVERIFY(documents()->renameSheet(sheet.get(), QStringLiteral("Renamed")));
    // A renamed sheet is still the same sheet object, so neither the rename nor the update after
    // it may end the analysis.
    Host::instance()->generalUpdate();
    QVERIFY(analysisOf(sheet.get()));
    QVERIFY(tab()->isForceVisible());

    m_window->setActiveDocIsCoop(true);
    // The empty action changes nothing itself; it gives the host a user action after which the
    // sink looks at the window again and finds the document coauthored. The analysis is closed and
    // the option restored, but unlike other closes this one posts no end event.
    Host::instance()->userAction([] {});
    QVERIFY(!analysisOf(sheet.get()));
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_end")).isEmpty());
    QCOMPARE(optionOf(sales.get()), quint16(0x2A));
  }

  void endEventProperties_data()
  {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("withCurrent");
    QTest::addColumn<bool>("hasEndWay");
    // The page is left out only when there is no current analysis. The way of ending is left out
    // then too, and also in the two states for which hasEndWay is false.
    QTest::newRow("accepted") << int(AnalysisAccepted) << true << true;
    QTest::newRow("nothing to send") << int(AnalysisNothingToSend) << true << false;
    QTest::newRow("workbook name not usable") << int(AnalysisBadBookName) << true << false;
    QTest::newRow("request failed") << int(AnalysisRequestFailed) << true << true;
    QTest::newRow("no current analysis") << 0 << false << false;
  }

  void endEventProperties()
  {
    QFETCH(int, state);
    QFETCH(bool, withCurrent);
    QFETCH(bool, hasEndWay);
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    documents()->activate(sheetAt(sales.get(), 0).get());
    // Signed out, no recognition runs, so nothing overwrites the state set by hand below.
    Host::instance()->setSignedIn(false);
    m_controller->onTriggered();
    ISmartAnalysis* analysis = smartAnalysisManager->currentAnalysis();
    analysis->setState(state);
    if (!withCurrent)
      smartAnalysisManager->setCurrentAnalysis(nullptr);
    Host::instance()->usageEvents()->clear();
    reportAnalysisEnd(QStringLiteral("quit"));
    const QList<KDcInfoC::Event> ends = eventsNamed(QStringLiteral("xo_qs_analyse_end"));
    QCOMPARE(ends.size(), 1);
    const QHash<QString, QString> props = ends.first().props;
    QCOMPARE(props.contains(QStringLiteral("end_way")), hasEndWay);
    QCOMPARE(props.contains(QStringLiteral("page")), withCurrent);
    if (withCurrent)
      QCOMPARE(props.value(QStringLiteral("page")), QStringLiteral("loading"));
    // No result yet: the dock's time mark is unset.
    QCOMPARE(props.value(QStringLiteral("remaining_time")), QStringLiteral("0"));
    QCOMPARE(props.value(QStringLiteral("if_login")), QStringLiteral("0"));
    // The id is made of a fixed prefix and exactly 32 lower-case hex digits; it is present in
    // every row, even without a current analysis.
    QVERIFY(QRegularExpression(QStringLiteral("^qs_smartanalysis_[0-9a-f]{32}$"))
                .match(props.value(QStringLiteral("request_id")))
                .hasMatch());
  }

  void pageNames()
  {
    // The name is empty before the first start. From there the case walks one analysis through
    // "loading", "data", "insert", "fieldmap", "new" and "pivottable", changing one condition at a
    // time.
    QCOMPARE(currentPageName(m_controller), QString());
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QsPtr<IQsWorksheet> source = sheetAt(sales.get(), 0);
    documents()->activate(source.get());
    Host::instance()->setSignedIn(false);
    m_controller->onTriggered();
    QCOMPARE(currentPageName(m_controller), QStringLiteral("loading"));
    Host::instance()->setSignedIn(true);
    ISmartAnalysis* analysis = startReady(source.get());
    QVERIFY(analysis && analysis->hasFields());
    smartAnalysisManager->setCurrentAnalysis(analysis);
    documents()->activate(qs_cast<IQsWorksheet>(analysis->sourceSheet()).get());
    QCOMPARE(currentPageName(m_controller), QStringLiteral("data"));
    analysis->setContentInserted(true);
    QCOMPARE(currentPageName(m_controller), QStringLiteral("insert"));
    // Taken back so that the next names come from the sheet and the field map and not from this
    // mark.
    analysis->setContentInserted(false);
    showFieldGraph(m_controller);
    QCOMPARE(currentPageName(m_controller), QStringLiteral("fieldmap"));
    closeFieldGraph(m_controller);
    QCOMPARE(analysis->newAnalysisSheet(), S_OK);
    Host::instance()->processEvents();
    smartAnalysisManager->setCurrentAnalysis(analysis);
    // A fresh analysis sheet without fields is "new"; the first field added to it makes it
    // "pivottable".
    QCOMPARE(currentPageName(m_controller), QStringLiteral("new"));
    QVERIFY(SUCCEEDED(analysis->addField(QStringLiteral("amount"), false, false, false)));
    QCOMPARE(currentPageName(m_controller), QStringLiteral("pivottable"));
  }

  // With the interpretation pane shown, the source sheet is on its recommendations, and an
  // analysis sheet or the field map with the sheet's report on its conclusions.
  void pageNamesWithThePaneShown()
  {
    QsPtr<IQsWorkbook> trade = open(kTrade, 0x2A);
    ISmartAnalysis* analysis = startReady(sheetAt(trade.get(), 0).get());
    QVERIFY(analysis && analysis->hasFields());
    QVERIFY(analysis->recommendUnderstanding() && !analysis->recommendUnderstanding()->isEmpty());
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    QCOMPARE(container->GetVisible(), 2);
    QVERIFY(container->isActivated(m_controller->paneCommand()));
    QCOMPARE(currentPageName(m_controller), QStringLiteral("recommend"));
    // Hiding the pane alone turns "recommend" into "data": the recommendations are still there but
    // no longer on screen.
    container->SetVisible(0);
    QCOMPARE(currentPageName(m_controller), QStringLiteral("data"));

    QVERIFY(addPivotSheet(analysis));
    container->SetVisible(2);
    QVERIFY(container->isActivated(m_controller->paneCommand()));
    // A shown pane is not enough for "conclusion": until the sheet's report is loaded the name
    // stays that of the sheet. Once it is loaded, it also takes precedence over "fieldmap", and
    // hiding the pane brings "fieldmap" back.
    QCOMPARE(currentPageName(m_controller), QStringLiteral("pivottable"));
    QVERIFY(loadSheetReport(analysis));
    QCOMPARE(currentPageName(m_controller), QStringLiteral("conclusion"));
    showFieldGraph(m_controller);
    QCOMPARE(currentPageName(m_controller), QStringLiteral("conclusion"));
    container->SetVisible(0);
    QCOMPARE(currentPageName(m_controller), QStringLiteral("fieldmap"));
    closeFieldGraph(m_controller);
    QCOMPARE(currentPageName(m_controller), QStringLiteral("pivottable"));
  }

  // A general update with an understanding owed: asked for at once while the pane is shown,
  // kept for later while it is hidden, not asked for on the source sheet.
  void pendingUnderstandingAtAGeneralUpdate_data()
  {
    QTest::addColumn<bool>("paneShown");
    QTest::addColumn<bool>("onSource");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("stillPending");
    QTest::addColumn<int>("pivotShows");
    // With the pane shown the report is requested and the mark cleared. With it hidden the mark is
    // kept, though the page still counts as shown once. On the source sheet nothing is requested
    // and no "pivottable" show is posted.
    QTest::newRow("pane shown") << true << false << true << false << 1;
    QTest::newRow("pane hidden") << false << false << false << true << 1;
    QTest::newRow("source sheet active") << true << true << false << true << 0;
  }

  void pendingUnderstandingAtAGeneralUpdate()
  {
    QFETCH(bool, paneShown);
    QFETCH(bool, onSource);
    QFETCH(bool, requested);
    QFETCH(bool, stillPending);
    QFETCH(int, pivotShows);
    QsPtr<IQsWorkbook> trade = open(kTrade, 0x2A);
    QsPtr<IQsWorksheet> source = sheetAt(trade.get(), 0);
    ISmartAnalysis* analysis = startReady(source.get());
    QVERIFY(analysis && analysis->hasFields());
    QVERIFY(addPivotSheet(analysis));
    if (onSource) {
      documents()->activate(source.get());
      Host::instance()->processEvents();
    }
    // A runner still alive from the setup would make the later count positive without the update
    // having asked for anything.
    QVERIFY(noUnderstandingUnderWay());
    // The sheet's report is owed.
    analysis->deleteSheetUnderstanding();
    m_window->taskpaneContainer()->SetVisible(paneShown ? 2 : 0);
    KxSmartAnalysisEventSink* sink = m_controller->sink();
    sink->setPendingUnderstand(true);
    Host::instance()->usageEvents()->clear();

    Host::instance()->generalUpdate();
    // Read right after the update, without running the event loop, so the request must have been
    // started inside the update itself.
    QCOMPARE(interpretationBridge(m_controller)->liveRunnerCount() > 0, requested);
    QCOMPARE(sink->isPendingUnderstand(), stillPending);
    int shows = 0;
    // Shows of other pages may be posted as well, so only those for "pivottable" are added up,
    // each comparison counting as 0 or 1.
    for (const KDcInfoC::Event& show : eventsNamed(QStringLiteral("xo_qs_analyse_pageshow")))
      shows += show.props.value(QStringLiteral("page")) == QLatin1String("pivottable");
    QCOMPARE(shows, pivotShows);
    // The first row has started a request; it has to end before cleanup() deletes the controller
    // it belongs to.
    QVERIFY(noUnderstandingUnderWay());
  }

  // The host switches to the new sheet the interpretation page inserts into, and back:
  // those switches are the insert's own, and the pane is not hidden meanwhile.
  void insertIntoANewSheetKeepsThePane()
  {
    // The page's bridge answers only for a page from the set host. The setting outlives the case,
    // so a scope guard puts it back even when a check returns early.
    ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    const auto noPageHost = qScopeGuard([] { ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QString()); });
    QsPtr<IQsWorkbook> trade = open(kTrade, 0x2A);
    ISmartAnalysis* analysis = startReady(sheetAt(trade.get(), 0).get());
    QVERIFY(analysis && analysis->hasFields());
    QVERIFY(addPivotSheet(analysis));
    QVERIFY(loadSheetReport(analysis));
    KQsSmartchartWebWidget* page = m_controller->paneCommand()->pane()->webWidget();
    // The page can be called only after it has loaded once.
    QVERIFY(QTest::qWaitFor([&] { return page->finishedLoadCount() >= 1; }));
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    QCOMPARE(container->GetVisible(), 2);
    QsPtr<IQsSheets> sheets;
    QVERIFY(SUCCEEDED(trade->getWorksheets(sheets.put())));
    int before = 0;
    sheets->count(&before);
    Host::instance()->usageEvents()->clear();

    const zazirod::KxPageAnswer inserted = page->page()->call(
        QStringLiteral("insertDataUnderstand"), {{"chartName", "mountNode1"}, {"isNewSheet", true}});
    QVERIFY2(inserted.answered && inserted.result["status"].asBool(), inserted.result.toStyledString().c_str());
    int after = 0;
    sheets->count(&after);
    // Exactly one sheet more shows that the insert really went into a new sheet, and so that the
    // host did switch sheets during the call.
    QCOMPARE(after, before + 1);
    // Hiding the pane would post this event with a remaining_time, so the property betrays even a
    // short hide that was undone before the call returned. Events without it are allowed.
    for (const KDcInfoC::Event& event : eventsNamed(QStringLiteral("xo_qs_analyse_conclusion")))
      QVERIFY2(!event.props.contains(QStringLiteral("remaining_time")), "the pane was hidden");
    QCOMPARE(container->GetVisible(), 2);
    QVERIFY(container->isActivated(m_controller->paneCommand()));
    QVERIFY(tab()->isForceVisible());
    QCOMPARE(smartAnalysisManager->currentAnalysis(), analysis);
  }

  void syncFollowsTheActiveSheet()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QsPtr<IQsWorksheet> source = sheetAt(sales.get(), 0);
    ISmartAnalysis* analysis = startReady(source.get());
    QVERIFY(analysis && analysis->hasFields());
    analysis->setFieldListShown(true);

    // A sheet without analysis: everything hidden, current cleared.
    documents()->activate(sheetAt(sales.get(), 2).get());
    Host::instance()->processEvents();
    // The ribbon's current tab is not checked, because the analysis was only left, not closed.
    expectUiHidden(false);
    QVERIFY(!smartAnalysisManager->currentAnalysis());

    // The source sheet: tab and dock back.
    documents()->activate(qs_cast<IQsWorksheet>(analysis->sourceSheet()).get());
    Host::instance()->processEvents();
    QVERIFY(tab()->isForceVisible());
    QVERIFY(!m_controller->dock()->isHidden());
    QCOMPARE(smartAnalysisManager->currentAnalysis(), analysis);

    // The field-graph sheet shown: the overlay comes only after the loop ran.
    QCOMPARE(analysis->openFieldGraphSheet(), S_OK);
    analysis->setFieldGraphShown(true);
    QsPtr<IQsWorksheet> graphSheet = qs_cast<IQsWorksheet>(analysis->fieldGraphSheet(false));
    QCOMPARE(analysis->selectAnalysisSheet(graphSheet.get()), S_OK);
    QVERIFY(m_controller->overlay());
    // Hidden by hand so that its later return can come only from the sync below.
    m_controller->overlay()->hide();
    syncAnalysisUi(m_window);
    // The overlay is expected only if the analysis took the graph sheet as its analysis sheet. The
    // sync then leaves it hidden, and it appears once the posted event has run.
    if (analysis->analysisSheet() == graphSheet.get()) {
      QVERIFY(m_controller->overlay()->isHidden());
      Host::instance()->processEvents();
      QVERIFY(!m_controller->overlay()->isHidden());
    }

    // The pending mark is cleared and the tab shown, nothing else.
    tab()->setForceVisible(false);
    analysis->setNewSheetPending(true);
    syncAnalysisUi(m_window);
    QVERIFY(!analysis->isNewSheetPending());
    QVERIFY(tab()->isForceVisible());
  }

  void syncOfAnalysisNotReady_data()
  {
    QTest::addColumn<bool>("activeSheetAnalysed");
    QTest::newRow("active sheet has an analysis") << true;
    QTest::newRow("active sheet has none") << false;
  }

  void syncOfAnalysisNotReady()
  {
    QFETCH(bool, activeSheetAnalysed);
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    Host::instance()->setSignedIn(false);
    documents()->activate(sheetAt(sales.get(), 0).get());
    m_controller->onTriggered();
    ISmartAnalysis* pending = smartAnalysisManager->currentAnalysis();
    QVERIFY(pending && !pending->hasFields());
    // Activating a sheet without analysis can clear the current analysis, so the unfinished one is
    // made current again to reach the second row's situation.
    if (!activeSheetAnalysed) {
      documents()->activate(sheetAt(sales.get(), 2).get());
      smartAnalysisManager->setCurrentAnalysis(pending);
    }
    // Shown on purpose, so that the hidden dock below is the work of the sync. With no fields yet
    // there is nothing to list, so it goes even where the tab stays. The unfinished analysis
    // remains current in both rows.
    m_controller->dock()->show();
    syncAnalysisUi(m_window);
    QCOMPARE(tab()->isForceVisible(), activeSheetAnalysed);
    QVERIFY(m_controller->dock()->isHidden());
    QCOMPARE(smartAnalysisManager->currentAnalysis(), pending);
  }

  void pageStatusBits_data()
  {
    QTest::addColumn<bool>("protectSheet");
    QTest::addColumn<bool>("protectBook");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("emptySheetIndex");
    QTest::addColumn<int>("bits");
    QTest::newRow("nothing") << false << false << false << 0 << 0;
    // The value is a sum of bits. A protected sheet sets two of them, 1 + 16 = 17; a protected
    // book adds 4, editing 8 and an empty given sheet 2.
    QTest::newRow("protected sheet") << true << false << false << 0 << (1 | 16);
    QTest::newRow("protected book") << false << true << false << 0 << 4;
    QTest::newRow("editing") << false << false << true << 0 << 8;
    QTest::newRow("empty given sheet") << false << false << false << 2 << 2;
  }

  void pageStatusBits()
  {
    QFETCH(bool, protectSheet);
    QFETCH(bool, protectBook);
    QFETCH(bool, editing);
    QFETCH(int, emptySheetIndex);
    QFETCH(int, bits);
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QsPtr<IQsWorksheet> source = sheetAt(sales.get(), 0);
    documents()->activate(source.get());
    m_controller->onTriggered();
    KxQsFieldListJsApi* fieldList = m_controller->dock()->fieldListJsApi();
    QVERIFY(fieldList);
    // A value other than any row's, so every row is sent.
    fieldList->setPageEnabled(0x80);
    documents()->protectSheet(source.get(), protectSheet);
    documents()->protectBook(sales.get(), protectBook);
    documents()->setEditing(editing);
    // The protection and the editing state are those of the active source sheet and its book,
    // while the sheet passed in decides the empty bit: index 2 is the empty sheet, so that row
    // gives 2 with Data still active.
    pushPageStatus(m_controller, sheetAt(sales.get(), emptySheetIndex).get());
    // The host's state is put back before the comparison, so a failing row does not leave it
    // protected or editing for the next one.
    documents()->protectSheet(source.get(), false);
    documents()->protectBook(sales.get(), false);
    documents()->setEditing(false);
    QCOMPARE(int(fieldList->lastPageFlags()), bits);
  }

  void pageStatusOfAClosedSheetSendsNothing()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QsPtr<IQsWorkbook> other = open(kStock, 1);
    // This reference keeps the sheet object alive after its workbook is closed, so the push gets a
    // disposed sheet and not a dangling pointer.
    QsPtr<IQsWorksheet> gone = sheetAt(other.get(), 0);
    m_controller->onTriggered();
    KxQsFieldListJsApi* fieldList = m_controller->dock()->fieldListJsApi();
    fieldList->setPageEnabled(0x80);
    QVERIFY(documents()->closeWorkbook(other.get()));
    pushPageStatus(m_controller, gone.get());
    pushPageStatus(m_controller, nullptr);
    pushPageStatus(nullptr, sheetAt(sales.get(), 0).get());
    // None of the three calls, with a closed sheet, no sheet or no controller, has sent flags, so
    // the value set before is still there.
    QCOMPARE(int(fieldList->lastPageFlags()), 0x80);
  }

  void postedEventsThatActWhereverTheWindowIs()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    m_controller->onTriggered();
    KxSmartAnalysisEventSink* sink = m_controller->sink();
    QVERIFY(sink);
    KxMainWindow* other = Host::instance()->newWindow();
    QCOMPARE(Host::instance()->app()->currentMainWindow(), other);

    // A deletion runs although the sink's window is not current; a closed sheet is skipped.
    QsPtr<IQsWorksheet> spare = sheetAt(sales.get(), 2);
    TavioEvent deletion(DeleteSheet, spare.get());
    // sendEvent delivers at once, so the event can live on the stack and the result is visible on
    // the next line.
    QCoreApplication::sendEvent(sink, &deletion);
    QVERIFY(spare->isDisposed());
    documents()->log().clear();
    TavioEvent again(DeleteSheet, spare.get());
    QCoreApplication::sendEvent(sink, &again);
    QCOMPARE(documents()->log().count(QStringLiteral("IQsWorksheet::deleteSheet")), 0);

    // The others wait for their window: passed on to the base handling unhandled.
    TavioEvent refresh(RefreshPages);
    QVERIFY(QCoreApplication::sendEvent(sink, &refresh));
    Host::instance()->closeWindow(other);
    Host::instance()->activateWindow(m_window);
    // In its window with the tab up, a refresh runs and is not passed on.
    tab()->setForceVisible(true);
    TavioEvent refreshHere(RefreshPages);
    // Here false means that the sink ran the refresh itself, while true means it was left to the
    // base handling, as with the other window current before and with the tab hidden below.
    QVERIFY(!QCoreApplication::sendEvent(sink, &refreshHere));
    TavioEvent sync(SyncAnalysisUi);
    // In the same window and with the tab still up, a sync answers true, so the return value
    // depends on the kind of event as well.
    QVERIFY(QCoreApplication::sendEvent(sink, &sync));
    tab()->setForceVisible(false);
    TavioEvent refreshHidden(RefreshPages);
    QVERIFY(QCoreApplication::sendEvent(sink, &refreshHidden));
  }

  void windowWithoutViewIsRetriedBoundedly_data()
  {
    QTest::addColumn<bool>("closeWhileRetrying");
    QTest::newRow("retries run out") << false;
    QTest::newRow("window closed") << true;
  }

  void windowWithoutViewIsRetriedBoundedly()
  {
    QFETCH(bool, closeWhileRetrying);
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    m_controller->onTriggered();
    KxSmartAnalysisEventSink* sink = m_controller->sink();
    // The limits are static and shared by all sinks. Small values let the retries run out within
    // the wait; the usual ones are set again at the end of the case.
    KxSmartAnalysisEventSink::setWindowRetry(1, 3);
    // Must be set before the window is made, so that its view never comes and the sink has to keep
    // retrying.
    documents()->setViewDelayTurns(QsHost::ViewNever);
    KxMainWindow* blind = Host::instance()->newWindow();
    QsPtr<IKMainWindow> core = QsPtr<IKMainWindow>::share(blind->coreMainWindow());
    // The count is taken with this case's own reference included and compared again at the end. It
    // must then be lower, which shows that neither the retry nor the closed window still holds the
    // core window.
    const ULONG held = QsHost::references(core.get());
    Host::instance()->processEvents();
    QVERIFY(sink->isRetryingWindow());
    QVERIFY(QsHost::references(core.get()) >= held);
    // The two ways a retry ends: the window closes while it is still going on, or the tries run
    // out first and the window closes afterwards.
    if (closeWhileRetrying) {
      Host::instance()->closeWindow(blind);
      QVERIFY(QTest::qWaitFor([&] { return !sink->isRetryingWindow(); }));
    } else {
      QVERIFY(QTest::qWaitFor([&] { return !sink->isRetryingWindow(); }));
      Host::instance()->closeWindow(blind);
    }
    Host::instance()->processEvents();
    documents()->setViewDelayTurns(0);
    KxSmartAnalysisEventSink::setWindowRetry(100, 30);
    QVERIFY(QsHost::references(core.get()) < held);
    Host::instance()->activateWindow(m_window);
  }

  void closingTheSecondWindowReleasesTheFieldMap()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    // A QPointer turns null when the widget is destroyed, so the case can see that the overlay is
    // gone without touching it.
    QPointer<KQsFieldMapCanvs> overlay = m_controller->overlay();
    QVERIFY(overlay);
    KxMainWindow* other = Host::instance()->newWindow();
    Host::instance()->processEvents();
    // The closed window's sink goes with it, and with it what was posted to it.
    auto* otherController = qobject_cast<KxSmartChartCommand*>(
        KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), other, other));
    otherController->setupAnalysisPanes(other);
    QsPtr<IQsWorksheet> spare = sheetAt(sales.get(), 2);
    const ULONG held = QsHost::references(spare.get());
    Host::instance()->activateWindow(m_window);
    // The posted event holds a reference to its sheet, which raises the count by one. Closing the
    // window destroys the sink, and Qt drops events still waiting for a destroyed object, so the
    // count falls back and the sheet is never deleted.
    postTavioEvent(otherController->sink(), DeleteSheet, spare.get());
    QCOMPARE(QsHost::references(spare.get()), held + 1);
    Host::instance()->closeWindow(other);
    QCOMPARE(QsHost::references(spare.get()), held);
    Host::instance()->processEvents();
    QVERIFY(!spare->isDisposed());
    QVERIFY(!overlay);
    QVERIFY(!m_controller->overlay());
    // Made anew when the field map is shown again.
    showFieldGraph(m_controller);
    QVERIFY(m_controller->overlay());
  }

  void analysedWorkbookDraggedIntoANewWindow_data()
  {
    QTest::addColumn<bool>("oldWindowKeepsAnAnalysis");
    QTest::newRow("old window shows another workbook") << false;
    QTest::newRow("old window still shows an analysis") << true;
  }

  void analysedWorkbookDraggedIntoANewWindow()
  {
    QFETCH(bool, oldWindowKeepsAnAnalysis);
    // Plug-in loading has finished: a later window gets its commands at its plug-in tab.
    KPluginManager* plugins = Host::instance()->app()->getPluginMgr();
    plugins->addPlugin(QStringLiteral("tavio"),
                       {{QStringLiteral("ribbonLayout"), qEnvironmentVariable("TAVIO_MODULE_DIR") + "/vuix/rbtab.vuix"}});
    // The plug-in and the finished load belong to the application and not to this case. The guard
    // undoes both, even when a check returns early, or later windows would also get the plug-in's
    // commands.
    const auto unload = qScopeGuard([plugins] {
      plugins->removePlugin(QStringLiteral("tavio"));
      plugins->resetLoad();
    });
    plugins->finishLoad();
    // More tries than usual at a short interval, since the moved window gets its view and commands
    // only after some turns of the event loop.
    KxSmartAnalysisEventSink::setWindowRetry(1, 200);
    const auto retryAsBefore = qScopeGuard([] { KxSmartAnalysisEventSink::setWindowRetry(100, 30); });

    // Gives the old window a workbook to show once Sales has left it, with or without an analysis
    // depending on the row.
    QsPtr<IQsWorkbook> stock = open(kStock, 0x33);
    if (oldWindowKeepsAnAnalysis)
      QVERIFY(startReady(sheetAt(stock.get(), 0).get()));
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    ISmartAnalysis* analysis = startReady(sheetAt(sales.get(), 0).get());
    QVERIFY(analysis);
    analysis->setFieldListShown(true);
    m_controller->dock()->show();

    KxMainWindow* moved = Host::instance()->newWindow(sales.get());
    moved->resize(900, 640);
    KxSmartChartCommand* next = nullptr;
    // The result is not checked here. The conditions are verified one by one below, so a timeout
    // names the part that is missing.
    QTest::qWaitFor([&] {
      next = smartChartCommand(moved);
      return next && next->sink() && next->dock() && !next->dock()->isHidden();
    });
    QVERIFY(moved->getActiveCoreView());
    QVERIFY(analysisOfWindow(moved));
    QVERIFY(moved->commands()->findCommand(QStringLiteral("AiSmartChart")));
    QVERIFY(next);
    QVERIFY(next->sink());
    QVERIFY(next->dock());
    QVERIFY(!next->dock()->isHidden());
    saveScreenshot(moved, oldWindowKeepsAnAnalysis ? QStringLiteral("sink-reopened-beside-analysis")
                                                   : QStringLiteral("sink-reopened"));
    // The new window has a controller and sink of its own, while the analysis itself is the same
    // object as before the move.
    QVERIFY(next != m_controller);
    QVERIFY(next->sink() != m_controller->sink());
    QVERIFY(next->contextTab() && next->contextTab()->isForceVisible());
    QCOMPARE(moved->headerBar()->subTabBar()->shownTab(), next->contextTab());
    QCOMPARE(analysisOf(sheetAt(sales.get(), 0).get()), analysis);

    KCommand* builtIn =
        m_window->taskpaneContainer()->getItem(KxTaskPaneContainer::BuiltInItemId)->taskpaneCommand();
    // The old window's built-in pane command is hidden as long as that window shows an analysis,
    // and returns along with the hidden tab when none is left there.
    if (oldWindowKeepsAnAnalysis) {
      QVERIFY(!builtIn->isVisible());
      QVERIFY(tab()->isForceVisible());
    } else {
      QVERIFY(builtIn->isVisible());
      QVERIFY(!tab()->isForceVisible());
      QVERIFY(m_controller->dock()->isHidden());
    }
    // The option stays saved under the workbook; closing in the new window restores it.
    QVERIFY(SavedBookOptions::instance().contains(sales.get()));
    QCOMPARE(optionOf(sales.get()), quint16(0));
    // Closed through the new window's controller, though the option was saved from the old one.
    // This works because the saved value is kept under the workbook, not under a window.
    closeSmartAnalysis(next, false);
    QCOMPARE(optionOf(sales.get()), quint16(0x2A));
    Host::instance()->closeWindow(moved);
    Host::instance()->activateWindow(m_window);
  }

  void hostPivotEditsReachTheFieldListPage()
  {
    // The dock's page is one its bridge answers.
    ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    const auto noPageHost = qScopeGuard([] { ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QString()); });
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    ISmartAnalysis* analysis = startReady(sheetAt(sales.get(), 0).get());
    QVERIFY(analysis && analysis->hasFields());
    KQsSmartchartWebWidget* widget = m_controller->dock()->webWidget();
    QVERIFY(widget && widget->page());
    // The page's own call makes the analysis sheet with its pivot table. Dispatch and answer are
    // checked separately, as a call can reach the bridge and still get no answer.
    const zazirod::KxPageAnswer inserted = widget->page()->call(QStringLiteral("insertDataField"), {{"field", "region"}});
    QVERIFY(inserted.dispatched);
    QVERIFY2(inserted.answered, inserted.result.toStyledString().c_str());
    Host::instance()->processEvents();
    QsPtr<IQsWorksheet> pivotSheet = qs_cast<IQsWorksheet>(analysis->analysisSheet());
    QVERIFY(pivotSheet);
    QCOMPARE(activeSheet().get(), pivotSheet.get());
    QsPtr<IUnknown> tables;
    // An empty index gives the whole collection, from which the first table is taken with index 1.
    pivotSheet->getPivotTables(Variant().get(), tables.put());
    QsPtr<IQsPivotTable> table;
    qs_cast<IQsPivotTables>(tables.get())->item(Variant::fromInt(1).get(), table.put());
    QVERIFY(table);
    widget->page()->call(QStringLiteral("registerUpdateUsedFields"), {{"updateCallback", "onUsed"}},
                         QStringLiteral("onRegistered"));
    // Drops what registering and inserting have already sent, so that only callbacks caused by the
    // edits below are counted.
    widget->page()->clearRecords();

    // The user moves a field in the host's own editor: the page hears the used fields.
    QsPivotEditor editor(*documents());
    QVERIFY(editor.moveField(table.get(), QStringLiteral("region"), 2));
    Host::instance()->processEvents();
    QVERIFY(analysis->isPivotModified());
    const int afterEdit = widget->page()->callbacks(QStringLiteral("onUsed")).size();
    QVERIFY(afterEdit >= 1);
    // While the table is marked modified, a value change on its sheet brings them again.
    QVERIFY(documents()->type(pivotSheet.get(), QStringLiteral("H20"), QStringLiteral("1")));
    Host::instance()->processEvents();
    // Compared with the count after the first edit, so the value change must have brought at least
    // one more callback of its own.
    QVERIFY(widget->page()->callbacks(QStringLiteral("onUsed")).size() > afterEdit);
  }

  void windowThatHasItsControllerChangesNothing()
  {
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    KxMainWindow* other = Host::instance()->newWindow();
    QVERIFY(QTest::qWaitFor([&] { return other->getActiveCoreView() != nullptr; }));
    // Made without a parent, so the case owns it and deletes it before closing the window.
    std::unique_ptr<KCommand> otherController(
        KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), other, nullptr));
    QVERIFY(smartChartCommand(other));
    Host::instance()->activateWindow(m_window);
    // Index 1 serves as a marker: hiding the analysis makes tab 0 current, so an unchanged 1 shows
    // that the sink did nothing to the other window.
    other->headerBar()->subTabBar()->setCurrentIdx(1);
    const bool dockHidden = m_controller->dock()->isHidden();
    TavioEvent activated(WindowActivated, other->coreMainWindow());
    QCoreApplication::sendEvent(m_controller->sink(), &activated);
    Host::instance()->processEvents();
    QCOMPARE(other->headerBar()->subTabBar()->currentIdx(), 1);
    QCOMPARE(m_controller->dock()->isHidden(), dockHidden);
    QVERIFY(!m_controller->sink()->isRetryingWindow());
    otherController.reset();
    Host::instance()->closeWindow(other);
    Host::instance()->activateWindow(m_window);
  }

  void nothingOfTheHostIsLeftHeld()
  {
    // The framework has already run init(), so this cleanup() comes first to count the host's
    // objects with no controller, manager or workbook alive.
    cleanup();
    const int baseline = QsHost::liveObjects();
    init();
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    QVERIFY(startReady(sheetAt(sales.get(), 0).get()));
    KxMainWindow* other = Host::instance()->newWindow();
    Host::instance()->processEvents();
    Host::instance()->closeWindow(other);
    Host::instance()->activateWindow(m_window);
    cleanup();
    // The local reference would keep the closed workbook alive and raise the count by itself.
    // After the comparison init() runs again, so the framework's own cleanup() finds the usual
    // state.
    sales.reset();
    QCOMPARE(QsHost::liveObjects(), baseline);
    init();
  }

  void windowTornDownBeforeItsController()
  {
    KxMainWindow* window = Host::instance()->newWindow();
    QVERIFY(QTest::qWaitFor([&] { return window->getActiveCoreView() != nullptr; }));
    QsPtr<IQsWorkbook> sales = open(kSalesBook, 0x2A);
    // Made without a parent so that it outlives its window, the reverse of the usual order.
    auto* controller = qobject_cast<KxSmartChartCommand*>(
        KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), window, nullptr));
    std::unique_ptr<KxSmartChartCommand> owned(controller);
    controller->setupAnalysisPanes(window);
    QPointer<KxSmartAnalysisEventSink> sink = controller->sink();
    QVERIFY(sink);
    // Left waiting on purpose: the window closes with this event still in the queue, and it must
    // disappear together with the sink.
    postTavioEvent(sink, SyncAnalysisUi);
    Host::instance()->closeWindow(window);
    QVERIFY(!sink);
    // The controller must have let go of the destroyed sink, since its own destructor runs only
    // now, with the window gone. The event loop is run afterwards to show that nothing posted is
    // still aimed at either.
    QVERIFY(!controller->sink());
    owned.reset();
    Host::instance()->processEvents();
    Host::instance()->activateWindow(m_window);
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here, after the class.
QS_HOST_TEST_MAIN(TestAnalysisSink)
#include "tst_analysissink.moc"
