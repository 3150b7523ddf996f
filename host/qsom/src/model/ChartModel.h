#pragma once
// The value model of a sheet's drawing objects: charts with their series and the look of
// every element, and pictures. Plain structs and rules, no COM; a sheet holds them behind
// one shared pointer, so an undo snapshot shares them until one side changes.

#include "QsModel.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>
#include <optional>

namespace qsmodel {

struct ChartFont
{
  QString name = QStringLiteral("Calibri");
  QString farEastName = QStringLiteral("Calibri");
  bool bold = false;
  float size = 10.0f;
  std::uint32_t color = 0xFF000000u;
};

// The look of one chart element: its text, fill and line.
struct ElementFormat
{
  ChartFont font;
  std::optional<std::uint32_t> fill; // automatic when unset
  std::optional<std::uint32_t> line;
  bool lineVisible = true;
};

struct DataLabelsData
{
  bool shown = false;
  bool showValue = true;
  bool showPercentage = false;
  bool showCategoryName = false;
  bool showLegendKey = false;
  QString separator = QStringLiteral(",");
  ElementFormat format;
};

struct SeriesData
{
  int id = 0;
  QString name;
  QStringList xValues;
  QVector<double> values;
  ElementFormat format;
  QMap<int, ElementFormat> points; // 0-based point -> its own look
  DataLabelsData labels;
};

struct AxisData
{
  int tickLabelPosition = 4;
  QString numberFormat = QStringLiteral("General");
  ElementFormat labels;
};

struct ChartGroupData
{
  int gapWidth = 150;
  int overlap = 0;
  int holeSize = 50;
  ElementFormat radarLabels;
};

struct ChartData
{
  int type = 51;
  int style = 0;
  bool hasTitle = true;
  QString title;
  ElementFormat titleFormat;
  QVector<SeriesData> series;
  std::array<AxisData, 2> axes; // category, value
  bool hasLegend = true;
  ElementFormat legend;
  ChartGroupData group;
  int rotation = 0;
  int nextSeriesId = 1;
};

enum class ShapeKind
{
  Chart,
  Picture,
  WebExtension,
};

// A web-extension shape: its page, property store and data binding.
struct WebExtensionData
{
  QString extensionId;
  QString url;
  QMap<QString, QString> properties;
  QString bindingName; // empty: not bound
  QString bindingSource;
  int anchorFlags = 0;
  bool anchored = false;
  // Driver states.
  bool valid = true;
  bool modelFree = false;
  bool hasBindingService = true;
};

struct ShapeData
{
  int id = 0;
  ShapeKind kind = ShapeKind::Chart;
  QString name;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  int placement = 1;
  ChartData chart;
  WebExtensionData web;
};

struct SheetShapes
{
  QVector<ShapeData> shapes; // in z-order, item 1 first
};

// The chart types a chart can have.
bool isChartType(int type);
// Pies and doughnuts have no axes.
bool chartHasAxes(int type);

// Series formulas. Each answers false for a malformed text; "" reads as none.
bool parseNameFormula(const QString& formula, QString* name);
bool parseTextArrayFormula(const QString& formula, QStringList* values);
bool parseNumberArrayFormula(const QString& formula, QVector<double>* values);

// An element of a chart whose look can be read and changed.
enum class ChartElement
{
  Title,
  CategoryAxis,
  ValueAxis,
  Legend,
  RadarLabels,
  Series,
  Point,
  DataLabels,
};

struct ChartPath
{
  ChartElement element = ChartElement::Title;
  int seriesId = 0; // Series, Point, DataLabels
  int point = 0;    // Point, 0-based
};

const SeriesData* findSeries(const ChartData& chart, int seriesId);
SeriesData* findSeries(ChartData& chart, int seriesId);
// The element's look, or nothing when it left the chart (a deleted series, a point past
// the end, an axis of a pie).
std::optional<ElementFormat> readElement(const ChartData& chart, const ChartPath& path);
ElementFormat* editElement(ChartData& chart, const ChartPath& path);

// Every value of a sheet's shapes, one line each, for before/after comparisons.
QStringList dumpShapes(const SheetShapes& shapes);

} // namespace qsmodel
