// The filter view: the other fields measured while the table is filtered to one entry, the
// workbook untouched afterwards.
#include "AnalysisHost.h"

#include "analysis/model/FieldStatistics.h"
#include "analysis/model/FilterInfo.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KSmartAnalysis.h"
#include "analysis/pivot/PivotArea.h"
#include "tests/analysis/pivot/PivotEditFixture.h"

#include <QtTest>

namespace {

const QList<QStringList> kSales{{"Region", "Sales", "Day"},
                                {"North", "10", "2021/3/1"},
                                {"South", "20", "2021/3/15"},
                                {"", "5", "2022/3/2"},
                                {"North", "40", "2022/4/1"},
                                {"", "7", "2021/5/1"}};

struct Fixture
{
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> sheet;
  QsPtr<IQsRange> range;
  std::unique_ptr<KSmartAnalysis> analysis;
};

// An analysis measured as applying a result leaves it.
Fixture analysed(AnalysisHost& env, int dayLevel)
{
  Fixture f;
  f.book = env.book(kSales);
  f.sheet = AnalysisHost::sheet(f.book.get(), 0);
  f.range = AnalysisHost::range(f.sheet.get(), 0, 0, kSales.size() - 1, 2);
  auto data = std::make_unique<AnalysisTableData>(f.sheet.get(), f.range.get(), f.book.get());
  data->fields().append(std::make_unique<KStringField>(0, QStringLiteral("Region")));
  data->fields().append(std::make_unique<KNumberField>(1, QStringLiteral("Sales"), false, PivotFunctionSum));
  data->fields().append(std::make_unique<KDateField>(2, QStringLiteral("Day"), dayLevel));
  data->profileTextFields();
  RANGE table;
  f.sheet->fillRangeRecord(&table);
  table.rowFirst = 0;
  table.rowLast = kSales.size() - 1;
  table.colFirst = 0;
  table.colLast = 2;
  QsPtr<IQsCoreSheet> core;
  f.sheet->getCoreSheet(core.put());
  data->profileNumberFields(core.get(), &table, &data->fields());
  f.analysis = std::make_unique<KSmartAnalysis>(f.sheet.get());
  f.analysis->setTableData(std::move(data));
  return f;
}

QJsonObject fieldNamed(const QJsonArray& fields, const QString& name)
{
  for (const QJsonValue& v : fields) {
    if (v.toObject().value("name").toString() == name)
      return v.toObject();
  }
  return {};
}

QStringList names(const QJsonArray& fields)
{
  QStringList out;
  for (const QJsonValue& v : fields)
    out << v.toObject().value("name").toString();
  return out;
}

QStringList values(const QJsonObject& field)
{
  QStringList out;
  for (const QJsonValue& v : field.value("cellList").toArray())
    out << QStringLiteral("%1:%2").arg(v.toObject().value("value").toString()).arg(v.toObject().value("count").toInt());
  return out;
}

// The (period code, date text) pair of the host's date criteria.
std::pair<int, QString> criteriaPair(const Variant& criteria)
{
  Variant period;
  Variant text;
  const LONG first = 0;
  const LONG second = 1;
  if (criteria.vt() != VARTYPE(VT_ARRAY | VT_VARIANT) || FAILED(SafeArrayGetElement(criteria.get().parray, &first, period.put()))
      || FAILED(SafeArrayGetElement(criteria.get().parray, &second, text.put())))
    return {-1, QString()};
  return {int(period.get().lVal), text.toQString()};
}

// Sales analysed with Region and Amount in the analysis sheet's pivot table.
struct PlacedAmount
{
  explicit PlacedAmount(PivotTestHost& env) : s(env)
  {
    QVERIFY(s.analysis.newAnalysisSheet() == S_OK);
    QVERIFY(s.record()->placeField(s.field("Region"), false, false) == S_OK);
    QVERIFY(s.record()->placeField(s.field("Amount"), false, false) == S_OK);
  }
  QStringList values() const { return areaNames(s.record()->pivotTable(), PivotAreaValues); }

  SalesAnalysis s;
};

} // namespace

class TestFilterInfo : public QObject
{
  Q_OBJECT

private slots:
  void textEntry_data();
  void textEntry();
  void dateGroupOfOneMonth();
  void existingCriteriaAreBack();
  void listObjectButtonsHiddenAgain();
  void answersWithoutMeasuring_data();
  void answersWithoutMeasuring();
  void datePeriodOfEachLevel_data();
  void datePeriodOfEachLevel();
  void dateCriteriaOfAGroupKey_data();
  void dateCriteriaOfAGroupKey();
  void measurementFailureIsTheAnswer_data();
  void measurementFailureIsTheAnswer();
  void statisticSwitchesTheDataFunction();
  void statisticOfAnUnplacedFieldChangesNothing();
  void failedFunctionChangeIsTheAnswer();
};

void TestFilterInfo::textEntry_data()
{
  QTest::addColumn<QString>("entry");
  QTest::addColumn<double>("sum");
  QTest::addColumn<QStringList>("days");
  QTest::newRow("a value") << "North" << 50.0 << QStringList{"2022年4月1日:1", "2021年3月1日:1"};
  QTest::newRow("the blank entry") << blankItemLabel() << 12.0 << QStringList{"2022年3月2日:1", "2021年5月1日:1"};
}

void TestFilterInfo::textEntry()
{
  QFETCH(QString, entry);
  QFETCH(double, sum);
  QFETCH(QStringList, days);
  AnalysisHost env;
  Fixture f = analysed(env, DateGroupYearMonthDay);
  const QString before = env.host()->dump(f.book.get());
  QJsonArray out;
  QCOMPARE(f.analysis->computeFilterInfo("Region", entry, out), S_OK);
  QCOMPARE(names(out), (QStringList{"Sales", "Day"}));
  QCOMPARE(fieldNamed(out, "Sales").value("sum").toDouble(), sum);
  QCOMPARE(values(fieldNamed(out, "Day")), days);
  QCOMPARE(env.host()->dump(f.book.get()), before);
  QCOMPARE(env.host()->openTransactions(f.book.get()), 0);
}

void TestFilterInfo::dateGroupOfOneMonth()
{
  AnalysisHost env;
  Fixture f = analysed(env, DateGroupMonth);
  // Latest first after measuring: the first raw value holding "3月" is of 2022, so the
  // criteria ask for March 2022 only.
  QJsonArray out;
  QCOMPARE(f.analysis->computeFilterInfo("Day", QStringLiteral("3月"), out), S_OK);
  QCOMPARE(names(out), (QStringList{"Region", "Sales"}));
  QCOMPARE(fieldNamed(out, "Sales").value("sum").toDouble(), 5.0);
  QCOMPARE(values(fieldNamed(out, "Region")), QStringList{blankItemLabel() + ":1"});
}

void TestFilterInfo::existingCriteriaAreBack()
{
  AnalysisHost env;
  Fixture f = analysed(env, DateGroupYearMonthDay);
  Variant result;
  QCOMPARE(f.range->autoFilter(Variant::fromInt(2).get(), Variant::fromString("10").get(), Variant::fromInt(1).get(),
                               Variant().get(), Variant().get(), result.put()),
           S_OK);
  const QString before = env.host()->dump(f.book.get());
  QJsonArray out;
  QCOMPARE(f.analysis->computeFilterInfo("Region", "North", out), S_OK);
  // The Sales criterion was cleared for the measurement: both North rows count.
  QCOMPARE(fieldNamed(out, "Sales").value("sum").toDouble(), 50.0);
  QCOMPARE(env.host()->dump(f.book.get()), before);
}

void TestFilterInfo::listObjectButtonsHiddenAgain()
{
  AnalysisHost env;
  Fixture f = analysed(env, DateGroupYearMonthDay);
  QsPtr<IQsListObjects> lists;
  f.sheet->getListObjects(lists.put());
  QsPtr<IQsListObject> list;
  QCOMPARE(lists->add(1, Variant::fromUnknown(f.range.get()).get(), Variant().get(), 1, Variant().get(),
                      Variant().get(), list.put(), -1),
           S_OK);
  QCOMPARE(list->setShowAutoFilter(VARIANT_FALSE), S_OK);
  const QString before = env.host()->dump(f.book.get());
  QJsonArray out;
  QCOMPARE(f.analysis->computeFilterInfo("Region", "South", out), S_OK);
  QCOMPARE(fieldNamed(out, "Sales").value("sum").toDouble(), 20.0);
  VARIANT_BOOL shown = VARIANT_TRUE;
  list->getShowAutoFilter(&shown);
  QCOMPARE(shown, VARIANT_FALSE);
  QCOMPARE(env.host()->dump(f.book.get()), before);
}

void TestFilterInfo::answersWithoutMeasuring_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<bool>("withTable");
  QTest::addColumn<int>("result");
  QTest::newRow("no table data") << "Region" << false << 1;
  QTest::newRow("unknown field") << "Nothing" << true << int(E_FAIL);
  QTest::newRow("numeric field not in a pivot table") << "Sales" << true << 0;
}

void TestFilterInfo::answersWithoutMeasuring()
{
  QFETCH(QString, field);
  QFETCH(bool, withTable);
  QFETCH(int, result);
  AnalysisHost env;
  Fixture f = analysed(env, DateGroupYearMonthDay);
  KSmartAnalysis bare(f.sheet.get());
  KSmartAnalysis& analysis = withTable ? *f.analysis : bare;
  const int filtersBefore = env.host()->log().count("IQsRange::autoFilter");
  QJsonArray out;
  QCOMPARE(int(analysis.computeFilterInfo(field, QStringLiteral("最大值"), out)), result);
  QVERIFY(out.isEmpty());
  QCOMPARE(env.host()->log().count("IQsRange::autoFilter"), filtersBefore);
}

void TestFilterInfo::datePeriodOfEachLevel_data()
{
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("period");
  const int periods[] = {2, 1, 2, 0, 1, 2, 3, 4};
  for (int level = 0; level < 8; ++level)
    QTest::newRow(qPrintable(QString::number(level))) << level << periods[level];
}

void TestFilterInfo::datePeriodOfEachLevel()
{
  QFETCH(int, level);
  QFETCH(int, period);
  QCOMPARE(datePeriodOfLevel(level), period);
}

void TestFilterInfo::dateCriteriaOfAGroupKey_data()
{
  QTest::addColumn<int>("level");
  QTest::addColumn<QStringList>("raw");
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("period");
  QTest::addColumn<QString>("date"); // the normalised text; empty: no criteria
  const QStringList novemberFirst{QStringLiteral("2021年11月3日"), QStringLiteral("2022年1月5日")};
  QTest::newRow("month: January, not November")
    << int(DateGroupMonth) << novemberFirst << QStringLiteral("1月") << 1 << normalizeDateText(novemberFirst.at(1));
  const QStringList monthDays{QStringLiteral("2021年11月1日"), QStringLiteral("2021年1月1日")};
  QTest::newRow("month-day: 1月1日, not 11月1日")
    << int(DateGroupMonthDay) << monthDays << QStringLiteral("1月1日") << 2 << normalizeDateText(monthDays.at(1));
  const QStringList days{QStringLiteral("2021年1月11日"), QStringLiteral("2021年1月1日")};
  QTest::newRow("year-month-day: the whole date")
    << int(DateGroupYearMonthDay) << days << QStringLiteral("2021年1月1日") << 2 << normalizeDateText(days.at(1));
  const QStringList minutes{QStringLiteral("2021年3月15日 10:30"), QStringLiteral("2021年3月15日 10:3")};
  QTest::newRow("minute: the whole text")
    << int(DateGroupYearMonthDayHourMinute) << minutes << minutes.at(1) << 4 << normalizeDateText(minutes.at(1));
  QTest::newRow("a group without a full date")
    << int(DateGroupYearMonth) << QStringList{QStringLiteral("2021年3月"), QStringLiteral("2021年3月15日")}
    << QStringLiteral("2021年3月") << -1 << QString();
  QTest::newRow("no value in the group")
    << int(DateGroupYear) << QStringList{QStringLiteral("2021年3月1日")} << QStringLiteral("1999年") << -1 << QString();
}

void TestFilterInfo::dateCriteriaOfAGroupKey()
{
  QFETCH(int, level);
  QFETCH(QStringList, raw);
  QFETCH(QString, key);
  QFETCH(int, period);
  QFETCH(QString, date);
  KDateField field(0, QStringLiteral("Day"), level);
  for (const QString& text : raw)
    field.addValue(text, 1);
  Variant criteria;
  QCOMPARE(dateFilterCriteria(key, &field, &criteria), !date.isEmpty());
  if (!date.isEmpty())
    QCOMPARE(criteriaPair(criteria), std::make_pair(period, date));
}

void TestFilterInfo::measurementFailureIsTheAnswer_data()
{
  QTest::addColumn<bool>("sheetFilter");
  QTest::addColumn<QString>("op");
  QTest::addColumn<int>("succeedFirst");
  QTest::addColumn<bool>("yieldsNull");
  QTest::newRow("no AutoFilter on the range") << false << "IQsRange::autoFilter" << 0 << false;
  QTest::newRow("the entry's criteria refused") << false << "IQsRange::autoFilter" << 1 << false;
  QTest::newRow("the column not listed") << false << "IQsFilter::getColumnItems" << 0 << true;
  QTest::newRow("the sheet's filter not cleared") << true << "IQsFilter::showAll" << 0 << false;
}

void TestFilterInfo::measurementFailureIsTheAnswer()
{
  QFETCH(bool, sheetFilter);
  QFETCH(QString, op);
  QFETCH(int, succeedFirst);
  QFETCH(bool, yieldsNull);
  AnalysisHost env;
  Fixture f = analysed(env, DateGroupYearMonthDay);
  if (sheetFilter) {
    Variant result;
    QCOMPARE(f.range->autoFilter(Variant::fromInt(1).get(), Variant::fromString("North").get(),
                                 Variant::fromInt(1).get(), Variant().get(), Variant().get(), result.put()),
             S_OK);
  }
  const QString before = env.host()->dump(f.book.get());
  if (yieldsNull)
    env.host()->faults().yieldNull(op);
  else
    env.host()->faults().failAfter(op, succeedFirst);
  QJsonArray out;
  QCOMPARE(f.analysis->computeFilterInfo("Region", "South", out), E_FAIL);
  env.host()->faults().clearAll();
  QVERIFY(out.isEmpty());
  QCOMPARE(env.host()->dump(f.book.get()), before);
  QCOMPARE(env.host()->openTransactions(f.book.get()), 0);
}

void TestFilterInfo::statisticSwitchesTheDataFunction()
{
  PivotTestHost env;
  PlacedAmount p(env);
  KNumberField* amount = p.s.number("Amount");
  QJsonArray out;
  QCOMPARE(p.s.analysis.computeFilterInfo("Amount", QStringLiteral("最大值 7"), out), S_OK);
  QCOMPARE(p.values(), QStringList{"最大值项:Amount"});
  QCOMPARE(amount->currentAggregate(), int(PivotFunctionMax));
  QVERIFY(out.isEmpty());
  QJsonObject json;
  QCOMPARE(p.s.analysis.fieldJson("Amount", json), S_OK);
  QCOMPARE(json.value("numNormal").toString(), QStringLiteral("sum"));
  // The data field is found again under the caption the first switch gave it.
  QCOMPARE(p.s.analysis.computeFilterInfo("Amount", QStringLiteral("最小值 1"), out), S_OK);
  QCOMPARE(p.values(), QStringList{"最小值项:Amount"});
  QCOMPARE(amount->currentAggregate(), int(PivotFunctionMin));
}

void TestFilterInfo::statisticOfAnUnplacedFieldChangesNothing()
{
  PivotTestHost env;
  PlacedAmount p(env);
  const QString before = env.host()->dump(env.book.get());
  QJsonArray out;
  QCOMPARE(p.s.analysis.computeFilterInfo("Share", QStringLiteral("最大值 50%"), out), S_OK);
  QCOMPARE(env.host()->dump(env.book.get()), before);
  QCOMPARE(p.s.number("Share")->currentAggregate(), int(PivotFunctionAverage));
}

void TestFilterInfo::failedFunctionChangeIsTheAnswer()
{
  PivotTestHost env;
  PlacedAmount p(env);
  const HRESULT refused = HRESULT(0x800A03EC);
  env.host()->faults().fail("IQsPivotField::setFunction", refused);
  QJsonArray out;
  QCOMPARE(p.s.analysis.computeFilterInfo("Amount", QStringLiteral("平均值 3.8"), out), refused);
  QCOMPARE(p.values(), QStringList{"求和项:Amount"});
  QCOMPARE(p.s.number("Amount")->currentAggregate(), int(PivotFunctionSum));
}

QTEST_MAIN(TestFilterInfo)
#include "tst_filterinfo.moc"
