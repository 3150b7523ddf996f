// The ways out of the field-list page, driven through the pages of a started analysis: the
// field map opened and closed from the pages, the dock closed, the exit (at once, or after
// the result being handled), and the field-map page told of a result.

#include "PageTestHost.h"

#include "analysis/model/AnalysisState.h"
#include "analysis/model/SmartAnalysisManagerUnload.h"
#include "frame/AnalysisWindows.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxQsSmartCommands.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPane.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"
#include "tests/recognition/ServiceFixture.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostClock.h>
#include <qor/KProxyCommand.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <json/value.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using zazirod::KxPageAnswer;

namespace {

// Data stands first in the book, which is what lets analysis() find the analysed sheet at index 0.
const char* const kBook = R"(book Sales
sheet Data
active
| region | amount |
| north | 10 |
| south | 20 |
| east | 30 |
sheet Other
)";

// The answer is const, so a missing "msg" reads as a null JSON value and comes back as an empty
// string instead of being added.
QString message(const KxPageAnswer& answer)
{
  return QString::fromStdString(answer.result["msg"].asString());
}

// The page functions called with a page's asynchronous answers, in order, leaving out the
// add-on's own page calls.
QStringList answeredFunctions(zazirod::KxWebPage* page)
{
  QStringList out;
  for (const zazirod::KxPageCallback& callback : page->callbacks()) {
    // The "callstatus" key marks an asynchronous answer. Text that is not a JSON object parses to
    // an empty object, so it is left out as well.
    if (QJsonDocument::fromJson(callback.text.toUtf8()).object().contains(QLatin1String("callstatus")))
      out << callback.function;
  }
  return out;
}

} // namespace

class TestFieldListExits : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  KxSmartChartCommand* m_controller = nullptr;
  KxQsSmartFieldGraph* m_fieldGraph = nullptr;
  // Both factory items are kept for the whole run, because init() asks KCommandFactory for a
  // controller by this item's name before each test.
  std::unique_ptr<KCommandFactoryItemBase> m_controllerItem;
  std::unique_ptr<KCommandFactoryItemBase> m_tabItem;
  std::unique_ptr<ServiceFixture> m_service;

  // Gives an empty pointer when the sheet collection cannot be fetched, so callers that use the
  // result directly need a book that opened properly.
  QsPtr<IQsWorksheet> sheet(int index0)
  {
    QsPtr<IQsSheets> sheets;
    QsPtr<IQsWorksheet> out;
    if (SUCCEEDED(m_book->getWorksheets(sheets.put())))
      sheets->sheetAt(index0, out.put());
    return out;
  }

  // Looked up afresh on each call and not kept, so a test can see an analysis disappear. The
  // manager pointer is tested first because it can be null.
  ISmartAnalysis* analysis() { return smartAnalysisManager ? smartAnalysisManager->findAnalysis(sheet(0).get()) : nullptr; }

  KProxyCommand* fieldGraphProxy()
  {
    // The cast gives null both for a missing command and for one that is not a proxy.
    // initTestCase() checks this once, and the later uses dereference the result unchecked.
    return qobject_cast<KProxyCommand*>(m_window->commands()->command(QStringLiteral("AiFieldGraph")));
  }

  // Starts from the ribbon; the queued recognition start is delivered.
  void start()
  {
    // Only the meta calls posted to the field-list object are delivered, without a turn of the
    // event loop. The test therefore goes on with recognition asked for, before it has waited for
    // any result.
    m_controller->onTriggered();
    if (KQsSmartchartFieldlistPane* dock = m_controller->dock())
      QCoreApplication::sendPostedEvents(dock->fieldListJsApi(), QEvent::MetaCall);
  }

  // Started, with its result handled.
  bool startRecognized()
  {
    start();
    // The wait runs the event loop, which the answer needs to arrive, for up to 60000 ms, one
    // minute. The analysis is checked for null on each turn since it may not be there yet.
    return QTest::qWaitFor([&] { return analysis() && analysis()->hasFields(); }, 60000);
  }

  // These three helpers dereference the dock or the overlay unchecked, so they may be used only
  // after start() has led to both being made.
  KxQsFieldListJsApi* fieldList() { return m_controller->dock()->fieldListJsApi(); }
  zazirod::KxWebPage* listPage() { return m_controller->dock()->webWidget()->page(); }
  zazirod::KxWebPage* mapPage() { return m_controller->overlay()->page(); }

  bool pagesLoaded()
  {
    // Counts of one or more are accepted, so a page that has loaded again still passes. Tests wait
    // here before calling page functions, since those go through the loaded page.
    return QTest::qWaitFor([&] {
      return m_controller->dock()->webWidget()->finishedLoadCount() >= 1
             && m_controller->overlay()->finishedLoadCount() >= 1;
    });
  }

private slots:
  void initTestCase()
  {
    m_service = std::make_unique<ServiceFixture>();
    // Port 0 stands for a service that did not come up. Stopping here keeps the tests from each
    // waiting out their recognition timeout.
    QVERIFY2(m_service->port != 0, qPrintable(m_service->error));
    setPageHost(QStringLiteral("https://pages.test"));
    m_controllerItem =
        std::make_unique<KCommandFactoryItem<KxSmartChartCommand, KxMainWindow>>(QStringLiteral("KxSmartChartCommand"));
    m_tabItem = std::make_unique<KCommandFactoryItem<KxQsSmartAnalysisContext, KxMainWindow>>(
        QStringLiteral("KxQsSmartAnalysisContext"));
    m_window = Host::instance()->mainWindow();
    // The view appears only once the event loop has run, so it is awaited before a workbook is
    // opened in the window.
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(QString::fromUtf8(kBook), &error);
    QVERIFY2(m_book, qPrintable(error));
    QVERIFY(fieldGraphProxy());
  }

  void init()
  {
    // Each test begins with Data active, signed in and with no recorded events. The sign-in has to
    // be restored because fieldMapPageHearsOfTheResult() signs out, and the event counts below
    // assume a start from zero.
    documents()->activate(sheet(0).get());
    Host::instance()->setSignedIn(true);
    Host::instance()->usageEvents()->clear();
    m_controller = qobject_cast<KxSmartChartCommand*>(
        KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), m_window, m_window));
    QVERIFY(m_controller);
    // As the ribbon loader makes the window's field-map command the proxy's target.
    m_fieldGraph = new KxQsSmartFieldGraph(m_window, m_window);
    fieldGraphProxy()->setTargetCommand(m_fieldGraph);
  }

  void cleanup()
  {
    // The proxy lives on between tests, so it lets go of its target before that is deleted;
    // otherwise it would keep a pointer to a dead command.
    fieldGraphProxy()->setTargetCommand(nullptr);
    delete m_fieldGraph;
    if (m_controller) {
      // The dock, the overlay and the pane command are reached through the controller, so they go
      // first and the controller last. Deleting a null pointer does nothing, which covers tests
      // that never made one of them.
      delete m_controller->dock();
      delete m_controller->overlay();
      delete m_controller->paneCommand();
      delete m_controller;
      m_controller = nullptr;
    }
    // Pending events are run once between the deletion of the widgets and that of the manager, and
    // again at the end, so that what one test posted is not left for the next.
    QCoreApplication::processEvents();
    deleteSmartAnalysisManager();
    SavedBookOptions::instance().clear();
    documents()->setEditing(false);
    // Undoes the fixed clock that exitWhenIdle() sets, which would otherwise stand still for the
    // tests after it.
    KHostClock::followRealTime();
    QCoreApplication::processEvents();
  }

  void cleanupTestCase()
  {
    m_service.reset();
    m_book.reset();
    m_tabItem.reset();
    m_controllerItem.reset();
  }

  void fieldMapOpensAndClosesFromThePages()
  {
    QVERIFY(startRecognized());
    QVERIFY(pagesLoaded());
    // The dock is shown explicitly because closing the map brings back only a dock that was
    // visible when the map opened.
    m_controller->dock()->show();

    KxPageAnswer answer = listPage()->call(QStringLiteral("changeToFieldGraph"));
    QCOMPARE(answer.result["status"].asBool(), true);
    QVERIFY(!m_controller->overlay()->isHidden());
    QVERIFY(m_controller->dock()->isHidden());
    QVERIFY(analysis()->isFieldGraphShown());
    // The sheet lookup is used as a second sign of the open map: it finds a sheet here and none
    // after the map page has closed itself.
    QVERIFY(analysis()->fieldGraphSheet(false));
    QCOMPARE(eventsNamed("xo_qs_analyse_pageclick", "fieldmap_from", "fieldlist").size(), 1);
    QCOMPARE(eventsNamed("xo_qs_analyse_pageshow", "page", "fieldmap").size(), 1);

    // The field-map page closes itself: the dock that was visible comes back.
    answer = mapPage()->call(QStringLiteral("closeFieldListOrGraph"));
    QCOMPARE(answer.result["status"].asBool(), true);
    QVERIFY(m_controller->overlay()->isHidden());
    QVERIFY(!analysis()->isFieldGraphShown());
    QVERIFY(!analysis()->fieldGraphSheet(false));
    QVERIFY(!m_controller->dock()->isHidden());
    QVERIFY(analysis()->isFieldListShown());

    // Every click is reported, the first show once per analysis.
    listPage()->call(QStringLiteral("changeToFieldGraph"));
    QCOMPARE(eventsNamed("xo_qs_analyse_pageclick", "fieldmap_from", "fieldlist").size(), 2);
    QCOMPARE(eventsNamed("xo_qs_analyse_pageshow", "page", "fieldmap").size(), 1);
  }

  void fieldMapCommandMissing()
  {
    start();
    QVERIFY(pagesLoaded());
    // Only the target is removed. The proxy itself is still registered under its name, so the
    // failure comes from a proxy with nothing behind it.
    fieldGraphProxy()->setTargetCommand(nullptr);
    const KxPageAnswer answer = listPage()->call(QStringLiteral("changeToFieldGraph"));
    QCOMPARE(answer.result["status"].asBool(), false);
    QCOMPARE(message(answer), QStringLiteral("field graph not found."));
    QVERIFY(m_controller->overlay()->isHidden());
    // A click that could not open the map is not reported, unlike the successful ones counted in
    // fieldMapOpensAndClosesFromThePages().
    QVERIFY(eventsNamed("xo_qs_analyse_pageclick").isEmpty());
  }

  void fieldListClosesItsDock()
  {
    start();
    QVERIFY(pagesLoaded());
    m_controller->dock()->show();
    // Set by hand so that the check after the call sees the flag go from true to false, whatever
    // showing the dock did to it.
    analysis()->setFieldListShown(true);
    const KxPageAnswer answer = listPage()->call(QStringLiteral("closeFieldListOrGraph"));
    QCOMPARE(answer.result["status"].asBool(), true);
    QVERIFY(m_controller->dock()->isHidden());
    QVERIFY(!analysis()->isFieldListShown());
    // Closing from the page must hide the dock alone and not reach up to the main window.
    QVERIFY(m_window->isVisible());
  }

  void fieldListOutsideADockHidesNothing()
  {
    start();
    // The widget's parent's parent is a plain window, not a dock.
    QWidget holder;
    // The frame and the widget belong to the holder through their parents, so the holder on the
    // stack deletes both when the test ends.
    auto* frame = new QWidget(&holder);
    auto* widget = new KQsSmartchartWebWidget(frame, m_window, FieldListPage, 0);
    holder.show();
    widget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    QVERIFY(QTest::qWaitFor([&] { return widget->finishedLoadCount() == 1; }));
    analysis()->setFieldListShown(true);
    const KxPageAnswer answer = widget->page()->call(QStringLiteral("closeFieldListOrGraph"));
    QCOMPARE(answer.result["status"].asBool(), true);
    QVERIFY(holder.isVisible());
    QVERIFY(frame->isVisible());
    QVERIFY(widget->isVisible());
    // The call is answered with success, yet the flag keeps its value: with no dock to hide, the
    // analysis is not told that the list was closed.
    QVERIFY(analysis()->isFieldListShown());
  }

  void exitWhenIdle_data()
  {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("endWay"); // null: no "end_way"
    QTest::newRow("analysed") << int(AnalysisAccepted) << "cutoff";
    // A null QString asks for the key to be absent. Only the accepted state in the row above is
    // expected to send "cutoff".
    QTest::newRow("nothing to send") << int(AnalysisNothingToSend) << QString();
    QTest::newRow("workbook name unusable") << int(AnalysisBadBookName) << QString();
  }
  void exitWhenIdle()
  {
    QFETCH(int, state);
    QFETCH(QString, endWay);
    QVERIFY(startRecognized());
    QVERIFY(pagesLoaded());
    QVERIFY(fieldList()->currentRunner());
    // The state is overwritten after a real recognition, so each row runs with fields and a runner
    // present and differs only in this value.
    analysis()->setState(state);
    // The clock is fixed, the remaining time is taken once to start a new span, and then 2500 ms
    // pass. The end event must therefore report "2.5" seconds; without the call in between, the
    // span would include the time before this point.
    KHostClock::setTime(1798761600000);
    takeFieldListRemainingTime(m_window);
    KHostClock::advance(2500);

    const KxPageAnswer answer = listPage()->call(QStringLiteral("exitSmartAnalysis"));
    QCOMPARE(answer.result["status"].asBool(), true);
    const QList<KDcInfoC::Event> ends = eventsNamed("xo_qs_analyse_end");
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().props.value("remaining_time"), QStringLiteral("2.5"));
    QCOMPARE(ends.first().props.value("if_login"), QStringLiteral("1"));
    // The key's presence is checked apart from its value because Qt treats a null and an empty
    // string as equal, so the next line alone would accept an empty "end_way".
    QCOMPARE(ends.first().props.contains("end_way"), !endWay.isNull());
    QCOMPARE(ends.first().props.value("end_way"), endWay);
    // Closed at once: the analysis is gone with its panes, the runner dropped.
    QVERIFY(!analysis());
    QVERIFY(m_controller->dock()->isHidden());
    QVERIFY(!fieldList()->currentRunner());
  }

  void exitWhileAResultIsHandled()
  {
    start();
    QVERIFY(pagesLoaded());
    bool heard = false;
    connect(fieldList(), &KxQsFieldListJsApi::ReceiveData, this, [&] {
      // Set before the checks, since a failing QCOMPARE leaves only this lambda. The wait below
      // then still ends at once instead of running its full minute.
      heard = true;
      const KxPageAnswer answer = listPage()->call(QStringLiteral("exitSmartAnalysis"));
      QCOMPARE(answer.result["status"].asBool(), true);
      // Only marked: the result's end closes the analysis.
      QVERIFY(analysis());
      QVERIFY(analysis()->isExited());
      QVERIFY(fieldList()->currentRunner());
      QCOMPARE(eventsNamed("xo_qs_analyse_end").size(), 1);
    });
    // The condition is tested between turns of the event loop, so by the time the wait returns the
    // signal's emission has finished and the marked analysis should be closed.
    QVERIFY(QTest::qWaitFor([&] { return heard; }, 60000));
    QVERIFY(!analysis());
  }

  // The interpretation page's exit reaches the field list through the controller's
  // connection; the answer goes to the interpretation page.
  void exitFromTheInterpretationPage()
  {
    QVERIFY(startRecognized());
    KxSmartInerpretationPaneCommand* command = m_controller->paneCommand();
    QVERIFY(command && command->pane());
    KQsSmartchartWebWidget* interpretation = command->pane()->webWidget();
    // Only the interpretation page is called here, so only its load is awaited, not those of the
    // list and the map.
    QVERIFY(QTest::qWaitFor([&] { return interpretation->finishedLoadCount() >= 1; }));
    const KxPageAnswer answer = interpretation->page()->call(QStringLiteral("exitSmartAnalysis"));
    QCOMPARE(answer.result["status"].asBool(), true);
    QCOMPARE(eventsNamed("xo_qs_analyse_end").size(), 1);
    QVERIFY(!analysis());
  }

  void fieldMapPageHearsOfTheResult()
  {
    // Signed out, so no recognition runs and the test brings the result.
    Host::instance()->setSignedIn(false);
    start();
    QVERIFY(pagesLoaded());
    // "onUsed" is the function registered for later pushes, while "onReg" takes the answer to the
    // registration itself. The records are then cleared so that neither counts in the checks
    // below.
    mapPage()->call(QStringLiteral("registerUpdateUsedFields"), {{"updateCallback", "onUsed"}}, QStringLiteral("onReg"));
    mapPage()->clearRecords();

    // Before the page asked, nothing is answered.
    emit fieldList()->ReceiveData();
    QVERIFY(!answeredFunctions(mapPage()).contains(QStringLiteral("onStatus")));
    // The request stays open: "onStatus" is remembered but not called until the next ReceiveData,
    // which is why the list of its callbacks must still be empty.
    mapPage()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("onStatus"));
    QVERIFY(mapPage()->callbacks(QStringLiteral("onStatus")).isEmpty());
    mapPage()->clearRecords();

    emit fieldList()->ReceiveData();
    // Exactly one answer is expected for the one open request. Its text wraps the page's result in
    // a "result" object, which is unpacked before the status and message are compared.
    const QList<zazirod::KxPageCallback> answers = mapPage()->callbacks(QStringLiteral("onStatus"));
    QCOMPARE(answers.size(), 1);
    const QJsonObject result =
        QJsonDocument::fromJson(answers.first().text.toUtf8()).object().value("result").toObject();
    QCOMPARE(result.value("status").toBool(), true);
    QCOMPARE(result.value("msg").toString(), QStringLiteral("Analysis table success."));
    // The success comes before the used fields are pushed.
    QCOMPARE(answeredFunctions(mapPage()), (QStringList{"onStatus", "onUsed"}));

    // An overlay made anew is connected again.
    delete m_controller->overlay();
    showFieldGraph(m_controller);
    QVERIFY(QTest::qWaitFor([&] { return m_controller->overlay()->finishedLoadCount() >= 1; }));
    // The new overlay has a new page that has asked for nothing yet, so the request is repeated.
    // mapPage() now leads to this page, and a single "onStatus" shows that the signal reaches it.
    mapPage()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("onStatus"));
    mapPage()->clearRecords();
    emit fieldList()->ReceiveData();
    QCOMPARE(mapPage()->callbacks(QStringLiteral("onStatus")).size(), 1);
  }
};

QS_HOST_TEST_MAIN(TestFieldListExits)
#include "tst_fieldlistexits.moc"
