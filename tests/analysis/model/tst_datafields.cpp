// Data fields: their JSON, item lists and orders, column information and display order.
#include "analysis/model/KDataFieldList.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KStringField.h"

#include <QtTest>

namespace {

// Reads the expected JSON below the directory named by TAVIO_SOURCE_DIR. If the variable is unset
// the path starts at /tests, the open fails and qFatal ends the whole run. A file that is not
// valid JSON gives an empty object, which then shows up as a failed comparison.
QJsonObject loadFixture(const QString& name)
{
  QFile file(qEnvironmentVariable("TAVIO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/analysis/fields/")
             + name);
  if (!file.open(QIODevice::ReadOnly))
    qFatal("missing fixture %s", qPrintable(name));
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Builds the column information a field is constructed from. The identifyType is the same for
// every column; the weight matters only to tests that pass predValue.
QJsonObject column(const QString& classType, const QString& indexName, double predValue = 0)
{
  return QJsonObject{{QStringLiteral("classType"), classType},
                     {QStringLiteral("indexName"), indexName},
                     {QStringLiteral("identifyType"), QStringLiteral("kind")},
                     {QStringLiteral("predValue"), predValue}};
}

// Reduces a list to its texts in list order, so that a single comparison checks content and
// sorting together.
QStringList texts(const KDataFieldItemList& items)
{
  QStringList out;
  for (int i = 0; i < items.size(); ++i)
    out << items.at(i).text;
  return out;
}

// Knows "number" and "string"; any other kind gives a date field, grouped by year for "date year"
// and by full date otherwise. The values here and the fixtures have to change together.
std::unique_ptr<KDataField> makeField(const QString& kind)
{
  if (kind == QLatin1String("number")) {
    QJsonObject info = column(QStringLiteral("PercentNumber"), QStringLiteral("X2"));
    info.insert(QStringLiteral("method"), QStringLiteral("ave"));
    auto field = std::make_unique<KNumberField>(2, info, QStringLiteral("Sales"));
    // The figures fit a column holding 10, 20 and 30: sum 60, average 20, largest 30, smallest 10.
    field->setStatistics(60, 20, 30, 10);
    return field;
  }
  if (kind == QLatin1String("string")) {
    auto field = std::make_unique<KStringField>(0, column(QStringLiteral("String"), QStringLiteral("X0")),
                                                QStringLiteral("Region"));
    // North is added twice and merges to 1 + 2 = 3, ahead of South with 2 and East with 1. The
    // descending sort therefore puts North and South first, and a limit of 2 cuts off East.
    field->addValue(QStringLiteral("South"), 2);
    field->addValue(QStringLiteral("North"), 1);
    field->addValue(QStringLiteral("East"), 1);
    field->addValue(QStringLiteral("North"), 2);
    field->sortItems(true);
    return field;
  }
  const int level = kind == QLatin1String("date year") ? DateGroupYear : DateGroupYearMonthDay;
  auto field = std::make_unique<KDateField>(1, column(QStringLiteral("Date"), QStringLiteral("X1")),
                                            QStringLiteral("Day"), level);
  // Added out of date order so that sortDefault has work to do. By year this gives 2020 with 2 and
  // 2021 with 2 + 1 = 3.
  field->addValue(QStringLiteral("2021年12月1日"), 2);
  field->addValue(QStringLiteral("2020年1月5日"), 2);
  field->addValue(QStringLiteral("2021年3月1日"), 1);
  field->sortDefault();
  return field;
}

// Adds nothing to KDataField but a constructor, so its row in fieldJson shows what the base class
// writes by itself.
class PlainField : public KDataField
{
public:
  PlainField() : KDataField(4, QJsonObject(), QStringLiteral("Note")) {}
};

} // namespace

// Checks the field classes without a host: fields are filled by hand through addValue, addCount or
// setStatistics. QtTest runs a slot once for each row of the slot with the same name plus _data.
class TestDataFields : public QObject
{
  Q_OBJECT

private slots:
  void fieldJson_data();
  void fieldJson();
  void itemsLimitedByMaxItems_data();
  void itemsLimitedByMaxItems();
  void textItemsSortedByCountKeepTies();
  void dateItemsSortedByDate();
  void countsMergeAcrossSortAndClear();
  void dateGroupsOnlyAtGroupingLevels_data();
  void dateGroupsOnlyAtGroupingLevels();
  void columnInfoNeedsClassTypeAndIndexName();
  void copiesWithoutColumnInfo();
  void aggregateNames_data();
  void aggregateNames();
  void lookupsByNameAndIndexName();
  void displayOrder_data();
  void displayOrder();
};

// Each row pairs a field kind with the item limit for toJson and the fixture that holds the exact
// result.
void TestDataFields::fieldJson_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("maxItems");
  QTest::addColumn<QString>("fixture");
  QTest::newRow("numeric field") << "number" << 50 << "number.json";
  QTest::newRow("text field cut at maxItems") << "string" << 2 << "string.json";
  QTest::newRow("date field by year writes groups") << "date year" << 50 << "date_year.json";
  QTest::newRow("date field by day writes raw values") << "date day" << -1 << "date_raw.json";
  QTest::newRow("plain field") << "plain" << 50 << "plain.json";
}

void TestDataFields::fieldJson()
{
  QFETCH(QString, kind);
  QFETCH(int, maxItems);
  QFETCH(QString, fixture);
  std::unique_ptr<KDataField> field =
    kind == QLatin1String("plain") ? std::make_unique<PlainField>() : makeField(kind);
  QJsonObject out;
  field->toJson(out, maxItems);
  // Whole objects are compared, so a key too many fails just as a missing or changed one does.
  QCOMPARE(out, loadFixture(fixture));
}

void TestDataFields::itemsLimitedByMaxItems_data()
{
  QTest::addColumn<int>("maxItems");
  QTest::addColumn<int>("written");
  QTest::newRow("50 of 120") << 50 << 50;
  // A limit of -1 means no limit, while 0 really writes none.
  QTest::newRow("all with -1") << -1 << 120;
  QTest::newRow("more than there are") << 500 << 120;
  QTest::newRow("none") << 0 << 0;
}

void TestDataFields::itemsLimitedByMaxItems()
{
  QFETCH(int, maxItems);
  QFETCH(int, written);
  KStringField field(0, QStringLiteral("Code"));
  // The texts "0" to "119" all differ, so nothing merges and the field holds 120 items.
  for (int i = 0; i < 120; ++i)
    field.addValue(QString::number(i), 1);
  QJsonObject out;
  field.toJson(out, maxItems);
  // allCount gives the full number even when cellList is cut, so a reader can tell that items were
  // left out.
  QCOMPARE(out.value("allCount").toInt(), 120);
  QCOMPARE(out.value("cellList").toArray().size(), written);
}

void TestDataFields::textItemsSortedByCountKeepTies()
{
  KStringField field(0, QStringLiteral("Letter"));
  QVERIFY(field.isDescending());
  // Two pairs of equal counts: a and c have 2, b and d have 3.
  for (const auto& [text, count] : {std::pair{"a", 2}, {"b", 3}, {"c", 2}, {"d", 3}})
    field.addValue(QString::fromLatin1(text), count);

  field.sortItems(false);
  QCOMPARE(texts(field.items()), (QStringList{"a", "c", "b", "d"}));
  QVERIFY(!field.isDescending());

  field.sortItems(true);
  // Ties keep the order in which they were added in both directions. Simply reversing the
  // ascending list would give d, b, c, a instead.
  QCOMPARE(texts(field.items()), (QStringList{"b", "d", "a", "c"}));

  field.sortItems(false);
  field.sortDefault();
  // For text the default is descending, so sortDefault also undoes the ascending flag set just
  // before.
  QVERIFY(field.isDescending());
  QCOMPARE(texts(field.items()), (QStringList{"b", "d", "a", "c"}));
}

void TestDataFields::dateItemsSortedByDate()
{
  KDateField field(0, QStringLiteral("Day"), DateGroupYearMonth);
  QVERIFY(!field.isDescending());
  // Mixes dates with texts that are no dates. As plain text 12月 sorts before 3月, so only a
  // comparison by month number can pass.
  const QStringList input{QStringLiteral("zeta"), QStringLiteral("2021年12月1日"), QStringLiteral("alpha"),
                          QStringLiteral("2021年3月1日"), QStringLiteral("2020年12月31日")};
  for (const QString& text : input)
    field.addValue(text, 1);

  field.sortItems(true);
  QVERIFY(field.isDescending());
  // Texts that are no dates stay behind the dates in both directions; only their order among
  // themselves turns round, zeta before alpha here and after it in the ascending list.
  QCOMPARE(texts(field.items()), (QStringList{QStringLiteral("2021年12月1日"), QStringLiteral("2021年3月1日"),
                                              QStringLiteral("2020年12月31日"), "zeta", "alpha"}));
  // The groups are sorted along with the items, and a text that is no date forms a group under its
  // own name.
  QCOMPARE(texts(field.groupItems()), (QStringList{QStringLiteral("2021年12月"), QStringLiteral("2021年3月"),
                                                   QStringLiteral("2020年12月"), "zeta", "alpha"}));

  field.sortDefault();
  QVERIFY(!field.isDescending());
  QCOMPARE(texts(field.items()), (QStringList{QStringLiteral("2020年12月31日"), QStringLiteral("2021年3月1日"),
                                              QStringLiteral("2021年12月1日"), "alpha", "zeta"}));
}

// The lookup by text must follow the items through a reorder and forget them on clear.
void TestDataFields::countsMergeAcrossSortAndClear()
{
  KDataFieldItemList items;
  items.addCount(QStringLiteral("a"), 1);
  items.addCount(QStringLiteral("b"), 5);
  // The sort moves b to the front, so a lookup that remembered positions from before would now add
  // to the wrong item.
  items.sort(greaterByCount);
  items.addCount(QStringLiteral("a"), 2);
  QCOMPARE(texts(items), (QStringList{"b", "a"}));
  // The sum 1 + 2 = 3 shows that the later count reached a; b must still have its 5.
  QCOMPARE(items.findByText(QStringLiteral("a"))->count, 3);
  QCOMPARE(items.findByText(QStringLiteral("b"))->count, 5);

  items.clear();
  QVERIFY(!items.findByText(QStringLiteral("a")));
  items.addCount(QStringLiteral("a"), 4);
  // A lookup entry left over from before the clear would point at an item that is gone. Instead a
  // starts afresh with 4, not 3 + 4.
  QCOMPARE(items.size(), 1);
  QCOMPARE(items.findByText(QStringLiteral("a"))->count, 4);
}

void TestDataFields::dateGroupsOnlyAtGroupingLevels_data()
{
  QTest::addColumn<int>("level");
  QTest::addColumn<QStringList>("groups");
  // Levels 0 and 7 keep the raw values only, so groupItems stays empty although items are
  // collected.
  QTest::newRow("0 keeps no groups") << 0 << QStringList();
  QTest::newRow("7 keeps no groups") << 7 << QStringList();
  QTest::newRow("3 by year") << 3 << QStringList{QStringLiteral("2021年"), QStringLiteral("2022年")};
  // Months of different years fall together: 3月 gets 2 + 4 + 1 = 7 and 4月 gets 1.
  QTest::newRow("4 by month across years") << 4 << QStringList{QStringLiteral("3月"), QStringLiteral("4月")};
}

void TestDataFields::dateGroupsOnlyAtGroupingLevels()
{
  QFETCH(int, level);
  QFETCH(QStringList, groups);
  KDateField field(0, QStringLiteral("Day"), level);
  field.addValue(QStringLiteral("2021年3月1日"), 2);
  field.addValue(QStringLiteral("2021年4月2日"), 1);
  field.addValue(QStringLiteral("2022年3月5日"), 4);
  field.addValue(QStringLiteral("2021年3月1日"), 1);
  // Four calls give three items, as 2021年3月1日 comes twice and merges to 2 + 1 = 3.
  QCOMPARE(field.items().size(), 3);
  QCOMPARE(field.items().findByText(QStringLiteral("2021年3月1日"))->count, 3);
  QCOMPARE(texts(field.groupItems()), groups);
  int total = 0;
  for (int i = 0; i < field.groupItems().size(); ++i)
    total += field.groupItems().at(i).count;
  // No count may be lost or doubled in grouping: 2 + 1 + 4 + 1 = 8 at either grouping level.
  QCOMPARE(total, groups.isEmpty() ? 0 : 8);
}

void TestDataFields::columnInfoNeedsClassTypeAndIndexName()
{
  KNumberField full(1, column(QStringLiteral("Number"), QStringLiteral("X1"), 0.75), QStringLiteral("Qty"));
  QCOMPARE(full.classType(), QStringLiteral("Number"));
  QCOMPARE(full.indexName(), QStringLiteral("X1"));
  QCOMPARE(full.identifyType(), QStringLiteral("kind"));
  QCOMPARE(full.predValue(), 0.75);
  QCOMPARE(full.type(), int(DataFieldNumber));
  QVERIFY(!full.isPercent());
  QCOMPARE(full.defaultAggregate(), int(PivotFunctionSum));
  QCOMPARE(full.currentAggregate(), int(PivotFunctionSum));

  QJsonObject noIndex = column(QStringLiteral("Number"), QString());
  // Removes the key altogether, so that this tests a missing indexName and not an empty one.
  noIndex.remove(QStringLiteral("indexName"));
  KNumberField partial(1, noIndex, QStringLiteral("Qty"));
  // The information is taken as a whole or not at all: without indexName the classType is dropped
  // too, although it was given.
  QVERIFY(partial.classType().isEmpty());
  QCOMPARE(partial.predValue(), 0.0);
}

void TestDataFields::copiesWithoutColumnInfo()
{
  // Built from plain values without JSON, so type, percent flag and aggregate must come from the
  // constructor, while indexName stays empty.
  KNumberField number(3, QStringLiteral("Rate"), true, PivotFunctionAverage);
  QCOMPARE(number.type(), int(DataFieldNumber));
  QVERIFY(number.isPercent());
  QCOMPARE(number.currentAggregate(), int(PivotFunctionAverage));
  QVERIFY(number.indexName().isEmpty());

  KDateField date(2, QStringLiteral("Day"), DateGroupMonth);
  QCOMPARE(date.type(), int(DataFieldDate));
  QCOMPARE(date.typeName(), QStringLiteral("Date"));
  QCOMPARE(date.groupLevel(), int(DateGroupMonth));
  QVERIFY(!date.isNumber());
}

void TestDataFields::aggregateNames_data()
{
  QTest::addColumn<int>("function");
  QTest::addColumn<QString>("name");
  QTest::newRow("sum") << -4157 << "sum";
  QTest::newRow("count shows as sum") << -4112 << "sum";
  QTest::newRow("average") << -4106 << "average";
  QTest::newRow("max") << -4136 << "max";
  QTest::newRow("min") << -4139 << "min";
  // A value that is none of the function codes above falls back to the name for sum.
  QTest::newRow("unknown") << 0 << "sum";
}

void TestDataFields::aggregateNames()
{
  QFETCH(int, function);
  QFETCH(QString, name);
  QCOMPARE(aggregateName(function), name);
}

void TestDataFields::lookupsByNameAndIndexName()
{
  KDataFieldList list;
  list.append(std::make_unique<KStringField>(0, column("String", "X0"), QStringLiteral("Region")));
  list.append(std::make_unique<KNumberField>(2, column("Number", "X2"), QStringLiteral("Sales")));
  // A null field is ignored, so the size stays 2 and code that walks the list meets no null entry.
  list.append(nullptr);
  QCOMPARE(list.size(), 2);
  QCOMPARE(list.findByName(QStringLiteral("Sales")), list.at(1));
  // The lookup by name distinguishes upper and lower case.
  QCOMPARE(list.findByName(QStringLiteral("sales")), nullptr);
  QCOMPARE(list.findByIndexName(QStringLiteral("X0")), list.at(0));
  QCOMPARE(list.findByIndexName(QStringLiteral("X1")), nullptr);
}

// The expected order takes up to six text fields, then up to four numeric ones, and repeats until
// both kinds run out. With 13 text and 5 numeric fields that is N1 to N6, M1 to M4, N7 to N12, M5,
// N13.
void TestDataFields::displayOrder_data()
{
  QTest::addColumn<QString>("kinds"); // N text, M numeric, in list order
  QTest::addColumn<QString>("expected");
  // Weights fall along the list, so the ranking keeps list order within each kind.
  QTest::newRow("8 text and 5 numeric interleaved") << "NNNNNNNNMMMMM" << "N1 N2 N3 N4 N5 N6 M1 M2 M3 M4 N7 N8 M5";
  // With six texts the second round has none left, so M5 follows M4 directly.
  QTest::newRow("6 text come first") << "MNMNMNMNMNN" << "N1 N2 N3 N4 N5 N6 M1 M2 M3 M4 M5";
  QTest::newRow("13 text and 5 numeric")
    << "NNNNNNNNNNNNNMMMMM" << "N1 N2 N3 N4 N5 N6 M1 M2 M3 M4 N7 N8 N9 N10 N11 N12 M5 N13";
}

void TestDataFields::displayOrder()
{
  QFETCH(QString, kinds);
  QFETCH(QString, expected);
  KDataFieldList list;
  // Numbered per kind, so N3 is the third text field in list order, whatever its column index.
  int n = 0, m = 0;
  for (int i = 0; i < kinds.size(); ++i) {
    const double weight = 1.0 - i * 0.01;
    if (kinds.at(i) == QLatin1Char('N'))
      list.append(std::make_unique<KStringField>(i, column("String", "X" + QString::number(i), weight),
                                                 "N" + QString::number(++n)));
    else
      list.append(std::make_unique<KNumberField>(i, column("Number", "X" + QString::number(i), weight),
                                                 "M" + QString::number(++m)));
  }
  QStringList names;
  for (KDataField* field : orderFieldsForDisplay(list.pointers()))
    names << field->name();
  QCOMPARE(names.join(' '), expected);
}

// Runs without an application object, which these model classes do not need here.
QTEST_APPLESS_MAIN(TestDataFields)
#include "tst_datafields.moc"
