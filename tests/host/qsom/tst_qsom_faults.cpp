// Failure injection on named host operations, the call log, and core functions under faults.
#include "QsomTestSupport.h"

// Each test builds its own TestHost, sets rules on its faults() under an operation name
// (Interface::method, or the bare name for a core function) and then makes that call. A rule has
// to be set before the call it should hit.
class TestQsomFaults : public QObject
{
  Q_OBJECT

private slots:
  void faultRulesAnswerInSequence_data();
  void faultRulesAnswerInSequence();
  void faultedMutationChangesNothing();
  void faultYieldNullGivesSuccessWithoutObject();
  void faultOnCoreFunctions();
  void callLogCountsAndTracesOutermostCalls();
};

// The rule text is a key for the if chain in the test, where an unlisted word falls through to the
// predicate branch.
void TestQsomFaults::faultRulesAnswerInSequence_data()
{
  QTest::addColumn<QString>("rule");
  QTest::addColumn<QStringList>("answers"); // of five calls to IQsSheets::count
  QTest::newRow("fail once") << "once" << QStringList({"fail", "ok", "ok", "ok", "ok"});
  QTest::newRow("fail twice") << "twice" << QStringList({"fail", "fail", "ok", "ok", "ok"});
  QTest::newRow("fail always") << "always" << QStringList({"fail", "fail", "fail", "fail", "fail"});
  QTest::newRow("fail after two") << "after2" << QStringList({"ok", "ok", "fail", "fail", "fail"});
  QTest::newRow("fail while flag") << "predicate" << QStringList({"ok", "fail", "fail", "ok", "ok"});
}

void TestQsomFaults::faultRulesAnswerInSequence()
{
  QFETCH(QString, rule);
  QFETCH(QStringList, answers);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A"));
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  const QString op = QStringLiteral("IQsSheets::count");
  // Declared outside the loop because the predicate captures it by reference: the rule reads the
  // current index on each call, fails at 1 and 2, and stops failing at 3 without being cleared.
  int call = 0;
  QsFaults& f = h.host->faults();
  if (rule == QLatin1String("once"))
    f.fail(op, E_ABORT);
  else if (rule == QLatin1String("twice"))
    f.fail(op, E_ABORT, 2);
  else if (rule == QLatin1String("always"))
    f.fail(op, E_ABORT, QsFaults::Always);
  else if (rule == QLatin1String("after2"))
    f.failAfter(op, 2, E_ABORT);
  else
    f.failIf(op, [&call] { return call == 1 || call == 2; }, E_ABORT);
  QStringList got;
  for (call = 0; call < 5; ++call) {
    // Starting at -1 shows that a failing call also writes its output. An untouched -1 would go
    // into the "hr ... n ..." text and break the comparison.
    int n = -1;
    const HRESULT hr = sheets->count(&n);
    if (hr == E_ABORT && n == 0)
      got << QStringLiteral("fail");
    else if (hr == S_OK && n == 1)
      got << QStringLiteral("ok");
    else
      got << QStringLiteral("hr %1 n %2").arg(hr).arg(n);
  }
  QCOMPARE(got, answers);
  // The always and after2 rules are still active after five calls, so the success below depends on
  // this clear.
  f.clear(op);
  int n = 0;
  QCOMPARE(sheets->count(&n), S_OK);
}

void TestQsomFaults::faultedMutationChangesNothing()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| a | 1 |\nautofilter A1:B1"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  EventRecorder rec;
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  events->advise(QsEventGroupDocument, &rec);
  const QString before = h.host->dump(book.get());
  QsFaults& f = h.host->faults();
  // With no code given the rule answers E_FAIL, and with no count it covers one call.
  f.fail(QStringLiteral("IQsSheets::add"));
  f.fail(QStringLiteral("IQsRange::setValue"));
  f.fail(QStringLiteral("IQsWorksheet::setName"));
  f.fail(QStringLiteral("IQsFilter::showAll"));
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> added;
  QCOMPARE(sheets->add(Variant().get(), Variant().get(), Variant().get(), Variant().get(), added.put()), E_FAIL);
  QVERIFY(!added);
  QCOMPARE(rangeOf(sheet.get(), 0, 0, 0, 0)->setValue(Variant::fromInt(9).get()), E_FAIL);
  QCOMPARE(sheet->setName(BStr(QStringLiteral("Other")).get()), E_FAIL);
  QsPtr<IQsFilter> filter;
  sheet->getFilter(filter.put());
  QCOMPARE(filter->showAll(), E_FAIL);
  // A refused call must leave no mark in three places: the document, the events sent and the undo
  // steps.
  QCOMPARE(h.host->dump(book.get()), before);
  QCOMPARE(rec.log, QStringList());
  QCOMPARE(h.host->undoSteps(book.get()), 0);
  // The recorder is a local that was advised by raw pointer, so it is taken off the service before
  // it goes out of scope.
  events->unadvise(&rec);
}

void TestQsomFaults::faultYieldNullGivesSuccessWithoutObject()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| a |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // The rule covers one call: the first returns S_OK with an empty pointer, the second delivers
  // the object. Success alone does not promise an object, so callers must test the pointer too.
  h.host->faults().yieldNull(QStringLiteral("IQsWorksheet::getCoreSheet"), 1);
  QsPtr<IQsCoreSheet> core;
  QCOMPARE(sheet->getCoreSheet(core.put()), S_OK);
  QVERIFY(!core);
  QCOMPARE(sheet->getCoreSheet(core.put()), S_OK);
  QVERIFY(core);
  // At this point core still holds the object from the call before, so finding it empty afterwards
  // proves it was reset and not just left alone.
  h.host->setCoreSheetAbsent(sheet.get(), true);
  QCOMPARE(sheet->getCoreSheet(core.put()), S_OK);
  QVERIFY(!core);
}

void TestQsomFaults::faultOnCoreFunctions()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsCellTextReader> reader;
  // This switch holds until it is turned off, whereas the rule set below is used up by one call,
  // so the creation after it succeeds.
  h.host->setCreateObjectFails(true);
  QCOMPARE(_qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), reader.putVoid()), E_FAIL);
  QVERIFY(!reader);
  h.host->setCreateObjectFails(false);
  h.host->faults().fail(QStringLiteral("_qscore_CreateObject"), E_OUTOFMEMORY);
  QCOMPARE(_qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), reader.putVoid()), E_OUTOFMEMORY);
  QVERIFY(SUCCEEDED(_qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), reader.putVoid())));

  // A failing release still frees the token (nothing leaks), and says it failed.
  QsToken* ref = nullptr;
  QVERIFY(SUCCEEDED(CreateStRefToken(0x20000F, 0, &ref)));
  h.host->faults().fail(QStringLiteral("DestroyExecToken"));
  QCOMPARE(DestroyExecToken(ref), E_FAIL);
  // The second release is refused because the token is already gone, which is how the test sees
  // that the failed release did free it.
  QCOMPARE(DestroyExecToken(ref), E_INVALIDARG);

  // The reference parser can be made to fail for the add-on's raise path.
  QsPtr<IQsCoreBook> core;
  book->getCoreBook(core.put());
  QsPtr<IBookOp> op;
  core->getBookOp(op.put());
  QsPtr<IQsRefResult> result;
  QVERIFY(SUCCEEDED(op->parseReference(BStr(QStringLiteral("A1")).get(), nullptr, result.put(), 2)));
  // Set after the parse, so the reference itself is valid and only reading its area fails.
  h.host->faults().fail(QStringLiteral("IQsRefResult::area"));
  RANGE r;
  QCOMPARE(result->area(0, &r), E_FAIL);
}

void TestQsomFaults::callLogCountsAndTracesOutermostCalls()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\nsheet B"));
  QsCallLog& log = h.host->log();
  // Drops what opening the book logged, so that the trace starts at getWorksheets.
  log.clear();
  log.setTracing(true);
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  int n = 0;
  sheets->count(&n);
  sheets->count(&n);
  QsPtr<IQsWorksheet> s;
  sheets->sheetAt(1, s.put());
  s->activate(0);
  QCOMPARE(log.count(QStringLiteral("IQsSheets::count")), 2);
  QCOMPARE(log.count(QStringLiteral("IQsWorksheet::activate")), 1);
  // The trace must equal the five calls made above, in order; a nested call made by the host would
  // show up as an extra entry.
  QCOMPARE(log.trace(), QStringList({"IQsWorkbook::getWorksheets", "IQsSheets::count", "IQsSheets::count",
                                     "IQsSheets::sheetAt", "IQsWorksheet::activate"}));
  QCOMPARE(log.records(QStringLiteral("event")), QStringList({"8000a"}));
}

QTEST_GUILESS_MAIN(TestQsomFaults)
#include "tst_qsom_faults.moc"
