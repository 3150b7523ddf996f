// Snapshot undo: rollback restores exactly what a transaction changed (compared through a
// full dump), revives deleted sheets as the same objects, disposes what it created, nests,
// and records undo steps.
#include "QsomTestSupport.h"

namespace {

const char* kBook = R"(book Sales
sheet Data
| Name | Region | Amount |
| pen  | north  | 5 |
| ink  | south  | 7 |
| pad  | north  | 2 |
format C2:C4 0.00
merge E1:F2
hide 8
autofilter A1:C4
criterion 2 north
sheet Table
| k | v |
| a | 1 |
list A1:B2 nobuttons
sheet Notes
| note |)";

HRESULT filterOn(IQsRange* range, int field, const QString& text)
{
  Variant result;
  return range->autoFilter(Variant::fromInt(field).get(), Variant::fromString(text).get(), Variant::fromInt(1).get(),
                           Variant().get(), Variant().get(), result.put());
}

QsPtr<IQsUndoTransaction> undoOf(IQsWorkbook* book)
{
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  return undo;
}

} // namespace

class TestQsomUndo : public QObject
{
  Q_OBJECT

private slots:
  void undoRollbackRestoresCellsFormatsFiltersAndLists();
  void undoRollbackRevivesDeletedSheetsAndDisposesNewOnes();
  void undoRollbackRestoresActiveSheetWithEvent();
  void undoNestedTransactionsAndSteps();
  void undoSheetAddedBeforeBeginStays();
  void undoUnbalancedCallsFail();
  void undoDriverUndoRedoOfSingleActions();
};

void TestQsomUndo::undoRollbackRestoresCellsFormatsFiltersAndLists()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QVERIFY(book);
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  QsPtr<IQsWorksheet> table = sheetAt(book.get(), 1);
  QsPtr<IQsFilter> filter;
  data->getFilter(filter.put());
  QsPtr<IQsListObjects> lists;
  table->getListObjects(lists.put());
  QsPtr<IQsListObject> list;
  lists->item(1, list.put());
  const QString before = h.host->dump(book.get());

  QsPtr<IQsUndoTransaction> undo = undoOf(book.get());
  QVERIFY(SUCCEEDED(undo->begin(1)));
  QsPtr<IQsRange> a2 = rangeOf(data.get(), 1, 0, 1, 0);
  QVERIFY(SUCCEEDED(a2->setValue(Variant::fromString(QStringLiteral("changed")).get())));
  QVERIFY(SUCCEEDED(rangeOf(data.get(), 1, 2, 3, 2)->setNumberFormat(BStr(QStringLiteral("0%")).get())));
  QVERIFY(SUCCEEDED(rangeOf(data.get(), 5, 0, 6, 1)->merge()));
  QVERIFY(SUCCEEDED(rangeOf(data.get(), 0, 4, 1, 5)->clear()));
  QVERIFY(SUCCEEDED(filter->showAll()));
  QVERIFY(SUCCEEDED(filterOn(rangeOf(data.get(), 0, 0, 3, 2).get(), 1, QStringLiteral("ink"))));
  QVERIFY(h.host->hideRows(data.get(), 9, 2));
  QVERIFY(h.host->setColumnWidth(data.get(), 1, 2, 20));
  QVERIFY(SUCCEEDED(list->setShowAutoFilter(VARIANT_TRUE)));
  QsPtr<IQsListObject> added;
  QVERIFY(SUCCEEDED(lists->add(1, Variant::fromUnknown(rangeOf(table.get(), 4, 0, 6, 1).get()).get(), Variant().get(), 1,
                               Variant().get(), Variant().get(), added.put(), -1)));
  QVERIFY(SUCCEEDED(data->setName(BStr(QStringLiteral("Renamed")).get())));
  QVERIFY(h.host->dump(book.get()) != before);

  QVERIFY(SUCCEEDED(undo->rollback()));
  QCOMPARE(h.host->dump(book.get()), before);
  QCOMPARE(h.host->openTransactions(book.get()), 0);
  // The list object made in the transaction is gone; the old one is back as it was.
  QCOMPARE(added->isDisposed(), 1);
  QsPtr<IQsRange> addedRange;
  QCOMPARE(added->getRange(addedRange.put()), QS_E_DISPOSED);
  QCOMPARE(list->isDisposed(), 0);
  VARIANT_BOOL shown = VARIANT_TRUE;
  list->getShowAutoFilter(&shown);
  QCOMPARE(shown, VARIANT_FALSE);
  // The sheet's filter object is the same and has its criterion again.
  QsPtr<IQsFilter> filterAfter;
  data->getFilter(filterAfter.put());
  QCOMPARE(filterAfter.get(), filter.get());
  QsPtr<IQsLineStates> states;
  coreSheetOf(data.get())->getLineStates(states.put());
  QCOMPARE(states->rowState(2), 1); // "ink" row, hidden by the north criterion
  QCOMPARE(rangeText(a2.get()), QStringLiteral("pen"));
}

void TestQsomUndo::undoRollbackRevivesDeletedSheetsAndDisposesNewOnes()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> table = sheetAt(book.get(), 1);
  QsPtr<IQsWorksheet> notes = sheetAt(book.get(), 2);
  const QString before = h.host->dump(book.get());
  QsPtr<IQsUndoTransaction> undo = undoOf(book.get());
  undo->begin(1);
  QVERIFY(SUCCEEDED(table->deleteSheet(0)));
  QCOMPARE(table->isDisposed(), 1);
  QsPtr<IQsWorksheet> inserted;
  QVERIFY(SUCCEEDED(book->insertSheet(0, BStr(QStringLiteral("Fresh")).get(), inserted.put(), 1, 1)));
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> added;
  QVERIFY(SUCCEEDED(sheets->add(Variant().get(), Variant().get(), Variant().get(), Variant().get(), added.put())));
  int index = -1;
  coreSheetOf(notes.get())->getSheetIndex(&index);
  QCOMPARE(index, 2);

  QVERIFY(SUCCEEDED(undo->rollback()));
  QCOMPARE(h.host->dump(book.get()), before);
  QCOMPARE(table->isDisposed(), 0);
  QCOMPARE(sheetAt(book.get(), 1).get(), table.get());
  QCOMPARE(sheetName(table.get()), QStringLiteral("Table"));
  QCOMPARE(inserted->isDisposed(), 1);
  QCOMPARE(added->isDisposed(), 1);
  coreSheetOf(notes.get())->getSheetIndex(&index);
  QCOMPARE(index, 2);
  QCOMPARE(sheetCount(book.get()), 3);
}

void TestQsomUndo::undoRollbackRestoresActiveSheetWithEvent()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  EventRecorder rec;
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  events->advise(QsEventGroupDocument, &rec);
  QsPtr<IQsUndoTransaction> undo = undoOf(book.get());
  undo->begin(1);
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> added;
  sheets->add(Variant().get(), Variant().get(), Variant().get(), Variant().get(), added.put());
  rangeOf(added.get(), 0, 0, 0, 0)->setValue(Variant::fromInt(1).get());
  rec.log.clear();
  undo->rollback();
  // The switch back fires at once; the held data events once each, after it.
  QCOMPARE(rec.log.value(0), QStringLiteral("ev:8000a"));
  QStringList data = rec.log.mid(1);
  data.sort();
  QCOMPARE(data, QStringList({"ev:40009", "ev:4000a"}));
  QsPtr<IQsWorksheet> active;
  h.qsApp()->getActiveSheet(active.put());
  QCOMPARE(active.get(), sheetAt(book.get(), 0).get());
  events->unadvise(&rec);
}

void TestQsomUndo::undoNestedTransactionsAndSteps()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> a1 = rangeOf(sheet.get(), 0, 0, 0, 0);
  QsPtr<IQsRange> b1 = rangeOf(sheet.get(), 0, 1, 0, 1);
  QsPtr<IQsUndoTransaction> undo = undoOf(book.get());
  QCOMPARE(h.host->undoSteps(book.get()), 0);
  undo->begin(1);
  a1->setValue(Variant::fromInt(2).get());
  undo->begin(1);
  b1->setValue(Variant::fromInt(3).get());
  QCOMPARE(h.host->openTransactions(book.get()), 2);
  undo->rollback();
  QCOMPARE(rangeText(a1.get()), QStringLiteral("2"));
  QCOMPARE(rangeText(b1.get()), QString());
  QVERIFY(SUCCEEDED(undo->commit(BStr(QStringLiteral("pick")).get(), 0, 0)));
  QCOMPARE(h.host->undoSteps(book.get()), 1);
  QCOMPARE(h.host->log().records(QStringLiteral("undoStep")), QStringList({"pick"}));

  QVERIFY(h.host->undo(book.get()));
  QCOMPARE(rangeText(a1.get()), QStringLiteral("1"));
  QVERIFY(h.host->redo(book.get()));
  QCOMPARE(rangeText(a1.get()), QStringLiteral("2"));
}

void TestQsomUndo::undoSheetAddedBeforeBeginStays()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> added;
  sheets->add(Variant().get(), Variant().get(), Variant().get(), Variant().get(), added.put());
  QsPtr<IQsUndoTransaction> undo = undoOf(book.get());
  undo->begin(1);
  rangeOf(added.get(), 0, 0, 0, 0)->setValue(Variant::fromString(QStringLiteral("x")).get());
  undo->rollback();
  QCOMPARE(added->isDisposed(), 0);
  QCOMPARE(sheetCount(book.get()), 2);
  QCOMPARE(rangeText(rangeOf(added.get(), 0, 0, 0, 0).get()), QString());
}

void TestQsomUndo::undoUnbalancedCallsFail()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsUndoTransaction> undo = undoOf(book.get());
  QCOMPARE(undo->commit(nullptr, 0, 0), E_FAIL);
  QCOMPARE(undo->rollback(), E_FAIL);
  undo->begin(1);
  QCOMPARE(h.host->openTransactions(book.get()), 1);
  // A transaction left open does not block undo of the driver: it refuses instead.
  QVERIFY(!h.host->undo(book.get()));
  undo->commit(nullptr, 0, 0);
  QCOMPARE(h.host->openTransactions(book.get()), 0);
}

void TestQsomUndo::undoDriverUndoRedoOfSingleActions()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  h.host->type(sheet.get(), QStringLiteral("A1"), QStringLiteral("2"));
  rangeOf(sheet.get(), 0, 0, 0, 0)->setValue(Variant::fromInt(3).get());
  QCOMPARE(h.host->undoSteps(book.get()), 2);
  QVERIFY(h.host->undo(book.get()));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 0, 0, 0, 0).get()), QStringLiteral("2"));
  QVERIFY(h.host->undo(book.get()));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 0, 0, 0, 0).get()), QStringLiteral("1"));
  QVERIFY(!h.host->undo(book.get()));
  QVERIFY(h.host->redo(book.get()));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 0, 0, 0, 0).get()), QStringLiteral("2"));
  // A new change drops what could be redone.
  h.host->type(sheet.get(), QStringLiteral("B1"), QStringLiteral("x"));
  QVERIFY(!h.host->redo(book.get()));
}

QTEST_GUILESS_MAIN(TestQsomUndo)
#include "tst_qsom_undo.moc"
