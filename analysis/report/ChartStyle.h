#pragma once
// The fixed look of the report's native charts by requested chart type, and the steps that
// apply it. Each step answers its last host call's result; a missing link ends it with
// E_FAIL.

#include <oleaut/qscom.h>

#include <QString>

#include <cstdint>
#include <vector>

struct IQsChart;
struct IQsChartFormat;

struct ChartTextStyle
{
  QString fontName;
  QString farEastFontName;
  float size = 0; // applied only when above 0
  bool bold = false;
  std::uint32_t colour = 0;
};

struct ChartStyle
{
  ChartTextStyle title;
  ChartTextStyle categoryAxis;
  ChartTextStyle valueAxis;
  ChartTextStyle radarLabels;
  ChartTextStyle legend;
  int gapWidth = 200;
  int overlap = 0;
  int doughnutHoleSize = 70;
  int rotation = 205;
  bool labelShowValue = false;
  bool labelShowPercentage = true;
  bool labelShowCategoryName = true;
  bool labelShowLegendKey = true;
  QString labelSeparator = QStringLiteral(" ");
  ChartTextStyle dataLabels;
  std::vector<std::uint32_t> palette;
};

// The style of a host chart type code; codes without a style of their own get the default.
const ChartStyle& chartStyleFor(int code);

// Font names, bold, size and colour through the element's text frame, text range and font.
HRESULT applyChartTextStyle(IQsChartFormat* format, const ChartTextStyle& style);
HRESULT styleChartTitle(IQsChart* chart, const ChartStyle& style);
HRESULT styleBarChart(IQsChart* chart, const ChartStyle& style);
HRESULT styleRowBarChart(IQsChart* chart, const ChartStyle& style);
HRESULT styleLineChart(IQsChart* chart, const ChartStyle& style);
HRESULT styleScatterChart(IQsChart* chart, const ChartStyle& style);
HRESULT stylePieChart(IQsChart* chart, const ChartStyle& style);
HRESULT styleDoughnutChart(IQsChart* chart, const ChartStyle& style);
HRESULT styleRadarChart(IQsChart* chart, const ChartStyle& style);
HRESULT styleRadarLabels(IQsChart* chart, const ChartTextStyle& style);
// Series i gets palette[i mod size] as fill (and line) colour; seriesCount is the count read.
HRESULT colourSeries(IQsChart* chart, const std::vector<std::uint32_t>& palette, bool lineToo, bool hideLine,
                     int& seriesCount);
HRESULT setGapAndOverlap(IQsChart* chart, int gapWidth, int overlap, bool overlapToo);
HRESULT styleLegend(IQsChart* chart, bool show, const ChartTextStyle* style);
// "%" gives the value axis the labels "0.00%"; any other format answers 1 and changes nothing.
HRESULT applyPercentAxis(const QString& format, IQsChart* chart);

// The title's look, then the steps of the requested type; the answer is the type's.
HRESULT styleChart(IQsChart* chart, int requestedType);
