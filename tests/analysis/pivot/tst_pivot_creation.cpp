// Creating the add-on's pivot tables: at A3 with the fixed look, the subtotal test, and
// the range services (record to range, A1 selection, record setters).
#include "PivotTestHost.h"

#include "analysis/pivot/PivotCreation.h"
#include "recognition/identify/HResultException.h"

#include <qsom/IQsFont.h>

#include <QtTest>

// Builds pivot tables in a simulated workbook and reads back position, style, font, row heights
// and layout settings, then puts the subtotal test, the A1 selection and the row setter through
// good and bad input. Tests construct their own PivotTestHost where they need a workbook, so none
// depends on what another left behind. A function ending in _data fills the rows that the test of
// the same name fetches. Variant is declared as a metatype because the subtotal rows carry one as
// a column.
Q_DECLARE_METATYPE(Variant)

namespace {

// A 1-D array of n elements (lower bound 1) of the given type; `trueAt` (1-based) is true.
Variant subtotalArray(VARTYPE type, ULONG n, LONG trueAt)
{
  SAFEARRAY* array = SafeArrayCreateVector(type, 1, n);
  for (LONG i = 1; i <= LONG(n); ++i) {
    if (type == VT_BOOL) {
      VARIANT_BOOL b = i == trueAt ? VARIANT_TRUE : VARIANT_FALSE;
      SafeArrayPutElement(array, &i, &b);
    } else {
      Variant v = i == trueAt ? Variant::fromBool(true) : Variant::fromBool(false);
      // SafeArrayPutElement copies the variant into the array, so v may go out of scope after this
      // call.
      SafeArrayPutElement(array, &i, v.ptr());
    }
  }
  return Variant::fromArray(type, array);
}

// Walks the fields of the table by their 1-based index and stops at the first whose subtotals pass
// hasSubtotals. It therefore relies on the function that the data rows below check.
bool anySubtotalOn(IQsPivotTable* table)
{
  QsPtr<IUnknown> unknown;
  table->pivotFields(Variant().get(), unknown.put());
  QsPtr<IQsPivotFields> fields = unknown.query<IQsPivotFields>();
  long n = 0;
  fields->count(&n);
  for (long i = 1; i <= n; ++i) {
    QsPtr<IQsPivotField> f;
    fields->item(Variant::fromInt(i).get(), f.put());
    Variant subtotals;
    f->getSubtotals(Variant().get(), subtotals.put());
    if (hasSubtotals(subtotals.get()))
      return true;
  }
  return false;
}

} // namespace

class TestPivotCreation : public QObject
{
  Q_OBJECT

private slots:
  void createdAtA3WithFixedLook();
  void createRejectsNullArguments();
  void createThrowsWhenBookCannotHoldA3();
  void stylingFailureIsAnsweredAndTableStays();
  void hasSubtotals_data();
  void hasSubtotals();
  void selectFirstCellSelectsA1();
  void rangeSetters_data();
  void rangeSetters();
};

void TestPivotCreation::createdAtA3WithFixedLook()
{
  PivotTestHost env;
  QsPtr<IQsPivotTable> table;
  QCOMPARE(createPivotTable(env.report.get(), env.source().get(), table.put()), S_OK);
  QVERIFY(table);
  QsPtr<IQsRange> body;
  QCOMPARE(table->getTableRange(body.put()), S_OK);
  long row = 0, col = 0;
  body->row(&row);
  body->column(&col);
  // The range interface counts from 1, so A3 is row 3, column 1. PivotTestHost::range counts from
  // 0, so the same cell is (2, 0) in the font check.
  QCOMPARE(row, 3L);
  QCOMPARE(col, 1L);
  BStr style;
  table->getTableStyle(style.put());
  QCOMPARE(style.toQString(), QStringLiteral("PivotStyleMedium2"));
  QsPtr<IQsFont> font;
  QCOMPARE(PivotTestHost::range(env.report.get(), 2, 0, 2, 0)->getFont(font.put()), S_OK);
  BStr name;
  double size = 0;
  font->getName(name.put());
  font->getSize(&size);
  QCOMPARE(name.toQString(), QStringLiteral("微软雅黑"));
  QCOMPARE(size, 11.0);
  // Every row 21 points high: row 101 starts 100 rows down.
  double top = 0;
  PivotTestHost::range(env.report.get(), 100, 0, 100, 0)->getTop(&top);
  QCOMPARE(top, 2100.0);
  // Layout settings are numbered from 1: settings 1 and 2 are on, 3 to 6 are off. The value starts
  // at -1 so that a setting that was never written matches neither.
  const int expected[6] = {1, 1, 0, 0, 0, 0};
  for (int k = 1; k <= 6; ++k) {
    int value = -1;
    QCOMPARE(table->getLayoutSetting(k, &value), S_OK);
    QCOMPARE(value, expected[k - 1]);
  }
  QVERIFY(!anySubtotalOn(table.get()));
}

void TestPivotCreation::createRejectsNullArguments()
{
  PivotTestHost env;
  QsPtr<IQsPivotTable> table;
  QCOMPARE(createPivotTable(nullptr, env.source().get(), table.put()), E_FAIL);
  QCOMPARE(createPivotTable(env.report.get(), nullptr, table.put()), E_FAIL);
  // Sheet and source are both good here, so a table could be made if the missing out pointer were
  // noticed too late. The count of 0 below shows that the refusal comes first.
  QCOMPARE(createPivotTable(env.report.get(), env.source().get(), nullptr), E_FAIL);
  QsPtr<IUnknown> tables;
  env.report->getPivotTables(Variant().get(), tables.put());
  long n = -1;
  tables.query<IQsPivotTables>()->count(&n);
  QCOMPARE(n, 0L);
}

void TestPivotCreation::createThrowsWhenBookCannotHoldA3()
{
  // The limits give the book two rows, while A3 needs a third. The error arrives as an exception
  // here, not as a returned HRESULT as with null arguments.
  PivotTestHost env(QStringLiteral("limits 2 4\nsheet Data\n| a | b |\n| x | 1 |\nsheet Report"));
  QsPtr<IQsPivotTable> table;
  try {
    createPivotTable(env.report.get(), PivotTestHost::range(env.data.get(), 0, 0, 1, 1).get(), table.put());
    QFAIL("no exception");
  } catch (const HResultException& e) {
    QCOMPARE(e.hresult(), E_INVALIDARG);
  }
  QVERIFY(!table);
}

// A failure after the table has been made is returned together with the live table, so the caller
// has to decide whether to keep it or remove it.
void TestPivotCreation::stylingFailureIsAnsweredAndTableStays()
{
  PivotTestHost env;
  // A fault set without QsFaults::Always does not last: the second creation below sets row heights
  // again and succeeds without any clearing.
  env.host()->faults().fail(QStringLiteral("IQsRange::setRowHeight"), E_OUTOFMEMORY);
  QsPtr<IQsPivotTable> table;
  QCOMPARE(createPivotTable(env.report.get(), env.source().get(), table.put()), E_OUTOFMEMORY);
  QVERIFY(table);
  QVERIFY(!table->isDisposed());
  // A failed font is not a failure of the creation.
  env.host()->faults().fail(QStringLiteral("IQsRange::getFont"));
  QsPtr<IQsPivotTable> second;
  // The first table still occupies A3 of the report sheet, so the second one goes to another
  // sheet.
  QCOMPARE(createPivotTable(env.sheet(2).get(), env.source().get(), second.put()), S_OK);
}

// A value passes when it is a one-dimensional array of 12 elements with a boolean true among them.
// The rejected rows vary length, shape or element type.
void TestPivotCreation::hasSubtotals_data()
{
  QTest::addColumn<Variant>("value");
  QTest::addColumn<bool>("expected");
  QTest::newRow("variants, one true") << subtotalArray(VT_VARIANT, 12, 5) << true;
  QTest::newRow("variants, all false") << subtotalArray(VT_VARIANT, 12, 0) << false;
  // The true value sits in the last element, so a scan that stops one short would miss it.
  QTest::newRow("booleans, one true") << subtotalArray(VT_BOOL, 12, 12) << true;
  // Element 1 is true, which leaves the length as the reason for the refusal.
  QTest::newRow("eleven elements") << subtotalArray(VT_VARIANT, 11, 1) << false;
  QTest::newRow("thirteen elements") << subtotalArray(VT_VARIANT, 13, 1) << false;
  QTest::newRow("not an array") << Variant::fromBool(true) << false;
  // Each bound is an element count followed by a lower bound, so this is 12 by 1: twelve elements
  // in all, but in two dimensions.
  SAFEARRAYBOUND bounds[2] = {{12, 1}, {1, 1}};
  QTest::newRow("two dimensions") << Variant::fromArray(VT_VARIANT, SafeArrayCreate(VT_VARIANT, 2, bounds)) << false;
  SAFEARRAY* ints = SafeArrayCreateVector(VT_VARIANT, 1, 12);
  LONG first = 1;
  // The number -1 has the same value as VARIANT_TRUE, so the element's type has to be looked at,
  // not just its value.
  SafeArrayPutElement(ints, &first, Variant::fromInt(-1).ptr());
  QTest::newRow("a number is not a boolean") << Variant::fromArray(VT_VARIANT, ints) << false;
}

void TestPivotCreation::hasSubtotals()
{
  QFETCH(Variant, value);
  QFETCH(bool, expected);
  // The test slot of the same name hides the free function inside this class, hence the leading
  // colons.
  QCOMPARE(::hasSubtotals(value.get()), expected);
}

void TestPivotCreation::selectFirstCellSelectsA1()
{
  PivotTestHost env;
  // Starting away from A1 makes the later check meaningful, because a call that did nothing would
  // leave C5:D9.
  QVERIFY(env.host()->select(env.report.get(), QStringLiteral("C5:D9")));
  QCOMPARE(selectFirstCell(env.report.get()), S_OK);
  QsPtr<IQsRangeSelection> selection;
  env.report->getSelectionRanges(selection.put());
  const RANGE* area = nullptr;
  selection->item(0, &area);
  QVERIFY(area);
  QCOMPARE(area->rowFirst, 0);
  QCOMPARE(area->rowLast, 0);
  QCOMPARE(area->colFirst, 0);
  QCOMPARE(area->colLast, 0);
  QCOMPARE(selectFirstCell(nullptr), E_FAIL);
  // A valid sheet pointer is not enough: without its core sheet the selection is refused as well.
  env.host()->setCoreSheetAbsent(env.report.get(), true);
  QCOMPARE(selectFirstCell(env.report.get()), E_FAIL);
}

void TestPivotCreation::rangeSetters_data()
{
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::addColumn<bool>("valid");
  QTest::newRow("one row") << 2 << 2 << true;
  // The pair -1, -2 is accepted although first is greater than last, so it is exempt from the
  // order rule that rejects 5, 4.
  QTest::newRow("whole extent") << -1 << -2 << true;
  QTest::newRow("first after last") << 5 << 4 << false;
  QTest::newRow("beyond the limits") << 0 << 1 << false; // a book of one row
}

void TestPivotCreation::rangeSetters()
{
  QFETCH(int, first);
  QFETCH(int, last);
  QFETCH(bool, valid);
  // The pair 0, 1 gets a book of one row, where row index 1 is already outside; the other rows get
  // 100.
  const BookLimits limits{first == 0 && last == 1 ? 1 : 100, 10};
  RANGE record;
  // The record keeps a pointer to the limits, so they must outlive it.
  record.limits = &limits;
  try {
    QVERIFY(RangeSetter::setRows(record, first, last));
    QVERIFY(valid);
  } catch (const HResultException& e) {
    QVERIFY(!valid);
    QCOMPARE(e.hresult(), E_INVALIDARG);
  }
  QCOMPARE(record.rowFirst, first); // the pair is written before the check
}

QTEST_MAIN(TestPivotCreation)
#include "tst_pivot_creation.moc"
