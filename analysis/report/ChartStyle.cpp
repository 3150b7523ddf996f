/*
 * Builds a fixed style per host chart type and applies it to a chart through the host's chart
 * interfaces. styleChart looks the style up, dresses the title and hands over to the type's
 * function, which paints series or points, then axis texts and labels, and finally the legend. The
 * type functions ignore the results of their earlier steps, so a missing axis or title does not
 * stop the rest, and they answer with the legend's result. The series count from colourSeries
 * decides on the legend for bar, line, scatter and radar charts.
 */
#include "ChartStyle.h"

#include "analysis/understand/ReportChartType.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsChart.h>

#include <map>

namespace {

ChartTextStyle textStyle(float size, bool bold, std::uint32_t colour)
{
  const QString font = QStringLiteral("微软雅黑");
  return ChartTextStyle{font, font, size, bold, colour};
}

// Base of all the styles and also the fallback for unlisted types. Members not set here, such as
// gap width and label switches, keep the defaults from the struct.
ChartStyle defaultChartStyle()
{
  ChartStyle s;
  s.title = textStyle(12.0f, true, 0xFF595959u);
  s.categoryAxis = textStyle(9.0f, false, 0xFF7F7F7Fu);
  s.valueAxis = textStyle(8.0f, false, 0xFF7F7F7Fu);
  s.radarLabels = textStyle(8.0f, false, 0xFF595959u);
  s.legend = textStyle(8.0f, false, 0xFF7F7F7Fu);
  s.dataLabels = textStyle(9.0f, false, 0xFF595959u);
  // Must not be empty: colourPoints takes an index modulo its size without checking.
  s.palette = {0xFFDB7E38u, 0xFF7DBB1Fu, 0xFF59CEF8u, 0xFF6A6CEBu, 0xFFC882ACu,
               0xFFC1B61Au, 0xFFD0807Eu, 0xFF9075D2u, 0xFF60A7F3u, 0xFF6FC376u};
  return s;
}

// Each type's style is the one before it with a few changes, stored before the next change.
std::map<int, ChartStyle> buildChartStyles()
{
  std::map<int, ChartStyle> styles;
  ChartStyle s = defaultChartStyle();
  styles[HostChartType::ColumnClustered] = s;
  styles[HostChartType::LineMarkers] = s;
  styles[HostChartType::Pie] = s;
  // From here on changes carry over to the types below, so the order of the blocks matters. The
  // gap width of 120 set for bars, for example, also ends up in the scatter, doughnut and radar
  // styles, while columns keep 200.
  s.categoryAxis.size = 8.0f;
  s.valueAxis.size = 9.0f;
  s.gapWidth = 120;
  styles[HostChartType::BarClustered] = s;
  s.categoryAxis.size = 8.0f;
  s.valueAxis.size = 8.0f;
  styles[HostChartType::XYScatter] = s;
  // Doughnut labels drop the category name and legend key but still show the percentage, as
  // labelShowPercentage stays true.
  s.labelSeparator = QStringLiteral(",");
  s.labelShowCategoryName = false;
  s.labelShowLegendKey = false;
  s.dataLabels.colour = 0xFFFFFFFFu;
  styles[HostChartType::Doughnut] = s;
  s.valueAxis.colour = 0xFFACACACu;
  styles[HostChartType::Radar] = s;
  return styles;
}

// Axis type 1 is the category axis and 2 the value axis, both taken from axis group 1. Any missing
// link gives a null format, which applyChartTextStyle turns into E_FAIL. The chart itself must not
// be null.
QsPtr<IQsChartFormat> axisTextFormat(IQsChart* chart, int axisType)
{
  QsPtr<IQsAxis> axis;
  QsPtr<IQsTickLabels> ticks;
  QsPtr<IQsChartFormat> format;
  if (SUCCEEDED(chart->getAxes(Variant::fromInt(axisType).get(), Variant::fromInt(1).get(), axis.put())) && axis
      && SUCCEEDED(axis->getTickLabels(ticks.put())) && ticks)
    ticks->getFormat(format.put());
  return format;
}

HRESULT styleAxisText(IQsChart* chart, int axisType, const ChartTextStyle& style)
{
  return applyChartTextStyle(axisTextFormat(chart, axisType).get(), style);
}

// The fore colour of a fill or a line.
HRESULT setForeColour(IQsFillFormat* fill, std::uint32_t colour)
{
  QsPtr<IQsColorFormat> fore;
  if (!fill || FAILED(fill->getForeColor(fore.put())) || !fore)
    return E_FAIL;
  return fore->setRGB(colour);
}

HRESULT setLineColour(IQsLineFormat* line, std::uint32_t colour)
{
  QsPtr<IQsColorFormat> fore;
  if (!line || FAILED(line->getForeColor(fore.put())) || !fore)
    return E_FAIL;
  return fore->setRGB(colour);
}

// Null when the chart has no series or the collection cannot be had; callers test for it.
QsPtr<IQsSeries> firstSeries(IQsChart* chart)
{
  QsPtr<IQsSeriesCollection> collection;
  QsPtr<IQsSeries> series;
  if (SUCCEEDED(chart->getSeriesCollection(Variant().get(), collection.put())) && collection)
    collection->item(Variant::fromInt(1).get(), series.put());
  return series;
}

// Colours the points of one series separately, as a pie's slices all belong to the same series.
// Stops at the first point that fails, leaving earlier ones coloured.
HRESULT colourPoints(IQsSeries* series, const std::vector<std::uint32_t>& palette)
{
  QsPtr<IQsPoints> points;
  long count = 0;
  if (FAILED(series->getPoints(points.put())) || !points || FAILED(points->count(&count)))
    return E_FAIL;
  for (long i = 0; i < count; ++i) {
    QsPtr<IQsPoint> point;
    QsPtr<IQsChartFormat> format;
    QsPtr<IQsFillFormat> fill;
    // The host counts points from 1 and the palette from 0. With ten colours, the eleventh point
    // (i = 10) gets the first colour again.
    if (FAILED(points->item(Variant::fromInt(i + 1).get(), point.put())) || !point
        || FAILED(point->getFormat(format.put())) || !format || FAILED(format->getFill(fill.put()))
        || FAILED(setForeColour(fill.get(), palette[size_t(i) % palette.size()])))
      return E_FAIL;
  }
  return S_OK;
}

HRESULT styleDataLabels(IQsSeries* series, const ChartStyle& style)
{
  QsPtr<IQsDataLabels> labels;
  QsPtr<IQsChartFormat> format;
  // Labels are switched on before they are fetched, so that there is an object to style. The host
  // takes -1 as true.
  if (FAILED(series->setHasDataLabels(-1)) || FAILED(series->getDataLabels(labels.put())) || !labels)
    return E_FAIL;
  labels->setShowValue(style.labelShowValue ? -1 : 0);
  labels->setShowPercentage(style.labelShowPercentage ? -1 : 0);
  labels->setShowCategoryName(style.labelShowCategoryName ? -1 : 0);
  labels->setShowLegendKey(style.labelShowLegendKey ? -1 : 0);
  labels->setSeparator(BStr(style.labelSeparator).get());
  if (FAILED(labels->getFormat(format.put())))
    return E_FAIL;
  return applyChartTextStyle(format.get(), style.dataLabels);
}

// Pie and doughnut: slices coloured, rotation, data labels. Without a first series only the
// rotation runs.
void styleRoundChart(IQsChart* chart, const ChartStyle& style)
{
  QsPtr<IQsSeries> series = firstSeries(chart);
  if (series)
    colourPoints(series.get(), style.palette);
  chart->setRotation(style.rotation);
  if (series)
    styleDataLabels(series.get(), style);
}

// Bar-like charts: series, both axis texts, legend with two or more series.
HRESULT styleAxisChart(IQsChart* chart, const ChartStyle& style, bool lineToo, bool hideLine)
{
  int count = 0;
  // The result is dropped on purpose of the count: colourSeries fills it before painting, so the
  // legend decision holds even when a series could not be coloured.
  colourSeries(chart, style.palette, lineToo, hideLine, count);
  styleAxisText(chart, 1, style.categoryAxis);
  styleAxisText(chart, 2, style.valueAxis);
  return styleLegend(chart, count >= 2, &style.legend);
}

} // namespace

// Both tables are built on the first call and live until the program ends, so the returned
// reference stays valid.
const ChartStyle& chartStyleFor(int code)
{
  static const std::map<int, ChartStyle> styles = buildChartStyles();
  static const ChartStyle fallback = defaultChartStyle();
  const auto it = styles.find(code);
  return it != styles.end() ? it->second : fallback;
}

// Sets just what the style asks for: empty font names and a size of 0 leave the element's own
// values. The colour is applied in any case, and its result is the answer; failures of the font
// setters go unreported.
HRESULT applyChartTextStyle(IQsChartFormat* format, const ChartTextStyle& style)
{
  QsPtr<IQsTextFrame> frame;
  QsPtr<IQsTextRange> range;
  QsPtr<IQsFont2> font;
  QsPtr<IQsFillFormat> fill;
  if (!format || FAILED(format->getTextFrame(frame.put())) || !frame || FAILED(frame->getTextRange(range.put()))
      || !range || FAILED(range->getFont(font.put())) || !font)
    return E_FAIL;
  if (!style.fontName.isEmpty())
    font->setName(BStr(style.fontName).get());
  if (!style.farEastFontName.isEmpty())
    font->setNameFarEast(BStr(style.farEastFontName).get());
  // A style without bold does not switch off bold text that is already there.
  if (style.bold)
    font->setBold(-1);
  if (style.size > 0)
    font->setSize(style.size);
  if (FAILED(font->getFill(fill.put())))
    return E_FAIL;
  return setForeColour(fill.get(), style.colour);
}

// Styles a title the chart already has; it neither creates one nor sets its text.
HRESULT styleChartTitle(IQsChart* chart, const ChartStyle& style)
{
  QsPtr<IQsChartTitle> title;
  QsPtr<IQsChartFormat> format;
  if (!chart || FAILED(chart->getChartTitle(title.put())) || !title || FAILED(title->getFormat(format.put())))
    return E_FAIL;
  return applyChartTextStyle(format.get(), style.title);
}

// Stops at the first series that fails, with the earlier ones already painted. A chart without
// series answers E_FAIL with a count of 0.
HRESULT colourSeries(IQsChart* chart, const std::vector<std::uint32_t>& palette, bool lineToo, bool hideLine,
                     int& seriesCount)
{
  seriesCount = 0;
  QsPtr<IQsSeriesCollection> collection;
  long count = 0;
  if (!chart || palette.empty() || FAILED(chart->getSeriesCollection(Variant().get(), collection.put())) || !collection
      || FAILED(collection->count(&count)))
    return E_FAIL;
  // Stored ahead of the painting so that callers can rely on it after a failure further down.
  seriesCount = int(count);
  if (count < 1)
    return E_FAIL;
  for (long i = 0; i < count; ++i) {
    // With ten colours, the twelfth series (i = 11) gets the second colour.
    const std::uint32_t colour = palette[size_t(i) % palette.size()];
    QsPtr<IQsSeries> series;
    QsPtr<IQsChartFormat> format;
    QsPtr<IQsFillFormat> fill;
    if (FAILED(collection->item(Variant::fromInt(i + 1).get(), series.put())) || !series
        || FAILED(series->getFormat(format.put())) || !format || FAILED(format->getFill(fill.put()))
        || FAILED(setForeColour(fill.get(), colour)))
      return E_FAIL;
    // Bar-like charts pass false for both and their line format is never touched.
    if (!lineToo && !hideLine)
      continue;
    QsPtr<IQsLineFormat> line;
    if (FAILED(format->getLine(line.put())) || !line)
      return E_FAIL;
    // Scatter charts ask for both, so the line takes the series colour first and is then made
    // invisible.
    if (lineToo && FAILED(setLineColour(line.get(), colour)))
      return E_FAIL;
    if (hideLine && FAILED(line->setVisible(0)))
      return E_FAIL;
  }
  return S_OK;
}

// Goes through all chart groups and ends at the first one that cannot be had. The answer comes
// from the last setter called on the last group.
HRESULT setGapAndOverlap(IQsChart* chart, int gapWidth, int overlap, bool overlapToo)
{
  QsPtr<IQsChartGroups> groups;
  long count = 0;
  if (!chart || FAILED(chart->getChartGroups(groups.put())) || !groups || FAILED(groups->count(&count)) || count < 1)
    return E_FAIL;
  HRESULT hr = S_OK;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsChartGroup> group;
    if (FAILED(groups->item(Variant::fromInt(i).get(), group.put())) || !group)
      return E_FAIL;
    hr = group->setGapWidth(gapWidth);
    if (overlapToo)
      hr = group->setOverlap(overlap);
  }
  return hr;
}

// A null style means show or hide without touching the text, as pie charts use it.
HRESULT styleLegend(IQsChart* chart, bool show, const ChartTextStyle* style)
{
  if (!chart)
    return E_FAIL;
  // Comes before getLegend, since the legend has to be switched on before its text can be styled.
  const HRESULT hr = chart->setHasLegend(show ? -1 : 0);
  if (!show || !style || FAILED(hr))
    return hr;
  QsPtr<IQsLegend> legend;
  QsPtr<IQsChartFormat> format;
  if (FAILED(chart->getLegend(legend.put())) || !legend || FAILED(legend->getFormat(format.put())))
    return E_FAIL;
  return applyChartTextStyle(format.get(), *style);
}

// One series gets neither an overlap setting nor a legend; from two series on it gets both. Used
// for clustered columns and for types without a case in styleChart.
HRESULT styleBarChart(IQsChart* chart, const ChartStyle& style)
{
  int count = 0;
  colourSeries(chart, style.palette, false, false, count);
  styleAxisText(chart, 1, style.categoryAxis);
  styleAxisText(chart, 2, style.valueAxis);
  setGapAndOverlap(chart, style.gapWidth, style.overlap, count >= 2);
  return styleLegend(chart, count >= 2, &style.legend);
}

// Takes the same steps as styleBarChart and also fixes where the category axis puts its tick
// labels.
HRESULT styleRowBarChart(IQsChart* chart, const ChartStyle& style)
{
  int count = 0;
  colourSeries(chart, style.palette, false, false, count);
  styleAxisText(chart, 1, style.categoryAxis);
  QsPtr<IQsAxis> categories;
  // Fetched again because axisTextFormat hands back the text format and not the axis.
  if (SUCCEEDED(chart->getAxes(Variant::fromInt(1).get(), Variant::fromInt(1).get(), categories.put())) && categories)
    categories->setTickLabelPosition(-4134);
  styleAxisText(chart, 2, style.valueAxis);
  setGapAndOverlap(chart, style.gapWidth, style.overlap, count >= 2);
  return styleLegend(chart, count >= 2, &style.legend);
}

HRESULT styleLineChart(IQsChart* chart, const ChartStyle& style)
{
  return styleAxisChart(chart, style, true, false);
}

HRESULT styleScatterChart(IQsChart* chart, const ChartStyle& style)
{
  return styleAxisChart(chart, style, true, true);
}

// Goes without a legend because the pie style already writes category names into the data labels.
HRESULT stylePieChart(IQsChart* chart, const ChartStyle& style)
{
  styleRoundChart(chart, style);
  return styleLegend(chart, false, nullptr);
}

// Shows the legend whatever the series count, as the doughnut style leaves category names out of
// its labels.
HRESULT styleDoughnutChart(IQsChart* chart, const ChartStyle& style)
{
  styleRoundChart(chart, style);
  QsPtr<IQsChartGroups> groups;
  long count = 0;
  if (SUCCEEDED(chart->getChartGroups(groups.put())) && groups && SUCCEEDED(groups->count(&count)))
    for (long i = 1; i <= count; ++i) {
      QsPtr<IQsChartGroup> group;
      // A group that cannot be had is passed over, and the legend is still styled.
      if (SUCCEEDED(groups->item(Variant::fromInt(i).get(), group.put())) && group)
        group->setDoughnutHoleSize(style.doughnutHoleSize);
    }
  return styleLegend(chart, true, &style.legend);
}

// Reaches the labels through the first chart group, not through an axis as the other charts do.
HRESULT styleRadarLabels(IQsChart* chart, const ChartTextStyle& style)
{
  QsPtr<IQsChartGroups> groups;
  QsPtr<IQsChartGroup> group;
  QsPtr<IQsTickLabels> labels;
  QsPtr<IQsChartFormat> format;
  if (!chart || FAILED(chart->getChartGroups(groups.put())) || !groups
      || FAILED(groups->item(Variant::fromInt(1).get(), group.put())) || !group
      || FAILED(group->getRadarAxisLabels(labels.put())) || !labels || FAILED(labels->getFormat(format.put())))
    return E_FAIL;
  return applyChartTextStyle(format.get(), style);
}

// Leaves categoryAxis unused: the category texts of a radar chart are styled by styleRadarLabels.
HRESULT styleRadarChart(IQsChart* chart, const ChartStyle& style)
{
  int count = 0;
  colourSeries(chart, style.palette, true, false, count);
  styleAxisText(chart, 2, style.valueAxis);
  styleRadarLabels(chart, style.radarLabels);
  return styleLegend(chart, count >= 2, &style.legend);
}

// Not part of styleChart, so a caller applies it separately. The match is exact: a format such as
// "0%" answers S_FALSE, which SUCCEEDED accepts as success.
HRESULT applyPercentAxis(const QString& format, IQsChart* chart)
{
  if (format != QLatin1String("%"))
    return S_FALSE;
  QsPtr<IQsAxis> axis;
  QsPtr<IQsTickLabels> ticks;
  if (!chart || FAILED(chart->getAxes(Variant::fromInt(2).get(), Variant::fromInt(1).get(), axis.put())) || !axis
      || FAILED(axis->getTickLabels(ticks.put())) || !ticks)
    return E_FAIL;
  // The number format multiplies by 100 for display, so an axis value of 0.256 reads 25.60%.
  return ticks->setNumberFormat(BStr(QStringLiteral("0.00%")).get());
}

HRESULT styleChart(IQsChart* chart, int requestedType)
{
  if (!chart)
    return E_FAIL;
  // Both the style and the steps follow the requested type; the chart is not asked for its actual
  // one.
  const ChartStyle& style = chartStyleFor(requestedType);
  styleChartTitle(chart, style);
  switch (requestedType) {
  case HostChartType::BarClustered: return styleRowBarChart(chart, style);
  case HostChartType::LineMarkers: return styleLineChart(chart, style);
  case HostChartType::XYScatter: return styleScatterChart(chart, style);
  case HostChartType::Pie: return stylePieChart(chart, style);
  case HostChartType::Doughnut: return styleDoughnutChart(chart, style);
  case HostChartType::Radar: return styleRadarChart(chart, style);
  // Takes clustered columns and unknown codes alike; the latter arrive with the fallback style,
  // which equals the column style.
  default: return styleBarChart(chart, style);
  }
}
