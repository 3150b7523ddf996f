/*
 * Draws the chart data as a native chart at the cursor's cell and moves the cursor's row below the
 * new shape. writeNativeChart sees to it that the target sheet is active and hands over to
 * createNativeChart, which places the shape, removes the series it came with, adds the part's own
 * as formula texts and styles the result. Two results are kept apart: skeleton tells whether the
 * chart was drawn, while the return value also carries the outcome of the styling. The chart data
 * is held by reference, so it must outlive the writer.
 */
#include "NativeChartWriter.h"

#include "ChartStyle.h"
#include "SeriesFormulas.h"
#include "analysis/pivot/PivotCreation.h"
#include "analysis/understand/KReportChartData.h"
#include "analysis/understand/ReportChartType.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsChart.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorksheet.h>

namespace {

constexpr double kChartOffset = 5.0;
constexpr double kChartWidth = 360.0;
constexpr double kChartHeight = 216.0;
constexpr int kChartStyle = 201;
constexpr int kLongLine = 10; // more points than this draw a line without markers

// Removes every series the new chart holds, from the last: the collection renumbers.
HRESULT emptyChart(IQsChart* chart)
{
  QsPtr<IQsSeriesCollection> collection;
  long count = 0;
  if (FAILED(chart->getSeriesCollection(Variant().get(), collection.put())) || !collection
      || FAILED(collection->count(&count)))
    return E_FAIL;
  for (long i = count; i >= 1; --i) {
    QsPtr<IQsSeries> series;
    if (SUCCEEDED(collection->item(Variant::fromInt(i).get(), series.put())) && series)
      series->deleteSeries();
  }
  // Single deletions are not checked; the fresh count decides, so one series that stays behind
  // fails the whole call.
  return SUCCEEDED(collection->count(&count)) && count == 0 ? S_OK : E_FAIL;
}

HRESULT setTitle(IQsChart* chart, const QString& titleText)
{
  if (titleText.isEmpty())
    return chart->setHasTitle(0);
  QsPtr<IQsChartTitle> title;
  if (FAILED(chart->getChartTitle(title.put())) || !title)
    return E_FAIL;
  return title->setText(BStr(titleText).get());
}

} // namespace

HRESULT NativeChartWriter::writeNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at,
                                           const QString& titleText, bool selectStart, HRESULT* skeleton) const
{
  QsPtr<IQsWorksheet> worksheet = qs_cast<IQsWorksheet>(sheet);
  if (!worksheet) {
    // A caller may look at skeleton instead of the return value, so it is set on this early way
    // out too.
    if (skeleton)
      *skeleton = E_FAIL;
    return E_FAIL;
  }
  QsPtr<IUnknown> appObject;
  QsPtr<IQsWorksheet> active;
  QsPtr<IQsApplication> app;
  // The sheet is made active unless it is known to be so already: a failure to reach the
  // application or its active sheet counts as not active.
  if (SUCCEEDED(worksheet->getApplication(appObject.put())))
    app = appObject.query<IQsApplication>();
  if (!app || FAILED(app->getActiveSheet(active.put())) || active.get() != worksheet.get())
    worksheet->makeActive();
  return createNativeChart(worksheet.get(), chartType, at, titleText, selectStart, skeleton);
}

HRESULT NativeChartWriter::createNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at,
                                            const QString& titleText, bool selectStart, HRESULT* skeleton) const
{
  HRESULT ignored = S_OK;
  HRESULT& drawn = skeleton ? *skeleton : ignored;
  // Starts as a failure, so that each early return below reports an undrawn chart without setting
  // it again.
  drawn = E_FAIL;

  QsPtr<IQsRange> cell;
  if (!sheet || FAILED(rangeFromRecord(sheet, at, cell.put())) || !cell)
    return E_FAIL;
  if (selectStart)
    cell->select();
  double left = 0;
  double top = 0;
  cell->getLeft(&left);
  cell->getTop(&top);
  QsPtr<IQsShapes> shapes;
  if (FAILED(sheet->getShapes(0, shapes.put())) || !shapes)
    return E_FAIL;

  // An empty type stands for the type the chart data itself carries.
  const int requested = chartType.isEmpty() ? m_data.hostChartType() : chartTypeCodeOrBar(chartType);
  // Switching to or from horizontal bars turns the order round.
  const bool reverse = (requested == HostChartType::BarClustered) != (m_data.hostChartType() == HostChartType::BarClustered);
  // The drawn type can differ from the requested one, which still goes to styleChart. A marker
  // line whose first series has 11 points is drawn as a plain line, one with 10 keeps its markers.
  // A scatter chart becomes a marker line, as its x values are passed below as quoted texts.
  int drawnType = requested;
  if (requested == HostChartType::LineMarkers && !m_data.yValuesList().empty() && m_data.yValuesList().front().values.size() > kLongLine)
    drawnType = HostChartType::Line;
  else if (requested == HostChartType::XYScatter)
    drawnType = HostChartType::LineMarkers;

  QsPtr<IQsShape> shape;
  if (FAILED(shapes->addChart(Variant::fromInt(kChartStyle).get(), Variant::fromInt(drawnType).get(),
                              Variant::fromDouble(left + kChartOffset).get(), Variant::fromDouble(top + kChartOffset).get(),
                              Variant::fromDouble(kChartWidth).get(), Variant::fromDouble(kChartHeight).get(),
                              Variant().get(), Variant::fromUnknown(cell.get()).get(), shape.put()))
      || !shape)
    return E_FAIL;
  shape->setPlacement(2);
  // The cursor moves before the series are written, so it is already below the shape if a later
  // step fails. When the corner cell cannot be read, the cursor stays where it was.
  QsPtr<IQsRange> bottomRight;
  long belowRow = 0;
  if (SUCCEEDED(shape->bottomRightCell(bottomRight.put())) && bottomRight && SUCCEEDED(bottomRight->row(&belowRow)))
    RangeSetter::setRow(at, int(belowRow)); // the 1-based last row is the 0-based row below

  QsPtr<IQsChart> chart;
  if (FAILED(shape->getChart(chart.put())) || !chart)
    return E_FAIL;
  // A series left over here would be shown among the part's own, so a chart that cannot be emptied
  // is given up.
  if (FAILED(emptyChart(chart.get())))
    return E_FAIL;
  // The title's result is not looked at: a chart without its title still counts as drawn.
  setTitle(chart.get(), titleText);

  QsPtr<IQsSeriesCollection> collection;
  if (FAILED(chart->getNewSeriesCollection(Variant().get(), collection.put())) || !collection)
    return E_FAIL;
  for (const KChartYValues& y : m_data.yValuesList()) {
    QsPtr<IQsSeries> series;
    if (FAILED(collection->newSeries(series.put())) || !series)
      continue;
    series->setName(BStr(seriesNameFormula(y.name)).get());
    // The series share the first category list. Categories and values take the same reverse flag,
    // or the pairs would break: a, b with 1, 2 becomes b, a with 2, 1.
    if (!m_data.xValuesList().empty())
      series->setXValues(Variant::fromString(textArrayConstant(m_data.xValuesList().front().values, reverse)).get());
    series->setValues(Variant::fromString(numberArrayConstant(y.values, reverse)).get());
  }
  // The type is read back after the series are in and set again if it is no longer a plain line.
  // The start value is a column type, so it is also set when the read leaves the variable alone.
  if (drawnType == HostChartType::Line) {
    int shown = HostChartType::ColumnClustered;
    chart->getChartType(&shown);
    if (shown != HostChartType::Line)
      chart->setChartType(HostChartType::Line);
  }
  // From here on the chart counts as drawn; a styling failure shows only in the return value.
  drawn = S_OK;

  HRESULT hr = styleChart(chart.get(), requested);
  // Pie and doughnut charts have no value axis that could take a percentage format.
  if (!m_data.format().isEmpty() && drawnType != HostChartType::Pie && drawnType != HostChartType::Doughnut) {
    // Only a real percentage axis decides; another format leaves the styling's answer.
    const HRESULT percent = applyPercentAxis(m_data.format(), chart.get());
    if (percent != S_FALSE)
      hr = percent;
  }
  return hr;
}
