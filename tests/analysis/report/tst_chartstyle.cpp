// Chart styling: the style of each chart type, and what each type's steps leave on a chart
// of the stand-in host, read back element by element.
#include "ReportTestHost.h"

#include "analysis/report/ChartStyle.h"

#include <QtTest>

namespace {

// A chart of the type with n series of three points on the report sheet.
QsPtr<IQsChart> chartWithSeries(ReportTestHost& env, int type, int seriesCount)
{
  QsPtr<IQsShapes> shapes;
  QsPtr<IQsShape> shape;
  QsPtr<IQsChart> chart;
  QsPtr<IQsSeriesCollection> collection;
  env.report->getShapes(0, shapes.put());
  // The type asked for goes in as the second argument. The call yields a shape, and the chart
  // itself has to be fetched from that shape afterwards.
  shapes->addChart(Variant::fromInt(201).get(), Variant::fromInt(type).get(), Variant::fromDouble(200).get(),
                   Variant::fromDouble(5).get(), Variant::fromDouble(360).get(), Variant::fromDouble(216).get(),
                   Variant().get(), Variant().get(), shape.put());
  shape->getChart(chart.put());
  chart->getSeriesCollection(Variant().get(), collection.put());
  // A count of 0 skips the loop and returns the chart with no series added, the starting point of
  // chartWithoutSeries.
  for (int i = 0; i < seriesCount; ++i) {
    QsPtr<IQsSeries> series;
    collection->newSeries(series.put());
    // The values are an array constant, so the series depends on no cell of the sheet. Three
    // points are needed because pieAndDoughnutLabels looks at the third slice.
    series->setValues(Variant::fromString(QStringLiteral("={1,2,3}")).get());
  }
  return chart;
}

// The index counts from 1, as the collection does. If the collection refuses the index, the format
// stays null, which both fillOf and textOf accept.
QsPtr<IQsChartFormat> seriesFormat(IQsChart* chart, int index1)
{
  QsPtr<IQsSeriesCollection> collection;
  QsPtr<IQsSeries> series;
  QsPtr<IQsChartFormat> format;
  chart->getSeriesCollection(Variant().get(), collection.put());
  if (SUCCEEDED(collection->item(Variant::fromInt(index1).get(), series.put())))
    series->getFormat(format.put());
  return format;
}

// Goes from format to fill to fore colour and stops at the first step that fails. The answer 0
// then means that no colour was read; it cannot pass for an expected colour, because those all
// have FF in the top byte.
quint32 fillOf(IQsChartFormat* format)
{
  QsPtr<IQsFillFormat> fill;
  QsPtr<IQsColorFormat> colour;
  quint32 rgb = 0;
  if (format && SUCCEEDED(format->getFill(fill.put())) && SUCCEEDED(fill->getForeColor(colour.put())))
    colour->getRGB(&rgb);
  return rgb;
}

// "size/bold/colour" of a chart text.
QString textOf(IQsChartFormat* format)
{
  QsPtr<IQsTextFrame> frame;
  QsPtr<IQsTextRange> range;
  QsPtr<IQsFont2> font;
  QsPtr<IQsFillFormat> fill;
  QsPtr<IQsColorFormat> colour;
  float size = 0;
  int bold = 0;
  quint32 rgb = 0;
  if (!format || FAILED(format->getTextFrame(frame.put())) || FAILED(frame->getTextRange(range.put()))
      || FAILED(range->getFont(font.put())) || FAILED(font->getFill(fill.put())) || FAILED(fill->getForeColor(colour.put())))
    return QStringLiteral("<none>");
  BStr name;
  font->getName(name.put());
  font->getSize(&size);
  font->getBold(&bold);
  colour->getRGB(&rgb);
  // The font name comes first, then size, bold and the colour in hex. A bold 12 point title in
  // 0xFF595959 reads 微软雅黑/12/-1/ff595959; a whole size prints without decimals.
  return QStringLiteral("%1/%2/%3/%4").arg(name.toQString()).arg(double(size)).arg(bold).arg(rgb, 0, 16);
}

// Type 1 is the category axis and type 2 the value axis. The text style of an axis is that of its
// tick labels, so a chart without the axis gives a null format.
QsPtr<IQsChartFormat> axisFormat(IQsChart* chart, int type, QsPtr<IQsAxis>* axisOut = nullptr)
{
  QsPtr<IQsAxis> axis;
  QsPtr<IQsTickLabels> ticks;
  QsPtr<IQsChartFormat> format;
  if (SUCCEEDED(chart->getAxes(Variant::fromInt(type).get(), Variant::fromInt(1).get(), axis.put()))
      && SUCCEEDED(axis->getTickLabels(ticks.put())))
    ticks->getFormat(format.put());
  // The axis is handed out whatever the calls answered, so a caller that uses it unchecked must
  // know that the chart has this axis. A row bar chart has both.
  if (axisOut)
    *axisOut = axis;
  return format;
}

// Yields a null format when the chart gives no legend, so a legend's text is compared only where
// hasLegend is expected to be on.
QsPtr<IQsChartFormat> legendFormat(IQsChart* chart)
{
  QsPtr<IQsLegend> legend;
  QsPtr<IQsChartFormat> format;
  if (SUCCEEDED(chart->getLegend(legend.put())))
    legend->getFormat(format.put());
  return format;
}

// Gap width, overlap, hole size and the radar's axis labels belong to the chart group, not to the
// chart or a series. The callers use the result without a check, so the chart must have a group; a
// doughnut without series is expected to have one as well.
QsPtr<IQsChartGroup> firstGroup(IQsChart* chart)
{
  QsPtr<IQsChartGroups> groups;
  QsPtr<IQsChartGroup> group;
  if (SUCCEEDED(chart->getChartGroups(groups.put())))
    groups->item(Variant::fromInt(1).get(), group.put());
  return group;
}

// The dump line of the first series' data labels.
QString labelsLine(const QString& dump)
{
  // The first matching line of the whole dump wins, so the workbook should hold one labelled chart
  // when this is called. The part from " font" on is cut off, since textOf checks the font.
  for (const QString& line : dump.split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(QLatin1String("labels")))
      return line.trimmed().section(QLatin1String(" font"), 0, 0);
  return QString();
}

int hasLegend(IQsChart* chart)
{
  // The start value 7 is neither 0 nor -1, so a call that fails and leaves the variable alone also
  // fails the comparison.
  int on = 7;
  chart->getHasLegend(&on);
  return on;
}

} // namespace

// The tests work at three levels: styleOfEachType looks at the style record alone, most others run
// styleChart on a chart made by chartWithSeries, and percentAxis goes through a complete export.
// Each data row builds its own host, so no row sees what another left behind.
class TestChartStyle : public QObject
{
  Q_OBJECT

private slots:
  void styleOfEachType_data();
  void styleOfEachType();
  void barLegendAndOverlapFollowTheSeriesCount_data();
  void barLegendAndOverlapFollowTheSeriesCount();
  void rowBarTickLabelsGoLow();
  void paletteRepeatsAndPointLinesHide();
  void pieAndDoughnutLabels();
  void radarTexts();
  void percentAxis_data();
  void percentAxis();
  void chartWithoutSeries_data();
  void chartWithoutSeries();
};

// The columns hold what differs between the types. The values that are the same for all of them
// are compared once, at the end of the test.
void TestChartStyle::styleOfEachType_data()
{
  QTest::addColumn<int>("code");
  QTest::addColumn<double>("categorySize");
  QTest::addColumn<double>("valueSize");
  QTest::addColumn<quint32>("valueColour");
  QTest::addColumn<int>("gap");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<bool>("categoryName");
  QTest::addColumn<quint32>("labelColour");
  const quint32 grey = 0xFF7F7F7Fu;
  const quint32 dark = 0xFF595959u;
  QTest::newRow("bar") << 51 << 9.0 << 8.0 << grey << 200 << " " << true << dark;
  QTest::newRow("line") << 65 << 9.0 << 8.0 << grey << 200 << " " << true << dark;
  QTest::newRow("pie") << 5 << 9.0 << 8.0 << grey << 200 << " " << true << dark;
  QTest::newRow("rowBar") << 57 << 8.0 << 9.0 << grey << 120 << " " << true << dark;
  // The style goes by the chart code that is asked for, not by what is drawn. A point chart is
  // drawn as type 65 with its lines hidden, yet its style is found under -4169.
  QTest::newRow("point") << -4169 << 8.0 << 8.0 << grey << 120 << " " << true << dark;
  QTest::newRow("doughnut") << -4120 << 8.0 << 8.0 << grey << 120 << "," << false << 0xFFFFFFFFu;
  QTest::newRow("radar") << -4151 << 8.0 << 8.0 << 0xFFACACACu << 120 << "," << false << 0xFFFFFFFFu;
  // A line chart of more than ten points is drawn as type 4. Looked up by that code, the style
  // must equal the bar row instead of failing.
  QTest::newRow("unknown code: the default") << 4 << 9.0 << 8.0 << grey << 200 << " " << true << dark;
}

void TestChartStyle::styleOfEachType()
{
  QFETCH(int, code);
  QFETCH(double, categorySize);
  QFETCH(double, valueSize);
  QFETCH(quint32, valueColour);
  QFETCH(int, gap);
  QFETCH(QString, separator);
  QFETCH(bool, categoryName);
  QFETCH(quint32, labelColour);
  const ChartStyle& style = chartStyleFor(code);
  // Addresses are compared, not contents: two calls with one code must give the same object, which
  // a style built anew for each call would not pass.
  QCOMPARE(&chartStyleFor(code), &style);
  QCOMPARE(double(style.categoryAxis.size), categorySize);
  QCOMPARE(double(style.valueAxis.size), valueSize);
  QCOMPARE(style.valueAxis.colour, valueColour);
  QCOMPARE(style.gapWidth, gap);
  QCOMPARE(style.labelSeparator, separator);
  QCOMPARE(style.labelShowCategoryName, categoryName);
  // The legend key goes with the category name in each row, so one column serves both.
  QCOMPARE(style.labelShowLegendKey, categoryName);
  QCOMPARE(style.dataLabels.colour, labelColour);
  // What no type changes.
  QCOMPARE(style.title.fontName, QStringLiteral("微软雅黑"));
  QCOMPARE(double(style.title.size), 12.0);
  QVERIFY(style.title.bold);
  QCOMPARE(style.doughnutHoleSize, 70);
  QCOMPARE(style.rotation, 205);
  // The tests below build on these three facts: series 10 takes the last colour and series 11
  // starts again with the first.
  QCOMPARE(style.palette.size(), size_t(10));
  QCOMPARE(style.palette.front(), 0xFFDB7E38u);
  QCOMPARE(style.palette.back(), 0xFF6FC376u);
}

void TestChartStyle::barLegendAndOverlapFollowTheSeriesCount_data()
{
  QTest::addColumn<int>("series");
  QTest::addColumn<int>("legend");
  QTest::addColumn<int>("overlap");
  QTest::newRow("one series: no legend, overlap left alone") << 1 << 0 << 50;
  // A flag that is on reads back as -1, not 1, and one that is off as 0.
  QTest::newRow("three series: legend, overlap 0") << 3 << -1 << 0;
}

void TestChartStyle::barLegendAndOverlapFollowTheSeriesCount()
{
  QFETCH(int, series);
  QFETCH(int, legend);
  QFETCH(int, overlap);
  ReportTestHost env;
  QsPtr<IQsChart> chart = chartWithSeries(env, 51, series);
  // The 50 is set beforehand so that an overlap left alone can be told from one that was written.
  // With one series 50 must still be there; with three it must have become 0.
  firstGroup(chart.get())->setOverlap(50);
  QCOMPARE(styleChart(chart.get(), 51), S_OK);
  QCOMPARE(hasLegend(chart.get()), legend);
  int got = 0;
  firstGroup(chart.get())->getOverlap(&got);
  QCOMPARE(got, overlap);
  firstGroup(chart.get())->getGapWidth(&got);
  QCOMPARE(got, 200);
  if (legend)
    QCOMPARE(textOf(legendFormat(chart.get()).get()), QStringLiteral("微软雅黑/8/0/ff7f7f7f"));
  QCOMPARE(fillOf(seriesFormat(chart.get(), 1).get()), 0xFFDB7E38u);
  QsPtr<IQsChartTitle> title;
  QsPtr<IQsChartFormat> titleFormat;
  chart->getChartTitle(title.put());
  title->getFormat(titleFormat.put());
  QCOMPARE(textOf(titleFormat.get()), QStringLiteral("微软雅黑/12/-1/ff595959"));
  // For upright bars the category labels are the larger ones, 9 against 8 points. Horizontal bars
  // have it the other way round, with 8 and 9.
  QCOMPARE(textOf(axisFormat(chart.get(), 1).get()), QStringLiteral("微软雅黑/9/0/ff7f7f7f"));
  QCOMPARE(textOf(axisFormat(chart.get(), 2).get()), QStringLiteral("微软雅黑/8/0/ff7f7f7f"));
}

void TestChartStyle::rowBarTickLabelsGoLow()
{
  ReportTestHost env;
  QsPtr<IQsChart> chart = chartWithSeries(env, 57, 2);
  QCOMPARE(styleChart(chart.get(), 57), S_OK);
  QsPtr<IQsAxis> categories, values;
  // Called for the axis it hands out; the returned format is not needed here.
  axisFormat(chart.get(), 1, &categories);
  QCOMPARE(textOf(axisFormat(chart.get(), 2, &values).get()), QStringLiteral("微软雅黑/9/0/ff7f7f7f"));
  int position = 0;
  categories->getTickLabelPosition(&position);
  // Only the category axis may move to the low position, -4134. The value axis has to stay at 4,
  // so a step that set both axes would fail at the second comparison.
  QCOMPARE(position, -4134);
  values->getTickLabelPosition(&position);
  QCOMPARE(position, 4);
  int gap = 0;
  firstGroup(chart.get())->getGapWidth(&gap);
  QCOMPARE(gap, 120);
}

void TestChartStyle::paletteRepeatsAndPointLinesHide()
{
  ReportTestHost env;
  QsPtr<IQsChart> line = chartWithSeries(env, 65, 11);
  QCOMPARE(styleChart(line.get(), 65), S_OK);
  // Eleven series are one more than the palette has colours. Counted from 0, series 11 has index
  // 10, and 10 modulo 10 is 0, the first colour again; series 10 has index 9, the last one.
  QsPtr<IQsChartFormat> eleventh = seriesFormat(line.get(), 11);
  QCOMPARE(fillOf(eleventh.get()), 0xFFDB7E38u);
  QCOMPARE(fillOf(seriesFormat(line.get(), 10).get()), 0xFF6FC376u);
  QsPtr<IQsLineFormat> lineFormat;
  QsPtr<IQsColorFormat> lineColour;
  quint32 rgb = 0;
  int visible = 0;
  // A line chart shows its series by the line, so the palette colour has to reach the line as well
  // as the fill, and the line has to stay visible.
  eleventh->getLine(lineFormat.put());
  lineFormat->getForeColor(lineColour.put());
  lineColour->getRGB(&rgb);
  lineFormat->getVisible(&visible);
  QCOMPARE(rgb, 0xFFDB7E38u);
  QCOMPARE(visible, -1);

  // The chart is made as type 65 and styled with -4169. The code given to styleChart decides which
  // steps run, whatever type the chart itself has.
  QsPtr<IQsChart> points = chartWithSeries(env, 65, 2);
  QCOMPARE(styleChart(points.get(), -4169), S_OK);
  QsPtr<IQsLineFormat> hidden;
  seriesFormat(points.get(), 2)->getLine(hidden.put());
  // The variable still holds -1 from the first chart, so the 0 below must come from this call.
  // Looking at series 2 shows that the hiding does not stop after the first series.
  hidden->getVisible(&visible);
  QCOMPARE(visible, 0);
}

void TestChartStyle::pieAndDoughnutLabels()
{
  ReportTestHost env;
  QsPtr<IQsChart> pie = chartWithSeries(env, 5, 1);
  QCOMPARE(styleChart(pie.get(), 5), S_OK);
  QCOMPARE(labelsLine(env.dump()), QStringLiteral("labels on=1 value=0 percent=1 category=1 key=1 separator=\" \""));
  // The pie's labels already carry category names and keys, so it needs no legend. The doughnut's
  // labels have neither, and there the legend must be on.
  QCOMPARE(hasLegend(pie.get()), 0);
  int rotation = 0;
  pie->getRotation(&rotation);
  QCOMPARE(rotation, 205);
  // Each slice its own palette colour.
  QsPtr<IQsSeriesCollection> collection;
  QsPtr<IQsSeries> series;
  QsPtr<IQsPoints> points;
  QsPtr<IQsPoint> third;
  QsPtr<IQsChartFormat> thirdFormat;
  pie->getSeriesCollection(Variant().get(), collection.put());
  collection->item(Variant::fromInt(1).get(), series.put());
  series->getPoints(points.put());
  points->item(Variant::fromInt(3).get(), third.put());
  third->getFormat(thirdFormat.put());
  // This is not the colour of the first palette entry, 0xFFDB7E38, so a pie that was coloured by
  // series instead of by point would fail here.
  QCOMPARE(fillOf(thirdFormat.get()), 0xFF59CEF8u);
  QsPtr<IQsDataLabels> labels;
  QsPtr<IQsChartFormat> labelFormat;
  series->getDataLabels(labels.put());
  labels->getFormat(labelFormat.put());
  QCOMPARE(textOf(labelFormat.get()), QStringLiteral("微软雅黑/9/0/ff595959"));

  // The doughnut gets a host of its own because labelsLine takes the first labels line of a dump,
  // which would otherwise be the pie's.
  ReportTestHost other;
  QsPtr<IQsChart> doughnut = chartWithSeries(other, -4120, 1);
  QCOMPARE(styleChart(doughnut.get(), -4120), S_OK);
  QCOMPARE(labelsLine(other.dump()), QStringLiteral("labels on=1 value=0 percent=1 category=0 key=0 separator=\",\""));
  QCOMPARE(hasLegend(doughnut.get()), -1);
  QCOMPARE(textOf(legendFormat(doughnut.get()).get()), QStringLiteral("微软雅黑/8/0/ff7f7f7f"));
  int hole = 0;
  firstGroup(doughnut.get())->getDoughnutHoleSize(&hole);
  QCOMPARE(hole, 70);
  QsPtr<IQsSeriesCollection> doughnutSeries;
  QsPtr<IQsSeries> first;
  QsPtr<IQsDataLabels> white;
  QsPtr<IQsChartFormat> whiteFormat;
  doughnut->getSeriesCollection(Variant().get(), doughnutSeries.put());
  doughnutSeries->item(Variant::fromInt(1).get(), first.put());
  first->getDataLabels(white.put());
  white->getFormat(whiteFormat.put());
  QCOMPARE(textOf(whiteFormat.get()), QStringLiteral("微软雅黑/9/0/ffffffff"));
}

void TestChartStyle::radarTexts()
{
  ReportTestHost env;
  QsPtr<IQsChart> radar = chartWithSeries(env, -4151, 1);
  QCOMPARE(styleChart(radar.get(), -4151), S_OK);
  QCOMPARE(textOf(axisFormat(radar.get(), 2).get()), QStringLiteral("微软雅黑/8/0/ffacacac"));
  QsPtr<IQsTickLabels> labels;
  QsPtr<IQsChartFormat> labelFormat;
  // The category names around a radar are reached through the chart group, not through axis 1.
  // They take the darker 595959, while the value axis has ACACAC.
  firstGroup(radar.get())->getRadarAxisLabels(labels.put());
  labels->getFormat(labelFormat.put());
  QCOMPARE(textOf(labelFormat.get()), QStringLiteral("微软雅黑/8/0/ff595959"));
  QCOMPARE(hasLegend(radar.get()), 0);
  QCOMPARE(fillOf(seriesFormat(radar.get(), 1).get()), 0xFFDB7E38u);
}

void TestChartStyle::percentAxis_data()
{
  QTest::addColumn<QString>("pageType");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("numberFormat"); // of the value axis; empty: the chart has none
  QTest::newRow("percent on bar") << "bar" << "%" << "0.00%";
  // A pie has no value axis, so there is nothing to format and the export must still succeed.
  QTest::newRow("percent on pie: nothing") << "pie" << "%" << "";
  // General is the format of an axis nobody touched.
  QTest::newRow("another format: nothing, still done") << "bar" << "0.0" << "General";
}

void TestChartStyle::percentAxis()
{
  QFETCH(QString, pageType);
  QFETCH(QString, format);
  QFETCH(QString, numberFormat);
  ReportTestHost env;
  QJsonObject part = salesPart();
  // toObject gives a copy, so the changed chart data has to be put back into the part below, or
  // the export would not see the format.
  QJsonObject chartData = part.value(QStringLiteral("chartData")).toObject();
  chartData.insert(QStringLiteral("format"), format);
  part.insert(QStringLiteral("chartData"), chartData);
  QString name;
  QCOMPARE(env.part(part)->writeToSheet(pageType, QStringLiteral("chart"), true, &name, false), S_OK);
  QsPtr<IQsChart> chart = env.chartAt(env.sheetNamed(name).get(), 1);
  QsPtr<IQsAxis> axis;
  QsPtr<IQsTickLabels> ticks;
  BStr got;
  // If the chart has no such axis, ticks stays null and got stays empty, which is what the pie row
  // expects.
  if (SUCCEEDED(chart->getAxes(Variant::fromInt(2).get(), Variant::fromInt(1).get(), axis.put())))
    axis->getTickLabels(ticks.put());
  if (ticks)
    ticks->getNumberFormat(got.put());
  QCOMPARE(got.toQString(), numberFormat);
  // Called directly, the two refusals can be told apart: S_FALSE for a format that asks for
  // nothing, E_FAIL for a percent format without a chart.
  QCOMPARE(applyPercentAxis(QStringLiteral("0.0"), chart.get()), S_FALSE);
  QCOMPARE(applyPercentAxis(QStringLiteral("%"), nullptr), E_FAIL);
}

void TestChartStyle::chartWithoutSeries_data()
{
  QTest::addColumn<int>("type");
  QTest::newRow("bar") << 51;
  QTest::newRow("pie") << 5;
  QTest::newRow("doughnut") << -4120;
}

void TestChartStyle::chartWithoutSeries()
{
  QFETCH(int, type);
  ReportTestHost env;
  QsPtr<IQsChart> chart = chartWithSeries(env, type, 0);
  // The start value 9 shows that the count is written on failure too: it must read 0, not what the
  // caller had in it.
  int count = 9;
  QCOMPARE(colourSeries(chart.get(), chartStyleFor(type).palette, false, false, count), E_FAIL);
  QCOMPARE(count, 0);
  // The colouring fails; what does not need a series is still styled, and the legend answers.
  QCOMPARE(styleChart(chart.get(), type), S_OK);
  // The bar row ends inside this block, since it is checked by its axis text; rotation and hole
  // size below concern the round types.
  if (type == 51) {
    QCOMPARE(textOf(axisFormat(chart.get(), 1).get()), QStringLiteral("微软雅黑/9/0/ff7f7f7f"));
    QCOMPARE(hasLegend(chart.get()), 0);
    return;
  }
  int rotation = 0;
  chart->getRotation(&rotation);
  QCOMPARE(rotation, 205);
  // The legend of the round types does not depend on the series: the doughnut shows it even when
  // empty, the pie does not.
  QCOMPARE(hasLegend(chart.get()), type == -4120 ? -1 : 0);
  if (type == -4120) {
    int hole = 0;
    firstGroup(chart.get())->getDoughnutHoleSize(&hole);
    QCOMPARE(hole, 70);
  }
}

// Runs the tests with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestChartStyle)
#include "tst_chartstyle.moc"
