// Recognition from the field-list page, with the module's own analysis and runner against
// the stand-in service on loopback: from doRecognize to the page's status callback, the
// failure states the service's answers lead to, late results, and the result queue.

#include "../recognition/ServiceFixture.h"
#include "HostDocuments.h"
#include "PageCallbacks.h"

#include "analysis/model/AnalysisState.h"
#include "pages/GetRunnerTasks.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"
#include "recognition/KxTableRecognizeRunner.h"

#include <hostshell/HostTestMain.h>
#include <qor/KHostClock.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/QsHost.h>
#include <zazirod/KxWebPage.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// Drives recognition from a loaded field-list page to its status callback while a service on
// loopback gives scripted answers. open() builds the workbook, analysis manager, page and bridge
// and has to succeed before bridge() or m_analysis is used; cleanup() takes them down and clears
// the scripts, so that one test does not affect the next. In between, the tests watch the bridge's
// signals, the analysis state, the recorded page callbacks and the usage events. Some put results
// into GetRunnerTasks directly, without the service. The metatype declaration lets a test table
// hold a standin::Action.
Q_DECLARE_METATYPE(standin::Action)

namespace {

// The header row supplies the four field names that recognitionAnswersThePage() compares, so a
// change there has to be made in both places.
const QString kSales = QStringLiteral(
    "book Sales\n"
    "| region | product | amount | quantity |\n"
    "| North | Tea | 10.5 | 3 |\n"
    "| South | Coffee | 22 | 5 |\n"
    "| East | Tea | 7.25 | 2 |\n"
    "| West | Juice | 14 | 4 |\n"
    "| North | Coffee | 30 | 6 |\n"
    "| South | Juice | 9 | 1 |\n");

QsPtr<IKWorksheet> activeSheet()
{
  return activeSheetOf(Host::instance()->mainWindow());
}

// The bridge's page-show events (the runner sends its own, with "loading_time1").
QList<KDcInfoC::Event> bridgePageShows()
{
  QList<KDcInfoC::Event> shows;
  for (const KDcInfoC::Event& event : Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_pageshow"))) {
    // Both senders use one event name, so counting by name alone would include the runner's event
    // and upset the checks for one page show or none.
    if (event.props.contains(QStringLiteral("loading_time2")))
      shows << event;
  }
  return shows;
}

} // namespace

// The service is shared by all tests of the class; book, page and analysis are built anew by
// open() in each test.
class TestFieldListRecognition : public QObject
{
  Q_OBJECT

  std::unique_ptr<ServiceFixture> m_service;
  QsPtr<IQsWorkbook> m_book;
  // Holds the page and its bridge. Two tests reset it to make the bridge go while a result is
  // still on its way.
  std::unique_ptr<KQsSmartchartWebWidget> m_widget;
  // Borrowed from the manager, so it has to be cleared wherever the manager is deleted or the
  // analysis is removed.
  ISmartAnalysis* m_analysis = nullptr;

  // Dereferences m_widget, so it must not be called after the widget was reset. The cast gives
  // null for another kind of bridge, which open() turns into a failure.
  KxQsFieldListJsApi* bridge() const { return qobject_cast<KxQsFieldListJsApi*>(m_widget->jsApi()); }

  // A workbook, the analysis of its sheet, and the field-list page that left its callback.
  bool open(const QString& literal)
  {
    QString error;
    m_book = documents()->openWorkbook(literal, &error);
    // A null book ends the condition before the sheet is asked for. The manager is stored in a
    // global that outlasts this test object's members, so cleanup() has to delete it.
    if (!m_book || FAILED(createSmartAnalysisManager(activeSheet().get(), &smartAnalysisManager))) {
      qWarning() << "cannot open" << error;
      return false;
    }
    m_analysis = smartAnalysisManager->findAnalysis(activeSheet().get());
    m_widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, Host::instance()->mainWindow(), FieldListPage, 0);
    m_widget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    // Gives up after the default five seconds of qWaitFor; the caller's QVERIFY(open(...)) then
    // ends the test.
    if (!QTest::qWaitFor([&] { return m_widget->finishedLoadCount() == 1; })) {
      qWarning() << "page not loaded";
      return false;
    }
    // Names the page function that results are sent to; the tests expect their answers under
    // "onStatus".
    m_widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("onStatus"));
    // Setup leaves records and usage events of its own. Dropping them here lets the tests compare
    // with exact counts, such as one callback and one page show.
    m_widget->page()->clearRecords();
    Host::instance()->usageEvents()->clear();
    // Checked once here, so the tests can use both pointers without checking again.
    return m_analysis && bridge();
  }

private slots:
  void initTestCase()
  {
    m_service = std::make_unique<ServiceFixture>();
    QVERIFY2(m_service->port != 0, qPrintable(m_service->error));
    ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    QVERIFY(QTest::qWaitFor([] { return Host::instance()->mainWindow()->getActiveCoreView() != nullptr; }));
  }

  void cleanup()
  {
    // Ends the fixed time set by recognitionAnswersThePage(). It belongs here because QtTest runs
    // cleanup() also after a check has failed.
    KHostClock::followRealTime();
    // The page goes first, then the manager with the analysis the page works on, and the workbook
    // last, in the reverse order of open().
    m_widget.reset();
    // The exchange sets the global to null before the delete runs, so code reached during
    // destruction finds no half-destroyed manager there.
    delete std::exchange(smartAnalysisManager, nullptr);
    m_analysis = nullptr;
    if (m_book)
      documents()->closeWorkbook(m_book.get());
    m_book.reset();
    m_service->service->clearScripts();
    m_service->service->updateConfig([](standin::Config& config) { config.asyncTasks.clear(); });
    // Delivers events posted during teardown now, so that they do not turn up in the next test.
    QCoreApplication::processEvents();
  }

  void cleanupTestCase() { m_service.reset(); }

  // Both rows must pass the same checks: whether the service answers at once or through a task may
  // not show in the outcome.
  void recognitionAnswersThePage_data()
  {
    QTest::addColumn<bool>("async");
    QTest::newRow("direct answer") << false;
    QTest::newRow("asynchronous task") << true;
  }
  void recognitionAnswersThePage()
  {
    QFETCH(bool, async);
    m_service->service->updateConfig([&](standin::Config& config) {
      config.asyncTasks = async ? QSet<QString>{QStringLiteral("datamining")} : QSet<QString>();
    });
    QVERIFY(open(kSales));
    QSignalSpy parsed(bridge(), &KxQsFieldListJsApi::parseAnalysis);
    QSignalSpy received(bridge(), &KxQsFieldListJsApi::ReceiveData);
    // Starting at -1 tells a signal that was not emitted from one emitted before any callback,
    // which sets 0.
    int answersAtReceiveData = -1;
    connect(bridge(), &KxQsFieldListJsApi::ReceiveData, this,
            [&] { answersAtReceiveData = m_widget->page()->callbacks().size(); });

    // The host clock stands still from the request on, so the page-show event carries
    // exactly the period it is advanced by.
    KHostClock::setTime(1767000000000);
    bridge()->doRecognize();
    KHostClock::advance(1500);
    // The event loop has not run since doRecognize(), so this holds only if the start is marked
    // inside that call.
    QVERIFY(m_analysis->isRecognizeStarted());
    // The pointer is still read after the result has arrived, so the test depends on the bridge
    // keeping its runner until then.
    KxTableRecognizeRunner* runner = bridge()->currentRunner();
    QVERIFY(runner);
    QTRY_COMPARE_WITH_TIMEOUT(parsed.size(), 1, 20000);

    QCOMPARE(parsed.first().first().toInt(), int(AnalysisAccepted));
    QCOMPARE(m_analysis->state(), int(AnalysisAccepted));
    QVERIFY(m_analysis->hasFields());
    QCOMPARE(m_analysis->fieldNames(), (QStringList{"region", "product", "amount", "quantity"}));
    QCOMPARE(smartAnalysisManager->currentAnalysis(), m_analysis);
    QCOMPARE(received.size(), 1);
    // Zero callbacks at that moment proves the order: ReceiveData comes first, the answer to the
    // page after it.
    QCOMPARE(answersAtReceiveData, 0);
    const QList<zazirod::KxPageCallback> answers = m_widget->page()->callbacks();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().function, QStringLiteral("onStatus"));
    // Comparing the whole compact text also catches an additional key, which checks of single
    // values would miss.
    QCOMPARE(QJsonDocument(resultOf(answers.first())).toJson(QJsonDocument::Compact),
             QByteArray(R"({"msg":"Analysis table success.","status":true})"));
    QVERIFY(bridge()->isIdle());

    // This event marks an accepted result; failures() expects none after the same steps.
    const QList<KDcInfoC::Event> starts = Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_start"));
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().props.value(QStringLiteral("entry")), QStringLiteral("ribbon"));
    const QList<KDcInfoC::Event> shows = bridgePageShows();
    QCOMPARE(shows.size(), 1);
    // The clock was advanced by 1500 ms after the request, and 1500 / 1000 gives 1.5, sent as
    // text.
    QCOMPARE(shows.first().props.value(QStringLiteral("loading_time2")), QStringLiteral("1.5"));
    QCOMPARE(shows.first().props.value(QStringLiteral("request_id")), runner->replyRequestId());
    QVERIFY(runner->replyRequestId().startsWith(QLatin1String("qs_datamining_")));

    // An analysis with its fields is not recognised again.
    bridge()->doRecognize();
    // The same runner is still current, so the second call did not start another one.
    QCOMPARE(bridge()->currentRunner(), runner);
  }

  // The number that opens each row name is the state expected at the end. An empty route means
  // that nothing is scripted.
  void failures_data()
  {
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("route");
    QTest::addColumn<standin::Action>("action");
    QTest::addColumn<bool>("async");
    QTest::addColumn<int>("state");
    // The page's answer: "" none, else its "msg" up to the service's text.
    QTest::addColumn<QString>("message");

    using standin::Action;
    // The service's own text follows this prefix: a refusal with "scripted refusal" must give the
    // two joined together.
    const QString parseFailed = QStringLiteral("parse result failed. msg from server:");
    QTest::newRow("2 table refused") << kSales << "datamining" << Action::refuse() << false << 2
                                     << parseFailed + "scripted refusal";
    QTest::newRow("3 cipher not Base64") << kSales << "datamining" << Action::corrupt("badBase64") << false << 3
                                         << "Analysis table failed.";
    QTest::newRow("3 gzip cut short") << kSales << "datamining" << Action::corrupt("truncatedGzip") << false << 3
                                      << "Analysis table failed.";
    QTest::newRow("3 no cipher") << kSales << "datamining" << Action::noDataKey() << false << 3
                                 << "Analysis table failed.";
    QTest::newRow("4 payload not JSON") << kSales << "datamining" << Action::corrupt("notJson") << false << 4
                                        << "Analysis table failed.";
    QTest::newRow("4 payload an object") << kSales << "datamining" << Action::wrongShape() << false << 4
                                         << "Analysis table failed.";
    QTest::newRow("5 payload empty") << kSales << "datamining" << Action::emptyPayload() << false << 5 << parseFailed;
    // Shares state 5 with the empty payload above, but here the page gets no answer, since the
    // table has nothing to send.
    QTest::newRow("5 nothing to send") << "book Empty\n" << "" << Action() << false << 5 << "";
    // An array with the single number 1 is JSON of the right outer shape, so it passes the checks
    // that lead to state 4 and fails when the model is built.
    QTest::newRow("6 model cannot be built") << kSales << "datamining" << Action::replacePayload(QJsonArray{1})
                                             << false << 6 << "Analysis table failed.";
    QTest::newRow("7 connection dropped") << kSales << "datamining" << Action::drop() << false << 7 << "";
    QTest::newRow("3 task answer without data object") << kSales << "datamining" << Action::dataNotObject() << true
                                                        << 3 << "Analysis table failed.";
    QTest::newRow("7 answer not JSON") << kSales << "datamining" << Action::nonJson() << false << 7 << "";
    // Scripted on another route than the rows above, yet it has to end in the same state as a
    // dropped connection.
    QTest::newRow("7 admission refused by status") << kSales << "teval" << Action::status(503) << false << 7 << "";
  }
  void failures()
  {
    QFETCH(QString, literal);
    QFETCH(QString, route);
    QFETCH(standin::Action, action);
    QFETCH(bool, async);
    QFETCH(int, state);
    QFETCH(QString, message);
    m_service->service->updateConfig([&](standin::Config& config) {
      config.asyncTasks = async ? QSet<QString>{QStringLiteral("datamining")} : QSet<QString>();
    });
    // Scripted before doRecognize(), so that the answer is in place when the request arrives.
    if (!route.isEmpty())
      m_service->service->script(route, action);
    QVERIFY(open(literal));
    QSignalSpy parsed(bridge(), &KxQsFieldListJsApi::parseAnalysis);
    QSignalSpy received(bridge(), &KxQsFieldListJsApi::ReceiveData);

    bridge()->doRecognize();
    QTRY_COMPARE_WITH_TIMEOUT(parsed.size(), 1, 20000);

    QCOMPARE(parsed.first().first().toInt(), state);
    QCOMPARE(m_analysis->state(), state);
    // A failure is announced by parseAnalysis alone; ReceiveData is kept for accepted results.
    QCOMPARE(received.size(), 0);
    QVERIFY(!m_analysis->hasFields());
    // Transport failures reach the page only through the status of the interpretation page.
    const QList<zazirod::KxPageCallback> answers = m_widget->page()->callbacks();
    QCOMPARE(answers.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
      const QJsonObject result = resultOf(answers.first());
      // The default of true makes a missing "status" fail the check as well.
      QCOMPARE(result.value(QLatin1String("status")).toBool(true), false);
      QVERIFY2(result.value(QLatin1String("msg")).toString().startsWith(message),
               qPrintable(result.value(QLatin1String("msg")).toString()));
      // A missing key reads as false here, so the flag has to be present and true for
      // AnalysisNotAdmitted, while other states may leave it out.
      QCOMPARE(result.value(QLatin1String("isMoreCell")).toBool(), state == AnalysisNotAdmitted);
    }
    QCOMPARE(bridgePageShows().size(), 1);
    QVERIFY(Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_start")).isEmpty());
  }

  void recognitionNotStarted_data()
  {
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<bool>("withAnalysis");
    QTest::newRow("unusable workbook name") << "a:b" << true;
    QTest::newRow("no analysis of the window's sheet") << "Sales" << false;
  }
  void recognitionNotStarted()
  {
    QFETCH(QString, bookName);
    QFETCH(bool, withAnalysis);
    QVERIFY(open(kSales));
    // In the second row this sets the name the literal already has, so the missing analysis is the
    // one difference.
    documents()->setBookName(m_book.get(), bookName);
    // Clears m_analysis in the same step that hands it over for removal, which also skips the
    // state checks at the end.
    if (!withAnalysis)
      smartAnalysisManager->removeAnalysis(std::exchange(m_analysis, nullptr));
    // Cleared after open(), so an exchange found later can only come from doRecognize().
    m_service->service->clearRecords();

    bridge()->doRecognize();
    // There is no signal to wait for when nothing should happen. The wait gives a request started
    // by mistake time to show up.
    QTest::qWait(300);
    QCOMPARE(bridge()->currentRunner(), nullptr);
    QVERIFY(m_service->service->exchanges().isEmpty());
    QVERIFY(m_widget->page()->callbacks().isEmpty());
    if (m_analysis) {
      QCOMPARE(m_analysis->state(), int(AnalysisNotAnalysed));
      QVERIFY(!m_analysis->isRecognizeStarted());
    }
  }

  void restartAfterAFailedRequest()
  {
    // Not cleared before the second attempt, so the test relies on one request using up the
    // script.
    m_service->service->script(QStringLiteral("datamining"), standin::Action::drop());
    QVERIFY(open(kSales));
    QSignalSpy parsed(bridge(), &KxQsFieldListJsApi::parseAnalysis);
    bridge()->doRecognize();
    // The runner is expected to die during the test. QPointer turns null then, while a raw pointer
    // would dangle and could even equal a new runner at the same address.
    QPointer<KxTableRecognizeRunner> failed = bridge()->currentRunner();
    QTRY_COMPARE_WITH_TIMEOUT(parsed.size(), 1, 20000);
    QCOMPARE(m_analysis->state(), int(AnalysisRequestFailed));

    // The user starts again: the controller resets the state, the bridge a new runner.
    m_analysis->setState(AnalysisNotAnalysed);
    bridge()->doRecognize();
    QVERIFY(bridge()->currentRunner() != failed);
    // The spy counts over both attempts, so the second result makes it 2.
    QTRY_COMPARE_WITH_TIMEOUT(parsed.size(), 2, 20000);
    QCOMPARE(m_analysis->state(), int(AnalysisAccepted));
    QVERIFY(m_analysis->hasFields());
    // The first runner lost its last holder and is gone.
    QTRY_VERIFY(failed.isNull());
  }

  void resultsOfGoneBridgesAreDropped()
  {
    QVERIFY(open(kSales));
    // A result waiting in the queue when its bridge goes.
    KxTableRecognizeRunner* runner = new KxTableRecognizeRunner(nullptr, m_analysis, RecognizeTable);
    GetRunnerTasks::instance()->addTask(bridge(), RunnerNothingToSend, runner);
    // Gives up the test's own reference once the runner is queued; the pointer must not be used
    // after this.
    runner->release();
    m_widget.reset();
    // Zero pending shows that the entry was taken out and not left behind; the unchanged state
    // shows that it was not applied.
    QTRY_COMPARE(GetRunnerTasks::instance()->pendingCount(), 0);
    QCOMPARE(m_analysis->state(), int(AnalysisNotAnalysed));

    // A request at the service when its bridge goes.
    QVERIFY(m_widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, Host::instance()->mainWindow(), FieldListPage, 0));
    m_widget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    m_service->service->script(QStringLiteral("datamining"), standin::Action::delay(300));
    m_service->service->clearRecords();
    bridge()->doRecognize();
    // Closing the page before the service has the request would test a request that was not sent,
    // so wait for its record first.
    QTRY_VERIFY_WITH_TIMEOUT(m_service->service->lastExchange(QStringLiteral("datamining")).seq != 0, 20000);
    m_widget.reset();
    // Longer than the scripted delay of 300, so the late answer has come in before the checks.
    QTest::qWait(600);
    QCOMPARE(m_analysis->state(), int(AnalysisNotAnalysed));
    QVERIFY(!m_analysis->hasFields());
    QVERIFY(bridgePageShows().isEmpty());
  }

  void pageClosedByAListenerOfTheResult()
  {
    QVERIFY(open(kSales));
    QSignalSpy parsed(bridge(), &KxQsFieldListJsApi::parseAnalysis);
    // Destroys the bridge while it is emitting, so the code after that emit must not touch the
    // bridge or its page.
    connect(bridge(), &KxQsFieldListJsApi::ReceiveData, this, [&] { m_widget.reset(); });
    bridge()->doRecognize();
    QTRY_VERIFY_WITH_TIMEOUT(!m_widget, 20000);
    QCoreApplication::processEvents();
    // The result was already stored in the analysis when ReceiveData was emitted, so closing the
    // page does not lose it.
    QCOMPARE(m_analysis->state(), int(AnalysisAccepted));
    QVERIFY(m_analysis->hasFields());
    // parseAnalysis and the page show come after ReceiveData, so neither may happen once the
    // bridge is gone.
    QCOMPARE(parsed.size(), 0);
    QVERIFY(bridgePageShows().isEmpty());
  }

  void resultsOneTurnEachInOrder()
  {
    QVERIFY(open(kSales));
    QStringList heard;
    connect(bridge(), &KxQsFieldListJsApi::parseAnalysis, this, [&](qint32 state) {
      heard << QString::number(state);
      // The queued call runs in a later turn of the event loop and marks where the turn of this
      // result ended.
      QMetaObject::invokeMethod(this, [&] { heard << QStringLiteral("turn"); }, Qt::QueuedConnection);
    });
    auto* first = new KxTableRecognizeRunner(nullptr, m_analysis, RecognizeTable);
    auto* second = new KxTableRecognizeRunner(nullptr, m_analysis, RecognizeTable);
    GetRunnerTasks::instance()->addTask(bridge(), RunnerNothingToSend, first);
    GetRunnerTasks::instance()->addTask(bridge(), RunnerNetworkError, second);
    first->release();
    second->release();
    QVERIFY(heard.isEmpty());  // never inside the runner's signal

    QTRY_COMPARE(heard.size(), 4);
    // Nothing to send gives 5, a network error 7. Two results handled in one turn would read 5, 7,
    // turn, turn.
    QCOMPARE(heard, (QStringList{"5", "turn", "7", "turn"}));
  }

  void resultsOfCancelledRunnersAreDropped()
  {
    QVERIFY(open(kSales));
    QSignalSpy parsed(bridge(), &KxQsFieldListJsApi::parseAnalysis);
    auto* cancelled = new KxTableRecognizeRunner(nullptr, m_analysis, RecognizeTable);
    cancelled->cancel();
    GetRunnerTasks::instance()->addTask(bridge(), RunnerNetworkError, cancelled);
    cancelled->release();
    // An entry without a runner has to be dropped in the same way as one whose runner was
    // cancelled.
    GetRunnerTasks::instance()->addTask(bridge(), RunnerNetworkError, nullptr);
    QTRY_COMPARE(GetRunnerTasks::instance()->pendingCount(), 0);
    // One more pass of the event loop, so that a result delivered late would still be heard by the
    // spy.
    QCoreApplication::processEvents();
    QCOMPARE(parsed.size(), 0);
    QCOMPARE(m_analysis->state(), int(AnalysisNotAnalysed));
    QVERIFY(bridgePageShows().isEmpty());
  }
};

QS_HOST_TEST_MAIN(TestFieldListRecognition)
#include "tst_fieldlistrecognition.moc"
