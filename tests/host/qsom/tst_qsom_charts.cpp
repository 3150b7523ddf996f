// Shapes and charts: corners from the point rectangle, series formulas, the live series
// collection with the series a new chart takes from its source, the look of every element
// for every chart type, undo, and the fault hook.
#include "QsomTestSupport.h"
#include "VariantArrays.h"

#include <qsom/IQsChart.h>
#include <qsom/IQsShapes.h>

namespace {

// Data is a block from A1 to E3 with three numeric columns between two text columns, and Empty has
// no cells. The tests reach them by index, Data as 0 and Empty as 1, so the order of the sheets
// matters.
const char* kBook = R"(book Charts
sheet Data
| Month | North | South | West | Note |
| jan   | 5     | 7     | 1    | a    |
| feb   | 6     | 8     | 2    | b    |
sheet Empty)";

// The result code is dropped and callers dereference the pointer at once, so the sheet must be a
// live one.
QsPtr<IQsShapes> shapesOf(IQsWorksheet* sheet)
{
  QsPtr<IQsShapes> shapes;
  sheet->getShapes(0, shapes.put());
  return shapes;
}

// A failed call shows only as a null shape, because the result code is dropped. A test that needs
// the code has to call the interface itself. The fixed size of 360 by 216 points is what the
// expected corner cells are worked out from.
QsPtr<IQsShape> addChart(IQsWorksheet* sheet, int type, double left = 5, double top = 5, IQsRange* source = nullptr)
{
  QsPtr<IQsShape> shape;
  // The Variant temporaries live until the end of this full expression, so the pointers from get()
  // stay valid for the whole call. Without a source, an empty Variant is passed in its place.
  shapesOf(sheet)->addChart(Variant::fromInt(201).get(), Variant::fromInt(type).get(), Variant::fromDouble(left).get(),
                            Variant::fromDouble(top).get(), Variant::fromDouble(360).get(),
                            Variant::fromDouble(216).get(), Variant().get(),
                            source ? Variant::fromUnknown(source).get() : Variant().get(), shape.put());
  return shape;
}

// A null shape gives a null chart, so the result of addChart can be passed straight in and checked
// once at the end. A picture gives null as well.
QsPtr<IQsChart> chartOf(IQsShape* shape)
{
  QsPtr<IQsChart> chart;
  if (shape)
    shape->getChart(chart.put());
  return chart;
}

// The empty index asks for the whole collection. The chart must not be null here, unlike the shape
// in chartOf.
QsPtr<IQsSeriesCollection> seriesOf(IQsChart* chart)
{
  QsPtr<IQsSeriesCollection> series;
  chart->getSeriesCollection(Variant().get(), series.put());
  return series;
}

long countOf(IQsSeriesCollection* series)
{
  // Starting at -1 keeps a call that writes nothing from looking like an empty collection.
  long n = -1;
  series->count(&n);
  return n;
}

// Rows and columns come back counted from 1, so column 8 and row 18 give "H18". The column becomes
// a single letter, which limits this to the first 26 columns.
QString address(IQsRange* cell)
{
  long r = 0, c = 0;
  if (!cell || FAILED(cell->row(&r)) || FAILED(cell->column(&c)))
    return QStringLiteral("<none>");
  return QString(QChar('A' + int(c) - 1)) + QString::number(r);
}

// The text font of an element's format, through its text frame and text range.
QsPtr<IQsFont2> textFont(IQsChartFormat* format)
{
  QsPtr<IQsTextFrame> frame;
  QsPtr<IQsTextRange> range;
  QsPtr<IQsFont2> font;
  // Each step runs only if the one before succeeded, so frame and range are never dereferenced
  // after a failure. A break in the chain leaves the font null, which styleText turns into "<no
  // font>".
  if (format && SUCCEEDED(format->getTextFrame(frame.put())) && SUCCEEDED(frame->getTextRange(range.put())))
    range->getFont(font.put());
  return font;
}

// A null fill gives a null colour, but callers use the result without a check, so they must have
// obtained the fill first.
QsPtr<IQsColorFormat> foreColour(IQsFillFormat* fill)
{
  QsPtr<IQsColorFormat> colour;
  if (fill)
    fill->getForeColor(colour.put());
  return colour;
}

// Styles one text and reads it back as "name/farEast/bold/size/colour".
QString styleText(IQsChartFormat* format, const QString& name, float size, quint32 colour)
{
  QsPtr<IQsFont2> font = textFont(format);
  if (!font)
    return QStringLiteral("<no font>");
  QsPtr<IQsFillFormat> fill;
  // The chain stops at the first failure, so foreColour sees a fill only once getFill has
  // succeeded. Bold is a number here, with -1 for on.
  if (FAILED(font->setName(BStr(name).get())) || FAILED(font->setNameFarEast(BStr(name).get())) || FAILED(font->setBold(-1))
      || FAILED(font->setSize(size)) || FAILED(font->getFill(fill.put())) || FAILED(foreColour(fill.get())->setRGB(colour)))
    return QStringLiteral("<set failed>");
  // The start values differ from what the tests set, so a getter that leaves its output alone
  // shows up in the text.
  BStr n, fe;
  int bold = 0;
  float s = 0;
  quint32 c = 0;
  font->getName(n.put());
  font->getNameFarEast(fe.put());
  font->getBold(&bold);
  font->getSize(&s);
  // The fill is fetched a second time, so the colour is read through a newly requested object and
  // not through the one just written to.
  fill.reset();
  font->getFill(fill.put());
  foreColour(fill.get())->getRGB(&c);
  // The colour is written in base 16, so 0xFF123456 ends the text as "ff123456". A size of 9.5 is
  // exact in a float and prints without rounding noise.
  return QStringLiteral("%1/%2/%3/%4/%5").arg(n.toQString(), fe.toQString()).arg(bold).arg(double(s)).arg(c, 0, 16);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. Each test builds its own
// TestHost, so none depends on what another left behind.
class TestQsomCharts : public QObject
{
  Q_OBJECT

private slots:
  void shapeCornersFollowTheCells_data();
  void shapeCornersFollowTheCells();
  void seriesFormulas_data();
  void seriesFormulas();
  void seriesCollectionIsLiveAndRenumbers();
  void everyElementOfEveryTypeReadsBack_data();
  void everyElementOfEveryTypeReadsBack();
  void rollbackRemovesTheChartAndDisposesItsObjects();
  void faultHookReachesChartOperations();
};

// The expected cells follow from the size in addChart. In the first row the right edge is 5 + 360
// = 365, and 365 / 48 = 7.6 falls in the eighth column, H. The top at 50 / 15 = 3.3 falls in row
// 4, and the bottom at 266 / 15 = 17.7 in row 18.
void TestQsomCharts::shapeCornersFollowTheCells_data()
{
  QTest::addColumn<double>("firstRowHeight");
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("top");
  QTest::addColumn<QString>("topLeft");
  QTest::addColumn<QString>("bottomRight");
  // Columns are 48 points wide, rows 15 high unless changed.
  QTest::newRow("from A4, default sizes") << 15.0 << 5.0 << 50.0 << "A4" << "H18";
  // A point exactly on a grid line belongs to the cell after it: 48 is the start of column B and
  // 45 the start of row 4. The far corner is at 408 and 261, which is I18.
  QTest::newRow("on a line between cells") << 15.0 << 48.0 << 45.0 << "B4" << "I18";
  // The top lies 50 - 40 = 10 points below the first row, so in row 2. The bottom lies 226 points
  // below it, just past fifteen rows of 15, so in row 17.
  QTest::newRow("a taller first row") << 40.0 << 5.0 << 50.0 << "A2" << "H17";
}

void TestQsomCharts::shapeCornersFollowTheCells()
{
  QFETCH(double, firstRowHeight);
  QFETCH(double, left);
  QFETCH(double, top);
  QFETCH(QString, topLeft);
  QFETCH(QString, bottomRight);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 1);
  // The height is changed before the chart is added, so its position is measured against the new
  // row from the start.
  QCOMPARE(rangeOf(sheet.get(), 0, 0, 0, 0)->setRowHeight(Variant::fromDouble(firstRowHeight).get()), S_OK);
  QsPtr<IQsShape> shape = addChart(sheet.get(), 51, left, top);
  QVERIFY(shape);
  QsPtr<IQsRange> tl, br;
  QCOMPARE(shape->topLeftCell(tl.put()), S_OK);
  QCOMPARE(shape->bottomRightCell(br.put()), S_OK);
  QCOMPARE(address(tl.get()), topLeft);
  QCOMPARE(address(br.get()), bottomRight);
  QCOMPARE(shape->setPlacement(2), S_OK);
  // Zero is refused, and the read below must still give 2: a refused placement leaves the old one
  // in force.
  QCOMPARE(shape->setPlacement(0), E_INVALIDARG);
  int placement = 0;
  shape->getPlacement(&placement);
  QCOMPARE(placement, 2);

  // A picture is a shape of the same collection, without a chart.
  QVERIFY(h.host->addPicture(sheet.get(), 300, 10, 20, 20));
  long count = 0;
  shapesOf(sheet.get())->count(&count);
  QCOMPARE(count, 2L);
  QsPtr<IQsShape> picture;
  // Items count from 1 in the order they were added: the chart is 1, the picture 2, and 3 is just
  // past the end.
  QCOMPARE(shapesOf(sheet.get())->item(Variant::fromInt(2).get(), picture.put()), S_OK);
  QVERIFY(!chartOf(picture.get()));
  QCOMPARE(shapesOf(sheet.get())->item(Variant::fromInt(3).get(), picture.put()), DISP_E_BADINDEX);
}

// The op column picks the setter and getter to use. Where a formula is refused, readBack holds the
// value the test put in beforehand, "old" or 9, since a refusal must not touch what was there.
void TestQsomCharts::seriesFormulas_data()
{
  QTest::addColumn<QString>("op");
  QTest::addColumn<QString>("formula");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("readBack");
  QTest::newRow("name") << "name" << "=\"Sales\"" << true << QStringList{"Sales"};
  // Inside the quotes a doubled quote stands for one, so the name becomes Na"me.
  QTest::newRow("name with doubled quotes") << "name" << "=\"Na\"\"me\"" << true << QStringList{"Na\"me"};
  // An empty formula clears the name and is not an error. The expected list still has one entry,
  // an empty string, because the test appends the name whatever it is.
  QTest::newRow("no name") << "name" << "" << true << QStringList{""};
  QTest::newRow("name without quotes") << "name" << "=Sales" << false << QStringList{"old"};
  // The quote between a and b is not doubled, so it would end the text early and the formula is
  // refused.
  QTest::newRow("name with a lone quote") << "name" << "=\"a\"b\"" << false << QStringList{"old"};
  // A comma inside quotes is text and does not split the list, so this gives three categories, not
  // four.
  QTest::newRow("categories") << "x" << "={\"a\",\"b,c\",\"d\"\"e\"}" << true << QStringList{"a", "b,c", "d\"e"};
  QTest::newRow("no categories") << "x" << "" << true << QStringList();
  QTest::newRow("categories unquoted") << "x" << "={a,b}" << false << QStringList{"old"};
  QTest::newRow("categories unclosed") << "x" << "={\"a\"" << false << QStringList{"old"};
  // Exponents of either sign are accepted, and the values come back as plain numbers: 1.5e+06 as
  // 1500000 and -6.25e-02 as -0.0625.
  QTest::newRow("values") << "values" << "={1,2.5,1.5e+06,-6.25e-02}" << true
                          << QStringList{"1", "2.5", "1500000", "-0.0625"};
  QTest::newRow("no values") << "values" << "" << true << QStringList();
  // A gap is not taken as zero or as a blank; the whole formula is refused and 9 stays.
  QTest::newRow("values with a gap") << "values" << "={1,,2}" << false << QStringList{"9"};
  QTest::newRow("values as text") << "values" << "={\"1\"}" << false << QStringList{"9"};
  // Not even a space after the comma is allowed, so callers must build the list without padding.
  QTest::newRow("values with a space") << "values" << "={1, 2}" << false << QStringList{"9"};
}

void TestQsomCharts::seriesFormulas()
{
  QFETCH(QString, op);
  QFETCH(QString, formula);
  QFETCH(bool, accepted);
  QFETCH(QStringList, readBack);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsChart> chart = chartOf(addChart(sheetAt(book.get(), 1).get(), 51).get());
  QsPtr<IQsSeries> series;
  // The chart has no source, so the test adds a series by hand and gives all three properties a
  // known value before trying the formula.
  QCOMPARE(seriesOf(chart.get())->newSeries(series.put()), S_OK);
  QCOMPARE(series->setName(BStr(QStringLiteral("=\"old\"")).get()), S_OK);
  QCOMPARE(series->setXValues(Variant::fromString(QStringLiteral("={\"old\"}")).get()), S_OK);
  QCOMPARE(series->setValues(Variant::fromString(QStringLiteral("={9}")).get()), S_OK);

  // The getter runs after a refusal too, so each row checks both the result code and what the
  // series holds afterwards.
  HRESULT hr = S_OK;
  QStringList got;
  if (op == QLatin1String("name")) {
    hr = series->setName(BStr(formula).get());
    BStr name;
    series->getName(name.put());
    got << name.toQString();
  } else if (op == QLatin1String("x")) {
    hr = series->setXValues(Variant::fromString(formula).get());
    Variant v;
    series->getXValues(v.put());
    got = variantArrayTexts(v);
  } else {
    hr = series->setValues(Variant::fromString(formula).get());
    Variant v;
    series->getValues(v.put());
    got = variantArrayTexts(v);
  }
  QCOMPARE(hr, accepted ? S_OK : E_INVALIDARG);
  QCOMPARE(got, readBack);
}

void TestQsomCharts::seriesCollectionIsLiveAndRenumbers()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  // The source cell is inside the block: one series per numeric column, the text column skipped.
  QsPtr<IQsChart> chart = chartOf(addChart(data.get(), 51, 300, 5, rangeOf(data.get(), 1, 1, 1, 1).get()).get());
  // Starting from the one cell B2, the chart takes in the whole block: the header row gives the
  // names and the first column the categories. North, South and West make three series.
  QsPtr<IQsSeriesCollection> series = seriesOf(chart.get());
  QCOMPARE(countOf(series.get()), 3L);
  QsPtr<IQsSeries> first;
  QCOMPARE(series->item(Variant::fromInt(1).get(), first.put()), S_OK);
  BStr name;
  first->getName(name.put());
  QCOMPARE(name.toQString(), QStringLiteral("North"));
  Variant x, v;
  first->getXValues(x.put());
  first->getValues(v.put());
  QCOMPARE(variantArrayTexts(x), (QStringList{"jan", "feb"}));
  QCOMPARE(variantArrayTexts(v), (QStringList{"5", "6"}));

  // The new-series collection is the same live one.
  QsPtr<IQsSeriesCollection> other;
  QCOMPARE(chart->getNewSeriesCollection(Variant().get(), other.put()), S_OK);
  QCOMPARE(countOf(other.get()), 3L);

  // Deleting by rising index skips every second series: the later ones move up.
  for (long i = 1; i <= 3; ++i) {
    // The first pass deletes North and leaves South and West. The second finds West at index 2 and
    // deletes it. The third finds nothing at index 3, which the SUCCEEDED check lets pass.
    QsPtr<IQsSeries> s;
    if (SUCCEEDED(series->item(Variant::fromInt(i).get(), s.put())))
      QCOMPARE(s->deleteSeries(), S_OK);
  }
  // The collection was fetched before the deletions and already shows the new count. The first
  // series is still held by this test, but answers that it is disposed.
  QCOMPARE(countOf(series.get()), 1L);
  QCOMPARE(first->getName(name.put()), QS_E_DISPOSED);
  QsPtr<IQsSeries> left;
  series->item(Variant::fromInt(1).get(), left.put());
  left->getName(name.put());
  QCOMPARE(name.toQString(), QStringLiteral("South"));
  QCOMPARE(left->deleteSeries(), S_OK);
  // The last series was removed through the other collection pointer, yet this one is empty as
  // well.
  QCOMPARE(countOf(other.get()), 0L);

  // A source on another sheet is refused.
  QsPtr<IQsShape> refused;
  // The interface is called directly because the addChart helper would hide the result code.
  QCOMPARE(shapesOf(sheetAt(book.get(), 1).get())
               ->addChart(Variant::fromInt(201).get(), Variant::fromInt(51).get(), Variant::fromDouble(5).get(),
                          Variant::fromDouble(5).get(), Variant::fromDouble(360).get(), Variant::fromDouble(216).get(),
                          Variant().get(), Variant::fromUnknown(rangeOf(data.get(), 1, 1, 1, 1).get()).get(),
                          refused.put()),
           E_INVALIDARG);
}

void TestQsomCharts::everyElementOfEveryTypeReadsBack_data()
{
  // The type also decides which calls must fail further on: pie and doughnut have no axes, only
  // the doughnut takes a hole size, and only the radar has radar labels.
  QTest::addColumn<int>("type");
  QTest::newRow("columns") << 51;
  QTest::newRow("bars") << 57;
  QTest::newRow("line with markers") << 65;
  QTest::newRow("line") << 4;
  QTest::newRow("pie") << 5;
  QTest::newRow("doughnut") << -4120;
  QTest::newRow("radar") << -4151;
  QTest::newRow("scatter") << -4169;
}

void TestQsomCharts::everyElementOfEveryTypeReadsBack()
{
  QFETCH(int, type);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  QsPtr<IQsChart> chart = chartOf(addChart(data.get(), type, 300, 5, rangeOf(data.get(), 1, 1, 1, 1).get()).get());
  QVERIFY(chart);
  // This is the text styleText builds from name F, bold on, size 9.5 and the colour in hex. Every
  // text element of the chart is held to it.
  const QString expected = QStringLiteral("F/F/-1/9.5/ff123456");

  // Title, also while it is off.
  QCOMPARE(chart->setHasTitle(0), S_OK);
  // A title that is switched off can still be fetched, given text and styled, and the dump at the
  // end must show it that way.
  QsPtr<IQsChartTitle> title;
  QCOMPARE(chart->getChartTitle(title.put()), S_OK);
  QCOMPARE(title->setText(BStr(QStringLiteral("T")).get()), S_OK);
  QsPtr<IQsChartFormat> format;
  QCOMPARE(title->getFormat(format.put()), S_OK);
  QCOMPARE(styleText(format.get(), QStringLiteral("F"), 9.5f, 0xFF123456u), expected);

  // Axes: tick labels carry the text, the number format and the position.
  QsPtr<IQsAxis> axis;
  // The result is kept and not compared at once, since the expected value depends on the chart
  // type.
  const HRESULT axisResult = chart->getAxes(Variant::fromInt(2).get(), Variant::fromInt(1).get(), axis.put());
  if (type == 5 || type == -4120) {
    QCOMPARE(axisResult, E_FAIL);
  } else {
    QCOMPARE(axisResult, S_OK);
    // The position is set before the number format and the font and read after them, so a setter
    // that disturbed it would be caught.
    QCOMPARE(axis->setTickLabelPosition(-4134), S_OK);
    QsPtr<IQsTickLabels> ticks;
    QCOMPARE(axis->getTickLabels(ticks.put()), S_OK);
    QCOMPARE(ticks->setNumberFormat(BStr(QStringLiteral("0.00%")).get()), S_OK);
    BStr numFmt;
    ticks->getNumberFormat(numFmt.put());
    QCOMPARE(numFmt.toQString(), QStringLiteral("0.00%"));
    // Dropping the previous format first means a getter that writes nothing cannot leave the
    // title's format here to be styled again.
    format.reset();
    QCOMPARE(ticks->getFormat(format.put()), S_OK);
    QCOMPARE(styleText(format.get(), QStringLiteral("F"), 9.5f, 0xFF123456u), expected);
    int position = 0;
    axis->getTickLabelPosition(&position);
    QCOMPARE(position, -4134);
  }

  // Legend.
  QCOMPARE(chart->setHasLegend(0), S_OK);
  QsPtr<IQsLegend> legend;
  QCOMPARE(chart->getLegend(legend.put()), S_OK);
  format.reset();
  QCOMPARE(legend->getFormat(format.put()), S_OK);
  QCOMPARE(styleText(format.get(), QStringLiteral("F"), 9.5f, 0xFF123456u), expected);

  // Chart group: gap, overlap, hole (doughnut only) and radar labels (radar only); rotation.
  QsPtr<IQsChartGroups> groups;
  QsPtr<IQsChartGroup> group;
  QCOMPARE(chart->getChartGroups(groups.put()), S_OK);
  QCOMPARE(groups->item(Variant::fromInt(1).get(), group.put()), S_OK);
  // Gap width and overlap are accepted for every type in the table, even those without bars, so a
  // caller need not check the type first.
  QCOMPARE(group->setGapWidth(120), S_OK);
  QCOMPARE(group->setOverlap(0), S_OK);
  QCOMPARE(group->setDoughnutHoleSize(70), type == -4120 ? S_OK : E_FAIL);
  QsPtr<IQsTickLabels> radar;
  QCOMPARE(group->getRadarAxisLabels(radar.put()), type == -4151 ? S_OK : E_FAIL);
  // The pointer is set only for the radar chart; the other types have just been checked to fail.
  if (radar) {
    format.reset();
    QCOMPARE(radar->getFormat(format.put()), S_OK);
    QCOMPARE(styleText(format.get(), QStringLiteral("F"), 9.5f, 0xFF123456u), expected);
  }
  QCOMPARE(chart->setRotation(205), S_OK);

  // A series: fill, line, its visibility, a point's fill, data labels.
  QsPtr<IQsSeries> series;
  QCOMPARE(seriesOf(chart.get())->item(Variant::fromInt(1).get(), series.put()), S_OK);
  format.reset();
  QCOMPARE(series->getFormat(format.put()), S_OK);
  QsPtr<IQsFillFormat> fill;
  QsPtr<IQsLineFormat> line;
  QCOMPARE(format->getFill(fill.put()), S_OK);
  QCOMPARE(format->getLine(line.put()), S_OK);
  QCOMPARE(foreColour(fill.get())->setRGB(0xFFDB7E38u), S_OK);
  QsPtr<IQsColorFormat> lineColour;
  QCOMPARE(line->getForeColor(lineColour.put()), S_OK);
  QCOMPARE(lineColour->setRGB(0xFF7DBB1Fu), S_OK);
  // The line is hidden after it is coloured, and the colour must still read back below.
  QCOMPARE(line->setVisible(0), S_OK);
  QsPtr<IQsPoints> points;
  QsPtr<IQsPoint> point;
  QCOMPARE(series->getPoints(points.put()), S_OK);
  // The series takes two points from the two data rows, so 2 is the last valid index and 3 is
  // refused.
  QCOMPARE(points->item(Variant::fromInt(2).get(), point.put()), S_OK);
  QsPtr<IQsChartFormat> pointFormat;
  QsPtr<IQsFillFormat> pointFill;
  QCOMPARE(point->getFormat(pointFormat.put()), S_OK);
  QCOMPARE(pointFormat->getFill(pointFill.put()), S_OK);
  QCOMPARE(foreColour(pointFill.get())->setRGB(0xFF59CEF8u), S_OK);
  QCOMPARE(points->item(Variant::fromInt(3).get(), point.put()), DISP_E_BADINDEX);
  QCOMPARE(series->setHasDataLabels(-1), S_OK);
  QsPtr<IQsDataLabels> labels;
  QCOMPARE(series->getDataLabels(labels.put()), S_OK);
  QCOMPARE(labels->setShowValue(0), S_OK);
  QCOMPARE(labels->setShowPercentage(-1), S_OK);
  QCOMPARE(labels->setShowCategoryName(-1), S_OK);
  QCOMPARE(labels->setShowLegendKey(0), S_OK);
  QCOMPARE(labels->setSeparator(BStr(QStringLiteral(" ")).get()), S_OK);
  format.reset();
  QCOMPARE(labels->getFormat(format.put()), S_OK);
  QCOMPARE(styleText(format.get(), QStringLiteral("F"), 9.5f, 0xFF123456u), expected);

  // Everything reads back, and the dump shows it.
  quint32 colour = 0;
  // The flags start at the opposite of the expected values and the numbers at zero, so a getter
  // that writes nothing fails the comparison.
  int visible = 1, rotation = 0, gap = 0, hasTitle = 1, hasLegend = 1;
  // The colours are read only after all of them are set. Series fill, line and point fill each
  // have their own value, so one overwriting another would show.
  foreColour(fill.get())->getRGB(&colour);
  QCOMPARE(colour, 0xFFDB7E38u);
  lineColour->getRGB(&colour);
  QCOMPARE(colour, 0xFF7DBB1Fu);
  line->getVisible(&visible);
  QCOMPARE(visible, 0);
  foreColour(pointFill.get())->getRGB(&colour);
  QCOMPARE(colour, 0xFF59CEF8u);
  chart->getRotation(&rotation);
  group->getGapWidth(&gap);
  chart->getHasTitle(&hasTitle);
  chart->getHasLegend(&hasLegend);
  QCOMPARE(rotation, 205);
  QCOMPARE(gap, 120);
  QCOMPARE(hasTitle, 0);
  QCOMPARE(hasLegend, 0);
  const QString dump = h.host->dump(book.get());
  QVERIFY2(dump.contains(QStringLiteral("chart type=%1 style=201 rotation=205").arg(type)), qPrintable(dump));
  // Flags set as -1 appear as 1 in the dump, here for bold and below for the labels.
  QVERIFY(dump.contains(QLatin1String("title on=0 \"T\" font \"F\"/\"F\" bold=1 size=9.5 colour=ff123456")));
  QVERIFY(dump.contains(QLatin1String("point 2 font")));
  QVERIFY(dump.contains(QLatin1String("labels on=1 value=0 percent=1 category=1 key=0 separator=\" \"")));
}

void TestQsomCharts::rollbackRemovesTheChartAndDisposesItsObjects()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  const QString before = h.host->dump(book.get());
  const int baseline = QsHost::liveObjects();
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  {
    // The inner block lets go of the shape, chart and series at its end, before the live objects
    // are counted against the baseline.
    QCOMPARE(undo->begin(1), S_OK);
    QsPtr<IQsShape> shape = addChart(data.get(), 65, 300, 5, rangeOf(data.get(), 1, 1, 1, 1).get());
    QsPtr<IQsChart> chart = chartOf(shape.get());
    QsPtr<IQsSeries> series;
    seriesOf(chart.get())->item(Variant::fromInt(1).get(), series.put());
    QCOMPARE(series->setName(BStr(QStringLiteral("=\"x\"")).get()), S_OK);
    // The dump must differ here, or the comparison after the rollback would prove nothing.
    QVERIFY(h.host->dump(book.get()) != before);
    QCOMPARE(undo->rollback(), S_OK);
    QCOMPARE(h.host->dump(book.get()), before);
    // These pointers still hold references, so the objects outlive the rollback, but they must
    // report themselves disposed and refuse calls.
    QCOMPARE(shape->isDisposed(), 1);
    QCOMPARE(chart->isDisposed(), 1);
    int type = 0;
    QCOMPARE(chart->getChartType(&type), QS_E_DISPOSED);
    QCOMPARE(series->deleteSeries(), QS_E_DISPOSED);
    long count = -1;
    shapesOf(data.get())->count(&count);
    QCOMPARE(count, 0L);
  }
  QCOMPARE(QsHost::liveObjects(), baseline);

  // A committed chart is one undo step, and undo takes it away again.
  QCOMPARE(undo->begin(1), S_OK);
  QVERIFY(addChart(data.get(), 5));
  QCOMPARE(undo->commit(nullptr, 0, 0), S_OK);
  QVERIFY(h.host->undo(book.get()));
  QCOMPARE(h.host->dump(book.get()), before);
}

void TestQsomCharts::faultHookReachesChartOperations()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 1);
  const QString before = h.host->dump(book.get());
  h.host->faults().fail(QStringLiteral("IQsShapes::addChart"));
  // The fault hits one call only: this one gives no shape and leaves the workbook as it was, and
  // the next addChart succeeds.
  QVERIFY(!addChart(sheet.get(), 51));
  QCOMPARE(h.host->dump(book.get()), before);

  QsPtr<IQsShape> shape = addChart(sheet.get(), 51);
  // This fault reports S_OK with a null pointer, the case a caller misses when it checks only the
  // result code. It is used up after one call, so chartOf works again below.
  h.host->faults().yieldNull(QStringLiteral("IQsShape::getChart"), 1);
  QsPtr<IQsChart> chart;
  QCOMPARE(shape->getChart(chart.put()), S_OK);
  QVERIFY(!chart);
  chart = chartOf(shape.get());
  h.host->faults().fail(QStringLiteral("IQsChart::getSeriesCollection"));
  QsPtr<IQsSeriesCollection> series;
  QCOMPARE(chart->getSeriesCollection(Variant().get(), series.put()), E_FAIL);
  QVERIFY(!series);
  // Calls made to fail are logged too, so the count covers both the failed and the successful
  // addChart.
  QCOMPARE(h.host->log().count(QStringLiteral("IQsShapes::addChart")), 2);
}

// This main creates a QCoreApplication and needs no display. The .moc include is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestQsomCharts)
#include "tst_qsom_charts.moc"
