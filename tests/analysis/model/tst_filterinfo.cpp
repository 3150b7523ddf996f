// The filter view: the other fields measured while the table is filtered to one entry, the
// workbook untouched afterwards.
#include "AnalysisHost.h"

#include "analysis/model/FieldStatistics.h"
#include "analysis/model/FilterInfo.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KSmartAnalysis.h"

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

} // namespace

class tst_FilterInfo : public QObject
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
  void dateCriteriaNeedAFullDate();
};

void tst_FilterInfo::textEntry_data()
{
  QTest::addColumn<QString>("entry");
  QTest::addColumn<double>("sum");
  QTest::addColumn<QStringList>("days");
  QTest::newRow("a value") << "North" << 50.0 << QStringList{"2022年4月1日:1", "2021年3月1日:1"};
  QTest::newRow("the blank entry") << blankItemLabel() << 12.0 << QStringList{"2022年3月2日:1", "2021年5月1日:1"};
}

void tst_FilterInfo::textEntry()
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

void tst_FilterInfo::dateGroupOfOneMonth()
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

void tst_FilterInfo::existingCriteriaAreBack()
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

void tst_FilterInfo::listObjectButtonsHiddenAgain()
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

void tst_FilterInfo::answersWithoutMeasuring_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<bool>("withTable");
  QTest::addColumn<int>("result");
  QTest::newRow("no table data") << "Region" << false << 1;
  QTest::newRow("unknown field") << "Nothing" << true << int(E_FAIL);
  QTest::newRow("numeric field not in a pivot table") << "Sales" << true << 0;
}

void tst_FilterInfo::answersWithoutMeasuring()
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

void tst_FilterInfo::datePeriodOfEachLevel_data()
{
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("period");
  const int periods[] = {2, 1, 2, 0, 1, 2, 3, 4};
  for (int level = 0; level < 8; ++level)
    QTest::newRow(qPrintable(QString::number(level))) << level << periods[level];
}

void tst_FilterInfo::datePeriodOfEachLevel()
{
  QFETCH(int, level);
  QFETCH(int, period);
  QCOMPARE(datePeriodOfLevel(level), period);
}

void tst_FilterInfo::dateCriteriaNeedAFullDate()
{
  KDateField field(0, QStringLiteral("Day"), DateGroupYearMonth);
  field.addValue(QStringLiteral("2021年3月"), 1);
  field.addValue(QStringLiteral("2021年3月15日 10:30"), 1);
  Variant criteria;
  QVERIFY(!dateFilterCriteria(QStringLiteral("2021年3月"), &field, &criteria));
  QVERIFY(!dateFilterCriteria(QStringLiteral("1999年"), &field, &criteria));
  QVERIFY(dateFilterCriteria(QStringLiteral("15日"), &field, &criteria));
  QCOMPARE(criteria.vt(), VARTYPE(VT_ARRAY | VT_VARIANT));
  Variant period;
  Variant text;
  const LONG first = 0;
  const LONG second = 1;
  QCOMPARE(SafeArrayGetElement(criteria.get().parray, &first, period.put()), S_OK);
  QCOMPARE(SafeArrayGetElement(criteria.get().parray, &second, text.put()), S_OK);
  QCOMPARE(period.get().lVal, 1);
  QCOMPARE(text.toQString(), QStringLiteral("3/15/2021  10:30"));
}

QTEST_MAIN(tst_FilterInfo)
#include "tst_filterinfo.moc"
