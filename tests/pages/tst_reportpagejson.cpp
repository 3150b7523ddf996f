// The report parts as the interpretation page receives them: the text after the page
// push's conversions, where a null list and an empty one differ.

#include "pages/ReportPageJson.h"

#include <zazirod/ConvertJsonHelper.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTest>

namespace {

// A syntax error only gives a warning here: fromJson then returns a null document, whose array()
// is empty, so in pageTextOf a mistyped literal acts like a list without parts.
QJsonDocument parse(const QByteArray& text)
{
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError)
    qWarning("bad JSON in the test: %s", qPrintable(error.errorString()));
  return document;
}

// The fixture directory is a string literal joined to "/" at compile time. A file that cannot be
// opened gives empty bytes after the warning.
QByteArray fixture(const QString& name)
{
  QFile file(QStringLiteral(TAVIO_REPORT_FIXTURES "/") + name);
  if (!file.open(QIODevice::ReadOnly))
    qWarning("cannot open fixture %s", qPrintable(file.fileName()));
  return file.readAll();
}

// The page text of the parts, as a push carries it under "reportDictList".
QString pageTextOf(const QByteArray& partsJson)
{
  // A default Json::Value is null, and the "no parts" row expects that null to reach the text
  // instead of [].
  Json::Value out;
  pages::reportPartsToPageJson(parse(partsJson).array(), out);
  return ConvertJsonHelper::variantMapSerialize(
      {{QStringLiteral("reportDictList"), ConvertJsonHelper::jsonToVariant(out)}});
}

// The expected page list, compacted the same way.
QString expectedText(const QByteArray& pageJson)
{
  // The list is spliced in as text because "null" may stand there, which is an object's value but
  // no document of its own. Parsing and writing again drops the literals' line breaks and sorts
  // the keys, so neither matters in the rows below.
  const QJsonDocument list = parse("{\"reportDictList\":" + pageJson + "}");
  return QString::fromUtf8(list.toJson(QJsonDocument::Compact));
}

} // namespace

class TestReportPageJson : public QObject
{
  Q_OBJECT

private slots:
  void pageText_data();
  void pageText();
  void modelPartsReachThePage();
};

void TestReportPageJson::pageText_data()
{
  QTest::addColumn<QByteArray>("parts");
  QTest::addColumn<QByteArray>("page");

  QTest::newRow("no parts") << QByteArray("[]") << QByteArray("null");
  // Parts keep their positions: three entries go in and three come out, with null where nothing
  // could be taken over.
  QTest::newRow("no known key, or not an object")
      << QByteArray(R"([{"views":["a"],"pivotTableInfo":{}}, 3, {"chartName":"mountNode3"}])")
      << QByteArray(R"([null, null, {"chartName":"mountNode3"}])");
  QTest::newRow("xValuesList an object drops the chart, not the rest")
      << QByteArray(R"([{"conclusion":"c","tableData":[["a","1"]],
                         "chartData":{"chartType":"bar","xValuesList":{"name":"R","values":["x"]},"yValuesList":[]}}])")
      << QByteArray(R"([{"conclusion":"c","tableData":[["a","1"]]}])");
  // A chart needs both its type and an array of y series. Without them a named part keeps only its
  // name, and a part with nothing else becomes null.
  QTest::newRow("chart without chartType or series array")
      << QByteArray(R"([{"chartName":"mountNode1","chartData":{"xValuesList":[],"yValuesList":[]}},
                        {"chartName":"mountNode2","chartData":{"chartType":"bar","xValuesList":[],"yValuesList":"y"}},
                        {"chartData":{"xValuesList":[],"yValuesList":[]}},
                        {"chartData":{"chartType":"bar","xValuesList":[],"yValuesList":[]}}])")
      << QByteArray(R"([{"chartName":"mountNode1"},{"chartName":"mountNode2"},null,
                        {"chartData":{"chartType":"bar","xValuesList":null,"yValuesList":null}}])");
  // Entries of the wrong type are replaced, not dropped, so categories and values still pair up by
  // index: the category 1 becomes "", and the value "2" becomes 0.
  QTest::newRow("numeric categories, string values")
      << QByteArray(R"([{"chartData":{"chartType":"line","curChartType":"bar","format":"%",
                          "xValuesList":[{"name":"Month","values":[1,"Feb",null]}],
                          "yValuesList":[{"name":"Sum","values":[1.5,"2",null,true]}]}}])")
      << QByteArray(R"([{"chartData":{"chartType":"line","curChartType":"bar","format":"%",
                          "xValuesList":[{"name":"Month","values":["","Feb",""]}],
                          "yValuesList":[{"name":"Sum","values":[1.5,0,0,0]}]}}])");
  // Series are dropped outright, unlike parts, which leave a null behind. All three x entries go,
  // so that list ends as null, while the y series with an empty values array stays with null
  // values.
  QTest::newRow("series without name or values array are left out")
      << QByteArray(R"([{"chartData":{"chartType":"pie",
                          "xValuesList":[{"values":["a"]},{"name":"R","values":"a"},{"name":"R"}],
                          "yValuesList":[{"name":"S","values":[]},"not an entry"]}}])")
      << QByteArray(R"([{"chartData":{"chartType":"pie","xValuesList":null,
                          "yValuesList":[{"name":"S","values":null}]}}])");
  // Empty rows and rows that are no arrays disappear, so [["a"],[],["b","c"]] keeps two. The
  // tableData key itself survives as null, even for the text "t".
  QTest::newRow("only empty rows")
      << QByteArray(R"([{"tableData":[[],[],"row"]},{"tableData":[["a"],[],["b","c"]]},{"tableData":"t"}])")
      << QByteArray(R"([{"tableData":null},{"tableData":[["a"],["b","c"]]},{"tableData":null}])");
  QTest::newRow("cells as texts") << QByteArray(R"([{"tableData":[[1,true,null,"x"]]}])")
                                  << QByteArray(R"([{"tableData":[["","","","x"]]}])");
  // A missing flag stays missing, while a present one that is no boolean, such as "yes", is sent
  // as false.
  QTest::newRow("like false against missing")
      << QByteArray(R"([{"chartName":"mountNode1","like":false},{"chartName":"mountNode2"},
                        {"chartName":"mountNode3","like":"yes"},{"chartName":"mountNode4","like":true}])")
      << QByteArray(R"([{"chartName":"mountNode1","like":false},{"chartName":"mountNode2"},
                        {"chartName":"mountNode3","like":false},{"chartName":"mountNode4","like":true}])");
  QTest::newRow("empty lists are null")
      << QByteArray(R"([{"nameList":[],"chartTypeConclusionList":[]}])")
      << QByteArray(R"([{"nameList":null,"chartTypeConclusionList":null}])");
  // Having a known key is enough to keep an entry: {} becomes null, but {"chartTypes":[]} stays an
  // object with a null list. An entry's own like flag is not carried over.
  QTest::newRow("conclusion entries")
      << QByteArray(R"([{"chartTypeConclusionList":[{}, 7, {"chartTypes":[]},
                          {"chartTypes":["pie",2],"conclusion":"x","analysisType":"A","like":true}]}])")
      << QByteArray(R"([{"chartTypeConclusionList":[null, null, {"chartTypes":null},
                          {"chartTypes":["pie",""],"conclusion":"x","analysisType":"A"}]}])");
  QTest::newRow("texts keep NUL and non-ASCII, non-texts are empty")
      << QByteArray(R"([{"conclusion":"a\u0000b 求和 \ud83d\ude00","analysisType":5,"nameList":["名称",null]}])")
      << QByteArray(R"([{"conclusion":"a\u0000b 求和 \ud83d\ude00","analysisType":"","nameList":["名称",""]}])");
}

void TestReportPageJson::pageText()
{
  QFETCH(QByteArray, parts);
  QFETCH(QByteArray, page);
  QCOMPARE(pageTextOf(parts), expectedText(page));
}

// The model's page parts of the report fixture: a part without chart keeps its empty
// conclusion list as null; the chart part arrives whole.
void TestReportPageJson::modelPartsReachThePage()
{
  QCOMPARE(pageTextOf(fixture(QStringLiteral("understand_page_parts.json"))),
           expectedText(fixture(QStringLiteral("understand_page_report.json"))));
}

QTEST_GUILESS_MAIN(TestReportPageJson)
#include "tst_reportpagejson.moc"
