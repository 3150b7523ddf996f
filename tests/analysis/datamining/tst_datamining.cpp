// Reading the data-mining answer on a sheet: fields named after the header cells, their
// statistics, related-column links, field map, recommendations and label, and answers
// whose values have the wrong types.
#include "DataminingFixtures.h"

#include "../model/AnalysisHost.h"

#include "analysis/datamining/TableAnalysisReader.h"
#include "analysis/fieldmap/KFieldMap.h"
#include "analysis/model/AnalysisTableData.h"
#include "analysis/understand/KRecommendUnderstand.h"

#ifdef TAVIO_WITH_STANDIN
#include <standin/fixtures.h>
#endif

#include <QtTest>

namespace {

// The expected values of the tests and the JSON fixtures are derived from these cells, so a change
// here needs matching changes there. The amounts 120, 80, 95.5 and 60 add up to 355.5 and average
// 88.875; East occurs twice, West and North once, and each date and each product twice.
const QList<QStringList> kSalesRows{
  {QStringLiteral("Date"), QStringLiteral("Region"), QStringLiteral("Product"), QStringLiteral("Amount")},
  {QStringLiteral("2024/1/5"), QStringLiteral("East"), QStringLiteral("Pen"), QStringLiteral("120")},
  {QStringLiteral("2024/1/5"), QStringLiteral("West"), QStringLiteral("Ink"), QStringLiteral("80")},
  {QStringLiteral("2024/2/3"), QStringLiteral("East"), QStringLiteral("Ink"), QStringLiteral("95.5")},
  {QStringLiteral("2024/2/3"), QStringLiteral("North"), QStringLiteral("Pen"), QStringLiteral("60")},
};

// A sheet holding rows from A1 on, and table data over all of them.
struct SheetTable
{
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> sheet;
  QsPtr<IQsRange> range;
  // Built from raw pointers to the three objects above. Members are destroyed in reverse order of
  // declaration, so the table data goes before the range, sheet and book it was given; keep it
  // last.
  std::unique_ptr<AnalysisTableData> data;
};

// The range corners are zero-based and inclusive, hence the -1: the five sales rows of four cells
// give 0, 0, 4, 3. The width comes from the first row alone, so a header row must be as wide as
// the widest data row.
SheetTable makeTable(AnalysisHost& env, const QList<QStringList>& rows)
{
  SheetTable t;
  t.book = env.book(rows);
  t.sheet = AnalysisHost::sheet(t.book.get(), 0);
  t.range = AnalysisHost::range(t.sheet.get(), 0, 0, rows.size() - 1, rows.value(0).size() - 1);
  t.data = std::make_unique<AnalysisTableData>(t.sheet.get(), t.range.get(), t.book.get());
  return t;
}

// The formats start at row 2 and leave the header cells alone. They are set before a test takes
// its dump or reads the answer, so they belong to the initial state of the sheet.
SheetTable makeSalesTable(AnalysisHost& env)
{
  SheetTable t = makeTable(env, kSalesRows);
  env.host()->setFormat(t.sheet.get(), QStringLiteral("A2:A5"), QStringLiteral("yyyy/m/d"));
  env.host()->setFormat(t.sheet.get(), QStringLiteral("D2:D5"), QStringLiteral("#,##0.00"));
  return t;
}

// Since withKey drops a key for an undefined value, one data row type can cover a replaced key as
// well as a missing one.
QJsonObject salesAnswerWith(const QString& key, const QJsonValue& value)
{
  return withKey(salesTableAnswer(), key, value);
}

// The index name is a JSON value rather than a string so that a test can also pass something that
// is not text. The digits after X count columns from zero: X0 is column A of a table starting at
// A1.
QJsonObject column(const QJsonValue& indexName, const QString& classType = QStringLiteral("String"))
{
  return QJsonObject{{QStringLiteral("indexName"), indexName}, {QStringLiteral("classType"), classType}};
}

// A table object with only these columns.
QJsonObject answerWithColumns(const QJsonArray& columns)
{
  return QJsonObject{{QStringLiteral("columnInfoList"), columns}};
}

// Joins name and source column, as in "Region@1", in list order. One comparison then checks the
// names, the column each field was taken from and the order of the fields.
QStringList fieldNames(const KDataFieldList& fields)
{
  QStringList names;
  for (const KDataField* field : fields.pointers())
    names << QStringLiteral("%1@%2").arg(field->name()).arg(field->index());
  return names;
}

// "Field>Related(include)" for every related entry of every text and date field.
QStringList links(const KDataFieldList& fields)
{
  QStringList out;
  for (const KDataField* field : fields.pointers()) {
    // A date field passes this cast as well, because KDateField is also a KStringField; a numeric
    // field does not and is skipped. A number can therefore show up in the result only as the
    // target of a link.
    const auto* text = dynamic_cast<const KStringField*>(field);
    if (!text)
      continue;
    for (const KRelatedField& related : text->relatedFields())
      out << QStringLiteral("%1>%2(%3)").arg(field->name(), related.name).arg(related.include);
  }
  return out;
}

// Keeps the order of the items, so comparing the result checks their sorting as well as their
// counts.
QStringList itemTexts(const KStringField* field)
{
  QStringList out;
  for (int i = 0; i < field->items().size(); ++i)
    out << QStringLiteral("%1:%2").arg(field->items().at(i).text).arg(field->items().at(i).count);
  return out;
}

} // namespace

// Every test function creates its own host and table, so none depends on what another left behind
// or on the order they run in.
class TestDatamining : public QObject
{
  Q_OBJECT

private slots:
  void readsCompleteSalesAnswer();
  void salesMapAndNodes();
  void withoutSourceRangeNoFieldIsMade();
  // Qt Test pairs a slot with its table by the _data suffix: it runs the _data slot first and then
  // the test once per row. Renaming one of the two without the other breaks the pairing.
  void withoutColumnListNothingIsRead_data();
  void withoutColumnListNothingIsRead();
  void repeatedHeadersGetUniqueNames_data();
  void repeatedHeadersGetUniqueNames();
  void unusableColumnsAreDropped_data();
  void unusableColumnsAreDropped();
  void fieldClassFollowsClassType_data();
  void fieldClassFollowsClassType();
  void headerTextByValueOrShownText();
  void relatedColumns_data();
  void relatedColumns();
  void label_data();
  void label();
  void recommendationsAndMapKeys_data();
  void recommendationsAndMapKeys();
  void malformedAnswerIsReadSafely();
  void serviceExampleAnswer();
};

void TestDatamining::readsCompleteSalesAnswer()
{
  // Declared before the table, so it is destroyed after it and outlives the book, sheet and range
  // obtained through it.
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  // Taken after the formats are set and before the answer is read, so that a difference at the end
  // can come only from the reading.
  const QString before = env.host()->dump(t.book.get());

  QCOMPARE(readTableAnalysis(*t.data, salesTableAnswer()), S_OK);

  const KDataFieldList& fields = t.data->fields();
  QCOMPARE(fieldNames(fields), (QStringList{QStringLiteral("Date@0"), QStringLiteral("Region@1"),
                                            QStringLiteral("Product@2"), QStringLiteral("Amount@3")}));
  const auto* date = dynamic_cast<const KDateField*>(fields.at(0));
  QVERIFY(date);
  // The enum value is cast because QCOMPARE needs the same type on both sides; the same goes for
  // the casts and the 120.0 and 60.0 literals further down.
  QCOMPARE(date->groupLevel(), int(DateGroupYearMonthDay));
  QCOMPARE(date->identifyType(), QStringLiteral("date"));
  QCOMPARE(date->predValue(), 0.8);
  // Both dates cover two rows, and the later one is expected first although January comes first on
  // the sheet.
  QCOMPARE(itemTexts(date), (QStringList{QStringLiteral("2024年2月3日:2"), QStringLiteral("2024年1月5日:2")}));

  const auto* region = dynamic_cast<const KStringField*>(fields.at(1));
  // The second half is needed because a date field would pass the first cast too.
  QVERIFY(region && !dynamic_cast<const KDateField*>(region));
  // West stands above North on the sheet, yet North comes first here: the larger count leads, and
  // the two single entries follow by text.
  QCOMPARE(itemTexts(region),
           (QStringList{QStringLiteral("East:2"), QStringLiteral("North:1"), QStringLiteral("West:1")}));

  const auto* amount = dynamic_cast<const KNumberField*>(fields.at(3));
  QVERIFY(amount);
  // 120 + 80 + 95.5 + 60 = 355.5, and divided by the four data rows that is 88.875. The header
  // cell counts for neither.
  QCOMPARE(amount->sum(), 355.5);
  QCOMPARE(amount->average(), 88.875);
  QCOMPARE(amount->max(), 120.0);
  QCOMPARE(amount->min(), 60.0);
  QCOMPARE(amount->defaultAggregate(), int(PivotFunctionAverage));

  // One related pair yields two links, one from each side, both carrying the same include weight.
  // They appear in field order, so the one from Region precedes the one from Product.
  QCOMPARE(links(fields), (QStringList{QStringLiteral("Region>Product(0.2)"), QStringLiteral("Product>Region(0.2)")}));

  KRecommendUnderstand* recommendations = t.data->recommendations();
  QVERIFY(recommendations);
  QCOMPARE(recommendations->partCount(), 2);
  QCOMPARE(recommendations->partIdAt(1), QStringLiteral("mountNode2"));
  QCOMPARE(recommendations->isFirstInsert(), 1);
  QCOMPARE(recommendations->isLoaded(), 1);
  QStringList rows, columns, values;
  // The part is looked up by its id, not by its position, and the three lists are filled as
  // output. Only rows and values are compared here.
  recommendations->pivotLayoutOfPart(QStringLiteral("mountNode1"), rows, columns, values);
  QCOMPARE(rows, QStringList{QStringLiteral("Region")});
  QCOMPARE(values, QStringList{QStringLiteral("Amount")});

  QCOMPARE(t.data->label(), QStringLiteral("Sales 2024"));
  // The filter put on for the items is gone again.
  QCOMPARE(env.host()->dump(t.book.get()), before);
}

void TestDatamining::salesMapAndNodes()
{
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  readTableAnalysis(*t.data, salesTableAnswer());

  const KFieldMap* map = t.data->fieldMap();
  QVERIFY(map);
  QJsonObject page;
  map->toJson(page);
  // JSON objects compare by keys and values, so the order in which toJson writes its keys does not
  // matter, while the order inside arrays does.
  QCOMPARE(page, loadDataminingFixture(QStringLiteral("sales_fieldmap_page.json")).object());
  const QJsonObject nodes = loadDataminingFixture(QStringLiteral("sales_fieldmap_nodes.json")).object();
  // The fixture drives the loop: a node is checked only if it has an entry there, so a new node
  // needs one too. Each pass starts with an empty object, which keeps keys of the previous node
  // out of the comparison.
  for (const QString& name : nodes.keys()) {
    QJsonObject node;
    QCOMPARE(map->nodeJson(name, node), S_OK);
    QCOMPARE(node, nodes.value(name).toObject());
  }
}

// Table data without a source (a pivot source whose range is gone): the columns have no
// header to be named by, and the rest of the answer is still kept.
void TestDatamining::withoutSourceRangeNoFieldIsMade()
{
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  // Sheet and range are null but the workbook is given. It is borrowed from the table above, which
  // must stay alive as long as this object.
  AnalysisTableData data(nullptr, nullptr, t.book.get());

  QCOMPARE(readTableAnalysis(data, salesTableAnswer()), S_OK);
  QVERIFY(data.fields().isEmpty());
  QVERIFY(data.fieldMap());
  QVERIFY(data.recommendations());
  QCOMPARE(data.recommendations()->partCount(), 2);
  QCOMPARE(data.label(), QStringLiteral("Sales 2024"));
}

void TestDatamining::withoutColumnListNothingIsRead_data()
{
  QTest::addColumn<QJsonValue>("columns"); // undefined: no key
  QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
  QTest::newRow("null") << QJsonValue(QJsonValue::Null);
  QTest::newRow("an object") << QJsonValue(QJsonObject{{QStringLiteral("indexName"), QStringLiteral("X0")}});
  QTest::newRow("text") << QJsonValue(QStringLiteral("X0"));
}

void TestDatamining::withoutColumnListNothingIsRead()
{
  QFETCH(QJsonValue, columns);
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  // The rest of the answer is still complete here, so the checks below show that a missing or
  // mistyped column list stops the reading before the map, recommendations or label are stored.
  QCOMPARE(readTableAnalysis(*t.data, salesAnswerWith(QStringLiteral("columnInfoList"), columns)), E_FAIL);
  QVERIFY(t.data->fields().isEmpty());
  QVERIFY(!t.data->fieldMap());
  QVERIFY(!t.data->recommendations());
  QVERIFY(t.data->label().isEmpty());
}

void TestDatamining::repeatedHeadersGetUniqueNames_data()
{
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<QStringList>("names");
  // The first copy keeps its header and numbering starts at 2, so the second of three Sales
  // columns becomes Sales2 and the third Sales3.
  QTest::newRow("second and third copies numbered")
    << QStringList{"Sales", "Sales", "Sales"} << QStringList{"Sales@0", "Sales2@1", "Sales3@2"};
  QTest::newRow("repeat apart from the first")
    << QStringList{"Region", "Amount", "Region"} << QStringList{"Region@0", "Amount@1", "Region2@2"};
  // The second Sales has already become Sales2 when the real Sales2 header is reached. That header
  // is then treated as a repeat itself and gets its own suffix 2, giving Sales22.
  QTest::newRow("a header equal to a generated name")
    << QStringList{"Sales", "Sales", "Sales2"} << QStringList{"Sales@0", "Sales2@1", "Sales22@2"};
  // The third column repeats Sales, and the first candidate Sales2 is taken by the first column,
  // so the number goes on to 3.
  QTest::newRow("a generated name skips a header already given")
    << QStringList{"Sales2", "Sales", "Sales"} << QStringList{"Sales2@0", "Sales@1", "Sales3@2"};
  QTest::newRow("names compare case-sensitively")
    << QStringList{"sales", "Sales"} << QStringList{"sales@0", "Sales@1"};
}

void TestDatamining::repeatedHeadersGetUniqueNames()
{
  QFETCH(QStringList, headers);
  QFETCH(QStringList, names);
  AnalysisHost env;
  QStringList data;
  QJsonArray columns;
  for (int i = 0; i < headers.size(); ++i) {
    data << QStringLiteral("v%1").arg(i);
    // The index is the position of the header, so the number after @ in the expected names is also
    // the place in the header list.
    columns.append(column(QStringLiteral("X%1").arg(i)));
  }
  SheetTable t = makeTable(env, {headers, data});

  QCOMPARE(readTableAnalysis(*t.data, answerWithColumns(columns)), S_OK);
  QCOMPARE(fieldNames(t.data->fields()), names);
}

void TestDatamining::unusableColumnsAreDropped_data()
{
  QTest::addColumn<QJsonValue>("indexName");
  QTest::newRow("lower-case x") << QJsonValue(QStringLiteral("x1"));
  QTest::newRow("no digits") << QJsonValue(QStringLiteral("X"));
  QTest::newRow("negative") << QJsonValue(QStringLiteral("X-1"));
  QTest::newRow("trailing letter") << QJsonValue(QStringLiteral("X1a"));
  // QString::toInt would accept this sign and read 1, so converting the text after X is not enough
  // of a check: only digits may follow.
  QTest::newRow("sign") << QJsonValue(QStringLiteral("X+1"));
  QTest::newRow("blank inside") << QJsonValue(QStringLiteral("X 1"));
  QTest::newRow("empty") << QJsonValue(QString());
  QTest::newRow("a number") << QJsonValue(1);
  QTest::newRow("null") << QJsonValue(QJsonValue::Null);
  QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
  // The table of this test has three columns, so X0 to X2 are the indexes inside it.
  QTest::newRow("past the table's columns") << QJsonValue(QStringLiteral("X3"));
  // Twenty nines exceed even a 64-bit integer, so the conversion must report failure rather than
  // wrap round to some column.
  QTest::newRow("does not fit an int") << QJsonValue(QStringLiteral("X99999999999999999999"));
  // X2 is a well-formed index inside the table, but its header cell is empty and leaves the field
  // without a name.
  QTest::newRow("empty header cell") << QJsonValue(QStringLiteral("X2"));
  // U+0661 is the Arabic-Indic digit one. It is a digit to Unicode-aware checks such as
  // QChar::isDigit, but only 0 to 9 count here.
  QTest::newRow("not 7-bit digits") << QJsonValue(QStringLiteral("X\u0661"));
}

// The dropped column takes nothing from the others: each keeps its own index.
void TestDatamining::unusableColumnsAreDropped()
{
  QFETCH(QJsonValue, indexName);
  AnalysisHost env;
  SheetTable t = makeTable(env, {{"Region", "Product", ""}, {"East", "Pen", "x"}});
  // Starts out as a usable column, so that the index name under test is the only reason for
  // dropping it.
  QJsonObject odd = column(QStringLiteral("X1"));
  if (indexName.isUndefined())
    odd.remove(QStringLiteral("indexName"));
  else
    odd.insert(QStringLiteral("indexName"), indexName);
  // The odd column comes first, where taking it by mistake would disturb the names after it. The
  // bare text and the null stand for list entries that are not objects; they are dropped as well.
  const QJsonArray columns{odd, column(QStringLiteral("X1")), QStringLiteral("X0"), QJsonValue(),
                           column(QStringLiteral("X0"))};

  QCOMPARE(readTableAnalysis(*t.data, answerWithColumns(columns)), S_OK);
  // Fields follow the order of the answer, not of the sheet, so column 1 comes before column 0.
  QCOMPARE(fieldNames(t.data->fields()), (QStringList{"Product@1", "Region@0"}));
}

void TestDatamining::fieldClassFollowsClassType_data()
{
  QTest::addColumn<QJsonValue>("classType");
  QTest::addColumn<int>("type");
  QTest::newRow("Date") << QJsonValue(QStringLiteral("Date")) << int(DataFieldDate);
  QTest::newRow("DateTime") << QJsonValue(QStringLiteral("DateTime")) << int(DataFieldDate);
  QTest::newRow("Number") << QJsonValue(QStringLiteral("Number")) << int(DataFieldNumber);
  QTest::newRow("PercentNumber") << QJsonValue(QStringLiteral("PercentNumber")) << int(DataFieldNumber);
  QTest::newRow("String") << QJsonValue(QStringLiteral("String")) << int(DataFieldString);
  // The class names are matched case-sensitively: lower-case "number" is as unknown as any other
  // text and falls back to a string field.
  QTest::newRow("unknown text") << QJsonValue(QStringLiteral("number")) << int(DataFieldString);
  QTest::newRow("not text") << QJsonValue(2) << int(DataFieldString);
  QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << int(DataFieldString);
}

void TestDatamining::fieldClassFollowsClassType()
{
  QFETCH(QJsonValue, classType);
  QFETCH(int, type);
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  // X3 is the Amount column, whose cells hold numbers. Expecting a date or string field from it
  // shows that the declared class decides, not the cell contents.
  QJsonObject info{{QStringLiteral("indexName"), QStringLiteral("X3")}};
  if (!classType.isUndefined())
    info.insert(QStringLiteral("classType"), classType);

  QCOMPARE(readTableAnalysis(*t.data, answerWithColumns({info})), S_OK);
  QCOMPARE(t.data->fields().size(), 1);
  const KDataField* field = t.data->fields().at(0);
  QCOMPARE(field->type(), type);
  QCOMPARE(field->isNumber(), type == DataFieldNumber);
  // Checks the real C++ class besides the reported type, since callers such as links() above rely
  // on dynamic_cast.
  QCOMPARE(dynamic_cast<const KDateField*>(field) != nullptr, type == DataFieldDate);
}

// A numeric header is named by its value, not by its formatted text; without the host's
// function object the shown text is all there is.
void TestDatamining::headerTextByValueOrShownText()
{
  AnalysisHost env;
  SheetTable t = makeTable(env, {{"2024", "Region"}, {"1", "East"}});
  // Makes the two possible names differ: the value 2024 is now displayed as 2024.00.
  env.host()->setFormat(t.sheet.get(), QStringLiteral("A1"), QStringLiteral("0.00"));
  const QJsonArray columns{column(QStringLiteral("X0")), column(QStringLiteral("X1"))};

  QCOMPARE(readTableAnalysis(*t.data, answerWithColumns(columns)), S_OK);
  QCOMPARE(fieldNames(t.data->fields()), (QStringList{"2024@0", "Region@1"}));

  // Set only after the first reading, which needed the function object. The second reading uses
  // new table data over the same range, so no field of the first one is left in it.
  env.host()->faults().yieldNull(QStringLiteral("IQsApplicationAutomation::getFunctionObject"));
  AnalysisTableData shown(t.sheet.get(), t.range.get(), t.book.get());
  QCOMPARE(readTableAnalysis(shown, answerWithColumns(columns)), S_OK);
  QCOMPARE(fieldNames(shown.fields()), (QStringList{"2024.00@0", "Region@1"}));
}

void TestDatamining::relatedColumns_data()
{
  QTest::addColumn<QByteArray>("relation");
  QTest::addColumn<QStringList>("expected");

  // The %1 stays open for the include weight, which the lambda below fills in for both directions.
  const QStringList linked{"Region>Product(%1)", "Product>Region(%1)"};
  auto both = [&](const QString& include) { return QStringList{linked[0].arg(include), linked[1].arg(include)}; };

  // This row and the next fix the two limits: include has to reach 0.1, and cross has to stay
  // below 0.1. A cross of 0.0999 still links, 0.1 no longer does.
  QTest::newRow("include 0.1, cross just under 0.1")
    << QByteArray(R"({"items":["X1","X2"],"include":0.1,"cross":0.0999})") << both("0.1");
  QTest::newRow("cross at 0.1 links nothing")
    << QByteArray(R"({"items":["X1","X2"],"include":0.5,"cross":0.1})") << QStringList();
  // This number is a different double from 0.1 and slightly smaller, so a plain >= 0.1 would
  // reject it. The expected text says 0.1 because arg() rounds to six significant digits by
  // default.
  QTest::newRow("include 0.1 within the tolerance")
    << QByteArray(R"({"items":["X1","X2"],"include":0.09999999999999999,"cross":0.05})")
    << both("0.1");
  // An include of 0 is under the limit, yet two text columns with both weights at 0 are linked.
  // The next row shows that this exception does not hold once a date column is involved.
  QTest::newRow("weights 0 between text columns")
    << QByteArray(R"({"items":["X1","X2"],"include":0,"cross":0})") << both("0");
  QTest::newRow("weights 0 between a date and a text column")
    << QByteArray(R"({"items":["X0","X1"],"include":0,"cross":0})") << QStringList();
  // A negative cross counts as below the limit. The items are named in reverse, but the links
  // still come out in field order.
  QTest::newRow("include 0.2, cross -1")
    << QByteArray(R"({"items":["X2","X1"],"include":0.2,"cross":-1})")
    << QStringList{"Region>Product(0.2)", "Product>Region(0.2)"};
  QTest::newRow("include 0.2 links a date column too")
    << QByteArray(R"({"items":["X0","X1"],"include":0.2,"cross":-1})")
    << QStringList{"Date>Region(0.2)", "Region>Date(0.2)"};
  QTest::newRow("negative include")
    << QByteArray(R"({"items":["X1","X2"],"include":-0.1,"cross":-1})") << QStringList();
  // Neither side gets a link: links() would show one from Region to Amount even though it skips
  // numeric fields as a source.
  QTest::newRow("a numeric column")
    << QByteArray(R"({"items":["X1","X3"],"include":0.5,"cross":0})") << QStringList();
  QTest::newRow("an unknown column")
    << QByteArray(R"({"items":["X1","X9"],"include":0.5,"cross":0})") << QStringList();
  QTest::newRow("three items")
    << QByteArray(R"({"items":["X1","X2","X0"],"include":0.5,"cross":0})") << QStringList();
  QTest::newRow("items that are not text")
    << QByteArray(R"({"items":[1,2],"include":0.5,"cross":0})") << QStringList();
  QTest::newRow("items not an array")
    << QByteArray(R"({"items":"X1,X2","include":0.5,"cross":0})") << QStringList();
  QTest::newRow("include as text")
    << QByteArray(R"({"items":["X1","X2"],"include":"0.5","cross":0})") << QStringList();
  QTest::newRow("cross missing") << QByteArray(R"({"items":["X1","X2"],"include":0.5})") << QStringList();
  QTest::newRow("cross null")
    << QByteArray(R"({"items":["X1","X2"],"include":0.5,"cross":null})") << QStringList();
  // Each weight fits a double, whose limit is about 1.8e308, but their difference of 2e308 would
  // overflow to infinity.
  QTest::newRow("huge weights")
    << QByteArray(R"({"items":["X1","X2"],"include":1e308,"cross":-1e308})") << both("1e+308");
  QTest::newRow("not an object") << QByteArray(R"(["X1","X2"])") << QStringList();
}

void TestDatamining::relatedColumns()
{
  QFETCH(QByteArray, relation);
  QFETCH(QStringList, expected);
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  const QJsonDocument entry = QJsonDocument::fromJson(relation);
  // A JSON document holds an array or an object, so the entry has to be unwrapped by kind; the
  // array form serves the row whose entry is not an object.
  const QJsonValue value = entry.isArray() ? QJsonValue(entry.array()) : QJsonValue(entry.object());
  // Replaces the whole list, including the Region and Product pair of the fixture, so a link found
  // afterwards can come only from this entry.
  readTableAnalysis(*t.data, salesAnswerWith(QStringLiteral("relatedList"), QJsonArray{value}));
  QCOMPARE(links(t.data->fields()), expected);
}

void TestDatamining::label_data()
{
  QTest::addColumn<QJsonValue>("labels");
  QTest::addColumn<QString>("label");
  QTest::newRow("two labels") << QJsonValue(QJsonArray{"First", "Second"}) << QStringLiteral("First");
  QTest::newRow("empty list") << QJsonValue(QJsonArray()) << QString();
  QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
  QTest::newRow("not a list") << QJsonValue(QStringLiteral("First")) << QString();
  // Only the first entry is considered: if it is not text the label stays empty, and the second
  // one does not step in.
  QTest::newRow("first not text") << QJsonValue(QJsonArray{7, "Second"}) << QString();
  // A lone surrogate and a NUL, as a JSON text may carry them.
  const QString odd = QStringLiteral("Q1 ") + QChar(0) + QChar(0xD800) + QStringLiteral(" <b>");
  QTest::newRow("odd characters kept as they are") << QJsonValue(QJsonArray{odd}) << odd;
}

void TestDatamining::label()
{
  QFETCH(QJsonValue, labels);
  QFETCH(QString, label);
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  // A missing or mistyped label list is not an error; the reading succeeds and the label is empty.
  QCOMPARE(readTableAnalysis(*t.data, salesAnswerWith(QStringLiteral("labelList"), labels)), S_OK);
  QCOMPARE(t.data->label(), label);
}

void TestDatamining::recommendationsAndMapKeys_data()
{
  QTest::addColumn<QString>("key");
  QTest::addColumn<QJsonValue>("value"); // undefined: no key
  QTest::addColumn<int>("parts");        // -1: no recommendations
  QTest::addColumn<int>("groups");       // -1: no field map

  const QJsonValue none(QJsonValue::Undefined);
  // The fixture itself gives 2 recommendations and 6 map groups. Each row changes one of the two
  // keys, and the count of the other must stay at that value.
  QTest::newRow("no recommendations") << QStringLiteral("RecommendChartList") << none << -1 << 6;
  QTest::newRow("recommendations not a list")
    << QStringLiteral("RecommendChartList") << QJsonValue(QJsonObject()) << -1 << 6;
  QTest::newRow("empty recommendations") << QStringLiteral("RecommendChartList") << QJsonValue(QJsonArray()) << 0 << 6;
  // Entries are counted even when they are not objects, so the part count matches the length of
  // the list.
  QTest::newRow("recommendations that are not objects")
    << QStringLiteral("RecommendChartList") << QJsonValue(QJsonArray{1, "x"}) << 2 << 6;
  QTest::newRow("no field map") << QStringLiteral("fieldMap") << none << 2 << -1;
  QTest::newRow("field map not an object") << QStringLiteral("fieldMap") << QJsonValue(QJsonArray()) << 2 << -1;
  // An empty object still makes a field map, just one without groups, whereas the array in the row
  // before makes none.
  QTest::newRow("field map without lists") << QStringLiteral("fieldMap") << QJsonValue(QJsonObject()) << 2 << 0;
}

void TestDatamining::recommendationsAndMapKeys()
{
  QFETCH(QString, key);
  QFETCH(QJsonValue, value);
  QFETCH(int, parts);
  QFETCH(int, groups);
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  QCOMPARE(readTableAnalysis(*t.data, salesAnswerWith(key, value)), S_OK);
  QCOMPARE(t.data->recommendations() ? t.data->recommendations()->partCount() : -1, parts);
  // The -1 keeps an absent map apart from one with no groups, which gives 0.
  QCOMPARE(t.data->fieldMap() ? int(t.data->fieldMap()->groups().size()) : -1, groups);
  QCOMPARE(t.data->fields().size(), 4);
}

// Every key of the answer with a wrong type at once: what is usable is read, the rest is
// left out, and nothing fails.
void TestDatamining::malformedAnswerIsReadSafely()
{
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  const QJsonObject answer =
    loadDataminingFixture(QStringLiteral("malformed_mining_answer.json")).array().at(0).toObject();

  QCOMPARE(readTableAnalysis(*t.data, answer), S_OK);
  const KDataFieldList& fields = t.data->fields();
  QCOMPARE(fieldNames(fields), (QStringList{"Region@1", "Amount@3"}));
  // Values of the wrong type leave the text properties empty and the number at 0; they do not cost
  // the column its field.
  QCOMPARE(fields.at(0)->classType(), QString());
  QCOMPARE(fields.at(0)->identifyType(), QString());
  QCOMPARE(fields.at(0)->predValue(), 0.0);
  // An extreme but valid number is kept as it is, without being clamped.
  QCOMPARE(fields.at(1)->predValue(), 1e308);
  QVERIFY(links(fields).isEmpty());
  QVERIFY(t.data->fieldMap());
  QVERIFY(t.data->fieldMap()->groups().empty());
  QCOMPARE(t.data->fieldMap()->view(), QString());
  QVERIFY(t.data->recommendations());
  QCOMPARE(t.data->recommendations()->partCount(), 3);
  QCOMPARE(t.data->label(), QString());
}

// The service's example payload for the same table: every field a recommendation lays out
// must be a field the answer gave, or the layout cannot be applied.
void TestDatamining::serviceExampleAnswer()
{
#ifndef TAVIO_WITH_STANDIN
  QSKIP("the stand-in service is not built");
#else
  AnalysisHost env;
  SheetTable t = makeSalesTable(env);
  const QJsonArray payload = standin::fixtures::salesMiningPayload();
  // Checked before at(0) below, which requires the element to exist.
  QCOMPARE(payload.size(), 1);

  QCOMPARE(readTableAnalysis(*t.data, payload.at(0).toObject()), S_OK);
  QCOMPARE(fieldNames(t.data->fields()), (QStringList{"Date@0", "Region@1", "Product@2", "Amount@3"}));
  QCOMPARE(t.data->label(), QStringLiteral("Table1"));
  QVERIFY(t.data->fieldMap());
  QString group;
  // The group is an output argument, filled with the name of the group in which the field was
  // found.
  QVERIFY(t.data->fieldMap()->findField(QStringLiteral("Product"), group));
  QCOMPARE(group, QStringLiteral("nr"));

  KRecommendUnderstand* recommendations = t.data->recommendations();
  QVERIFY(recommendations);
  QCOMPARE(recommendations->partCount(), 3);
  for (int i = 0; i < recommendations->partCount(); ++i) {
    QStringList rows, columns, values;
    recommendations->pivotLayoutOfPart(recommendations->partIdAt(i), rows, columns, values);
    QVERIFY(!rows.isEmpty() && !values.isEmpty());
    // Names are looked up exactly as the layout spells them, and the message gives the name that
    // no field has.
    for (const QString& name : rows + columns + values)
      QVERIFY2(t.data->fields().findByName(name), qPrintable(name));
  }
#endif
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDatamining)
#include "tst_datamining.moc"
