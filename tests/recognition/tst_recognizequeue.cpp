// The recognition runner's reference count and its task queue, against the stand-in service:
// one request document built at a time while requests overlap at the service, cancellation
// at every stage, late answers after the analysis ended, and the understanding requests'
// duplicates and their wait while the analysis writes.
#include "AnalysisHost.h"
#include "RecognitionProbe.h"
#include "ServiceFixture.h"

#include "standin/fixtures.h"

#include "recognition/GetTableRecogTasks.h"
#include "recognition/KxTableRecognizeRunner.h"
#include "recognition/identify/IdentifyRange.h"

#include "qor/KCommand.h"
#include "qor/KCommands.h"
#include "qor/KxApplication.h"
#include "qor/KxMainWindow.h"

#include <hostshell/Host.h>
#include <hostshell/HostTestMain.h>

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using standin::Action;

namespace {

// Deletes what deleteLater scheduled, as the next event-loop turn does.
void runDeferredDeletes()
{
  // A null receiver covers every object of this thread. Only deferred deletes are delivered, so
  // queued work of other kinds does not advance here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A workbook literal whose sheet holds a header, then rows × columns of numbers, from A1.
QString numberTable(int rows, int columns)
{
  QStringList header;
  for (int c = 0; c < columns; ++c)
    header << QStringLiteral("Col%1").arg(c + 1);
  QString literal = QStringLiteral("sheet Data\n| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
  // The values run on from row to row: numberTable(3, 2) gives 0 and 1, then 2 and 3, then 4 and 5
  // below Col1 and Col2.
  for (int r = 0; r < rows; ++r) {
    QStringList line;
    for (int c = 0; c < columns; ++c)
      line << QString::number(r * columns + c);
    literal += QStringLiteral("| ") + line.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
  }
  return literal;
}

// Counts how often a refresh reaches it; commandsRefreshed() compares these counts window by
// window.
class CountingCommand : public KCommand
{
public:
  CountingCommand(QObject* host) : KCommand(host, host) {}
  void update() override { ++updates; }
  int updates = 0;
};

// The ways in which a runner can lose its two references, the creator's and the analysis's.
enum class EndOrder { AnalysisFirst, CreatorFirst, ListenerReplaced };
// What happens to the big table's runner while its identification is under way.
enum class CancelWay { CancelRunner, EndAnalysis, AbortRunner };

}  // namespace

// Test columns travel as QVariant, so both enums must be known to the meta-type system before
// addColumn and QFETCH use them. The macro has to stand outside any namespace, hence its place
// below the anonymous one.
Q_DECLARE_METATYPE(EndOrder)
Q_DECLARE_METATYPE(CancelWay)

class TestRecognizeQueue : public QObject
{
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void referenceCount_data();
  void referenceCount();
  void abortLeavesTheAnalysis();
  void oneIdentificationAtATime();
  void cancelWaitingRunner();
  void cancelDuringIdentification_data();
  void cancelDuringIdentification();
  void lateAnswerAfterAnalysisEnded_data();
  void lateAnswerAfterAnalysisEnded();
  void analysisEndsBehindAReplacedListener_data();
  void analysisEndsBehindAReplacedListener();
  void duplicateUnderstanding_data();
  void duplicateUnderstanding();
  void understandingWaitsWhileWriting();
  void understandingOfEndedAnalysis();
  void urlTask();
  void commandsRefreshed();

private:
  // An analysis of a new workbook's first sheet holding table.
  ProbeAnalysis* newAnalysis(const QString& sheetLiteral);
  // The caller owns one reference and must give it back with release(), or end the runner with
  // abort(). With RecognizeTable the runner also becomes the analysis's listener, which adds a
  // second reference; with RecognizeNotStarted it does not.
  KxTableRecognizeRunner* newRunner(ISmartAnalysis* analysis, int type = RecognizeTable);

  std::unique_ptr<ServiceFixture> m_fixture;
  std::unique_ptr<QNetworkAccessManager> m_network;
  std::unique_ptr<AnalysisHost> m_env;
  // Keeps the workbooks open while analyses work on their sheets; cleanup() clears it only after
  // the manager is gone.
  QList<QsPtr<IQsWorkbook>> m_books;
  // Owns the analyses. The bare pointers from newAnalysis() are not to be used once
  // removeAnalysis() has taken the analysis out.
  std::unique_ptr<ProbeManager> m_manager;
  // Every analysis of a test gets a pointer to this one object, so its counts add up over all of
  // them.
  AnalysisProbe m_probe;
};

void TestRecognizeQueue::init()
{
  m_fixture = std::make_unique<ServiceFixture>();
  QVERIFY2(m_fixture->port != 0, qPrintable(m_fixture->error));
  m_network = std::make_unique<QNetworkAccessManager>();
  m_env = std::make_unique<AnalysisHost>();
  m_manager = std::make_unique<ProbeManager>();
  // A global: it must point to this test's manager before the first analysis or runner is made.
  smartAnalysisManager = m_manager.get();
  // Also drops the duringIdentification hook of the row before, whose lambda refers to locals that
  // no longer exist.
  m_probe = AnalysisProbe();
  m_probe.understandBody = standin::fixtures::salesUnderstandBody();
}

void TestRecognizeQueue::cleanup()
{
  // Runners still queued or deleted later go first, then the analyses, then the host.
  QTest::qWait(50);
  runDeferredDeletes();
  // Cleared before the manager is destroyed, so that nothing running during the teardown finds a
  // dangling pointer.
  smartAnalysisManager = nullptr;
  m_manager.reset();
  // The end of the analyses drops their references and may bring more runners to zero. Those are
  // deleted here, while the host and the network manager still exist.
  runDeferredDeletes();
  m_books.clear();
  m_env.reset();
  m_network.reset();
  m_fixture.reset();
}

ProbeAnalysis* TestRecognizeQueue::newAnalysis(const QString& sheetLiteral)
{
  QString error;
  QsPtr<IQsWorkbook> book =
      m_env->host()->openWorkbook(QStringLiteral("book Book%1\n").arg(m_books.size() + 1) + sheetLiteral, &error);
  if (!book)
    qWarning("fixture: %s", qPrintable(error));
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(book.get(), 0);
  m_books << book;
  // The cast holds because the object handed to add() is created as a ProbeAnalysis in the same
  // expression.
  return static_cast<ProbeAnalysis*>(m_manager->add(std::make_unique<ProbeAnalysis>(sheet.get(), &m_probe)));
}

KxTableRecognizeRunner* TestRecognizeQueue::newRunner(ISmartAnalysis* analysis, int type)
{
  auto* runner = new KxTableRecognizeRunner(nullptr, analysis, type);
  runner->setNetworkAccessManager(m_network.get());
  return runner;
}

void TestRecognizeQueue::referenceCount_data()
{
  QTest::addColumn<EndOrder>("order");
  QTest::newRow("analysis ends first") << EndOrder::AnalysisFirst;
  QTest::newRow("creator releases first") << EndOrder::CreatorFirst;
  QTest::newRow("replaced as the listener") << EndOrder::ListenerReplaced;
}

void TestRecognizeQueue::referenceCount()
{
  QFETCH(EndOrder, order);
  ProbeAnalysis* analysis = newAnalysis(numberTable(3, 2));
  QPointer<KxTableRecognizeRunner> runner = newRunner(analysis);
  // One reference for the creator and one for the analysis, which holds the runner as its
  // listener.
  QCOMPARE(runner->refCount(), 2L);
  QCOMPARE(analysis->listener(), static_cast<ISmartAnalysisListener*>(runner.data()));

  KxTableRecognizeRunner* next = nullptr;
  switch (order) {
  case EndOrder::AnalysisFirst:
    // The end of the analysis cancels the runner and takes the count from 2 to 1. The creator's
    // release then brings it to 0.
    m_manager->removeAnalysis(analysis);
    QVERIFY(runner->isCancelled());
    QCOMPARE(runner->analysis(), nullptr);
    QCOMPARE(runner->refCount(), 1L);
    QCOMPARE(runner->release(), 0L);
    break;
  case EndOrder::CreatorFirst:
    QCOMPARE(runner->release(), 1L);
    QVERIFY(!runner->isCancelled());
    // The analysis still holds one reference, so no delete may be pending; only its removal below
    // lets go of the runner.
    runDeferredDeletes();
    QVERIFY(runner);
    m_manager->removeAnalysis(analysis);
    break;
  case EndOrder::ListenerReplaced:
    QCOMPARE(runner->release(), 1L);
    // The new runner pushes the first one out as listener. The first had only the analysis's
    // reference left, so it reaches zero although the analysis lives on.
    next = newRunner(analysis);
    QCOMPARE(analysis->listener(), static_cast<ISmartAnalysisListener*>(next));
    break;
  }
  // At zero: forgotten, cancelled, and deleted on the next turn, not at once.
  QVERIFY(runner);
  QVERIFY(runner->isCancelled());
  QCOMPARE(runner->analysis(), nullptr);
  // The count is parked at the largest 32-bit value, out of reach of zero for a stray release
  // before the delete runs.
  QCOMPARE(runner->refCount(), 0x7FFFFFFFL);
  runDeferredDeletes();
  QVERIFY(!runner);

  if (next) {
    // The replacement is untouched by the end of the first: creator and analysis each hold it. The
    // analysis's reference goes in cleanup().
    QCOMPARE(next->refCount(), 2L);
    next->release();
  }
}

void TestRecognizeQueue::abortLeavesTheAnalysis()
{
  ProbeAnalysis* analysis = newAnalysis(numberTable(3, 2));
  QPointer<KxTableRecognizeRunner> runner = newRunner(analysis);
  QSignalSpy reports(runner.data(), &KxTableRecognizeRunner::receiveDone);
  runner->startTask(RecognizeTable, m_network.get(), nullptr);
  // startTask() only queues the runner. Its identification begins on a later turn of the event
  // loop, which has not run yet.
  QCOMPARE(GetTableRecogTasks::instance()->waitingCount(), 1);

  // Aborted whatever its count: it leaves the queue and its analysis at once.
  runner->abort();
  QCOMPARE(analysis->listener(), nullptr);
  QCOMPARE(GetTableRecogTasks::instance()->waitingCount(), 0);
  // Time for the deferred delete, and for an identification or a report to show up if the abort
  // had left one behind.
  QTest::qWait(100);
  QVERIFY(!runner);
  QCOMPARE(m_probe.identifications, 0);
  QCOMPARE(reports.count(), 0);
  m_manager->removeAnalysis(analysis);
}

void TestRecognizeQueue::oneIdentificationAtATime()
{
  // Each table yields to the event loop while it is read; each request waits at the service.
  m_fixture->service->script("datamining", Action::delay(1500), 3);
  QList<KxTableRecognizeRunner*> runners;
  QList<qint64> reportTimes;
  QList<RunnerResult> results;
  for (int i = 0; i < 3; ++i) {
    KxTableRecognizeRunner* runner = newRunner(newAnalysis(numberTable(110, 10)));
    connect(runner, &KxTableRecognizeRunner::receiveDone, this, [&reportTimes, &results](RunnerResult result) {
      results << result;
      reportTimes << QDateTime::currentMSecsSinceEpoch();
    });
    runners << runner;
    runner->startTask(RecognizeTable, m_network.get(), nullptr);
  }
  // All three still wait, the first included, because no event-loop turn has passed since the
  // calls.
  QCOMPARE(GetTableRecogTasks::instance()->waitingCount(), 3);

  // Generous: it returns as soon as the three are there; a loaded sanitizer run is slow.
  QTRY_COMPARE_WITH_TIMEOUT(reportTimes.size(), 3, 120000);
  QCOMPARE(results, (QList<RunnerResult>{RunnerSuccess, RunnerSuccess, RunnerSuccess}));
  QCOMPARE(m_probe.identifications, 3);
  // The highest number of identifications entered at the same time. Since reading yields to the
  // event loop, a queue without a guard could start the second table inside the first and give 2
  // here.
  QCOMPARE(m_probe.maxInside, 1);
  // Every document was built and sent before the first answer came back: the three
  // requests were at the service together.
  QVERIFY(m_probe.identificationEnds.last() < reportTimes.first());
  QCOMPARE(m_fixture->service->counters().value(QStringLiteral("datamining")), 3);
  for (KxTableRecognizeRunner* runner : runners) {
    QVERIFY(runner->startTime() > 0);
    runner->release();
  }
}

void TestRecognizeQueue::cancelWaitingRunner()
{
  KxTableRecognizeRunner* first = newRunner(newAnalysis(numberTable(3, 2)));
  QPointer<KxTableRecognizeRunner> second = newRunner(newAnalysis(numberTable(3, 2)));
  QSignalSpy firstReports(first, &KxTableRecognizeRunner::receiveDone);
  QSignalSpy secondReports(second.data(), &KxTableRecognizeRunner::receiveDone);
  first->startTask(RecognizeTable, m_network.get(), nullptr);
  second->startTask(RecognizeTable, m_network.get(), nullptr);

  // Cancelling a waiting runner takes it out of the queue, from 2 to 1, but leaves its references
  // alone; the creator still has to release it below.
  second->cancel();
  QCOMPARE(GetTableRecogTasks::instance()->waitingCount(), 1);
  QVERIFY(firstReports.wait(10000));
  // The first report alone proves little about the second runner, so it gets a little longer to
  // show one.
  QTest::qWait(200);
  QCOMPARE(secondReports.count(), 0);
  QCOMPARE(m_probe.identifications, 1);
  QCOMPARE(m_fixture->service->counters().value(QStringLiteral("teval")), 1);
  first->release();
  second->release();
}

void TestRecognizeQueue::cancelDuringIdentification_data()
{
  QTest::addColumn<CancelWay>("way");
  QTest::newRow("runner cancelled") << CancelWay::CancelRunner;
  QTest::newRow("analysis ended") << CancelWay::EndAnalysis;
  QTest::newRow("runner aborted") << CancelWay::AbortRunner;
}

void TestRecognizeQueue::cancelDuringIdentification()
{
  QFETCH(CancelWay, way);
  // 1200 numbers against the 6 of the small table queued behind it.
  ProbeAnalysis* bigAnalysis = newAnalysis(numberTable(120, 10));
  // Watched through a QPointer because the abort row deletes the runner during the test.
  QPointer<KxTableRecognizeRunner> big = newRunner(bigAnalysis);
  KxTableRecognizeRunner* small = newRunner(newAnalysis(numberTable(3, 2)));
  QSignalSpy bigReports(big.data(), &KxTableRecognizeRunner::receiveDone);
  QSignalSpy smallReports(small, &KxTableRecognizeRunner::receiveDone);

  // Runs from inside an identification, so the runner is cancelled, loses its analysis or is
  // aborted while the reading of its table is still on the call stack. It captures locals by
  // reference and must not be called after this test.
  m_probe.duringIdentification = [&] {
    switch (way) {
    case CancelWay::CancelRunner:
      big->cancel();
      break;
    case CancelWay::EndAnalysis:
      m_manager->removeAnalysis(bigAnalysis);
      break;
    case CancelWay::AbortRunner:
      big->abort();
      break;
    }
  };
  big->startTask(RecognizeTable, m_network.get(), nullptr);
  small->startTask(RecognizeTable, m_network.get(), nullptr);

  QVERIFY(smallReports.wait(10000));
  QCOMPARE(smallReports.at(0).at(0).value<RunnerResult>(), RunnerSuccess);
  QTest::qWait(100);
  // The big table's identification stopped and sent nothing; the small one waited for it.
  QCOMPARE(m_probe.identifications, 2);
  QCOMPARE(m_probe.maxInside, 1);
  QCOMPARE(bigReports.count(), 0);
  QCOMPARE(m_fixture->service->counters().value(QStringLiteral("teval")), 1);
  // One exchange with one table in it: nothing of the big table slipped into the small one's
  // document.
  QCOMPARE(m_fixture->service->lastExchange("datamining").decoded.object().value("tableList").toArray().size(), 1);
  // abort() deletes the runner whatever its count. After the other two ways the creator's
  // reference keeps it alive, cancelled, until it is released here.
  if (way == CancelWay::AbortRunner) {
    QVERIFY(!big);
  } else {
    QVERIFY(big);
    QVERIFY(big->isCancelled());
    big->release();
  }
  small->release();
}

void TestRecognizeQueue::lateAnswerAfterAnalysisEnded_data()
{
  QTest::addColumn<bool>("creatorHolds");
  QTest::newRow("creator still holds the runner") << true;
  QTest::newRow("creator let go") << false;
}

void TestRecognizeQueue::lateAnswerAfterAnalysisEnded()
{
  QFETCH(bool, creatorHolds);
  // Leaves 800 ms between the request's arrival and its answer, in which the analysis can end.
  m_fixture->service->script("datamining", Action::delay(800));
  ProbeAnalysis* analysis = newAnalysis(numberTable(5, 3));
  QPointer<KxTableRecognizeRunner> runner = newRunner(analysis);
  QSignalSpy reports(runner.data(), &KxTableRecognizeRunner::receiveDone);
  runner->startTask(RecognizeTable, m_network.get(), nullptr);
  // The counter reaches 1 when the request is at the service, so the removal below cannot come too
  // early.
  QTRY_COMPARE_WITH_TIMEOUT(m_fixture->service->counters().value(QStringLiteral("datamining")), 1, 10000);

  // The analysis ends while its request is at the service.
  m_manager->removeAnalysis(analysis);
  QVERIFY(runner->isCancelled());
  QCOMPARE(runner->analysis(), nullptr);
  if (!creatorHolds) {
    // The analysis's reference went with its end, so this release reaches zero and the runner is
    // deleted with its request still open.
    runner->release();
    runDeferredDeletes();
    QVERIFY(!runner);
    // 1200 ms outlast the 800 ms delay: the answer would have come by now, and it must find nobody
    // to report to.
    QTest::qWait(1200);
    QCOMPARE(reports.count(), 0);
    return;
  }
  // The answer still arrives once; its receivers see a cancelled runner without analysis.
  QVERIFY(reports.wait(5000));
  QCOMPARE(reports.count(), 1);
  QVERIFY(runner->isCancelled());
  runner->release();
  runDeferredDeletes();
  QVERIFY(!runner);
}

void TestRecognizeQueue::analysisEndsBehindAReplacedListener_data()
{
  QTest::addColumn<bool>("atTheService");
  QTest::newRow("waiting in the queue") << false;
  QTest::newRow("at the service") << true;
}

// A second runner became the analysis's listener, so the analysis's end cancels only that
// one: the first must find out for itself that its analysis is gone.
void TestRecognizeQueue::analysisEndsBehindAReplacedListener()
{
  QFETCH(bool, atTheService);
  m_fixture->service->script("datamining", Action::delay(800));
  ProbeAnalysis* analysis = newAnalysis(numberTable(5, 3));
  KxTableRecognizeRunner* first = newRunner(analysis);
  QSignalSpy reports(first, &KxTableRecognizeRunner::receiveDone);
  // Only queued so far. In the row that waits in the queue no event-loop turn passes before the
  // analysis is removed.
  first->startTask(RecognizeTable, m_network.get(), nullptr);
  if (atTheService)
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->service->counters().value(QStringLiteral("datamining")), 1, 10000);
  // The first runner loses the analysis's reference here and lives on the creator's alone.
  KxTableRecognizeRunner* second = newRunner(analysis);
  QCOMPARE(analysis->listener(), static_cast<ISmartAnalysisListener*>(second));

  m_manager->removeAnalysis(analysis);
  QVERIFY(second->isCancelled());
  if (atTheService) {
    // Its answer still comes once; the analysis it names is not held any more.
    QVERIFY(reports.wait(10000));
    QCOMPARE(m_probe.identifications, 1);
    // Nobody told the first runner, so analysis() still returns the old pointer. A receiver has to
    // ask containsAnalysis() before it uses it.
    QVERIFY(!m_manager->containsAnalysis(first->analysis()));
  } else {
    // No current runner and nobody waiting means that the queue has taken up the first runner and
    // dropped it again, without an identification.
    QTRY_VERIFY_WITH_TIMEOUT(!GetTableRecogTasks::instance()->currentRunner()
                                 && GetTableRecogTasks::instance()->waitingCount() == 0,
                             10000);
    QCOMPARE(m_probe.identifications, 0);
    QVERIFY(first->isCancelled());
    QCOMPARE(first->analysis(), nullptr);
    QCOMPARE(m_fixture->service->counters().value(QStringLiteral("teval")), 0);
  }
  QVERIFY(first->isIdle());
  QCOMPARE(reports.count(), atTheService ? 1 : 0);
  first->release();
  second->release();
}

void TestRecognizeQueue::duplicateUnderstanding_data()
{
  QTest::addColumn<int>("firstSheet");  // -1: no sheet
  QTest::addColumn<int>("secondSheet");
  QTest::addColumn<bool>("bothSent");
  // Same analysis and same sheet make a duplicate, and so do two requests without a sheet.
  // Different sheets of one analysis are separate requests.
  QTest::newRow("same sheet") << 0 << 0 << false;
  QTest::newRow("no sheet twice") << -1 << -1 << false;
  QTest::newRow("two sheets") << 0 << 1 << true;
}

void TestRecognizeQueue::duplicateUnderstanding()
{
  QFETCH(int, firstSheet);
  QFETCH(int, secondSheet);
  QFETCH(bool, bothSent);
  ProbeAnalysis* analysis = newAnalysis(numberTable(3, 2));
  QString error;
  QsPtr<IQsWorkbook> book = m_env->host()->openWorkbook(QStringLiteral("book Sheets\nsheet One\nsheet Two\n"), &error);
  m_books << book;
  // The array holds the sheets' references for the whole test; sheetOf() hands out bare pointers
  // into it, with null for -1.
  const QsPtr<IQsWorksheet> sheets[] = {AnalysisHost::sheet(book.get(), 0), AnalysisHost::sheet(book.get(), 1)};
  auto sheetOf = [&](int index) -> IUnknown* { return index < 0 ? nullptr : sheets[index].get(); };

  QList<QPointer<KxTableRecognizeRunner>> runners;
  int reports = 0;
  for (int sheet : {firstSheet, secondSheet}) {
    // As RecognizeNotStarted the runners do not become listeners, so two can work on one analysis
    // without the second pushing out the first.
    KxTableRecognizeRunner* runner = newRunner(analysis, RecognizeNotStarted);
    // As its users do: the runner is ended once its answer is handled.
    connect(runner, &KxTableRecognizeRunner::receiveDone, this, [runner, &reports] {
      ++reports;
      runner->abort();
    });
    // Held as QPointer since the test releases neither: one ends in the handler above, a dropped
    // duplicate is ended by the queue.
    runners << runner;
    runner->startTask(RecognizeUnderstand, m_network.get(), sheetOf(sheet));
  }
  QCOMPARE(runners.at(0)->refCount(), 1L);  // not the analysis's listener

  const int expected = bothSent ? 2 : 1;
  QTRY_COMPARE_WITH_TIMEOUT(reports, expected, 10000);
  // A surplus report or request would come after the expected ones, so the counts are checked
  // again after a pause.
  QTest::qWait(200);
  QCOMPARE(reports, expected);
  QCOMPARE(m_probe.understandBuilds, expected);
  QCOMPARE(m_fixture->service->counters().value(QStringLiteral("dataunderstand")), expected);
  runDeferredDeletes();
  // The dropped duplicate was freed too.
  QVERIFY(!runners.at(0));
  QVERIFY(!runners.at(1));
}

void TestRecognizeQueue::understandingWaitsWhileWriting()
{
  ProbeAnalysis* analysis = newAnalysis(numberTable(3, 2));
  m_probe.writing = true;
  KxTableRecognizeRunner* runner = newRunner(analysis, RecognizeNotStarted);
  QSignalSpy reports(runner, &KxTableRecognizeRunner::receiveDone);
  runner->startTask(RecognizeUnderstand, m_network.get(), nullptr);

  QTest::qWait(300);
  QCOMPARE(m_probe.understandBuilds, 0);
  // The waiting runner stays the current one and keeps its place at the head of the queue.
  QCOMPARE(GetTableRecogTasks::instance()->currentRunner(), runner);
  // It looks again on a short timer, not on every turn of the event loop.
  QVERIFY2(m_probe.writingAsks >= 3 && m_probe.writingAsks <= 10, qPrintable(QString::number(m_probe.writingAsks)));

  m_probe.writing = false;
  QVERIFY(reports.wait(10000));
  QCOMPARE(reports.at(0).at(0).value<RunnerResult>(), RunnerSuccess);
  QCOMPARE(m_probe.understandBuilds, 1);
  // The body goes out as the analysis supplied it, once writing is over.
  QCOMPARE(m_fixture->service->lastExchange("dataunderstand").decoded.object(), m_probe.understandBody);
  runner->abort();
}

void TestRecognizeQueue::understandingOfEndedAnalysis()
{
  ProbeAnalysis* analysis = newAnalysis(numberTable(3, 2));
  // The test never releases this runner. The queue finds the analysis gone and ends the runner
  // itself, which the QPointer shows.
  QPointer<KxTableRecognizeRunner> runner = newRunner(analysis, RecognizeNotStarted);
  QSignalSpy reports(runner.data(), &KxTableRecognizeRunner::receiveDone);
  runner->startTask(RecognizeUnderstand, m_network.get(), nullptr);
  // Not the analysis's listener: nothing tells the runner that the analysis ended.
  m_manager->removeAnalysis(analysis);

  QTest::qWait(200);
  QVERIFY(!runner);
  QCOMPARE(reports.count(), 0);
  QCOMPARE(m_fixture->service->counters().value(QStringLiteral("teval")), 0);
}

void TestRecognizeQueue::urlTask()
{
  KxTableRecognizeRunner empty;
  QSignalSpy emptyReports(&empty, &KxTableRecognizeRunner::receiveDone);
  // Without a sheet the report comes from inside the call: it is counted before any event-loop
  // turn.
  empty.startUrlTask(nullptr, IdentifyModeSheet, m_network.get(), KxTableRecognizeRunner::analysisUrl("datamining"),
                     QStringLiteral("datamining"), 30000, QStringLiteral("xr-1"));
  QCOMPARE(emptyReports.count(), 1);
  QCOMPARE(emptyReports.at(0).at(0).value<RunnerResult>(), RunnerNoDocument);

  // The sheet is identified in the given mode and sent with the given settings.
  QString error;
  QsPtr<IQsWorkbook> book = m_env->host()->openWorkbook(QStringLiteral("book Url\n") + numberTable(4, 3), &error);
  m_books << book;
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(book.get(), 0);
  KxTableRecognizeRunner runner;
  QSignalSpy reports(&runner, &KxTableRecognizeRunner::receiveDone);
  runner.startUrlTask(sheet.get(), IdentifyModeSheet, m_network.get(), KxTableRecognizeRunner::analysisUrl("datamining"),
                      QStringLiteral("datamining"), 30000, QStringLiteral("xr-1"));
  QVERIFY(reports.wait(10000));
  QCOMPARE(reports.at(0).at(0).value<RunnerResult>(), RunnerSuccess);
  QVERIFY(!isIdentifyRunning());
  QCOMPARE(runner.timeoutMs(), 30000);
  // The id of the reply is not the one sent: the request carries the caller's xr-1, as the header
  // check below shows.
  QVERIFY(runner.replyRequestId().startsWith(QStringLiteral("qs_datamining_")));
  const standin::Exchange post = m_fixture->service->lastExchange("datamining");
  QCOMPARE(post.header("X-Request-Id"), QByteArray("xr-1"));
  QCOMPARE(post.decoded.object().value("tableList").toArray().size(), 1);

  // A host failure while the sheet is read sends nothing and leaves no identification running.
  m_env->host()->faults().fail(QStringLiteral("IQsRangeSelection::count"));
  KxTableRecognizeRunner failing;
  QSignalSpy failingReports(&failing, &KxTableRecognizeRunner::receiveDone);
  failing.startUrlTask(sheet.get(), IdentifyModeSheet, m_network.get(), KxTableRecognizeRunner::analysisUrl("datamining"),
                       QStringLiteral("datamining"), 30000, QStringLiteral("xr-2"));
  QTRY_COMPARE_WITH_TIMEOUT(failingReports.count(), 1, 10000);
  QCOMPARE(failingReports.at(0).at(0).value<RunnerResult>(), RunnerNothingToSend);
  QVERIFY(!isIdentifyRunning());
}

void TestRecognizeQueue::commandsRefreshed()
{
  Host* host = Host::instance();
  KxMainWindow* own = host->mainWindow();
  KxMainWindow* other = host->newWindow();
  const QStringList ids{"AiFieldGraph", "AiFieldList", "AiNewAnalysis", "AiRefresh", "AiInterpretation",
                        "AiSourceSheet"};
  QHash<KxMainWindow*, QList<CountingCommand*>> commands;
  for (KxMainWindow* window : {own, other}) {
    // AiElse comes last as the control: it is registered like the others, and its count, the
    // seventh, must stay 0.
    for (const QString& id : ids + QStringList{"AiElse"}) {
      auto* command = new CountingCommand(window);
      window->commands()->addCommand(id, command);
      commands[window] << command;
    }
  }
  // Lists the counts in the order in which the commands were added, so each position below matches
  // an id.
  auto updates = [&](KxMainWindow* window) {
    QList<int> counts;
    for (CountingCommand* command : commands.value(window))
      counts << command->updates;
    return counts;
  };

  // Without the "CT_SmartAnalysis" tab the six commands are still updated; others are not.
  refreshAnalysisCommands(own);
  QCOMPARE(updates(own), (QList<int>{1, 1, 1, 1, 1, 1, 0}));

  KxTableRecognizeRunner runner;
  runner.setMainWindow(own);
  host->activateWindow(own);
  runner.onProgress();
  // The runner's window is also the active one and yet is refreshed once, from 1 to 2 and not to
  // 3.
  QCOMPARE(updates(own), (QList<int>{2, 2, 2, 2, 2, 2, 0}));
  QCOMPARE(updates(other), (QList<int>{0, 0, 0, 0, 0, 0, 0}));

  // The user works in another window: both are refreshed.
  host->activateWindow(other);
  runner.onProgress();
  QCOMPARE(updates(own), (QList<int>{3, 3, 3, 3, 3, 3, 0}));
  QCOMPARE(updates(other), (QList<int>{1, 1, 1, 1, 1, 1, 0}));
  host->closeWindow(other);
}

QS_HOST_TEST_MAIN(TestRecognizeQueue)
#include "tst_recognizequeue.moc"
