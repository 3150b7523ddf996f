// Ranges and selections, workbooks from fixture files and CSV, bad literals, and the
// application's small services.
#include "QsomTestSupport.h"

#include "AreaRecord.h"

#include <qsom/IKGridGeometry.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsShapes.h>

namespace {

// With the environment variable unset the path starts at /tests, and the file will normally not be
// found. The run therefore needs the variable to point at the source tree.
QString fixturePath(const QString& name)
{
  return qEnvironmentVariable("TAVIO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/workbooks/") + name;
}

// A file that cannot be opened gives a null string, which the caller cannot tell from an empty
// file. The bytes are read as UTF-8.
QString readFile(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Flattens the areas into one list, four numbers each: first row, last row, first column, last
// column, counted from 0. B2:C3,E5 becomes 1, 2, 1, 2, 4, 4, 4, 4. An area without a range record
// adds a single -1.
QList<int> selectionAreas(IQsWorksheet* sheet)
{
  QsPtr<IQsRangeSelection> sel;
  sheet->getSelectionRanges(sel.put());
  int n = 0;
  sel->count(&n);
  QList<int> out;
  for (int i = 0; i < n; ++i) {
    // The record is only borrowed, so its numbers are copied out while the selection object is
    // still held.
    const RANGE* r = nullptr;
    sel->item(i, &r);
    if (!r) {
      out << -1;
      continue;
    }
    out << r->rowFirst << r->rowLast << r->colFirst << r->colLast;
  }
  return out;
}

} // namespace

class TestQsomRanges : public QObject
{
  Q_OBJECT

private slots:
  void fixtureFileAndCsvLoad();
  void badLiteralsAreRefused_data();
  void badLiteralsAreRefused();
  void rangeCellsRowsAndColumns();
  void rangeHiddenLinesAndValidityAfterDeletion();
  void selectionAreasAndApplicationSelection();
  void applicationServicesRecordCalls();
  void sheetWithoutPivotTablesOrShapesAnswersEmpty();
  void gridRectangles_data();
  void gridRectangles();
  void gridRectangleWithoutSheet();
};

void TestQsomRanges::fixtureFileAndCsvLoad()
{
  TestHost h;
  QString error;
  // openWorkbook takes the text of the literal, so the file is read first, whereas openCsv further
  // down takes a path.
  QsPtr<IQsWorkbook> sales = h.host->openWorkbook(readFile(fixturePath(QStringLiteral("sales.qsbook"))), &error);
  QVERIFY2(sales, qPrintable(error));
  BStr name;
  sales->getName(name.put());
  QCOMPARE(name.toQString(), QStringLiteral("Sales"));
  QsPtr<IQsWorksheet> orders = sheetAt(sales.get(), 0);
  // The shown text is compared, not the stored number: the trailing zero comes from the cell's
  // format.
  QCOMPARE(rangeText(rangeOf(orders.get(), 1, 3, 1, 3).get()), QStringLiteral("12.50"));
  QCOMPARE(rangeText(rangeOf(orders.get(), 5, 3, 5, 3).get()), QStringLiteral("#N/A"));
  // The leading zeros must survive, which they would not if the cell were turned into a number on
  // loading.
  QCOMPARE(rangeText(rangeOf(sheetAt(sales.get(), 1).get(), 0, 1, 0, 1).get()), QStringLiteral("007"));
  QsPtr<IQsListObject> list;
  // Any cell inside a list leads to it; B3 is used here.
  rangeOf(orders.get(), 2, 1, 2, 1)->getListObject(list.put());
  QVERIFY(list);

  QsPtr<IQsWorkbook> people = h.host->openCsv(fixturePath(QStringLiteral("people.csv")), &error);
  QVERIFY2(people, qPrintable(error));
  QsPtr<IQsWorksheet> sheet = sheetAt(people.get(), 0);
  // The comma belongs to the field and must not split it into two cells. The quotes checked on the
  // next line likewise have to survive as part of the text.
  QCOMPARE(rangeText(rangeOf(sheet.get(), 1, 0, 1, 0).get()), QStringLiteral("Smith, J"));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 3, 0, 3, 0).get()), QStringLiteral("Quote \"q\""));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 2, 1, 2, 1).get()), QStringLiteral("12%"));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 2, 2, 2, 2).get()), QStringLiteral("2021/1/5"));
  Variant v;
  rangeOf(sheet.get(), 3, 1, 3, 1)->getValue(v.put());
  // The type is checked before dblVal is read, because that union member is meaningful only for
  // VT_R8. It also shows that a number in the CSV arrives as a number, not as text.
  QCOMPARE(v.vt(), VARTYPE(VT_R8));
  QCOMPARE(v.get().dblVal, 7.0);

  // A failed load returns null and names the file in the message. The count at the end stays at
  // two, so no half-made workbook is left behind.
  QVERIFY(!h.host->openCsv(fixturePath(QStringLiteral("missing.csv")), &error));
  QVERIFY(error.contains(QStringLiteral("missing.csv")));
  QsPtr<IQsWorkbooks> books;
  h.qsApp()->getWorkbooks(books.put());
  int n = 0;
  books->count(&n);
  QCOMPARE(n, 2);
}

void TestQsomRanges::badLiteralsAreRefused_data()
{
  QTest::addColumn<QString>("literal");
  QTest::addColumn<QString>("message");
  QTest::newRow("unknown directive") << "| 1 |\nfrobnicate A1" << "line 2: unknown directive";
  // ZZZZ would be column 475254, while a sheet has 16384 columns by default.
  QTest::newRow("bad range") << "format ZZZZ1 0.00" << "line 1: bad range";
  QTest::newRow("bad sheet name") << "sheet a/b" << "line 1: bad sheet name";
  // Loading compares sheet names without regard to case, just as renaming does.
  QTest::newRow("duplicate sheet") << "sheet A\nsheet a" << "line 2: duplicate sheet name";
  // The two merges share only B2; a single common cell is enough for the refusal.
  QTest::newRow("overlapping merges") << "merge A1:B2\nmerge B2:C3" << "line 2: merge overlaps";
  QTest::newRow("criterion without filter") << "criterion 1 x" << "line 1: criterion needs";
}

void TestQsomRanges::badLiteralsAreRefused()
{
  QFETCH(QString, literal);
  QFETCH(QString, message);
  TestHost h;
  QString error;
  QVERIFY(!h.host->openWorkbook(literal, &error));
  QVERIFY2(error.startsWith(message), qPrintable(error));
  QsPtr<IQsWorkbook> active;
  h.app->getActiveWorkbook(active.put());
  // The new host had no workbook before, so an active one here would be a partly loaded book that
  // was not thrown away.
  QVERIFY(!active);
}

void TestQsomRanges::rangeCellsRowsAndColumns()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| a | b |\n| c | d |\n| e | f |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> block = rangeOf(sheet.get(), 0, 0, 2, 1);
  long n = 0;
  block->count(&n);
  QCOMPARE(n, 6L);
  Variant cell;
  // Row and column count from 1 and are relative to the block, so 3 and 2 give B3, the cell with
  // f.
  QVERIFY(SUCCEEDED(block->getCellItem(Variant::fromInt(3).get(), Variant::fromInt(2).get(), cell.put())));
  QCOMPARE(cell.vt(), VARTYPE(VT_DISPATCH));
  // The dispatch pointer in the variant is borrowed; qs_cast turns it into a range pointer that
  // the test holds for itself and uses again after the clear.
  QsPtr<IQsRange> f = qs_cast<IQsRange>(cell.get().pdispVal);
  QCOMPARE(rangeText(f.get()), QStringLiteral("f"));
  QsPtr<IQsWorksheet> owner;
  f->worksheet(owner.put());
  QCOMPARE(owner.get(), sheet.get());
  QsPtr<IQsRange> rows;
  rangeOf(sheet.get(), 1, 0, 1, 0)->getEntireRows(0, rows.put());
  rows->count(&n);
  // One entire row counts all its cells, 16384 of them, and not just the two that are filled.
  QCOMPARE(n, 16384L);

  Variant values;
  QVERIFY(SUCCEEDED(block->getValue(values.put())));
  // A block of several cells comes back as one two-dimensional array of variants, with rows in the
  // first dimension.
  QCOMPARE(values.vt(), VARTYPE(VT_ARRAY | VT_VARIANT));
  QCOMPARE(SafeArrayGetDim(values.get().parray), 2u);
  LONG upper = 0;
  SafeArrayGetUBound(values.get().parray, 1, &upper);
  // Three rows give an upper bound of 3 because the array counts from 1. The index pair 2, 1 below
  // is thus row 2, column 1, which holds c.
  QCOMPARE(upper, 3);
  const LONG at[2] = {2, 1};
  Variant c;
  SafeArrayGetElement(values.get().parray, at, c.ptr());
  QCOMPARE(c.toQString(), QStringLiteral("c"));

  // Writing the array back into another block copies the cells.
  QsPtr<IQsRange> copy = rangeOf(sheet.get(), 10, 0, 12, 1);
  QVERIFY(SUCCEEDED(copy->setValue(values.get())));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 12, 1, 12, 1).get()), QStringLiteral("f"));

  QVERIFY(SUCCEEDED(block->clear()));
  // Clearing empties the cells but does not dispose ranges, so the handle to B3 still works and
  // reads an empty text.
  QCOMPARE(rangeText(f.get()), QString());
  QsPtr<IQsRange> used;
  sheet->getUsedRange(used.put());
  used->row(&n);
  // With A1:B3 empty, the used range starts at the copy. Its first row has index 10, and row
  // reports it counted from 1.
  QCOMPARE(n, 11L);
}

void TestQsomRanges::rangeHiddenLinesAndValidityAfterDeletion()
{
  TestHost h;
  // Lines in the literal count from 1, so "hide 2:3" hides rows 1 and 2 of the zero-based calls
  // below.
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |\n| 2 |\n| 3 |\n| 4 |\n| 5 |\nhide 2:3"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // Asks for the hidden state of rows r1 to r2, counted from 0. A null variant means that the rows
  // differ and is turned into "mixed"; otherwise the shared state comes back as text.
  auto lineFlag = [&](int r1, int r2) {
    QsPtr<IQsRange> rows;
    rangeOf(sheet.get(), r1, 0, r2, 0)->rows(rows.put());
    Variant v;
    rows->getLineFlag(v.put());
    return v.vt() == VT_NULL ? QStringLiteral("mixed") : v.toQString();
  };
  QCOMPARE(lineFlag(1, 2), QStringLiteral("True"));
  QCOMPARE(lineFlag(3, 4), QStringLiteral("False"));
  QCOMPARE(lineFlag(0, 4), QStringLiteral("mixed"));

  // Both ranges must exist before the deletion, since validity is about how older ranges fare when
  // rows go away.
  QsPtr<IQsRange> top = rangeOf(sheet.get(), 0, 0, 1, 0);
  QsPtr<IQsRange> bottom = rangeOf(sheet.get(), 3, 0, 4, 0);
  // The row counts from 0, so this removes one row, the fifth. The top range lies above it and
  // stays valid; the bottom one contained it and does not.
  QVERIFY(h.host->deleteRows(sheet.get(), 4, 1));
  QCOMPARE(top->isValid(), 1);
  QCOMPARE(bottom->isValid(), 0);
  QCOMPARE(rangeText(rangeOf(sheet.get(), 3, 0, 3, 0).get()), QStringLiteral("4"));
  QCOMPARE(lineFlag(1, 2), QStringLiteral("True"));
  // A range made after the deletion is valid.
  QCOMPARE(rangeOf(sheet.get(), 3, 0, 4, 0)->isValid(), 1);
}

void TestQsomRanges::selectionAreasAndApplicationSelection()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\nselect B2:C3,E5\nsheet B"));
  QsPtr<IQsWorksheet> a = sheetAt(book.get(), 0);
  QsPtr<IQsWorksheet> b = sheetAt(book.get(), 1);
  QCOMPARE(selectionAreas(a.get()), QList<int>({1, 2, 1, 2, 4, 4, 4, 4}));
  // Sheet B has no select line and falls back to A1 as its selection.
  QCOMPARE(selectionAreas(b.get()), QList<int>({0, 0, 0, 0}));
  QsPtr<IQsRangeSelection> snapshot;
  a->getSelectionRanges(snapshot.put());

  // Selecting A7:B8 replaces both earlier areas instead of adding a third.
  QVERIFY(SUCCEEDED(rangeOf(a.get(), 6, 0, 7, 1)->select()));
  QCOMPARE(selectionAreas(a.get()), QList<int>({6, 7, 0, 1}));
  int n = 0;
  snapshot->count(&n);
  QCOMPARE(n, 2); // a snapshot keeps the areas it was made with

  QsPtr<IQsApplicationAutomation> app = h.app.query<IQsApplicationAutomation>();
  // The selection comes back as IUnknown because it need not be a range; the cast below tells the
  // two cases apart.
  QsPtr<IUnknown> selected;
  QVERIFY(SUCCEEDED(app->getSelection(0, selected.put())));
  QsPtr<IQsRange> range = qs_cast<IQsRange>(selected.get());
  QVERIFY(range);
  long row = 0;
  range->row(&row);
  // The range starts at row index 6, and row counts from 1.
  QCOMPARE(row, 7L);

  // With 1 as the last argument the second area comes back without a range record, so the helper
  // adds -1 where C3 would have given 2, 2, 2, 2.
  QVERIFY(h.host->select(a.get(), QStringLiteral("A1,C3"), 1));
  QCOMPARE(selectionAreas(a.get()), QList<int>({0, 0, 0, 0, -1}));
  QVERIFY(SUCCEEDED(app->getSelection(0, selected.put())));
  QVERIFY(selected); // the selected drawing object, which is no range
  QVERIFY(!qs_cast<IQsRange>(selected.get()));

  snapshot->setOption(7, 0);
  int value = -1;
  snapshot->getOption(7, &value);
  QCOMPARE(value, 0);
  // The option is set through the snapshot taken earlier, and it still reaches the host's log,
  // written as option=value.
  QCOMPARE(h.host->log().records(QStringLiteral("selectionOption")), QStringList({"7=0"}));
}

void TestQsomRanges::applicationServicesRecordCalls()
{
  TestHost h;
  // The row covers the cases of the value test below: a number, a text and a logical value, with
  // D1 left empty as the fourth.
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("book Rec\n| 1 | x | TRUE |"));
  QsPtr<IQsApplication> app = h.qsApp();
  h.host->setPending(true);
  QsPtr<IQsPendingOperation> pending;
  app->getPendingOperation(pending.put());
  QCOMPARE(pending->isPending(), 1);
  // Finishing clears the pending state and logs the six arguments in call order, joined by commas.
  pending->finish(1, 1, 0, 0, 65535, 0);
  QCOMPARE(pending->isPending(), 0);
  QCOMPARE(h.host->log().records(QStringLiteral("finish")), QStringList({"1,1,0,0,65535,0"}));

  QsPtr<IQsBookChangeNotifier> notifier;
  app->getBookChangeNotifier(notifier.put());
  notifier->bookChanged(book.get());
  // The log holds the workbook's name, which the first line of the literal set to Rec.
  QCOMPARE(h.host->log().records(QStringLiteral("bookChanged")), QStringList({"Rec"}));

  QsPtr<IQsViewOptions> options;
  app->getViewOptions(options.put());
  options->enableOption(3);
  QCOMPARE(h.host->log().records(QStringLiteral("enableOption")), QStringList({"3"}));

  QsPtr<IQsFunctionObject> fn;
  app.query<IQsApplicationAutomation>()->getFunctionObject(fn.put());
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // Passes the range object itself, wrapped as an unknown, so testValue has to read the cell. The
  // number and TRUE give true; the text x and the empty cell give false.
  auto test = [&](int col) {
    return fn->testValue(Variant::fromUnknown(rangeOf(sheet.get(), 0, col, 0, col).get()).get());
  };
  QCOMPARE(test(0), VARIANT_TRUE);
  QCOMPARE(test(1), VARIANT_FALSE);
  QCOMPARE(test(2), VARIANT_TRUE);
  QCOMPARE(test(3), VARIANT_FALSE);

  h.host->setEditMode(0x60000);
  QsPtr<IQsUiState> ui;
  app->getUiState(ui.put());
  QsPtr<IQsEditContext> edit;
  ui->getEditContext(edit.put());
  int mode = 0;
  edit->getMode(&mode);
  // Only the upper 16 bits matter here: 0x60000 shifted right by 16 is 6.
  QCOMPARE(mode >> 16, 6);

  // Starts at 1 so that the expected default of 0 has to be written by the getter.
  quint16 flag = 1;
  book->getOptionFlag(&flag);
  QCOMPARE(flag, quint16(0));
  book->setOptionFlag(0x1234);
  book->getOptionFlag(&flag);
  QCOMPARE(flag, quint16(0x1234));
  h.host->protectBook(book.get(), true);
  QsPtr<IQsBookProtection> protection;
  book->getProtection(protection.put());
  int flags = 0;
  protection->getFlags(&flags);
  // Protection is bit 0 of the flags; the mask keeps the check independent of the other bits.
  QCOMPARE(flags & 1, 1);
  QsPtr<IQsWorkbookState> state;
  book->getStateObject(state.put());
  // A workbook without a restriction has no state object, so callers have to allow for null. It
  // appears only after restrictBook.
  QVERIFY(!state);
  h.host->restrictBook(book.get(), 1);
  book->getStateObject(state.put());
  QCOMPARE(state->isSet(), 1);
}

void TestQsomRanges::sheetWithoutPivotTablesOrShapesAnswersEmpty()
{
  TestHost h;
  // The workbook pointer is a temporary that is gone after this statement, so the sheet stays
  // usable only because the host keeps the book open.
  QsPtr<IQsWorksheet> sheet = sheetAt(h.open(QStringLiteral("| 1 |")).get(), 0);
  QsPtr<IUnknown> all;
  // An empty index asks for the whole collection, which exists even with nothing in it. Index 1
  // further down asks for a single table and fails, leaving the pointer null.
  QVERIFY(SUCCEEDED(sheet->getPivotTables(Variant().get(), all.put())));
  QsPtr<IQsPivotTables> tables = all.query<IQsPivotTables>();
  QVERIFY(tables);
  long n = -1;
  tables->count(&n);
  QCOMPARE(n, 0L);
  QsPtr<IUnknown> first;
  QVERIFY(FAILED(sheet->getPivotTables(Variant::fromInt(1).get(), first.put())));
  QVERIFY(!first);
  QsPtr<IQsShapes> shapes;
  QVERIFY(SUCCEEDED(sheet->getShapes(0, shapes.put())));
  shapes->count(&n);
  QCOMPARE(n, 0L);
}

// Column B is 30 points wide and row 3 is 30 points high; the others are 48 by 15.
void TestQsomRanges::gridRectangles_data()
{
  QTest::addColumn<double>("pixelsPerPoint");
  QTest::addColumn<QPoint>("scroll");
  // An area lists first row, last row, first column, last column, while a rectangle lists left,
  // top, right, bottom. Rows that expect a failure leave the rectangle empty.
  QTest::addColumn<QList<int>>("area");
  QTest::addColumn<QList<int>>("rect");
  QTest::addColumn<HRESULT>("hr");

  // Pixels per point at 96 dpi. A standard cell of 48 by 15 points becomes 64 by 20 pixels, and 30
  // points become 40. B2:D5 thus ends at 64 + 40 + 64 + 64 = 232 across and at 20 + 20 + 40 + 20 +
  // 20 = 120 down.
  const double standard = 96.0 / 72.0;
  QTest::newRow("A1") << standard << QPoint() << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 64, 20} << S_OK;
  QTest::newRow("B2:D5 past the narrow column and the high row")
      << standard << QPoint() << QList<int>{1, 4, 1, 3} << QList<int>{64, 20, 232, 120} << S_OK;
  QTest::newRow("C4 after both") << standard << QPoint() << QList<int>{3, 3, 2, 2} << QList<int>{104, 80, 168, 100}
                                 << S_OK;
  // Scrolling is subtracted in pixels: 64 - 50 = 14 and 20 - 30 = -10. The negative top shows that
  // the rectangle is not clipped to the view.
  QTest::newRow("scrolled") << standard << QPoint(50, 30) << QList<int>{1, 4, 1, 3} << QList<int>{14, -10, 182, 90}
                            << S_OK;
  QTest::newRow("twice the scale") << 2.0 * standard << QPoint() << QList<int>{1, 4, 1, 3}
                                   << QList<int>{128, 40, 464, 240} << S_OK;
  // Rows -1 to -2 mark a whole column. Its height is 1048576 rows of 20 pixels, plus 20 more for
  // the high row 3.
  QTest::newRow("whole column B") << standard << QPoint() << QList<int>{-1, -2, 1, 1}
                                  << QList<int>{64, 0, 104, 20 * 1048576 + 20} << S_OK;
  QTest::newRow("last row ends at the limit")
      << standard << QPoint() << QList<int>{1048575, 1048575, 0, 0} << QList<int>{0, 20971520, 64, 20971540} << S_OK;
  QTest::newRow("row past the limit") << standard << QPoint() << QList<int>{1048576, 1048576, 0, 0} << QList<int>()
                                      << E_INVALIDARG;
  // A last column before the first is refused; only the exact pair -1, -2 may run backwards. The
  // next row shows that -1 with another end is no marker either.
  QTest::newRow("reversed columns") << standard << QPoint() << QList<int>{0, 0, 3, 1} << QList<int>() << E_INVALIDARG;
  QTest::newRow("half a marker") << standard << QPoint() << QList<int>{-1, 5, 0, 0} << QList<int>() << E_INVALIDARG;
}

void TestQsomRanges::gridRectangles()
{
  QFETCH(double, pixelsPerPoint);
  QFETCH(QPoint, scroll);
  QFETCH(QList<int>, area);
  QFETCH(QList<int>, rect);
  QFETCH(HRESULT, hr);

  TestHost h;
  // Set before the window is created, and the view is then fetched below without polling.
  h.host->setViewDelayTurns(0);
  QsPtr<IKMainWindow> window = h.host->createCoreWindow();
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // The column is given as first and last index, so 1, 1 is column B alone. The row height below
  // goes to index 2, which is row 3.
  QVERIFY(h.host->setColumnWidth(sheet.get(), 1, 1, 30));
  QVERIFY(SUCCEEDED(rangeOf(sheet.get(), 2, 0, 2, 0)->setRowHeight(Variant::fromDouble(30).get())));
  h.host->setViewLayout(window.get(), pixelsPerPoint, scroll.x(), scroll.y());

  QsPtr<IKView> view;
  window->getActiveView(view.put());
  QsPtr<IKGridGeometry> grid = view.query<IKGridGeometry>();
  QVERIFY(grid);
  // Filled with a value that no expected rectangle contains, so an edge left unwritten after a
  // success is noticed.
  RECT out{-7, -7, -7, -7};
  QCOMPARE(grid->rangeRect(areaOf(area[0], area[1], area[2], area[3]), &out), hr);
  // The rectangle is compared only after a success. The extra parentheses keep the commas inside
  // the braces from being read as macro arguments.
  if (hr == S_OK)
    QCOMPARE((QList<int>{out.left, out.top, out.right, out.bottom}), rect);
  h.host->closeCoreWindow(window.get());
}

void TestQsomRanges::gridRectangleWithoutSheet()
{
  // No workbook is opened in this test, so the view exists but has no sheet to measure, and
  // rangeRect answers E_FAIL.
  TestHost h;
  h.host->setViewDelayTurns(0);
  QsPtr<IKMainWindow> window = h.host->createCoreWindow();
  QsPtr<IKView> view;
  window->getActiveView(view.put());
  QsPtr<IKGridGeometry> grid = view.query<IKGridGeometry>();
  RECT out{};
  QCOMPARE(grid->rangeRect(areaOf(0, 0, 0, 0), &out), E_FAIL);
  // There is still no sheet, yet the answer is E_POINTER, so the null check has to come before the
  // lookup of the sheet.
  QCOMPARE(grid->rangeRect(areaOf(0, 0, 0, 0), nullptr), E_POINTER);
  h.host->faults().fail(QStringLiteral("IKGridGeometry::rangeRect"));
  QCOMPARE(grid->rangeRect(areaOf(0, 0, 0, 0), &out), E_FAIL);
  h.host->closeCoreWindow(window.get());
}

QTEST_GUILESS_MAIN(TestQsomRanges)
#include "tst_qsom_ranges.moc"
