// Object identity across interfaces and routes, per-workbook limits, sheet names and
// placement, disposal, and the reference audit.
#include "QsomTestSupport.h"

#include <qsom/IKWindow.h>

class TestQsomIdentity : public QObject
{
  Q_OBJECT

private slots:
  void sheetIdentityAcrossInterfacesAndRoutes();
  void limitsPointerIsPerWorkbook();
  void sheetNameValidation_data();
  void sheetNameValidation();
  void insertAndAddPlaceSheets();
  void deletedSheetIsDisposedAndLastSheetStays();
  void closedWorkbookDisposesEverything();
  void callsAfterHostShutdownDoNotCrash();
  void referencesReturnToBaseline();
  void liveObjectsBackToBaselineAfterReadsAndRollback();
};

void TestQsomIdentity::sheetIdentityAcrossInterfacesAndRoutes()
{
  TestHost h;
  // The "active" line follows the second sheet, so Two is the active sheet. All routes below must
  // therefore end at index 1, not at the first sheet, which a careless default would return.
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet One\n| a |\nsheet Two\n| b |\nactive"));
  QVERIFY(book);
  QsPtr<IKMainWindow> window = h.host->createCoreWindow();
  h.host->setViewDelayTurns(0);

  // sheetAt counts from 0 while item on the collection counts from 1, so index 1 here and item 2
  // below name the same sheet.
  QsPtr<IQsWorksheet> byIndex = sheetAt(book.get(), 1);
  QsPtr<IQsSheets> sheets;
  QVERIFY(SUCCEEDED(book->getSheetCollection(sheets.put())));
  QsPtr<IQsSheets> sheets2;
  QVERIFY(SUCCEEDED(book->getWorksheets(sheets2.put())));
  // Raw pointers are compared: the two getters have to hand out one collection object, not two
  // equal ones.
  QCOMPARE(sheets.get(), sheets2.get());

  QsPtr<IQsWorksheet> byItem;
  QVERIFY(SUCCEEDED(sheets->item(Variant::fromInt(2).get(), byItem.put())));
  QsPtr<IQsWorksheet> fromBook;
  QVERIFY(SUCCEEDED(book->getActiveSheet(fromBook.put())));
  QsPtr<IQsWorksheet> fromApp;
  QVERIFY(SUCCEEDED(h.qsApp()->getActiveSheet(fromApp.put())));
  QCOMPARE(byItem.get(), byIndex.get());
  QCOMPARE(fromBook.get(), byIndex.get());
  QCOMPARE(fromApp.get(), byIndex.get());

  // The view's IKWorksheet is the same object, and QIs to itself.
  QTRY_VERIFY([&] {
    // The pointer lives only inside the lambda, so each poll gives its view reference back before
    // the event loop turns again.
    QsPtr<IKView> v;
    window->getActiveView(v.put());
    return bool(v);
  }());
  QsPtr<IKView> view;
  QVERIFY(SUCCEEDED(window->getActiveView(view.put())));
  QsPtr<IKWorksheet> kSheet;
  QVERIFY(SUCCEEDED(view->getActiveSheet(kSheet.put())));
  // The two static types differ, so both are reduced to bare addresses. This holds only while the
  // object exposes both interfaces at the same address.
  QCOMPARE(static_cast<void*>(kSheet.get()), static_cast<void*>(byIndex.get()));
  QCOMPARE(kSheet.query<IQsWorksheet>().get(), byIndex.get());
  // The static_cast is a plain upcast, so a query for the base interface must return that very
  // base and not a separate helper object.
  QCOMPARE(byIndex.query<IKCoreObject>().get(), static_cast<IKCoreObject*>(byIndex.get()));

  // Every route gives the same workbook and core sheet.
  QsPtr<IQsWorkbook> viewBook;
  QVERIFY(SUCCEEDED(view->getWorkbook(viewBook.put())));
  QsPtr<IQsWorkbook> sheetBook;
  QVERIFY(SUCCEEDED(byIndex->getWorkbook(sheetBook.put())));
  QCOMPARE(viewBook.get(), book.get());
  QCOMPARE(sheetBook.get(), book.get());
  // Both temporaries from coreSheetOf live to the end of the statement, so the addresses belong to
  // objects that exist at the same time and cannot match through reused memory.
  QCOMPARE(coreSheetOf(byIndex.get()).get(), coreSheetOf(fromApp.get()).get());

  // The application answers to all three of its interfaces with one pointer.
  QsPtr<IQsApplicationAutomation> automation = h.app.query<IQsApplicationAutomation>();
  QVERIFY(automation);
  QCOMPARE(static_cast<void*>(automation.get()), static_cast<void*>(h.app.get()));
  h.host->closeCoreWindow(window.get());
}

void TestQsomIdentity::limitsPointerIsPerWorkbook()
{
  TestHost h;
  // The numbers are rows, then columns. Book b has no such line and gets the default of 1048576
  // rows, checked below.
  QsPtr<IQsWorkbook> a = h.open(QStringLiteral("limits 500 40\nsheet S1\n| x |\nsheet S2\n| y |"));
  QsPtr<IQsWorkbook> b = h.open(QStringLiteral("| z |"));
  QVERIFY(a && b);
  QsPtr<IQsCoreBook> coreA;
  a->getCoreBook(coreA.put());
  const BookLimits* limitsA = coreA->getLimits();
  QVERIFY(limitsA);
  QCOMPARE(limitsA->rowCount, 500);
  QCOMPARE(limitsA->colCount, 40);
  // The comparison is by address, not by content. Both sheets must point at the one limits
  // structure of their book, because a range record is tied to its workbook through that pointer.
  QCOMPARE(coreSheetOf(sheetAt(a.get(), 0).get())->getLimits(), limitsA);
  QCOMPARE(coreSheetOf(sheetAt(a.get(), 1).get())->getLimits(), limitsA);

  RANGE rec;
  // A record filled from a sheet covers the whole sheet: rows from -1 to -2 are the marker for all
  // rows, not a real span. sheetFirst counts from 0, so the second sheet gives 1.
  QVERIFY(SUCCEEDED(sheetAt(a.get(), 1)->fillRangeRecord(&rec)));
  QCOMPARE(rec.limits, limitsA);
  QCOMPARE(rec.sheetFirst, 1);
  QCOMPARE(rec.rowFirst, -1);
  QCOMPARE(rec.rowLast, -2);

  QsPtr<IQsCoreBook> coreB;
  b->getCoreBook(coreB.put());
  QVERIFY(coreB->getLimits() != limitsA);
  QCOMPARE(coreB->getLimits()->rowCount, 1048576);

  // A record made with another workbook's limits is refused.
  RANGE foreign;
  sheetAt(b.get(), 0)->fillRangeRecord(&foreign);
  // Turns the whole-sheet record into plain A1, a cell that also exists in the 500 by 40 book.
  // That leaves the limits pointer as the reason for the refusal.
  foreign.rowFirst = foreign.rowLast = 0;
  foreign.colFirst = foreign.colLast = 0;
  QsPtr<IQsRange> r;
  QCOMPARE(sheetAt(a.get(), 0)->rangeOfRecord(foreign, r.put()), E_INVALIDARG);
}

void TestQsomIdentity::sheetNameValidation_data()
{
  // Plain string literals streamed into a QString column are converted from UTF-8, which the
  // Chinese name in the last row depends on.
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("plain") << "Report" << true;
  // The longest accepted name has 31 characters; the next row goes one over.
  QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << true;
  QTest::newRow("32 characters") << QString(32, QLatin1Char('x')) << false;
  QTest::newRow("empty") << "" << false;
  // Names are compared without regard to case, so SECOND collides with the sheet called Second.
  QTest::newRow("duplicate other case") << "SECOND" << false;
  // The sheet being renamed does not count as its own duplicate, so a change of case alone goes
  // through and the new spelling is kept.
  QTest::newRow("own name") << "first" << true;
  QTest::newRow("colon") << "a:b" << false;
  QTest::newRow("slash") << "a/b" << false;
  QTest::newRow("backslash") << "a\\b" << false;
  QTest::newRow("question") << "a?" << false;
  QTest::newRow("star") << "a*" << false;
  QTest::newRow("brackets") << "[a]" << false;
  QTest::newRow("chinese") << "分析1" << true;
}

void TestQsomIdentity::sheetNameValidation()
{
  QFETCH(QString, name);
  QFETCH(bool, accepted);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet First\nsheet Second"));
  QsPtr<IQsWorksheet> first = sheetAt(book.get(), 0);
  const HRESULT hr = first->setName(BStr(name).get());
  QCOMPARE(SUCCEEDED(hr), accepted);
  if (!accepted)
    QCOMPARE(hr, E_INVALIDARG);
  // A refused rename must leave the old name in place, so the name is read back in both outcomes.
  QCOMPARE(sheetName(first.get()), accepted ? name : QStringLiteral("First"));
}

void TestQsomIdentity::insertAndAddPlaceSheets()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\nsheet B\nsheet C"));
  QsPtr<IQsWorksheet> inserted;
  // The position counts from 0: the new sheet takes index 1 and pushes B to index 2 and C to index
  // 3.
  QVERIFY(SUCCEEDED(book->insertSheet(1, BStr(QStringLiteral("New")).get(), inserted.put(), 1, 1)));
  QCOMPARE(sheetName(sheetAt(book.get(), 1).get()), QStringLiteral("New"));
  QCOMPARE(sheetName(sheetAt(book.get(), 2).get()), QStringLiteral("B"));
  QsPtr<IQsWorksheet> active;
  book->getActiveSheet(active.put());
  QCOMPARE(sheetName(active.get()), QStringLiteral("A")); // insertSheet does not activate

  QsPtr<IQsWorksheet> dup;
  // "new" differs from the sheet just inserted only by case. The refusal has to leave the out
  // pointer null and the count at four: A, New, B and C.
  QCOMPARE(book->insertSheet(0, BStr(QStringLiteral("new")).get(), dup.put(), 1, 1), E_INVALIDARG);
  QVERIFY(!dup);
  QCOMPARE(sheetCount(book.get()), 4);

  // add before position 2 (1-based): the new sheet goes there and becomes active.
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> added;
  // Empty variants stand for arguments left out. The first argument is a position from 1, so 2
  // means index 1, the place the sheet New holds until now.
  QVERIFY(SUCCEEDED(sheets->add(Variant::fromInt(2).get(), Variant().get(), Variant().get(), Variant().get(), added.put())));
  QCOMPARE(sheetAt(book.get(), 1).get(), added.get());
  // No name was passed, so one is made up; Sheet1 is free because the four existing sheets have
  // other names.
  QCOMPARE(sheetName(added.get()), QStringLiteral("Sheet1"));
  book->getActiveSheet(active.put());
  QCOMPARE(active.get(), added.get());
  int index = -1;
  coreSheetOf(added.get())->getSheetIndex(&index);
  QCOMPARE(index, 1);
  // The sheet after it renumbered.
  coreSheetOf(inserted.get())->getSheetIndex(&index);
  // The core sheet reports its current place: New was inserted at index 1 and moved to 2 when the
  // added sheet took its position.
  QCOMPARE(index, 2);
}

void TestQsomIdentity::deletedSheetIsDisposedAndLastSheetStays()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\n| 1 |\nsheet B"));
  QsPtr<IQsWorksheet> a = sheetAt(book.get(), 0);
  QsPtr<IQsWorksheet> b = sheetAt(book.get(), 1);
  // Taken before the deletion, to show that disposal reaches ranges that were handed out earlier
  // and are still held.
  QsPtr<IQsRange> used;
  a->getUsedRange(used.put());
  QVERIFY(SUCCEEDED(a->deleteSheet(0)));
  QCOMPARE(a->isDisposed(), 1);
  QCOMPARE(used->isDisposed(), 1);
  QCOMPARE(used->isValid(), 0);
  BStr name;
  // A disposed object stays in memory while it is referenced. isDisposed still answers, but
  // getName fails and must leave the string null.
  QCOMPARE(a->getName(name.put()), QS_E_DISPOSED);
  QVERIFY(name.isNull());
  QCOMPARE(sheetCount(book.get()), 1);
  // B is now the only sheet left. The refusal must come before any teardown, so B is still
  // undisposed afterwards.
  QCOMPARE(b->deleteSheet(0), E_FAIL);
  QCOMPARE(b->isDisposed(), 0);
}

void TestQsomIdentity::closedWorkbookDisposesEverything()
{
  TestHost h;
  QsPtr<IQsWorkbook> first = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsWorkbook> second = h.open(QStringLiteral("| 2 |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(second.get(), 0);
  QsPtr<IQsCoreSheet> core = coreSheetOf(sheet.get());
  // The workbook, sheet and core sheet are all held across the close, so the checks below read
  // live objects that have been cut off from their host.
  QVERIFY(h.host->closeWorkbook(second.get()));
  QCOMPARE(second->isDisposed(), 1);
  QCOMPARE(sheet->isDisposed(), 1);
  int index = 0;
  QCOMPARE(core->getSheetIndex(&index), QS_E_DISPOSED);
  QsPtr<IQsWorkbook> active;
  h.app->getActiveWorkbook(active.put());
  // With the second workbook closed, the first one must be active, not the closed one and not
  // null.
  QCOMPARE(active.get(), first.get());
  QsPtr<IQsWorkbooks> books;
  h.qsApp()->getWorkbooks(books.put());
  int n = 0;
  books->count(&n);
  QCOMPARE(n, 1);
}

void TestQsomIdentity::callsAfterHostShutdownDoNotCrash()
{
  // Declared outside the block so that these three references outlive the host.
  QsPtr<IQsWorksheet> sheet;
  QsPtr<IQsRange> range;
  QsPtr<IQsCoreSheet> core;
  {
    // The host goes away at the closing brace. The workbook pointer inside the block is released
    // just before it, as locals are destroyed in reverse order.
    TestHost h;
    QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
    sheet = sheetAt(book.get(), 0);
    sheet->getUsedRange(range.put());
    core = coreSheetOf(sheet.get());
  }
  QCOMPARE(sheet->isDisposed(), 1);
  QCOMPARE(range->isDisposed(), 1);
  long row = 0;
  QCOMPARE(range->row(&row), QS_E_DISPOSED);
  // getLimits returns a pointer and has no status code, so after disposal null is its only way to
  // report that. Callers that keep a core sheet have to check for it.
  QCOMPARE(core->getLimits(), nullptr);
  QsPtr<IQsWorkbook> book;
  QCOMPARE(sheet->getWorkbook(book.put()), QS_E_DISPOSED);
  QVERIFY(!book);
}

void TestQsomIdentity::referencesReturnToBaseline()
{
  // The count is static and can be read without a host. It is taken before the host exists and
  // again after it is gone, so the host's own objects have to be released as well.
  const int baseline = QsHost::liveObjects();
  {
    TestHost h;
    // The filter and the list are there to bring more kinds of objects into the audit than sheets
    // alone.
    QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| a | 1 |\n| b | 2 |\nautofilter A1:B2\nlist D1:E2"));
    QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
    // The figure includes whatever the host itself holds, so the checks below use differences
    // instead of fixed counts.
    const ULONG held = QsHost::references(sheet.get());
    QsPtr<IQsFilter> filter;
    sheet->getFilter(filter.put());
    QsPtr<IQsWorksheet> again = sheetAt(book.get(), 0);
    // Only the second sheet handle may raise the count. The filter fetched in between must not add
    // a reference to the sheet.
    QCOMPARE(QsHost::references(sheet.get()), held + 1);
    again.reset();
    QCOMPARE(QsHost::references(sheet.get()), held);
    QsPtr<IQsUndoTransaction> undo;
    book->getUndoTransaction(undo.put());
    undo->begin(1);
    sheet->deleteSheet(0); // refused: the last sheet
    undo->rollback();
    // Guards the check after the block: if nothing were counted while the host is up, returning to
    // the baseline would prove nothing.
    QVERIFY(QsHost::liveObjects() > baseline);
  }
  QCOMPARE(QsHost::liveObjects(), baseline);
}

void TestQsomIdentity::liveObjectsBackToBaselineAfterReadsAndRollback()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| k | v |\n| a | 1 |\n| b | 2 |\nsheet Two"));
  // Taken with the workbook already open, unlike in the test above. The host stays alive here, so
  // what is measured is leftovers from reads and transactions.
  const int baseline = QsHost::liveObjects();
  {
    // This inner block ends the life of every handle taken in it, which has to happen before the
    // count is compared.
    QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
    QsPtr<IQsCoreSheet> core = coreSheetOf(sheet.get());
    QsPtr<IQsUndoTransaction> undo;
    book->getUndoTransaction(undo.put());
    undo->begin(1);
    Variant result;
    // The filter for A1:B3 is created inside the transaction, so the rollback has to remove it.
    rangeOf(sheet.get(), 0, 0, 2, 1)->autoFilter(Variant().get(), Variant().get(), Variant::fromInt(1).get(),
                                                 Variant().get(), Variant().get(), result.put());
    QsPtr<IQsFilter> filter;
    sheet->getFilter(filter.put());
    QVERIFY(filter);
    QsPtr<IQsSheets> sheets;
    book->getWorksheets(sheets.put());
    QsPtr<IQsWorksheet> added;
    sheets->add(Variant().get(), Variant().get(), Variant().get(), Variant().get(), added.put());
    undo->rollback();
    // The test still holds the filter here, so the object exists, but the rollback has already
    // disposed it.
    QCOMPARE(filter->showAll(), QS_E_DISPOSED);
  }
  // What the rolled-back transaction made is gone once nobody holds it.
  QCOMPARE(QsHost::liveObjects(), baseline);
  // A deleted sheet nobody holds goes too; undoing the deletion brings an object back.
  sheetAt(book.get(), 1)->deleteSheet(0);
  // One deleted sheet accounts for two counted objects, and the undo below brings the count back
  // up by the same two.
  QCOMPARE(QsHost::liveObjects(), baseline - 2);
  // This deletion was made outside an explicit transaction, yet the host can undo it, and the
  // sheet returns to index 1 under its old name.
  QVERIFY(h.host->undo(book.get()));
  QCOMPARE(QsHost::liveObjects(), baseline);
  QCOMPARE(sheetName(sheetAt(book.get(), 1).get()), QStringLiteral("Two"));
}

QTEST_GUILESS_MAIN(TestQsomIdentity)
#include "tst_qsom_identity.moc"
