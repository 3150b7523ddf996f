// AutoFilters: distinct items with blanks, the date tree, criteria that hide rows and
// narrow the other columns' lists, date criteria, and the filters of list objects.
#include "QsomTestSupport.h"

#include <cstring>

namespace {

// Sheet row 1 is the header and rows 2 to 6 are data. Row 5 has no Name and row 6 no Region, and
// pen and Pen differ only in case; the row numbers and counts expected in the tests follow from
// this.
const char* kTable = R"(| Name | Region | Amount |
| pen  | north  | 5 |
| ink  | south  | 7 |
| Pen  | north  | 2 |
|      | south  | 1 |
| pad  |        | 4 |
autofilter A1:C6)";

// The result is empty when the sheet has no filter of its own, so callers test the pointer.
QsPtr<IQsFilter> sheetFilter(IQsWorksheet* sheet)
{
  QsPtr<IQsFilter> f;
  sheet->getFilter(f.put());
  return f;
}

// Renders a column's list as text such as "ink(1),pad(1)", the number being the count of cells
// behind an item. A failed call or a null list gives "<fail>", and dataKind is then left
// untouched. The list is read while column is still held.
QString columnItems(IQsFilter* filter, int col0, int* dataKind = nullptr)
{
  QsPtr<IQsFilterColumn> column;
  const std::vector<IQsFilterItem*>* items = nullptr;
  if (FAILED(filter->getColumnItems(col0, 0x4000, 0, 0, column.put(), &items)) || !items)
    return QStringLiteral("<fail>");
  if (dataKind)
    *dataKind = column->dataKind();
  return itemsText(*items);
}

// The field is 1-based within the range, unlike the 0-based col0 of columnItems: field 2 of the
// table is the column that columnItems reads as 1. Only the HRESULT is passed on; the result
// variant is dropped.
HRESULT filterOn(IQsRange* range, int field, const Variant& criteria1, int op = 1, const Variant& criteria2 = Variant())
{
  Variant result;
  return range->autoFilter(Variant::fromInt(field).get(), criteria1.get(), Variant::fromInt(op).get(), criteria2.get(),
                           Variant::missing().get(), result.put());
}

// Builds the two-element array {period, date text} that goes in as the second criterion with
// operator 7. SafeArrayPutElement copies each variant, so p and d still release their own
// contents.
Variant dateCriteria(int period, const QString& date)
{
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  LONG i = 0;
  Variant p = Variant::fromInt(period);
  SafeArrayPutElement(a, &i, p.ptr());
  i = 1;
  Variant d = Variant::fromString(date);
  SafeArrayPutElement(a, &i, d.ptr());
  return Variant::fromArray(VT_VARIANT, a);
}

// Returns 1-based row numbers, so they can be read against the sheet literal, and takes a nonzero
// row state as hidden. Callers that pass 7 for the six-row table also check that the row below it
// stays visible.
QList<int> hiddenRows(IQsWorksheet* sheet, int rows)
{
  QsPtr<IQsLineStates> states;
  coreSheetOf(sheet)->getLineStates(states.put());
  QList<int> out;
  for (int r = 0; r < rows; ++r)
    if (states->rowState(r))
      out << r + 1;
  return out;
}

} // namespace

// The tests open a book from a text literal, reach the filter through the sheet or a list object,
// set criteria through IQsRange::autoFilter, and then check both the hidden rows and the item
// lists, since a criterion affects the two together.
class TestQsomFilter : public QObject
{
  Q_OBJECT

private slots:
  void filterListsDistinctItemsWithBlanks();
  void filterDateTreeOverTwoYears();
  void filterDateTreeTimeLevels();
  void filterCriterionHidesRowsAndNarrowsOtherColumns();
  void filterBlankCriterionKeepsEmptyCells();
  void filterDateCriterionByPeriod_data();
  void filterDateCriterionByPeriod();
  void filterBadCriterionChangesNothing();
  void autoFilterOnOneCellTakesCurrentRegion();
  void listObjectFilterFollowsButtons();
  void filterHiddenRowsLeaveTheEvaluator();
};

void TestQsomFilter::filterListsDistinctItemsWithBlanks()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kTable));
  QsPtr<IQsFilter> filter = sheetFilter(sheetAt(book.get(), 0).get());
  QVERIFY(filter);
  int kind = 0;
  // Case-insensitive distinct texts, ascending, the blank entry last.
  QCOMPARE(columnItems(filter.get(), 0, &kind), QStringLiteral("ink(1),pad(1),pen(2),<blank>(1)"));
  QCOMPARE(kind, 1);
  // Numbers are sorted by value, not in sheet order, which is 5, 7, 2, 1, 4.
  QCOMPARE(columnItems(filter.get(), 2), QStringLiteral("1(1),2(1),4(1),5(1),7(1)"));
  QsPtr<IQsFilterColumn> column;
  const std::vector<IQsFilterItem*>* items = nullptr;
  // The area A1:C6 has columns 0 to 2, so 3 is the first index out of range. Both outputs must be
  // null after the refusal.
  QCOMPARE(filter->getColumnItems(3, 0x4000, 0, 0, column.put(), &items), E_INVALIDARG);
  QVERIFY(!column && !items);

  RANGE rec;
  QVERIFY(SUCCEEDED(filter->getRangeRecord(&rec)));
  QsPtr<IQsCoreSheet> core = coreSheetOf(sheetAt(book.get(), 0).get());
  QCOMPARE(rec.limits, core->getLimits());
  // The bounds are 0-based and inclusive, header row included: A1:C6 gives rows 0 to 5 and columns
  // 0 to 2.
  QCOMPARE(QList<int>({rec.sheetFirst, rec.sheetLast, rec.rowFirst, rec.rowLast, rec.colFirst, rec.colLast}),
           QList<int>({0, 0, 0, 5, 0, 2}));
}

void TestQsomFilter::filterDateTreeOverTwoYears()
{
  // Daily dates over 2020 and 2021, with a few blanks.
  QString literal = QStringLiteral("| Day |\n");
  QDate d(2020, 1, 1);
  int rows = 1;
  // Here rows counts the header too. 2020 adds 366 dates and 2021 adds 365, so it ends at 732, and
  // the two blank cells below stretch the filter to A1:A734.
  for (; d.year() <= 2021; d = d.addDays(1), ++rows)
    literal += QStringLiteral("| %1/%2/%3 |\n").arg(d.year()).arg(d.month()).arg(d.day());
  literal += QStringLiteral("| |\n| |\nautofilter A1:A%1").arg(rows + 2);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(literal);
  QsPtr<IQsFilter> filter = sheetFilter(sheetAt(book.get(), 0).get());
  QsPtr<IQsFilterColumn> column;
  const std::vector<IQsFilterItem*>* items = nullptr;
  QVERIFY(SUCCEEDED(filter->getColumnItems(0, 0x4000, 0, 0, column.put(), &items)));
  QCOMPARE(column->dataKind(), 2);
  // The top level holds one entry per year in ascending order, then one for the blanks.
  QCOMPARE(int(items->size()), 3);
  const IQsFilterItem* y2020 = (*items)[0];
  const IQsFilterItem* y2021 = (*items)[1];
  QCOMPARE(int(y2020->kind), 4);
  QCOMPARE(qsStringFromBstr(y2020->text), QStringLiteral("2020年"));
  QCOMPARE(y2020->count, 366);
  QCOMPARE(qsStringFromBstr(y2021->text), QStringLiteral("2021年"));
  QCOMPARE(int(y2021->children.size()), 12);
  // Every month and day of 2021 occurs in the data, so a child's index is its number minus one: 2
  // is March and, further down, 14 is the 15th. With gaps in the dates this would not hold.
  const IQsFilterItem* march = y2021->children[2];
  QCOMPARE(qsStringFromBstr(march->text), QStringLiteral("3月"));
  QCOMPARE(march->count, 31);
  QCOMPARE(qsStringFromBstr(march->children[14]->text), QStringLiteral("15日"));
  // The dates carry no time, so the tree ends at the day.
  QVERIFY(march->children[14]->children.empty());
  const IQsFilterItem* blank = (*items)[2];
  QCOMPARE(int(blank->kind), 3);
  // The blank entry has a null text, so code that shows items must recognise it by its kind or by
  // the missing text.
  QVERIFY(!blank->text);
  QCOMPARE(blank->count, 2);
}

void TestQsomFilter::filterDateTreeTimeLevels()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral(
      "| When |\n| 2021/3/15 10:30:45 |\n| 2021/3/15 10:30:45 |\n| 2021/3/15 |\n| 2020/12/31 |\nautofilter A1:A5"));
  // Three cells fall on 2021/3/15 but only two carry a time, so the day counts 3 and the hour
  // below it 2; the plain date adds no hour entry. The year 2020 comes first although its row is
  // last.
  QCOMPARE(columnItems(sheetFilter(sheetAt(book.get(), 0).get()).get(), 0),
           QStringLiteral("2020年(1)[12月(1)[31日(1)]],2021年(3)[3月(3)[15日(3)[ 10(2)[:30(2)[:45(2)]]]]]"));
}

void TestQsomFilter::filterCriterionHidesRowsAndNarrowsOtherColumns()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kTable));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> table = rangeOf(sheet.get(), 0, 0, 5, 2);
  // Matching ignores case: NORTH keeps rows 2 and 4. Row 6, with an empty Region, is hidden along
  // with the south rows 3 and 5.
  QVERIFY(SUCCEEDED(filterOn(table.get(), 2, Variant::fromString(QStringLiteral("NORTH")))));
  QCOMPARE(hiddenRows(sheet.get(), 7), QList<int>({3, 5, 6}));
  QsPtr<IQsFilter> filter = sheetFilter(sheet.get());
  // Other columns list only the rows that pass; the filtered column still lists all.
  QCOMPARE(columnItems(filter.get(), 0), QStringLiteral("pen(2)"));
  QCOMPARE(columnItems(filter.get(), 1), QStringLiteral("north(2),south(2),<blank>(1)"));

  // A second criterion combines with the first.
  QVERIFY(SUCCEEDED(filterOn(table.get(), 3, Variant::fromString(QStringLiteral("2")))));
  QCOMPARE(hiddenRows(sheet.get(), 7), QList<int>({2, 3, 5, 6}));
  // A column's list ignores its own criterion but obeys those of the other columns. Amount now
  // leaves just row 4, so Region shrinks to one north.
  QCOMPARE(columnItems(filter.get(), 1), QStringLiteral("north(1)"));

  // Rows of the filter's area, as a collection, are partly hidden.
  QsPtr<IQsRange> rows;
  table->rows(rows.put());
  Variant flag;
  rows->getLineFlag(flag.put());
  // VT_NULL stands for a mixed answer: rows 1 and 4 are visible and the other four are hidden.
  QCOMPARE(flag.vt(), VARTYPE(VT_NULL));

  // Clears both criteria in one call, while the same filter object stays usable and lists
  // everything again.
  QVERIFY(SUCCEEDED(filter->showAll()));
  QCOMPARE(hiddenRows(sheet.get(), 7), QList<int>());
  QCOMPARE(columnItems(filter.get(), 0), QStringLiteral("ink(1),pad(1),pen(2),<blank>(1)"));
}

void TestQsomFilter::filterBlankCriterionKeepsEmptyCells()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kTable));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> table = rangeOf(sheet.get(), 0, 0, 5, 2);
  QVERIFY(SUCCEEDED(filterOn(table.get(), 1, Variant::fromString(QString()))));
  // Row 5 is the only one without a Name, so it alone stays, and its Region is the single item
  // listed below.
  QCOMPARE(hiddenRows(sheet.get(), 7), QList<int>({2, 3, 4, 6}));
  QCOMPARE(columnItems(sheetFilter(sheet.get()).get(), 1), QStringLiteral("south(1)"));
}

// The dates are written month/day/year, and visible holds 1-based sheet rows of the table opened
// in the test. The period sets how much of the date has to agree, from the year alone down to the
// minute.
void TestQsomFilter::filterDateCriterionByPeriod_data()
{
  QTest::addColumn<int>("period");
  QTest::addColumn<QString>("date");
  QTest::addColumn<QList<int>>("visible");
  QTest::newRow("year") << 0 << "3/15/2021" << QList<int>{2, 3, 4, 5};
  // No cell holds March 1, yet rows 2 to 4 pass because only year and month are compared. Row 6 is
  // also in March, but of 2020.
  QTest::newRow("month") << 1 << "3/1/2021" << QList<int>{2, 3, 4};
  QTest::newRow("day") << 2 << "3/15/2021" << QList<int>{2, 3};
  // Row 2 has the same day without a time, so it does not match hour 10 and only row 3, at 10:05,
  // remains.
  QTest::newRow("hour, blanks tolerated") << 3 << " 3 / 15 / 2021  10:05 " << QList<int>{3};
  // 10:30 shares the hour with 10:05 but not the minute, so no row is left.
  QTest::newRow("minute") << 4 << "3/15/2021 10:30" << QList<int>{};
}

void TestQsomFilter::filterDateCriterionByPeriod()
{
  QFETCH(int, period);
  QFETCH(QString, date);
  QFETCH(QList<int>, visible);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral(
      "| When | N |\n| 2021/3/15 | 1 |\n| 2021/3/15 10:05 | 2 |\n| 2021/3/20 | 3 |\n| 2021/7/1 | 4 |\n| 2020/3/15 | 5 |\n"
      "autofilter A1:B6"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> table = rangeOf(sheet.get(), 0, 0, 5, 1);
  QVERIFY(SUCCEEDED(filterOn(table.get(), 1, Variant::missing(), 7, dateCriteria(period, date))));
  QList<int> shown;
  const QList<int> hidden = hiddenRows(sheet.get(), 6);
  // Starts at row 2 because the header is not subject to the criterion.
  for (int r = 2; r <= 6; ++r)
    if (!hidden.contains(r))
      shown << r;
  QCOMPARE(shown, visible);
}

void TestQsomFilter::filterBadCriterionChangesNothing()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kTable));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> table = rangeOf(sheet.get(), 0, 0, 5, 2);
  QVERIFY(SUCCEEDED(filterOn(table.get(), 2, Variant::fromString(QStringLiteral("north")))));
  // Taken with a valid criterion in place, so the final comparison also shows that the refused
  // calls did not disturb that one.
  const QString before = h.host->dump(book.get());
  QCOMPARE(filterOn(table.get(), 1, Variant::missing(), 7, dateCriteria(1, QStringLiteral("not a date"))), E_INVALIDARG);
  // The range has three columns, so field 9 lies outside it.
  QCOMPARE(filterOn(table.get(), 9, Variant::fromString(QStringLiteral("x"))), E_INVALIDARG);
  QCOMPARE(filterOn(table.get(), 1, Variant::fromString(QStringLiteral("x")), 3), E_INVALIDARG);
  QCOMPARE(h.host->dump(book.get()), before);
}

void TestQsomFilter::autoFilterOnOneCellTakesCurrentRegion()
{
  TestHost h;
  // Columns C and D stay empty between the blocks, which is what makes A1:B3 and E1:E2 separate
  // regions.
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| a | b |\n| 1 | 2 |\n| 3 | 4 |\nat E1\n| x |\n| y |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QVERIFY(!sheetFilter(sheet.get()));
  Variant result;
  QsPtr<IQsRange> b2 = rangeOf(sheet.get(), 1, 1, 1, 1);
  // Neither field nor criterion is given, so the call just creates the filter. The single cell B2
  // grows to its region A1:B3, which gives rows 0 to 2 and columns 0 to 1.
  QVERIFY(SUCCEEDED(b2->autoFilter(Variant().get(), Variant().get(), Variant::fromInt(1).get(), Variant().get(),
                                   Variant().get(), result.put())));
  QsPtr<IQsFilter> filter = sheetFilter(sheet.get());
  QVERIFY(filter);
  RANGE rec;
  filter->getRangeRecord(&rec);
  QCOMPARE(QList<int>({rec.rowFirst, rec.rowLast, rec.colFirst, rec.colLast}), QList<int>({0, 2, 0, 1}));
  // A call over another block keeps the existing filter and its area.
  QsPtr<IQsRange> other = rangeOf(sheet.get(), 0, 4, 1, 4);
  QVERIFY(SUCCEEDED(other->autoFilter(Variant().get(), Variant().get(), Variant::fromInt(1).get(), Variant().get(),
                                      Variant().get(), result.put())));
  QsPtr<IQsFilter> again = sheetFilter(sheet.get());
  // The second call reports success, yet the sheet keeps the very same filter object.
  QCOMPARE(again.get(), filter.get());
  again->getRangeRecord(&rec);
  QCOMPARE(QList<int>({rec.rowFirst, rec.rowLast, rec.colFirst, rec.colLast}), QList<int>({0, 2, 0, 1}));
}

void TestQsomFilter::listObjectFilterFollowsButtons()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| k | v |\n| a | 1 |\n| b | 2 |\n| a | 3 |\nlist A1:B4 nobuttons"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> cell = rangeOf(sheet.get(), 2, 1, 2, 1);
  QsPtr<IQsListObject> list;
  QVERIFY(SUCCEEDED(cell->getListObject(list.put())));
  QVERIFY(list);
  QsPtr<IQsListObject> same;
  rangeOf(sheet.get(), 0, 0, 3, 1)->getListObject(same.put());
  QCOMPARE(same.get(), list.get());
  QsPtr<IQsListObject> none;
  // A1:B6 reaches two rows past the table's end, so no list object is returned, while B3 and the
  // exact area A1:B4 both find it.
  rangeOf(sheet.get(), 0, 0, 5, 1)->getListObject(none.put());
  QVERIFY(!none);
  QVERIFY(!sheetFilter(sheet.get())); // a table's filter is not the sheet's

  VARIANT_BOOL shown = VARIANT_TRUE;
  list->getShowAutoFilter(&shown);
  QCOMPARE(shown, VARIANT_FALSE);
  QsPtr<IUnknown> autoFilter;
  // With the buttons off the call succeeds and yields a null pointer, so the HRESULT alone does
  // not tell whether there is a filter.
  QVERIFY(SUCCEEDED(list->getAutoFilter(autoFilter.put())));
  QVERIFY(!autoFilter);
  QVERIFY(SUCCEEDED(list->setShowAutoFilter(VARIANT_TRUE)));
  QVERIFY(SUCCEEDED(list->getAutoFilter(autoFilter.put())));
  // The filter is handed out as a plain IUnknown; it takes a query for IQsAutoFilterCore and then
  // getFilter to reach the interface that lists items.
  QsPtr<IQsAutoFilterCore> core = autoFilter.query<IQsAutoFilterCore>();
  QVERIFY(core);
  QsPtr<IQsFilter> filter;
  QVERIFY(SUCCEEDED(core->getFilter(filter.put())));
  QCOMPARE(columnItems(filter.get(), 0), QStringLiteral("a(2),b(1)"));

  // A criterion on a range inside the table works on the table's filter.
  QsPtr<IQsRange> body = rangeOf(sheet.get(), 0, 0, 3, 1);
  QVERIFY(SUCCEEDED(filterOn(body.get(), 1, Variant::fromString(QStringLiteral("b")))));
  QCOMPARE(hiddenRows(sheet.get(), 4), QList<int>({2, 4}));
  // Read through the pointer obtained before the criterion was set, which shows that the range
  // call changed this filter and not a separate one.
  QCOMPARE(columnItems(filter.get(), 1), QStringLiteral("2(1)"));
  // Hiding the buttons drops the criteria.
  QVERIFY(SUCCEEDED(list->setShowAutoFilter(VARIANT_FALSE)));
  QCOMPARE(hiddenRows(sheet.get(), 4), QList<int>());

  // A second table may not overlap the first.
  QsPtr<IQsListObjects> lists;
  sheet->getListObjects(lists.put());
  QsPtr<IQsListObject> overlapping;
  QCOMPARE(lists->add(1, Variant::fromUnknown(body.get()).get(), Variant().get(), 1, Variant().get(), Variant().get(),
                      overlapping.put(), -1),
           E_FAIL);
  // The refused add must not leave a half-made table behind, so the count is still 1.
  int n = 0;
  lists->count(&n);
  QCOMPARE(n, 1);
}

void TestQsomFilter::filterHiddenRowsLeaveTheEvaluator()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kTable));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QVERIFY(SUCCEEDED(filterOn(rangeOf(sheet.get(), 0, 0, 5, 2).get(), 2, Variant::fromString(QStringLiteral("south")))));
  QsPtr<IQsStatEvaluator> eval;
  cellServiceOf(book.get())->getStatEvaluator(eval.put());
  QsToken* ref = nullptr;
  QVERIFY(SUCCEEDED(CreateStRefToken(0x20000F, 0, &ref)));
  // Clears bits 4 to 17 and bit 20 of the first word, then makes sure the bits of 0x20000F are
  // set.
  ref->w0 = (ref->w0 & 0xFFEC000Fu) | 0x20000Fu;
  // First and last sheet, row and column, 0-based and inclusive: C2:C6 on the first sheet, the
  // Amount cells without their header.
  const std::int32_t words[6] = {0, 0, 1, 5, 2, 2};
  std::memcpy(&ref->w[1], words, sizeof words);
  eval->reset(0);
  QVERIFY(SUCCEEDED(eval->addReference(ref)));
  QsToken* m = nullptr;
  QVERIFY(SUCCEEDED(eval->getResult(&m)));
  // Only the south rows (7 and 1) count while the filter is in place.
  const QsToken* count = nullptr;
  const QsToken* sum = nullptr;
  // The elements are read through const pointers and not released on their own, so their values
  // have to be taken before the matrix token is destroyed below.
  GetMatrixTokenElement(m, 2, 0, &count);
  GetMatrixTokenElement(m, 5, 0, &sum);
  QCOMPARE(qsTokenInt(count), 2);
  QCOMPARE(qsTokenInt(sum), 8);
  DestroyExecToken(m);
  // The test created the reference token and releases it itself, after the evaluator has finished
  // with it.
  DestroyExecToken(ref);
}

QTEST_GUILESS_MAIN(TestQsomFilter)
#include "tst_qsom_filter.moc"
