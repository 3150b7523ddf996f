// Field statistics measured on the sheet: numeric columns through the host's evaluator,
// text and date columns through its filter lists, with the workbook left as it was.
#include "AnalysisHost.h"

#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/DateGroupLevelDetect.h"
#include "analysis/model/FieldStatistics.h"
#include "analysis/model/KDateField.h"
#include "recognition/identify/HResultException.h"

#include <qsom/IQsFilter.h>

#include <QDate>
#include <QtTest>

namespace {

// Puts the values in column 1, beside an Id column that counts from 1. The Id of a row therefore
// equals its zero-based row index, the header being row 0.
QList<QStringList> columnTable(const QString& header, const QStringList& values)
{
  QList<QStringList> rows{{QStringLiteral("Id"), header}};
  for (int i = 0; i < values.size(); ++i)
    rows << QStringList{QString::number(i + 1), values[i]};
  return rows;
}

// Bundles a table's handles with its data. Members are destroyed in reverse order, so the data
// goes before the range, sheet and workbook it was made from. The host is not part of it and has
// to be declared before any Table.
struct Table
{
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> sheet;
  QsPtr<IQsRange> range;
  std::unique_ptr<AnalysisTableData> data;
  RANGE record;
};

Table makeTable(AnalysisHost& env, const QList<QStringList>& rows)
{
  Table t;
  t.book = env.book(rows);
  t.sheet = AnalysisHost::sheet(t.book.get(), 0);
  const int cols = rows.value(0).size();
  t.range = AnalysisHost::range(t.sheet.get(), 0, 0, rows.size() - 1, cols - 1);
  t.data = std::make_unique<AnalysisTableData>(t.sheet.get(), t.range.get(), t.book.get());
  // Lets the sheet fill the record before the bounds are set. The other way round, the call could
  // overwrite the bounds, which must cover exactly the header and the rows.
  t.sheet->fillRangeRecord(&t.record);
  t.record.rowFirst = 0;
  t.record.rowLast = rows.size() - 1;
  t.record.colFirst = 0;
  t.record.colLast = cols - 1;
  return t;
}

QsPtr<IQsCoreSheet> coreOf(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  sheet->getCoreSheet(core.put());
  return core;
}

// The list takes ownership; the returned pointer serves for reading results and is valid as long
// as t.data keeps the field.
KNumberField* addNumber(Table& t, int index)
{
  auto field = std::make_unique<KNumberField>(index, QStringLiteral("N%1").arg(index), false, PivotFunctionSum);
  KNumberField* raw = field.get();
  t.data->fields().append(std::move(field));
  return raw;
}

// Does the same for text and date fields, but returns the concrete type, so a test can call
// groupItems on a KDateField without a cast.
template <class Field>
Field* addText(Table& t, std::unique_ptr<Field> field)
{
  Field* raw = field.get();
  t.data->fields().append(std::move(field));
  return raw;
}

// A text that is not in the list counts as 0, so a missing item fails the comparison instead of
// crashing the test.
int countOf(const KDataFieldItemList& items, const QString& text)
{
  const KDataFieldItem* item = items.findByText(text);
  return item ? item->count : 0;
}

// The result stays null when the sheet has no filter, which the tests use to ask whether one
// exists.
QsPtr<IQsFilter> sheetFilter(IQsWorksheet* sheet)
{
  QsPtr<IQsFilter> filter;
  sheet->getFilter(filter.put());
  return filter;
}

} // namespace

// Measures small tables in a fresh host per test. Numeric fields go through profileNumberFields,
// text and date fields through profileTextFields; several tests also compare the workbook before
// and after.
class TestFieldStatistics : public QObject
{
  Q_OBJECT

private slots:
  void numericColumn_data();
  void numericColumn();
  void fieldOutsideTheTableIsSkipped();
  void invalidColumnRecordRaises();
  void failedTokenReleaseRaises();
  void textItemsWithBlanks();
  void twoYearsOfDailyDates();
  void dateTimeItemsCountEveryValue_data();
  void dateTimeItemsCountEveryValue();
  void dateNodeRowsOutsideItsDateChildren();
  void existingCriteriaAreBackAfterwards();
  void listObjectButtonsHiddenAgain();
  void autoFilterMadeForTheMeasurementGoesAgain();
  void dateGroupLevelFromFormats_data();
  void dateGroupLevelFromFormats();
  void variantToBool_data();
  void variantToBool();
};

void TestFieldStatistics::numericColumn_data()
{
  QTest::addColumn<QString>("header");
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<QList<double>>("expected"); // sum, average, max, min
  // Counts the stretches without error cells, since each is handed to the evaluator as one
  // reference.
  QTest::addColumn<int>("references");
  QTest::newRow("numbers") << "Sales" << QStringList{"10", "20", "30"} << QList<double>{60, 20, 30, 10} << 1;
  QTest::newRow("an error cell splits the column in two")
    << "Sales" << QStringList{"10", "=nosuch()", "20"} << QList<double>{30, 15, 20, 10} << 2;
  // The stretches are 10, then 20 and 30, then 5: three references, sum 65, average 65 / 4 =
  // 16.25. The two neighbouring errors leave no empty stretch between them.
  QTest::newRow("error cells split the column")
    << "Sales" << QStringList{"10", "=nosuch()", "20", "30", "=nosuch()", "=nosuch()", "5"}
    << QList<double>{65, 16.25, 30, 5} << 3;
  QTest::newRow("error cell first") << "Sales" << QStringList{"=nosuch()", "4", "8"} << QList<double>{12, 6, 8, 4}
                                    << 1;
  // Unlike errors, text and blanks do not split the column. They stay inside the one reference and
  // are left out of the average, 10 / 2 = 5.
  QTest::newRow("text and blanks are not counted")
    << "Sales" << QStringList{"4", "abc", "", "6"} << QList<double>{10, 5, 6, 4} << 1;
  // Without any number the results are 0 and the call still succeeds; the average must not fail on
  // zero values.
  QTest::newRow("no numbers") << "Sales" << QStringList{"a", "b"} << QList<double>{0, 0, 0, 0} << 1;
  QTest::newRow("numeric header is not a value") << "2021" << QStringList{"5", "7"} << QList<double>{12, 6, 7, 5}
                                                 << 1;
  // With no rows below the header there is nothing to refer to, so no reference is added and the
  // numeric header is not measured.
  QTest::newRow("header only") << "2021" << QStringList{} << QList<double>{0, 0, 0, 0} << 0;
}

void TestFieldStatistics::numericColumn()
{
  QFETCH(QString, header);
  QFETCH(QStringList, cells);
  QFETCH(QList<double>, expected);
  QFETCH(int, references);
  AnalysisHost env;
  Table t = makeTable(env, columnTable(header, cells));
  KNumberField* field = addNumber(t, 1);
  // Only the difference counts, so calls logged before the measurement do not matter.
  const int before = env.host()->log().count("IQsStatEvaluator::addReference");
  QCOMPARE(t.data->profileNumberFields(coreOf(t.sheet.get()).get(), &t.record, &t.data->fields()), S_OK);
  QCOMPARE(env.host()->log().count("IQsStatEvaluator::addReference") - before, references);
  QCOMPARE(field->sum(), expected[0]);
  QCOMPARE(field->average(), expected[1]);
  QCOMPARE(field->max(), expected[2]);
  QCOMPARE(field->min(), expected[3]);
  // The caller's record is changed: its first column is left on the measured one, here 1. Set it
  // again before using it for the whole table.
  QCOMPARE(t.record.colFirst, 1);
}

void TestFieldStatistics::fieldOutsideTheTableIsSkipped()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Sales", {"1", "2"}));
  // The table has columns 0 and 1 only. This field is added first to show that the loop goes on to
  // the valid one after it.
  KNumberField* outside = addNumber(t, 7);
  KNumberField* inside = addNumber(t, 1);
  // One field out of range makes the overall result E_FAIL, although the other is measured, 1 + 2
  // = 3.
  QCOMPARE(t.data->profileNumberFields(coreOf(t.sheet.get()).get(), &t.record, &t.data->fields()), E_FAIL);
  QCOMPARE(outside->sum(), 0.0);
  QCOMPARE(inside->sum(), 3.0);
}

void TestFieldStatistics::invalidColumnRecordRaises()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Sales", {"1", "2"}));
  addNumber(t, 1);
  // Rows count from zero, so the row count itself is the first index that does not exist.
  t.record.rowLast = t.record.limits->rowCount; // one row past the sheet
  QVERIFY_EXCEPTION_THROWN(
    t.data->profileNumberFields(coreOf(t.sheet.get()).get(), &t.record, &t.data->fields()), HResultException);
}

void TestFieldStatistics::failedTokenReleaseRaises()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Sales", {"1", "2"}));
  RANGE column = t.record;
  // Starts at row 1 to leave out the header, as the statistics function is called directly here.
  column.rowFirst = 1;
  column.colFirst = column.colLast = 1;
  std::vector<double> values(6, 0.0);
  std::vector<bool> missing(6, false);
  // Set after the table is built, so that the fault hits the measurement and not the setup.
  env.host()->faults().fail("DestroyExecToken", E_FAIL);
  // Caught by hand and not with the macro, because the error code inside the exception is checked
  // too.
  try {
    computeColumnStatistics(coreOf(t.sheet.get()).get(), column, values, missing);
    QFAIL("no error raised");
  } catch (const HResultException& e) {
    QCOMPARE(e.hresult(), E_FAIL);
  }
  // Cleared so that the fault no longer applies while the table and host are torn down.
  env.host()->faults().clearAll();
}

void TestFieldStatistics::textItemsWithBlanks()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Region", {"North", "", "South", "North", "", "", "East"}));
  auto* field = addText(t, std::make_unique<KStringField>(1, QStringLiteral("Region")));
  // A numeric field in the same list must not disturb the measuring of the text fields.
  addNumber(t, 0);
  QCOMPARE(t.data->profileTextFields(), S_OK);
  QCOMPARE(field->items().size(), 4);
  QCOMPARE(countOf(field->items(), blankItemLabel()), 3);
  QCOMPARE(countOf(field->items(), "North"), 2);
  // Blanks form one item with its own label and are sorted like any other. With 3 cells they come
  // before North with 2.
  QCOMPARE(field->items().at(0).text, blankItemLabel());
  QCOMPARE(field->items().at(1).text, QStringLiteral("North"));
  QVERIFY(field->isDescending());
}

void TestFieldStatistics::twoYearsOfDailyDates()
{
  AnalysisHost env;
  QStringList days;
  // Both years in full, with a leap year first: 366 + 365 = 731 different days.
  for (QDate d(2020, 1, 1); d <= QDate(2021, 12, 31); d = d.addDays(1))
    days << QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
  Table t = makeTable(env, columnTable("Day", days));
  QCOMPARE(detectDateGroupLevel(t.range.get(), 1), DateGroupYearMonthDay);
  auto* field = addText(t, std::make_unique<KDateField>(1, QStringLiteral("Day"), DateGroupYearMonth));
  QCOMPARE(t.data->profileTextFields(), S_OK);
  QCOMPARE(field->items().size(), days.size());
  // After measuring, the latest date comes first, although a date field that has just been built
  // is not descending.
  QCOMPARE(field->items().at(0).text, QStringLiteral("2021年12月31日"));
  QCOMPARE(countOf(field->items(), QStringLiteral("2020年2月29日")), 1);
  QCOMPARE(field->groupItems().size(), 24);
  QCOMPARE(field->groupItems().at(0).text, QStringLiteral("2021年12月"));
  QCOMPARE(countOf(field->groupItems(), QStringLiteral("2020年2月")), 29);
  QJsonObject json;
  field->toJson(json, -1);
  // At a grouping level allCount gives the number of groups, 24 months, and not the 731 single
  // days.
  QCOMPARE(json.value("allCount").toInt(), 24);
}

void TestFieldStatistics::dateTimeItemsCountEveryValue_data()
{
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<int>("items");
  // A value at midnight and later hours of the same day must stay separate items.
  QTest::newRow("midnight beside later hours")
      << QStringList{"2010/01/01 00:00", "2010/01/01 01:00", "2010/01/01 02:00"} << 3;
  QTest::newRow("times through a day")
      << QStringList{"2010/01/01 00:00", "2010/01/01 00:30", "2010/01/01 12:00", "2010/01/01 23:59"} << 4;
  // Equal values merge, so midnight has 2 and six o'clock 1: two items for three cells.
  QTest::newRow("midnight twice") << QStringList{"2010/01/01 00:00", "2010/01/01 00:00", "2010/01/01 06:00"} << 2;
  QTest::newRow("dates only") << QStringList{"2010/01/01", "2010/01/02", "2010/01/02"} << 2;
  // The six cells include an empty one, which counts as an item of its own.
  QTest::newRow("dates with and without times")
      << QStringList{"2010/01/01", "2010/01/01 08:00", "2010/01/02", "2010/01/03 00:00", "2010/01/03 18:30", ""} << 6;
}

// Every non-empty cell of a date column is counted in exactly one item.
void TestFieldStatistics::dateTimeItemsCountEveryValue()
{
  QFETCH(QStringList, values);
  QFETCH(int, items);
  AnalysisHost env;
  Table t = makeTable(env, columnTable("When", values));
  auto* field = addText(t, std::make_unique<KDateField>(1, QStringLiteral("When"), DateGroupYearMonthDay));
  QCOMPARE(t.data->profileTextFields(), S_OK);
  int counted = 0;
  for (int i = 0; i < field->items().size(); ++i)
    counted += field->items().at(i).count;
  QCOMPARE(counted, int(values.size()));
  QCOMPARE(field->items().size(), items);
}

// A node's rows that its date children do not hold (a child of another kind, or none for
// them) still count, under the node's own key.
void TestFieldStatistics::dateNodeRowsOutsideItsDateChildren()
{
  // The nodes below keep plain pointers into these strings, so the strings have to outlive them.
  const BStr year(QStringLiteral("2010年")), month(QStringLiteral("1月")), day(QStringLiteral("1日"));
  const BStr hour(QStringLiteral(" 1")), minute(QStringLiteral(":00")), other(QStringLiteral("x"));
  // Built from the leaf upwards, because each node takes the addresses of its children.
  IQsFilterItem minuteNode{{}, 4, minute.get(), 1};
  IQsFilterItem hourNode{{&minuteNode}, 4, hour.get(), 1};
  IQsFilterItem otherNode{{}, 3, other.get(), 1};
  // The day holds 3 rows, but its date child accounts for 1. The remaining 3 - 1 = 2, one of them
  // in the child of another kind, count under the day's own key.
  IQsFilterItem dayNode{{&hourNode, &otherNode}, 4, day.get(), 3};
  IQsFilterItem monthNode{{&dayNode}, 4, month.get(), 3};
  IQsFilterItem yearNode{{&monthNode}, 4, year.get(), 3};
  KStringField field(0, QStringLiteral("When"));
  addDateGroupItems(&field, &yearNode, QString());
  // Year and month hold 3 rows each, all covered by their child, so they leave no rest and make no
  // item.
  QCOMPARE(field.items().size(), 2);
  // The key is the texts along the path joined as they are; the blank and the colon come from the
  // hour and minute nodes.
  QCOMPARE(countOf(field.items(), QStringLiteral("2010年1月1日 1:00")), 1);
  QCOMPARE(countOf(field.items(), QStringLiteral("2010年1月1日")), 2);
}

void TestFieldStatistics::existingCriteriaAreBackAfterwards()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Region", {"North", "South", "North", "West"}));
  auto* field = addText(t, std::make_unique<KStringField>(1, QStringLiteral("Region")));
  Variant result;
  // A criterion on the Id column leaves only the South row visible.
  QCOMPARE(t.range->autoFilter(Variant::fromInt(1).get(), Variant::fromString("2").get(), Variant::fromInt(1).get(),
                               Variant().get(), Variant().get(), result.put()),
           S_OK);
  // Taken after the criterion is set, so the comparison below covers that filter too and not just
  // the cells.
  const QString before = env.host()->dump(t.book.get());
  QCOMPARE(t.data->profileTextFields(), S_OK);
  // Both North rows are hidden by the filter on Id and still have to be counted.
  QCOMPARE(countOf(field->items(), "North"), 2);
  QCOMPARE(countOf(field->items(), "West"), 1);
  QCOMPARE(env.host()->dump(t.book.get()), before);
  // The measurement has to close every transaction it opens, or the workbook would be left inside
  // one.
  QCOMPARE(env.host()->openTransactions(t.book.get()), 0);
}

void TestFieldStatistics::listObjectButtonsHiddenAgain()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Region", {"North", "South", "North"}));
  auto* field = addText(t, std::make_unique<KStringField>(1, QStringLiteral("Region")));
  QsPtr<IQsListObjects> lists;
  QCOMPARE(t.sheet->getListObjects(lists.put()), S_OK);
  QsPtr<IQsListObject> list;
  QCOMPARE(lists->add(1, Variant::fromUnknown(t.range.get()).get(), Variant().get(), 1, Variant().get(),
                      Variant().get(), list.put(), -1),
           S_OK);
  // Switched off before the dump, so that hidden buttons are the state the measurement has to
  // return to.
  QCOMPARE(list->setShowAutoFilter(VARIANT_FALSE), S_OK);
  const QString before = env.host()->dump(t.book.get());
  QCOMPARE(t.data->profileTextFields(), S_OK);
  QCOMPARE(countOf(field->items(), "North"), 2);
  // Preset to the opposite, so that a getter which writes nothing fails the check.
  VARIANT_BOOL shown = VARIANT_TRUE;
  list->getShowAutoFilter(&shown);
  QCOMPARE(shown, VARIANT_FALSE);
  QCOMPARE(env.host()->dump(t.book.get()), before);
}

void TestFieldStatistics::autoFilterMadeForTheMeasurementGoesAgain()
{
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Region", {"North", "South"}));
  auto* field = addText(t, std::make_unique<KStringField>(1, QStringLiteral("Region")));
  // Makes sure that the sheet starts without a filter. Otherwise the same check at the end would
  // say nothing about the one made for the measurement.
  QVERIFY(!sheetFilter(t.sheet.get()));
  QCOMPARE(t.data->profileTextFields(), S_OK);
  QCOMPARE(field->items().size(), 2);
  QVERIFY(!sheetFilter(t.sheet.get()));
}

void TestFieldStatistics::dateGroupLevelFromFormats_data()
{
  QTest::addColumn<QStringList>("formats"); // of the cells under the header, one each
  QTest::addColumn<int>("level");
  QTest::newRow("date and time at the first cell") << QStringList{"yyyy/m/d h:mm", "General"} << 7;
  QTest::newRow("year and month") << QStringList{"yyyy/m", "yyyy/m"} << 1;
  // Neither cell gives a year and month by itself; the letters are collected down the column.
  QTest::newRow("year and month over two cells") << QStringList{"yyyy", "m"} << 1;
  QTest::newRow("day and hour letters only") << QStringList{"d h", "d h"} << 5;
  QTest::newRow("general") << QStringList{"General", "General"} << 0;
}

void TestFieldStatistics::dateGroupLevelFromFormats()
{
  QFETCH(QStringList, formats);
  QFETCH(int, level);
  AnalysisHost env;
  Table t = makeTable(env, columnTable("Day", {"2021/3/1", "2021/3/2"}));
  // Row i + 1 skips the header, whose format is no part of the test.
  for (int i = 0; i < formats.size(); ++i)
    QVERIFY(env.host()->setFormat(t.sheet.get(), AnalysisHost::cellName(i + 1, 1), formats[i]));
  QCOMPARE(int(detectDateGroupLevel(t.range.get(), 1)), level);
  // Column 2 lies just beyond the two columns of the table. That and a null range both give 0,
  // which is also the level for full dates, so the result does not report an error.
  QCOMPARE(int(detectDateGroupLevel(t.range.get(), 2)), 0);
  QCOMPARE(int(detectDateGroupLevel(nullptr, 1)), 0);
}

void TestFieldStatistics::variantToBool_data()
{
  // An index into the values array of the test function; the two have to be kept in the same
  // order.
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("fallback");
  QTest::addColumn<bool>("expected");
  QTest::newRow("empty gives the fallback") << 0 << true << true;
  QTest::newRow("omitted gives the fallback") << 1 << true << true;
  // Here and in the next two rows the fallback is the opposite of the expected value, so a
  // function that merely returned the fallback would fail.
  QTest::newRow("true") << 2 << false << true;
  QTest::newRow("false") << 3 << true << false;
  QTest::newRow("non-zero number") << 4 << false << true;
  QTest::newRow("text that is no boolean") << 5 << true << true;
  QTest::newRow("other error code converts or falls back") << 6 << false << false;
}

void TestFieldStatistics::variantToBool()
{
  QFETCH(int, kind);
  QFETCH(bool, fallback);
  QFETCH(bool, expected);
  const Variant values[] = {Variant(),
                            Variant::missing(),
                            Variant::fromBool(true),
                            Variant::fromBool(false),
                            Variant::fromInt(5),
                            Variant::fromString("maybe"),
                            Variant::fromError(E_FAIL)};
  // The leading :: picks the free function, which the slot of the same name hides, as in the date
  // text tests.
  QCOMPARE(::variantToBool(values[kind], fallback), expected);
}

QTEST_MAIN(TestFieldStatistics)
#include "tst_fieldstatistics.moc"
