// The analysis manager: matching sheets to analyses, removals per sheet and per workbook,
// and deletion of everything at module unload.
#include "AnalysisHost.h"
#include "FakeListener.h"

#include "analysis/model/KSmartAnalysis.h"
#include "analysis/model/KStringField.h"
#include "analysis/model/KSmartAnalysisManager.h"
#include "analysis/model/SmartAnalysisManagerUnload.h"

#include <QtTest>

namespace {

// Reaches setTableData, which the tests call on the concrete class and not through ISmartAnalysis.
// The cast gives null for another implementation and analyse uses the result unchecked, so pass it
// KSmartAnalysis objects only.
KSmartAnalysis* k(ISmartAnalysis* analysis)
{
  return dynamic_cast<KSmartAnalysis*>(analysis);
}

// Gives the analysis table data whose source is sheet, as applying a result does.
void analyse(ISmartAnalysis* analysis, IQsWorksheet* sheet, IQsWorkbook* book)
{
  // The range covers rows 0 to 1 of column 0, a header and one value. Its handle is a temporary
  // that lives until the end of this statement.
  auto data = std::make_unique<AnalysisTableData>(sheet, AnalysisHost::range(sheet, 0, 0, 1, 0).get(), book);
  data->fields().append(std::make_unique<KStringField>(0, QStringLiteral("Name")));
  // Ownership of the table data moves to the analysis here, so data is null afterwards.
  k(analysis)->setTableData(std::move(data));
}

} // namespace

// Runs each case on two fresh workbooks. Most tests use a manager on the stack, declared after the
// sheet handles and listeners it works with, so that it is destroyed before them; the unload test
// works on the global manager instead.
class TestAnalysisManager : public QObject
{
  Q_OBJECT

private slots:
  void init();
  void createManagerNeedsAnOutPointer();
  void selectForSheet();
  void selectThroughAnAnalysisSheet();
  void analysisNotAnalysedYet();
  void removeAnalysesOfBook();
  void removeAnalysisThatIsNotHeld();
  void unloadDeletesEveryAnalysisOnce();
  void managerAskedAgainWhileDeleting();

private:
  // Declared first so the workbooks go before their host.
  std::unique_ptr<AnalysisHost> env;
  QsPtr<IQsWorkbook> book1;
  QsPtr<IQsWorkbook> book2;
};

void TestAnalysisManager::init()
{
  // QtTest calls init before each test function, so from the second one on the members still hold
  // the last test's objects. The books have to be let go before env is assigned, because that
  // assignment destroys the old host. The declaration order helps only when the whole test object
  // is destroyed.
  book1.reset();
  book2.reset();
  env = std::make_unique<AnalysisHost>();
  book1 = env->book({{"Name"}, {"a"}}, 3, QStringLiteral("One"));
  book2 = env->book({{"Name"}, {"b"}}, 2, QStringLiteral("Two"));
}

void TestAnalysisManager::createManagerNeedsAnOutPointer()
{
  QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(book1.get(), 0);
  QCOMPARE(createSmartAnalysisManager(sheet.get(), nullptr), E_INVALIDARG);
  ISmartAnalysisManager* manager = nullptr;
  QCOMPARE(createSmartAnalysisManager(sheet.get(), &manager), S_OK);
  // Ownership is taken as soon as the call succeeds, because a failing check below returns from
  // the function at once and the manager would otherwise leak.
  std::unique_ptr<ISmartAnalysisManager> owned(manager);
  QVERIFY(manager->currentAnalysis());
  QCOMPARE(manager->currentAnalysis()->originSheet(), static_cast<IKWorksheet*>(sheet.get()));
  // A new manager already has a current analysis for the given sheet; its state is -1 as nothing
  // has been run on it.
  QCOMPARE(manager->currentAnalysis()->state(), -1);
}

void TestAnalysisManager::selectForSheet()
{
  QsPtr<IQsWorksheet> s0 = AnalysisHost::sheet(book1.get(), 0);
  QsPtr<IQsWorksheet> s1 = AnalysisHost::sheet(book1.get(), 1);
  QsPtr<IQsWorksheet> other = AnalysisHost::sheet(book1.get(), 2);
  KSmartAnalysisManager manager;
  manager.createAnalysis(s0.get());
  ISmartAnalysis* a = manager.currentAnalysis();
  // Creating an analysis also makes it the current one, which is why a and b are each read
  // straight after their own call.
  manager.createAnalysis(s1.get());
  ISmartAnalysis* b = manager.currentAnalysis();

  // A null sheet and an unknown sheet both return S_FALSE but differ in effect: null leaves b
  // selected, while a sheet without an analysis clears the selection, as the check with other
  // shows.
  QCOMPARE(manager.selectAnalysisForSheet(nullptr), S_FALSE);
  QCOMPARE(manager.currentAnalysis(), b);
  QCOMPARE(manager.selectAnalysisForSheet(s0.get()), S_OK);
  QCOMPARE(manager.currentAnalysis(), a);
  QCOMPARE(manager.selectAnalysisForSheet(other.get()), S_FALSE);
  QCOMPARE(manager.currentAnalysis(), nullptr);
  QCOMPARE(manager.selectAnalysisForSheet(s1.get()), S_OK);
  QCOMPARE(manager.currentAnalysis(), b);
}

void TestAnalysisManager::selectThroughAnAnalysisSheet()
{
  QsPtr<IQsWorksheet> s = AnalysisHost::sheet(book1.get(), 0);
  QsPtr<IQsWorksheet> bOrigin = AnalysisHost::sheet(book1.get(), 1);
  KSmartAnalysisManager manager;
  manager.createAnalysis(s.get());
  ISmartAnalysis* a = manager.currentAnalysis();
  analyse(a, s.get(), book1.get());
  manager.createAnalysis(bOrigin.get());
  ISmartAnalysis* b = manager.currentAnalysis();
  analyse(b, bOrigin.get(), book1.get());
  // Two analysis sheets are made so that t, the first, is no longer the one b shows. Finding b
  // through t then needs a search of all its sheets, not just the latest.
  QCOMPARE(b->newAnalysisSheet(), S_OK);
  IKWorksheet* t = b->analysisSheet();
  QCOMPARE(b->newAnalysisSheet(), S_OK);
  QVERIFY(b->analysisSheet() != t);

  // Selecting a first makes sure that the next call really has to switch analyses.
  manager.setCurrentAnalysis(a);
  QCOMPARE(manager.selectAnalysisForSheet(t), S_OK);
  QCOMPARE(manager.currentAnalysis(), b);
  // Selecting by an older analysis sheet also turns b back to that sheet, not only the manager to
  // b.
  QCOMPARE(b->analysisSheet(), t);
  QVERIFY(manager.isAnalysisSheet(t));
  QVERIFY(!manager.isSourceSheet(t));
  QCOMPARE(manager.findAnalysis(t), b);

  QCOMPARE(manager.selectAnalysisForSheet(s.get()), S_OK);
  QCOMPARE(manager.currentAnalysis(), a);
  QVERIFY(manager.isSourceSheet(s.get()));
  QVERIFY(!manager.isAnalysisSheet(s.get()));
  // Both analyses have table data whose source lies in book1, so both count for it.
  QCOMPARE(manager.analysisCountOfBook(book1.get()), 2);
  QCOMPARE(manager.analysisCountOfBook(book2.get()), 0);
}

void TestAnalysisManager::analysisNotAnalysedYet()
{
  QsPtr<IQsWorksheet> origin = AnalysisHost::sheet(book1.get(), 0);
  KSmartAnalysisManager manager;
  manager.createAnalysis(origin.get());
  ISmartAnalysis* pending = manager.currentAnalysis();
  QCOMPARE(manager.findAnalysis(origin.get()), pending);
  // Without table data an analysis is found by its origin sheet, yet it counts for no workbook and
  // its origin is not a source sheet.
  QCOMPARE(manager.analysisCountOfBook(book1.get()), 0);
  QVERIFY(!manager.isSourceSheet(origin.get()));
  QCOMPARE(manager.removeAnalysesOfSheet(AnalysisHost::sheet(book1.get(), 1).get()), S_FALSE);
  QVERIFY(manager.containsAnalysis(pending));
  // The result is S_FALSE here as well, although the pending analysis does go this time. The
  // return value does not tell the two cases apart; containsAnalysis does.
  QCOMPARE(manager.removeAnalysesOfSheet(origin.get()), S_FALSE);
  QVERIFY(!manager.containsAnalysis(pending));
  QCOMPARE(manager.currentAnalysis(), nullptr);
}

void TestAnalysisManager::removeAnalysesOfBook()
{
  QsPtr<IQsWorksheet> s0 = AnalysisHost::sheet(book1.get(), 0);
  QsPtr<IQsWorksheet> s1 = AnalysisHost::sheet(book1.get(), 1);
  QsPtr<IQsWorksheet> s2 = AnalysisHost::sheet(book2.get(), 0);
  FakeListener request; // outlives the analyses, also after a failed check
  KSmartAnalysisManager manager;
  manager.createAnalysis(s0.get());
  ISmartAnalysis* analysed = manager.currentAnalysis();
  analyse(analysed, s0.get(), book1.get());
  manager.createAnalysis(s2.get());
  ISmartAnalysis* otherBook = manager.currentAnalysis();
  // Created last, so the pending analysis is the current one when the workbook's analyses are
  // removed. That makes the later check for a null current analysis meaningful.
  manager.createAnalysis(s1.get());
  ISmartAnalysis* pending = manager.currentAnalysis();
  pending->setListener(&request);

  QCOMPARE(manager.removeAnalysesOfBook(book1.get()), S_FALSE);
  // The pending analysis goes too, and its running request is cancelled.
  QVERIFY(!manager.containsAnalysis(analysed));
  QVERIFY(!manager.containsAnalysis(pending));
  QVERIFY(request.isCancelled());
  // A count of 1 means that the analysis has given back the reference it took in setListener.
  QCOMPARE(request.count(), 1L);
  QVERIFY(manager.containsAnalysis(otherBook));
  QCOMPARE(manager.currentAnalysis(), nullptr);
  QCOMPARE(manager.analysisCount(), 1);
}

void TestAnalysisManager::removeAnalysisThatIsNotHeld()
{
  QsPtr<IQsWorksheet> s0 = AnalysisHost::sheet(book1.get(), 0);
  KSmartAnalysisManager manager;
  manager.createAnalysis(s0.get());
  ISmartAnalysis* held = manager.currentAnalysis();
  // Has the same origin sheet as the held analysis, so a removal that matched by sheet instead of
  // by pointer would take the wrong one.
  KSmartAnalysis stranger(s0.get());
  QCOMPARE(manager.removeAnalysis(&stranger), S_FALSE);
  QCOMPARE(manager.removeAnalysis(nullptr), S_FALSE);
  QCOMPARE(manager.currentAnalysis(), held);
  QCOMPARE(manager.analysisCount(), 1);
  QCOMPARE(manager.removeAnalysis(held), S_OK);
  QCOMPARE(manager.currentAnalysis(), nullptr);
  // From here on held is passed only as a value to look up; the test must not dereference it after
  // the removal.
  QVERIFY(!manager.containsAnalysis(held));
  QCOMPARE(manager.removeAnalysis(held), S_FALSE);
}

void TestAnalysisManager::unloadDeletesEveryAnalysisOnce()
{
  QsPtr<IQsWorksheet> s0 = AnalysisHost::sheet(book1.get(), 0);
  QsPtr<IQsWorksheet> s1 = AnalysisHost::sheet(book2.get(), 0);
  // Fills the global pointer, since the unload hook takes no argument and works on that one.
  QCOMPARE(createSmartAnalysisManager(s0.get(), &smartAnalysisManager), S_OK);
  smartAnalysisManager->createAnalysis(s1.get());
  FakeListener first;
  FakeListener second;
  smartAnalysisManager->findAnalysis(s0.get())->setListener(&first);
  smartAnalysisManager->findAnalysis(s1.get())->setListener(&second);
  {
    // The inner scope ends the hook's life before the checks, and by then the global manager must
    // be gone.
    SmartAnalysisManagerUnload hook;
  }
  QCOMPARE(smartAnalysisManager, nullptr);
  // Comparing the whole event list proves the order, cancel before release, and that each happened
  // once.
  QCOMPARE(first.events(), (QStringList{"cancel", "release"}));
  QCOMPARE(second.events(), (QStringList{"cancel", "release"}));
  // A second deletion finds the global already null and must not release the listeners again, so
  // the count stays at 1.
  deleteSmartAnalysisManager();
  QCOMPARE(first.count(), 1L);
}

void TestAnalysisManager::managerAskedAgainWhileDeleting()
{
  QsPtr<IQsWorksheet> s0 = AnalysisHost::sheet(book1.get(), 0);
  QsPtr<IQsWorksheet> s1 = AnalysisHost::sheet(book1.get(), 1);
  FakeListener first; // the listeners outlive the analyses, also after a failed check
  FakeListener second;
  FakeListener third;
  FakeListener fourth;
  KSmartAnalysisManager manager;
  manager.createAnalysis(s0.get());
  ISmartAnalysis* a = manager.currentAnalysis();
  a->setListener(&first);
  manager.createAnalysis(s1.get());
  manager.currentAnalysis()->setListener(&second);
  // What a host event handler might do while an analysis goes: look it up, start another.
  bool stillHeld = true;
  // Runs from inside removeAllAnalyses, so the manager is called again while it is still removing.
  first.onCancel = [&] {
    stillHeld = manager.containsAnalysis(a);
    manager.selectAnalysisForSheet(s0.get());
    manager.createAnalysis(s0.get());
  };
  QCOMPARE(manager.removeAllAnalyses(), S_OK);
  // The manager has dropped a before its listener hears of the cancel, so a handler cannot look up
  // an analysis that is going.
  QVERIFY(!stillHeld);
  QVERIFY(second.isCancelled());
  // The analysis started by the handler survives: the removal takes those held at the start, not
  // ones added on the way.
  QCOMPARE(manager.analysisCount(), 1);
  QCOMPARE(manager.currentAnalysis()->originSheet(), static_cast<IKWorksheet*>(s0.get()));

  // The same while a workbook's analyses go: the handler removes another noted analysis.
  manager.removeAllAnalyses();
  manager.createAnalysis(s0.get());
  ISmartAnalysis* c = manager.currentAnalysis();
  c->setListener(&third);
  manager.createAnalysis(s1.get());
  ISmartAnalysis* d = manager.currentAnalysis();
  d->setListener(&fourth);
  int removedInHandler = -1;
  fourth.onCancel = [&] { removedInHandler = int(manager.removeAnalysis(c)); };
  QCOMPARE(manager.removeAnalysesOfBook(book1.get()), S_FALSE);
  // The value 1 is S_FALSE: c had already left the manager when d was cancelled, so the handler
  // had nothing to remove. A 0 would mean c was still held, and -1 that the handler never ran.
  QCOMPARE(removedInHandler, 1);
  QVERIFY(third.isCancelled());
  QCOMPARE(manager.analysisCount(), 0);
}

// Creates an application object before running the tests. The class with Q_OBJECT is declared in a
// .cpp, so the generated moc code is included after it.
QTEST_MAIN(TestAnalysisManager)
#include "tst_analysismanager.moc"
