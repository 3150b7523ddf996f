// The native chart writer: native or web shape by the page's type, the drawn type, reversed
// order for horizontal bars, series formulas that read back as the same values, a chart
// emptied of the series the host made, the title, and the cursor below the chart.
#include "ReportTestHost.h"

#include "analysis/report/SeriesFormulas.h"

#include <QtTest>

#include <cmath>

namespace {

// Chart data of one series of n points (0.5, 1.5, ...), categories c1.., and the given type.
QJsonObject chartPart(const QString& type, int points, int xLists = 1)
{
  QJsonArray categories;
  QJsonArray values;
  for (int i = 0; i < points; ++i) {
    categories.append(QStringLiteral("c%1").arg(i + 1));
    values.append(i + 0.5);
  }
  // All x lists are alike; only their number matters. Two lists are enough to turn a bar chart
  // into a web shape.
  QJsonArray xValuesList;
  for (int i = 0; i < xLists; ++i)
    xValuesList.append(QJsonObject{{"name", "x"}, {"values", categories}});
  QJsonObject chartData{{"xValuesList", xValuesList},
                        {"yValuesList", QJsonArray{QJsonObject{{"name", "y"}, {"values", values}}}}};
  // A null type leaves the key out of the chart data altogether, whereas an empty but non-null
  // string would be stored.
  if (!type.isNull())
    chartData.insert(QStringLiteral("chartType"), type);
  return QJsonObject{{"analysisType", "T"}, {"conclusion", "C"}, {"chartData", chartData}};
}

int lineVisible(IQsChart* chart)
{
  QsPtr<IQsSeriesCollection> collection;
  QsPtr<IQsSeries> series;
  QsPtr<IQsChartFormat> format;
  QsPtr<IQsLineFormat> line;
  // The 99 stands for a line that could not be read, as the host answers 0 or -1. The web shape
  // rows carry it too, though their test returns before it is compared.
  int visible = 99;
  if (SUCCEEDED(chart->getSeriesCollection(Variant().get(), collection.put()))
      && SUCCEEDED(collection->item(Variant::fromInt(1).get(), series.put())) && SUCCEEDED(series->getFormat(format.put()))
      && SUCCEEDED(format->getLine(line.put())))
    line->getVisible(&visible);
  return visible;
}

} // namespace

// Most tests export through writeToSheet and read the chart back with chartText. Where the cell
// matters, createNativeChart or writeChart is called directly with a cursor.
class TestReportChart : public QObject
{
  Q_OBJECT

private slots:
  void nativeOrWebAndDrawnType_data();
  void nativeOrWebAndDrawnType();
  void horizontalBarsReverseTheOrder_data();
  void horizontalBarsReverseTheOrder();
  void seriesValuesReadBackEqual();
  void seriesTextsKeepTheirQuotes();
  void seriesTheHostMadeAreAllRemoved();
  void titleAloneAndCursorBelowTheChart();
};

void TestReportChart::nativeOrWebAndDrawnType_data()
{
  QTest::addColumn<QString>("dataType");
  QTest::addColumn<QString>("pageType");
  QTest::addColumn<int>("points");
  QTest::addColumn<int>("xLists");
  QTest::addColumn<int>("drawn"); // 0: a web shape
  QTest::addColumn<int>("lineVisible");
  // The page's type decides, not the type in the data: with bar data, an empty or unknown page
  // type still gives no native chart.
  QTest::newRow("empty page type") << "bar" << "" << 3 << 1 << 0 << 99;
  QTest::newRow("unknown page type") << "bar" << "unknown" << 3 << 1 << 0 << 99;
  QTest::newRow("two category lists") << "bar" << "bar" << 3 << 2 << 0 << 99;
  QTest::newRow("bar") << "bar" << "bar" << 3 << 1 << 51 << -1;
  QTest::newRow("rowBar") << "bar" << "rowBar" << 3 << 1 << 57 << -1;
  // These two rows sit on either side of the switch: up to 10 points a line is drawn as type 65,
  // from 11 on as type 4.
  QTest::newRow("line, 10 points") << "line" << "line" << 10 << 1 << 65 << -1;
  QTest::newRow("line, 11 points") << "line" << "line" << 11 << 1 << 4 << -1;
  QTest::newRow("pie") << "pie" << "pie" << 3 << 1 << 5 << -1;
  QTest::newRow("doughnut") << "pie" << "doughnut" << 3 << 1 << -4120 << -1;
  QTest::newRow("radar") << "radar" << "radar" << 3 << 1 << -4151 << -1;
  QTest::newRow("point, lines hidden") << "point" << "point" << 3 << 1 << 65 << 0;
}

void TestReportChart::nativeOrWebAndDrawnType()
{
  QFETCH(QString, dataType);
  QFETCH(QString, pageType);
  QFETCH(int, points);
  QFETCH(int, xLists);
  QFETCH(int, drawn);
  QFETCH(int, lineVisible);
  ReportTestHost env;
  auto part = env.part(chartPart(dataType, points, xLists));
  // Taken after the part is made, so that a difference in the second dump can come only from the
  // insert.
  const QString before = env.dump();
  QString name;
  const HRESULT hr = part->writeToSheet(pageType, QStringLiteral("chart"), true, &name, false);
  if (drawn == 0) {
    // A web shape; this program is no spreadsheet application, so none is made and the
    // insert changes nothing (the web shapes themselves: tst_reportwebchart).
    QCOMPARE(hr, E_FAIL);
    QCOMPARE(env.dump(), before);
    return;
  }
  QCOMPARE(hr, S_OK);
  QsPtr<IQsWorksheet> sheet = env.sheetNamed(name);
  QCOMPARE(env.shapeCount(sheet.get()), 1L);
  const ChartText chart = env.chartText(sheet.get(), 1);
  QCOMPARE(chart.type, drawn);
  QCOMPARE(chart.series.size(), 1);
  QCOMPARE(chart.series[0].values.size(), points);
  // The leading colons are needed because the fetched column of the same name hides the helper
  // function here.
  QCOMPARE(::lineVisible(env.chartAt(sheet.get(), 1).get()), lineVisible);
}

void TestReportChart::horizontalBarsReverseTheOrder_data()
{
  QTest::addColumn<QString>("dataType");
  QTest::addColumn<QString>("pageType");
  QTest::addColumn<bool>("reversed");
  // The order turns when just one of the two types is rowBar. With rowBar on both sides, or on
  // neither, the data keeps its order.
  QTest::newRow("bar shown as rowBar") << "bar" << "rowBar" << true;
  QTest::newRow("rowBar shown as bar") << "rowBar" << "bar" << true;
  QTest::newRow("rowBar shown as rowBar") << "rowBar" << "rowBar" << false;
  QTest::newRow("bar shown as line") << "bar" << "line" << false;
}

void TestReportChart::horizontalBarsReverseTheOrder()
{
  QFETCH(QString, dataType);
  QFETCH(QString, pageType);
  QFETCH(bool, reversed);
  ReportTestHost env;
  QString name;
  QCOMPARE(env.part(chartPart(dataType, 3))->writeToSheet(pageType, QStringLiteral("chart"), true, &name, false), S_OK);
  const ChartText chart = env.chartText(env.sheetNamed(name).get(), 1);
  QStringList categories{"c1", "c2", "c3"};
  QStringList values{"0.5", "1.5", "2.5"};
  // Categories and values have to turn together, or a bar would stand beside the name of another:
  // reversed, c3 comes first and so does its 2.5.
  if (reversed) {
    std::reverse(categories.begin(), categories.end());
    std::reverse(values.begin(), values.end());
  }
  QCOMPARE(chart.series[0].categories, categories);
  QCOMPARE(chart.series[0].values, values);
}

void TestReportChart::seriesValuesReadBackEqual()
{
  // The values are picked to be hard to write as text: 0.1 and a third have no exact binary form,
  // 1234567 has more than six digits, and 1e21 and -1.2345e-05 tend to be printed with an
  // exponent.
  const std::vector<double> values{0.1, 1.0 / 3.0, 1234567, 1e21, -1.2345e-05, 1.5e6, 0.5};
  // Large whole numbers are written out, 1.5e6 as 1500000. An empty list gives an empty string and
  // not a formula with empty braces.
  QCOMPARE(numberArrayConstant({1.5e6, 0.5}, false), QStringLiteral("={1500000,0.5}"));
  QCOMPARE(numberArrayConstant({}, false), QString());
  QJsonArray json;
  for (double v : values)
    json.append(v);
  QJsonObject part = chartPart(QStringLiteral("bar"), 0);
  QJsonObject chartData = part.value(QStringLiteral("chartData")).toObject();
  chartData.insert(QStringLiteral("xValuesList"), QJsonArray());
  chartData.insert(QStringLiteral("yValuesList"),
                   QJsonArray{QJsonObject{{"name", "exact"}, {"values", json}}, QJsonObject{{"name", "none"}, {"values", QJsonArray()}}});
  part.insert(QStringLiteral("chartData"), chartData);
  ReportTestHost env;
  QString name;
  QCOMPARE(env.part(part)->writeToSheet(QStringLiteral("bar"), QStringLiteral("chart"), true, &name, false), S_OK);
  QsPtr<IQsChart> chart = env.chartAt(env.sheetNamed(name).get(), 1);
  QsPtr<IQsSeriesCollection> collection;
  chart->getSeriesCollection(Variant().get(), collection.put());
  QsPtr<IQsSeries> exact, none;
  collection->item(Variant::fromInt(1).get(), exact.put());
  collection->item(Variant::fromInt(2).get(), none.put());
  Variant got;
  QCOMPARE(exact->getValues(got.put()), S_OK);
  QCOMPARE(got.vt(), VARTYPE(VT_ARRAY | VT_VARIANT));
  // The array from the host starts at 1 and the vector at 0, hence i - 1. The test uses == because
  // QCOMPARE lets doubles differ slightly and would miss a lost last digit; 17 digits in the
  // message show such a difference.
  for (LONG i = 1; i <= LONG(values.size()); ++i) {
    Variant e;
    SafeArrayGetElement(got.get().parray, &i, e.ptr());
    QVERIFY2(e.get().dblVal == values[size_t(i - 1)], qPrintable(QString::number(values[size_t(i - 1)], 'g', 17)));
  }
  // A series without values gets none, and no categories without a category list.
  Variant empty, categories;
  none->getValues(empty.put());
  exact->getXValues(categories.put());
  QVERIFY(empty.isEmpty());
  QVERIFY(categories.isEmpty());
}

void TestReportChart::seriesTextsKeepTheirQuotes()
{
  // A quote inside a text is doubled, as formulas require, so a"b becomes "a""b". A true second
  // argument writes the list backwards.
  QCOMPARE(textArrayConstant({"a\"b", "c"}, false), QStringLiteral("={\"a\"\"b\",\"c\"}"));
  QCOMPARE(textArrayConstant({"a", "b"}, true), QStringLiteral("={\"b\",\"a\"}"));
  QCOMPARE(textArrayConstant({}, false), QString());
  QCOMPARE(seriesNameFormula(QStringLiteral("Na\"me")), QStringLiteral("=\"Na\"\"me\""));

  QJsonObject part = chartPart(QStringLiteral("bar"), 0);
  // The second category is empty on purpose. It must keep its place, since dropping it would leave
  // two values with one category.
  part.insert(QStringLiteral("chartData"),
              QJsonObject{{"chartType", "bar"},
                          {"xValuesList", QJsonArray{QJsonObject{{"name", "x"}, {"values", QJsonArray{"say \"hi\"", ""}}}}},
                          {"yValuesList", QJsonArray{QJsonObject{{"name", "the \"y\""}, {"values", QJsonArray{1, 2}}}}}});
  ReportTestHost env;
  QString name;
  QCOMPARE(env.part(part)->writeToSheet(QStringLiteral("bar"), QStringLiteral("chart"), true, &name, false), S_OK);
  const ChartText chart = env.chartText(env.sheetNamed(name).get(), 1);
  QCOMPARE(chart.series[0].name, QStringLiteral("the \"y\""));
  QCOMPARE(chart.series[0].categories, (QStringList{"say \"hi\"", ""}));
}

void TestReportChart::seriesTheHostMadeAreAllRemoved()
{
  // Three numeric columns around the cursor's cell: the host gives the new chart three series.
  ReportTestHost env(QStringLiteral("book Rep\nsheet Report\n| m | a | b | c |\n| x | 1 | 2 | 3 |\n| y | 4 | 5 | 6 |"));
  auto part = env.part(chartPart(QStringLiteral("bar"), 2));
  // Row 1 and column 1 count from 0, so this is B2, inside the numbers. A new sheet would give the
  // host no data to make series from, which is why the chart is created directly at this cell.
  RANGE at = env.cursor(env.report.get(), 1, 1);
  QCOMPARE(part->chartData()->createNativeChart(env.report.get(), QStringLiteral("bar"), at, QString(), false), S_OK);
  const ChartText chart = env.chartText(env.report.get(), 1);
  // Deleting by a rising index would skip series, because the rest move up after each removal. Of
  // the host's three none may remain, only the one from the part.
  QCOMPARE(chart.series.size(), 1);
  QCOMPARE(chart.series[0].name, QStringLiteral("y"));
}

void TestReportChart::titleAloneAndCursorBelowTheChart()
{
  ReportTestHost env;
  auto part = env.part(chartPart(QStringLiteral("bar"), 3));
  QString name;
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QStringLiteral("chart"), true, &name, false), S_OK);
  const ChartText alone = env.chartText(env.sheetNamed(name).get(), 1);
  // With the chart alone no cell holds the conclusion, so its text, C, becomes the chart's title.
  QCOMPARE(alone.hasTitle, -1);
  QCOMPARE(alone.title, QStringLiteral("C"));
  QCOMPARE(alone.topLeft, QStringLiteral("A2"));

  // The cursor ends at the row below the chart: the last covered row, 1-based, read as 0-based.
  RANGE at = env.cursor(env.report.get(), 4, 3);
  QCOMPARE(part->writeChart(env.report.get(), QStringLiteral("bar"), at, false, false), S_OK);
  const ChartText inside = env.chartText(env.report.get(), 1);
  QCOMPARE(inside.hasTitle, 0);
  QCOMPARE(inside.bottomRight, QStringLiteral("K19"));
  // The last covered row is 19, which is index 18. Index 19 is therefore row 20, the first one
  // below the chart, while the column stays where it was.
  QCOMPARE(at.rowFirst, 19);
  QCOMPARE(at.rowLast, 19);
  QCOMPARE(at.colFirst, 3);
}

QTEST_GUILESS_MAIN(TestReportChart)
#include "tst_reportchart.moc"
