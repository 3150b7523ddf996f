// Report parts: reading the service's part objects, the page and web-shape forms, table rows,
// titles and conclusions by chart type, recommendation layouts and the chart type table.

#include "ReportFixtures.h"

#include <analysis/understand/KRecommendChart.h>
#include <analysis/understand/KReportPart.h>
#include <analysis/understand/ReportChartType.h>

#include <QJsonArray>
#include <QtTest>

namespace {

// Malformed JSON only logs a warning and yields a null document, whose object() and array() are
// empty. A typo in a data row therefore reads as an empty value in the comparison, and the warning
// names the text that caused it.
QJsonDocument parse(const QByteArray& json)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    qWarning("bad test JSON %s: %s", json.constData(), qPrintable(error.errorString()));
  return document;
}

// A document whose top level is an array gives an empty object here, so a row that means to pass
// an array has to go through parse() instead, as recommendPivotLayout does.
QJsonObject object(const QByteArray& json)
{
  return parse(json).object();
}

// Builds the part with a null sheet pointer, since reading and writing JSON is all these tests ask
// of it. Index 0 gives the id "mountNode1", which the expected page forms carry as chartName.
std::unique_ptr<KReportPart> readPart(const QJsonObject& json)
{
  auto part = std::make_unique<KReportPart>(QsPtr<IUnknown>(), reportPartId(0));
  part->fromJson(json);
  return part;
}

// Starts from an empty object, so the result holds only what the part itself wrote. With the
// default empty chartType the service's own type stays in the output; a non-empty one takes its
// place.
QJsonObject pageJson(const KReportPart& part, const QString& chartType = QString())
{
  QJsonObject out;
  part.toJson(out, chartType);
  return out;
}

// A part that offers other titles and conclusions; the first alternative that lists "pie"
// has empty texts.
const QByteArray alternativesPart = R"({
  "analysisType": "Own title", "conclusion": "Own conclusion",
  "chartTypeConclusionList": [
    {"chartTypes": ["line", "pie"], "conclusion": "", "analysisType": ""},
    {"chartTypes": ["pie"], "conclusion": "Pie conclusion", "analysisType": "Pie title"},
    {"chartTypes": ["rowBar"], "conclusion": "Row conclusion", "analysisType": "Row title"},
    {"chartTypes": [""], "conclusion": "Empty-type conclusion", "analysisType": "Empty-type title"}]})";

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a test with its rows by name:
// foo_data() fills the table, then foo() runs once per row. The class has no fields and each test
// builds what it needs, so the tests can run alone or in another order.
class TestReportPart : public QObject
{
  Q_OBJECT

private slots:
  void chartTypeCodes_data();
  void chartTypeCodes();
  void chartDataChartType_data();
  void chartDataChartType();
  void chartDataLists_data();
  void chartDataLists();
  void tableRows_data();
  void tableRows();
  void pageForm_data();
  void pageForm();
  void webShapeForm();
  void pageFormIsNotReadBack();
  void titleAndConclusionForChart_data();
  void titleAndConclusionForChart();
  void recommendDataFieldName_data();
  void recommendDataFieldName();
  void recommendPivotLayout_data();
  void recommendPivotLayout();
  void recommendLike();
};

// The lookup matches the whole name exactly, including case and blanks. A failed lookup is 0 in
// the first function and the bar code 51 in the second: "Bar" gives 0 and 51. Known types can have
// negative codes, such as -4151 for "radar", so only 0 means not found, not any value below 1.
void TestReportPart::chartTypeCodes_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("codeOrBar");

  QTest::newRow("bar") << "bar" << 51 << 51;
  QTest::newRow("rowBar") << "rowBar" << 57 << 57;
  QTest::newRow("line") << "line" << 65 << 65;
  QTest::newRow("pie") << "pie" << 5 << 5;
  QTest::newRow("radar") << "radar" << -4151 << -4151;
  QTest::newRow("doughnut") << "doughnut" << -4120 << -4120;
  QTest::newRow("point") << "point" << -4169 << -4169;
  QTest::newRow("case matters") << "Bar" << 0 << 51;
  QTest::newRow("rowbar lower case") << "rowbar" << 0 << 51;
  QTest::newRow("trailing blank") << "pie " << 0 << 51;
  QTest::newRow("empty") << "" << 0 << 51;
  QTest::newRow("unknown") << "funnel" << 0 << 51;
}

void TestReportPart::chartTypeCodes()
{
  QFETCH(QString, name);
  QFETCH(int, code);
  QFETCH(int, codeOrBar);
  QCOMPARE(chartTypeCode(name), code);
  QCOMPARE(chartTypeCodeOrBar(name), codeOrBar);
}

// What counts is whether the key is there, not whether its value is usable. Without "chartType"
// the host type is 0; with it, a value that is empty, unknown or not a string falls back to bar,
// 51. The name keeps an unknown string such as "funnel" but reads a non-string as empty, and
// ["pie"] is not unwrapped.
void TestReportPart::chartDataChartType_data()
{
  // Qt Test stores a bare string literal in a row as QString, so values for QByteArray columns
  // have to be wrapped in QByteArray(...) or the row fails the column's type check.
  QTest::addColumn<QByteArray>("chartData");
  QTest::addColumn<QString>("chartType");
  QTest::addColumn<int>("hostChartType");

  QTest::newRow("no chartType") << QByteArray(R"({"format": ""})") << "" << 0;
  QTest::newRow("known name") << QByteArray(R"({"chartType": "pie"})") << "pie" << 5;
  QTest::newRow("unknown name drawn as bar") << QByteArray(R"({"chartType": "funnel"})") << "funnel" << 51;
  QTest::newRow("empty name drawn as bar") << QByteArray(R"({"chartType": ""})") << "" << 51;
  QTest::newRow("number") << QByteArray(R"({"chartType": 5})") << "" << 51;
  QTest::newRow("null") << QByteArray(R"({"chartType": null})") << "" << 51;
  QTest::newRow("array") << QByteArray(R"({"chartType": ["pie"]})") << "" << 51;
}

void TestReportPart::chartDataChartType()
{
  QFETCH(QByteArray, chartData);
  QFETCH(QString, chartType);
  QFETCH(int, hostChartType);

  // The braces matter: with round brackets around QsPtr<IUnknown>() this line would declare a
  // function instead of an object.
  KReportChartData data{QsPtr<IUnknown>()};
  data.fromJson(object(chartData));
  QCOMPARE(data.chartType(), chartType);
  // Nothing has called setCurChartType yet, so the current type must start out equal to the type
  // that was read, also when that is empty or unknown.
  QCOMPARE(data.curChartType(), chartType);
  QCOMPARE(data.hostChartType(), hostChartType);
}

// An entry survives if it is an object with a "name" key and an array under "values"; otherwise
// the whole entry is dropped. Inside a kept entry a value of the wrong type is replaced, not
// removed, so positions still line up between categories and series: [1, "2", null, true, -2.5]
// stays five long as [1, 0, 0, 0, -2.5].
void TestReportPart::chartDataLists_data()
{
  QTest::addColumn<QByteArray>("chartData");
  QTest::addColumn<QByteArray>("xValuesList");
  QTest::addColumn<QByteArray>("yValuesList");

  QTest::newRow("series values that are not numbers read as 0")
      << QByteArray(R"({"yValuesList": [{"name": "S", "values": [1, "2", null, true, -2.5]}]})")
      << QByteArray("[]") << QByteArray(R"([{"name": "S", "values": [1, 0, 0, 0, -2.5]}])");
  // The 30-digit integer is too large for any integer type and becomes the nearest double, which
  // prints as 1.2345678901234568e29. The other two lie near the ends of the double range and must
  // not turn into infinity or 0.
  QTest::newRow("huge and tiny numbers kept")
      << QByteArray(R"({"yValuesList": [{"name": "S", "values": [1e308, -1e-300, 123456789012345678901234567890]}]})")
      << QByteArray("[]")
      << QByteArray(R"([{"name": "S", "values": [1e308, -1e-300, 1.2345678901234568e29]}])");
  QTest::newRow("categories that are not strings read as empty")
      << QByteArray(R"({"xValuesList": [{"name": "C", "values": ["a", 1, null, {}]}]})")
      << QByteArray(R"([{"name": "C", "values": ["a", "", "", ""]}])") << QByteArray("[]");
  QTest::newRow("entry without values skipped")
      << QByteArray(R"({"xValuesList": [{"name": "A"}, {"name": "B", "values": ["b"]}]})")
      << QByteArray(R"([{"name": "B", "values": ["b"]}])") << QByteArray("[]");
  QTest::newRow("entry whose values are a string skipped")
      << QByteArray(R"({"xValuesList": [{"name": "A", "values": "a,b"}],
                        "yValuesList": [{"name": "S", "values": "1,2"}]})")
      << QByteArray("[]") << QByteArray("[]");
  // An empty "values" array is still an array, so series S is kept with no numbers, while the
  // entry before it is lost for its missing name even though its values are fine.
  QTest::newRow("entry without name skipped")
      << QByteArray(R"({"yValuesList": [{"values": [1]}, {"name": "S", "values": []}]})")
      << QByteArray("[]") << QByteArray(R"([{"name": "S", "values": []}])");
  // Only a missing name drops an entry. A name of the wrong type is read as an empty string and
  // the values stay.
  QTest::newRow("name that is not a string kept as empty")
      << QByteArray(R"({"yValuesList": [{"name": 3, "values": [2]}]})")
      << QByteArray("[]") << QByteArray(R"([{"name": "", "values": [2]}])");
  QTest::newRow("elements that are not objects skipped")
      << QByteArray(R"({"xValuesList": [1, "x", null, [], {"name": "C", "values": []}]})")
      << QByteArray(R"([{"name": "C", "values": []}])") << QByteArray("[]");
  QTest::newRow("lists that are not arrays")
      << QByteArray(R"({"xValuesList": {"name": "C", "values": []}, "yValuesList": 7})")
      << QByteArray("[]") << QByteArray("[]");
}

void TestReportPart::chartDataLists()
{
  QFETCH(QByteArray, chartData);
  QFETCH(QByteArray, xValuesList);
  QFETCH(QByteArray, yValuesList);

  KReportChartData data{QsPtr<IUnknown>()};
  data.fromJson(object(chartData));
  QJsonObject out;
  // Dropped entries and replaced values are no error: writing succeeds for the malformed rows as
  // well.
  QCOMPARE(data.toJson(out), S_OK);
  QVERIFY(sameJson(QJsonDocument(out.value("xValuesList").toArray()), parse(xValuesList)));
  QVERIFY(sameJson(QJsonDocument(out.value("yValuesList").toArray()), parse(yValuesList)));
}

// The first row sets the width, and writing ends at the first row of another width with result 1;
// the rows before it stay in the output. For [a, b], [c], [d, e] only [a, b] is written, although
// [d, e] would fit again. Result 0 means nothing was cut, which includes a table with no rows.
void TestReportPart::tableRows_data()
{
  QTest::addColumn<QByteArray>("tableData");
  QTest::addColumn<QByteArray>("written");
  QTest::addColumn<int>("result");

  QTest::newRow("rows of one width") << QByteArray(R"([["a", "b"], ["c", "d"]])")
                                     << QByteArray(R"([["a", "b"], ["c", "d"]])") << 0;
  QTest::newRow("no rows") << QByteArray("[]") << QByteArray("[]") << 0;
  QTest::newRow("shorter row stops the table")
      << QByteArray(R"([["a", "b"], ["c"], ["d", "e"]])") << QByteArray(R"([["a", "b"]])") << 1;
  QTest::newRow("longer row stops the table")
      << QByteArray(R"([["a"], ["b", "c"]])") << QByteArray(R"([["a"]])") << 1;
  // The empty row is itself the first one, so nothing is written and the result is 1. That differs
  // from a table without rows, which gives the same empty output but result 0.
  QTest::newRow("empty first row") << QByteArray(R"([[], ["a"]])") << QByteArray("[]") << 1;
  QTest::newRow("empty row in the middle")
      << QByteArray(R"([["a"], [], ["b"]])") << QByteArray(R"([["a"]])") << 1;
  // These elements disappear while reading, before widths are compared, so they do not stop the
  // table: both real rows are written and the result is 0.
  QTest::newRow("rows that are not arrays are dropped when read")
      << QByteArray(R"([["a"], "x", null, ["b"]])") << QByteArray(R"([["a"], ["b"]])") << 0;
  QTest::newRow("cells that are not strings")
      << QByteArray(R"([[1, null, "x", false]])") << QByteArray(R"([["", "", "x", ""]])") << 0;
}

void TestReportPart::tableRows()
{
  QFETCH(QByteArray, tableData);
  QFETCH(QByteArray, written);
  QFETCH(int, result);

  QJsonObject json;
  // The part gets a table but no chart data. tableDataToJson writes the rows all the same; it is
  // the page form that leaves the table out for such a part, as the first row of pageForm shows.
  json.insert("tableData", parse(tableData).array());
  const auto part = readPart(json);
  QJsonArray out;
  QCOMPARE(part->tableDataToJson(out), result);
  QVERIFY(sameJson(QJsonDocument(out), parse(written)));
}

// The page form is compared as a whole, so a key too many fails as well as one too few. Missing
// texts are sent as empty strings and missing lists as empty arrays, "views" is not passed on, and
// chartData and tableData appear together or not at all.
void TestReportPart::pageForm_data()
{
  QTest::addColumn<QByteArray>("part");
  QTest::addColumn<QString>("chartType");
  QTest::addColumn<QByteArray>("page");

  QTest::newRow("text part sends no table")
      << QByteArray(R"({"analysisType": "Overview", "conclusion": "Sum 3.", "nameList": ["Amount"],
                        "views": ["table"], "tableData": [["Item", "Value"], ["Total", "3"]]})")
      << QString()
      << QByteArray(R"({"chartName": "mountNode1", "conclusion": "Sum 3.", "analysisType": "Overview",
                        "nameList": ["Amount"], "chartTypeConclusionList": []})");
  // Two types travel side by side: chartType becomes the shown "pie", while curChartType keeps the
  // model's "bar". Writing with another type does not change the model's current one.
  QTest::newRow("shown chart type replaces the service's, not the current one")
      << QByteArray(R"({"analysisType": "A", "conclusion": "C",
                        "chartData": {"chartType": "bar", "format": "%",
                                      "xValuesList": [{"name": "Region", "values": ["East"]}],
                                      "yValuesList": [{"name": "Amount", "values": [0.5]}]},
                        "tableData": [["Region", "Amount"], ["East", "50%"]]})")
      << QString("pie")
      << QByteArray(R"({"chartName": "mountNode1", "conclusion": "C", "analysisType": "A", "nameList": [],
                        "chartData": {"chartType": "pie", "curChartType": "bar", "format": "%",
                                      "xValuesList": [{"name": "Region", "values": ["East"]}],
                                      "yValuesList": [{"name": "Amount", "values": [0.5]}]},
                        "tableData": [["Region", "Amount"], ["East", "50%"]],
                        "chartTypeConclusionList": []})");
  QTest::newRow("table cut at the first ragged row")
      << QByteArray(R"({"chartData": {"chartType": "bar"},
                        "tableData": [["a", "b"], ["c"], ["d", "e"]]})")
      << QString()
      << QByteArray(R"({"chartName": "mountNode1", "conclusion": "", "analysisType": "", "nameList": [],
                        "chartData": {"chartType": "bar", "curChartType": "bar", "format": "",
                                      "xValuesList": [], "yValuesList": []},
                        "tableData": [["a", "b"]], "chartTypeConclusionList": []})");
  // A chartData that is not an object counts as no chart data. The table is then left out too, and
  // the requested "pie" has nothing to replace.
  QTest::newRow("chart data that is not an object")
      << QByteArray(R"({"chartData": "bar", "tableData": [["a"]]})") << QString("pie")
      << QByteArray(R"({"chartName": "mountNode1", "conclusion": "", "analysisType": "", "nameList": [],
                        "chartTypeConclusionList": []})");
}

void TestReportPart::pageForm()
{
  QFETCH(QByteArray, part);
  QFETCH(QString, chartType);
  QFETCH(QByteArray, page);

  const auto read = readPart(object(part));
  QVERIFY(sameJson(QJsonDocument(pageJson(*read, chartType)), parse(page)));
}

void TestReportPart::webShapeForm()
{
  const QJsonArray recommendations = loadReportFixture("recommend_chart_list.json").array();
  // at(0) on an empty array gives an undefined value that turns into an empty object, so without
  // this check a missing fixture would only show up later as a confusing mismatch.
  QVERIFY(!recommendations.isEmpty());
  KRecommendChart part(0, QsPtr<IUnknown>(), recommendations.at(0).toObject());
  // A recommendation starts out not liked, so the flag is set to make the comparison below depend
  // on how the web-shape form treats it.
  part.setLike(true);

  const QString text = part.webShapeText("pie");
  // Indented Qt JSON has line breaks and a blank after each key's colon, so neither may occur in
  // the compact text. A fixture text containing a quote, colon and blank in a row would trip this
  // check too.
  QVERIFY2(!text.contains('\n') && !text.contains("\": "), qPrintable(text));
  QVERIFY(sameJson(QJsonDocument::fromJson(text.toUtf8()), loadReportFixture("webshape_recommend_pie.json")));
  // The service's chart type stays when the page shows no other.
  QCOMPARE(QJsonDocument::fromJson(part.webShapeText(QString()).toUtf8())
               .object().value("chartData").toObject().value("chartType").toString(),
           QString("bar"));
}

void TestReportPart::pageFormIsNotReadBack()
{
  const QJsonArray recommendations = loadReportFixture("recommend_chart_list.json").array();
  KRecommendChart shown(0, QsPtr<IUnknown>(), recommendations.at(0).toObject());
  shown.setLike(true);
  // Makes the current type differ from the service's. The page object then holds chartType "bar"
  // and curChartType "pie", so the check on the reread part can tell which of the two was used.
  shown.chartData()->setCurChartType("pie");
  QJsonObject page = pageJson(shown);
  // The number matches neither part: the shown one has "mountNode1" and the reread one gets
  // "mountNode2" from its index 1. An id taken from the document would be noticed.
  page.insert("chartName", "mountNode9");

  // "like", "chartName" and "curChartType" are the model's own and never come from a document.
  const KRecommendChart reread(1, QsPtr<IUnknown>(), page);
  QVERIFY(!reread.isLiked());
  QCOMPARE(reread.partId(), QString("mountNode2"));
  QCOMPARE(reread.chartData()->curChartType(), QString("bar"));
  // The title does come back from the page object. This shows the document was really read, so the
  // checks above do not pass merely because everything was ignored.
  QCOMPARE(reread.analysisType(), shown.analysisType());
}

// Title and conclusion follow different rules at two edges. With an empty shown type the title
// stays the part's own, but the conclusion still looks for an entry listing "". Without chart data
// the title searches the alternatives, but the conclusion stays the part's own. Otherwise the
// first entry listing the type decides: "pie" stops at the empty first entry, falls back to the
// own texts and never reaches "Pie title".
void TestReportPart::titleAndConclusionForChart_data()
{
  QTest::addColumn<QString>("serviceChartType"); // empty: the part has no chart data
  QTest::addColumn<QString>("shownChartType");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("conclusion");

  QTest::newRow("the service's type") << "bar" << "bar" << "Own title" << "Own conclusion";
  QTest::newRow("first listing alternative decides though its texts are empty")
      << "bar" << "pie" << "Own title" << "Own conclusion";
  QTest::newRow("alternative") << "bar" << "rowBar" << "Row title" << "Row conclusion";
  QTest::newRow("type no alternative lists") << "bar" << "radar" << "Own title" << "Own conclusion";
  QTest::newRow("empty type: own title, conclusion of the entry listing it")
      << "bar" << "" << "Own title" << "Empty-type conclusion";
  QTest::newRow("no chart data: the title still follows the alternatives")
      << "" << "rowBar" << "Row title" << "Own conclusion";
  QTest::newRow("no chart data, empty type") << "" << "" << "Own title" << "Own conclusion";
}

void TestReportPart::titleAndConclusionForChart()
{
  QFETCH(QString, serviceChartType);
  QFETCH(QString, shownChartType);
  QFETCH(QString, title);
  QFETCH(QString, conclusion);

  QJsonObject json = object(alternativesPart);
  // The key is left out rather than set to an empty type, because an object with an empty
  // chartType would still count as chart data.
  if (!serviceChartType.isEmpty())
    json.insert("chartData", QJsonObject{{"chartType", serviceChartType}});
  const auto part = readPart(json);
  QCOMPARE(part->analysisTypeForChart(shownChartType), title);
  QCOMPARE(part->conclusionForChart(shownChartType), conclusion);
}

// One prefix at the very start, with its ASCII colon, selects the aggregate and is cut off; the
// rest is the field name as it stands. 平均值:求和项:X becomes an average of 求和项:X, since the cut is not
// repeated. A name that does not start with a known prefix stays whole and is summed, and a prefix
// alone leaves an empty name.
void TestReportPart::recommendDataFieldName_data()
{
  QTest::addColumn<QString>("serviceName");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("aggregate");

  QTest::newRow("sum") << QString::fromUtf8("求和项:Amount") << "Amount" << RecommendAggregate::Sum;
  QTest::newRow("count") << QString::fromUtf8("计数项:Date") << "Date" << RecommendAggregate::Count;
  QTest::newRow("average") << QString::fromUtf8("平均值:Price") << "Price" << RecommendAggregate::Average;
  QTest::newRow("no prefix is summed whole") << "Amount" << "Amount" << RecommendAggregate::Sum;
  QTest::newRow("full-width colon is no prefix")
      << QString::fromUtf8("求和项：Amount") << QString::fromUtf8("求和项：Amount") << RecommendAggregate::Sum;
  QTest::newRow("prefix inside the name") << QString::fromUtf8("A 平均值:B") << QString::fromUtf8("A 平均值:B")
                                          << RecommendAggregate::Sum;
  QTest::newRow("only the first prefix is cut")
      << QString::fromUtf8("平均值:求和项:X") << QString::fromUtf8("求和项:X") << RecommendAggregate::Average;
  QTest::newRow("prefix alone") << QString::fromUtf8("计数项:") << "" << RecommendAggregate::Count;
}

void TestReportPart::recommendDataFieldName()
{
  QFETCH(QString, serviceName);
  QFETCH(QString, name);
  QFETCH(int, aggregate);
  const KRecommendDataField field = recommendDataFieldFromName(serviceName);
  QCOMPARE(field.name, name);
  QCOMPARE(field.aggregate, aggregate);
}

void TestReportPart::recommendPivotLayout_data()
{
  QTest::addColumn<QByteArray>("pivotTableInfo");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QStringList>("columns");
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<QList<int>>("aggregates");

  // Values keep the service's order, and the names and aggregates match by position: A is summed,
  // B averaged, C summed for want of a prefix. The entry named 5 is skipped, unlike in the chart
  // lists, where a name that is not a string is kept as empty.
  QTest::newRow("value fields by prefix, a nameless one skipped")
      << QByteArray(R"({"rowFields": [{"name": "Region"}], "columnFields": [{"name": "Product"}],
                        "dataFields": [{"name": "求和项:A"}, {"name": "平均值:B"}, {"name": "C"}, {"name": 5}]})")
      << QStringList{"Region"} << QStringList{"Product"} << QStringList{"A", "B", "C"}
      << QList<int>{RecommendAggregate::Sum, RecommendAggregate::Average, RecommendAggregate::Sum};
  // The key is case-sensitive, so {"Name": "X"} counts as nameless, and a bare string is not taken
  // as a field name. Only "Date" remains.
  QTest::newRow("elements without a string name skipped")
      << QByteArray(R"({"rowFields": [1, "Region", {"name": null}, {"Name": "X"}, {"name": "Date"}],
                        "columnFields": [], "dataFields": []})")
      << QStringList{"Date"} << QStringList() << QStringList() << QList<int>();
  QTest::newRow("lists that are not arrays")
      << QByteArray(R"({"rowFields": {"name": "Region"}, "columnFields": "Product", "dataFields": null})")
      << QStringList() << QStringList() << QStringList() << QList<int>();
  QTest::newRow("no layout object") << QByteArray(R"(["Region"])") << QStringList() << QStringList()
                                    << QStringList() << QList<int>();
}

void TestReportPart::recommendPivotLayout()
{
  QFETCH(QByteArray, pivotTableInfo);
  QFETCH(QStringList, rows);
  QFETCH(QStringList, columns);
  QFETCH(QStringList, values);
  QFETCH(QList<int>, aggregates);

  const QJsonDocument info = parse(pivotTableInfo);
  QJsonObject json{{"analysisType", "Recommended"}};
  // An array is passed on as an array. Calling object() on it would give an empty object, and the
  // row without a layout object would no longer test what it says.
  json.insert("pivotTableInfo", info.isObject() ? QJsonValue(info.object()) : QJsonValue(info.array()));
  const KRecommendChart part(4, QsPtr<IUnknown>(), json);
  QCOMPARE(part.partId(), QString("mountNode5"));
  QCOMPARE(part.analysisType(), QString("Recommended"));

  // The lists start with a leftover entry to show that pivotLayout replaces their contents instead
  // of appending, even when the layout has no fields to put there.
  QStringList gotRows{"stale"}, gotColumns{"stale"};
  std::vector<KRecommendDataField> gotValues;
  part.pivotLayout(gotRows, gotColumns, gotValues);
  QCOMPARE(gotRows, rows);
  QCOMPARE(gotColumns, columns);
  QStringList valueNames;
  QList<int> valueAggregates;
  // Splits the fields into two plain lists, so that a mismatch in names and one in aggregates are
  // reported separately.
  for (const KRecommendDataField& value : gotValues) {
    valueNames << value.name;
    valueAggregates << value.aggregate;
  }
  QCOMPARE(valueNames, values);
  QCOMPARE(valueAggregates, aggregates);
}

void TestReportPart::recommendLike()
{
  KRecommendChart recommendation(0, QsPtr<IUnknown>(), QJsonObject());
  // The flag is sent even when it was never set, so the page gets an explicit false rather than a
  // missing key.
  QCOMPARE(pageJson(recommendation).value("like"), QJsonValue(false));
  recommendation.setLike(true);
  QCOMPARE(pageJson(recommendation).value("like"), QJsonValue(true));
  recommendation.setLike(false);
  QCOMPARE(pageJson(recommendation).value("like"), QJsonValue(false));

  // A data-understanding part has no like to send.
  const auto part = readPart(QJsonObject());
  // Setting the flag first gives the check its meaning: the key is absent because this kind of
  // part does not write it, not because the value is false.
  part->setLike(true);
  QVERIFY(!pageJson(*part).contains("like"));
}

// Runs on a QCoreApplication without a GUI, which is enough because the parts here have null sheet
// pointers. Tests that need a workbook or a window belong in a program that starts the host.
QTEST_GUILESS_MAIN(TestReportPart)
#include "tst_reportpart.moc"
