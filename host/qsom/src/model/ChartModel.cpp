/*
 * Holds the rules of the chart model: the chart types it knows, the formula texts it can read, and
 * where each element's format is stored. The parsers accept literal texts and numbers only and
 * change their output only on success. editElement() resolves a path to a format inside the chart,
 * and readElement() runs it on a copy to read without changing anything. dumpShapes() writes a
 * sheet's shapes as text lines.
 */
#include "ChartModel.h"

#include <QLocale>

#include <cmath>

namespace qsmodel {

bool isChartType(int type)
{
  switch (type) {
  case 51:
  case 57:
  case 65:
  case 4:
  case 5:
  case -4120:
  case -4151:
  case -4169: return true;
  default: return false;
  }
}

// Says true for every type but these two, even unknown ones, so it does not replace isChartType().
bool chartHasAxes(int type)
{
  return type != 5 && type != -4120;
}

namespace {

// Reads a double-quoted text at pos, doubled quotes standing for one; pos ends after it.
bool readQuoted(const QString& text, int& pos, QString* out)
{
  // For the six characters "a""b" the value is a"b and pos ends at 6. On failure pos may already
  // have moved, but out is untouched.
  if (pos >= text.size() || text[pos] != QLatin1Char('"'))
    return false;
  ++pos;
  QString value;
  while (pos < text.size()) {
    const QChar ch = text[pos++];
    if (ch != QLatin1Char('"')) {
      value += ch;
      continue;
    }
    // A quote directly followed by another is one literal quote; any other quote ends the text.
    if (pos < text.size() && text[pos] == QLatin1Char('"')) {
      value += ch;
      ++pos;
      continue;
    }
    *out = value;
    return true;
  }
  // The text ran out before a closing quote.
  return false;
}

// The inside of ={...}, or nothing.
std::optional<QString> arrayBody(const QString& formula)
{
  // Four characters is the shortest form with something inside: ={1} gives 1, while ={} is
  // refused.
  if (formula.size() < 4 || !formula.startsWith(QLatin1String("={")) || !formula.endsWith(QLatin1Char('}')))
    return std::nullopt;
  return formula.mid(2, formula.size() - 3);
}

QString fontText(const ChartFont& f)
{
  return QStringLiteral("font \"%1\"/\"%2\" bold=%3 size=%4 colour=%5")
      .arg(f.name, f.farEastName)
      .arg(f.bold ? 1 : 0)
      .arg(double(f.size))
      .arg(f.color, 8, 16, QLatin1Char('0'));
}

QString colourText(const std::optional<std::uint32_t>& c)
{
  // An unset colour prints as auto, which keeps it apart from a set colour 0, printed as 00000000.
  return c ? QStringLiteral("%1").arg(*c, 8, 16, QLatin1Char('0')) : QStringLiteral("auto");
}

QString formatText(const ElementFormat& f)
{
  return QStringLiteral("%1 fill=%2 line=%3 lineVisible=%4")
      .arg(fontText(f.font), colourText(f.fill), colourText(f.line))
      .arg(f.lineVisible ? 1 : 0);
}

QString kindText(ShapeKind kind)
{
  switch (kind) {
  case ShapeKind::Chart: return QStringLiteral("chart");
  case ShapeKind::Picture: return QStringLiteral("picture");
  case ShapeKind::WebExtension: return QStringLiteral("webextension");
  }
  return QString();
}

QString numbersText(const QVector<double>& values)
{
  QStringList parts;
  for (double v : values)
    parts << QString::number(v, 'g', 17);
  return parts.join(QLatin1Char(','));
}

} // namespace

bool parseNameFormula(const QString& formula, QString* name)
{
  // An empty formula is valid and clears the name.
  if (formula.isEmpty()) {
    name->clear();
    return true;
  }
  if (!formula.startsWith(QLatin1Char('=')))
    return false;
  int pos = 1;
  QString value;
  // The quoted text must reach the end of the formula, so ="A" is read but ="A"&"B" is refused.
  if (!readQuoted(formula, pos, &value) || pos != formula.size())
    return false;
  *name = value;
  return true;
}

bool parseTextArrayFormula(const QString& formula, QStringList* values)
{
  if (formula.isEmpty()) {
    values->clear();
    return true;
  }
  const std::optional<QString> body = arrayBody(formula);
  if (!body)
    return false;
  QStringList out;
  int pos = 0;
  // Commas inside quotes belong to the text: ={"a,b","c"} gives two values. After a comma another
  // text must follow, so a trailing comma fails.
  for (;;) {
    QString value;
    if (!readQuoted(*body, pos, &value))
      return false;
    out << value;
    // Testing for the end first keeps the index below within the text.
    if (pos == body->size())
      break;
    if ((*body)[pos] != QLatin1Char(','))
      return false;
    ++pos;
  }
  *values = out;
  return true;
}

bool parseNumberArrayFormula(const QString& formula, QVector<double>* values)
{
  if (formula.isEmpty()) {
    values->clear();
    return true;
  }
  const std::optional<QString> body = arrayBody(formula);
  if (!body)
    return false;
  QVector<double> out;
  // Splitting at commas is enough here, since the C locale writes decimals with a point: ={1,2.5}
  // gives 1 and 2.5.
  for (const QString& token : body->split(QLatin1Char(','))) {
    bool ok = false;
    const double v = QLocale::c().toDouble(token, &ok);
    // Refuses infinities and NaN, and also spaces around a number, so ={1, 2} fails as a whole.
    if (!ok || !std::isfinite(v) || token.trimmed() != token)
      return false;
    out << v;
  }
  *values = out;
  return true;
}

const SeriesData* findSeries(const ChartData& chart, int seriesId)
{
  for (const SeriesData& s : chart.series)
    if (s.id == seriesId)
      return &s;
  return nullptr;
}

// The pointer leads into the chart's own list and holds only until that list changes.
SeriesData* findSeries(ChartData& chart, int seriesId)
{
  for (SeriesData& s : chart.series)
    if (s.id == seriesId)
      return &s;
  return nullptr;
}

std::optional<ElementFormat> readElement(const ChartData& chart, const ChartPath& path)
{
  // The copy is needed because editElement() may add a point's format. The result is returned by
  // value, since the copy ends with this function.
  ChartData copy = chart; // shares its lists; editElement on it changes only the copy
  if (const ElementFormat* f = editElement(copy, path))
    return *f;
  return std::nullopt;
}

// Null means the chart has no such element: an axis of a type without axes, an unknown series, or
// a point out of range. Title and legend formats are given even when these are switched off.
ElementFormat* editElement(ChartData& chart, const ChartPath& path)
{
  switch (path.element) {
  case ChartElement::Title: return &chart.titleFormat;
  case ChartElement::CategoryAxis: return chartHasAxes(chart.type) ? &chart.axes[0].labels : nullptr;
  case ChartElement::ValueAxis: return chartHasAxes(chart.type) ? &chart.axes[1].labels : nullptr;
  case ChartElement::Legend: return &chart.legend;
  case ChartElement::RadarLabels: return &chart.group.radarLabels;
  case ChartElement::Series:
  case ChartElement::Point:
  // These three need a series, which is looked up below.
  case ChartElement::DataLabels: break;
  }
  SeriesData* s = findSeries(chart, path.seriesId);
  if (!s)
    return nullptr;
  if (path.element == ChartElement::Series)
    return &s->format;
  if (path.element == ChartElement::DataLabels)
    return &s->labels.format;
  // Points count from 0 and must have a value: a series of three values accepts 0 to 2.
  if (path.point < 0 || path.point >= s->values.size())
    return nullptr;
  // A point without its own format gets a copy of the series format, stored at once even if the
  // caller changes nothing. From then on, edits to the series format no longer reach that point.
  auto it = s->points.find(path.point);
  if (it == s->points.end())
    it = s->points.insert(path.point, s->format);
  return &it.value();
}

QStringList dumpShapes(const SheetShapes& shapes)
{
  QStringList out;
  for (const ShapeData& s : shapes.shapes) {
    // Positions and sizes print with the default six significant digits, so smaller differences do
    // not show, unlike series values, which print with 17.
    out << QStringLiteral("  shape %1 \"%2\" %3 at %4,%5 size %6x%7 placement=%8")
               .arg(s.id)
               .arg(s.name, kindText(s.kind))
               .arg(s.left)
               .arg(s.top)
               .arg(s.width)
               .arg(s.height)
               .arg(s.placement);
    if (s.kind == ShapeKind::WebExtension) {
      const WebExtensionData& w = s.web;
      QStringList properties;
      for (auto it = w.properties.constBegin(); it != w.properties.constEnd(); ++it)
        properties << it.key() + QLatin1Char('=') + it.value();
      out << QStringLiteral("    web id=\"%1\" url=\"%2\" properties=[%3] binding=%4:%5 anchored=%6 flags=%7 "
                            "valid=%8 free=%9 service=%10")
                 .arg(w.extensionId, w.url, properties.join(QLatin1Char(';')), w.bindingName, w.bindingSource)
                 .arg(w.anchored ? 1 : 0)
                 .arg(w.anchorFlags)
                 .arg(w.valid ? 1 : 0)
                 .arg(w.modelFree ? 1 : 0)
                 .arg(w.hasBindingService ? 1 : 0);
    }
    // The lines below are for charts only.
    if (s.kind != ShapeKind::Chart)
      continue;
    const ChartData& c = s.chart;
    out << QStringLiteral("    chart type=%1 style=%2 rotation=%3").arg(c.type).arg(c.style).arg(c.rotation);
    out << QStringLiteral("    title on=%1 \"%2\" %3").arg(c.hasTitle ? 1 : 0).arg(c.title, formatText(c.titleFormat));
    // Both axes are printed whatever the type, so types without axes show their stored settings
    // too.
    for (int i = 0; i < 2; ++i)
      out << QStringLiteral("    axis %1 ticks=%2 numfmt=\"%3\" %4")
                 .arg(i + 1)
                 .arg(c.axes[size_t(i)].tickLabelPosition)
                 .arg(c.axes[size_t(i)].numberFormat, formatText(c.axes[size_t(i)].labels));
    out << QStringLiteral("    legend on=%1 %2").arg(c.hasLegend ? 1 : 0).arg(formatText(c.legend));
    out << QStringLiteral("    group gap=%1 overlap=%2 hole=%3 radar %4")
               .arg(c.group.gapWidth)
               .arg(c.group.overlap)
               .arg(c.group.holeSize)
               .arg(formatText(c.group.radarLabels));
    for (const SeriesData& sr : c.series) {
      out << QStringLiteral("    series %1 \"%2\" x=[%3] values=[%4] %5")
                 .arg(sr.id)
                 .arg(sr.name, sr.xValues.join(QLatin1Char('|')), numbersText(sr.values), formatText(sr.format));
      // Only points with their own format are listed, numbered from 1: key 0 prints as point 1.
      for (auto it = sr.points.constBegin(); it != sr.points.constEnd(); ++it)
        out << QStringLiteral("      point %1 %2").arg(it.key() + 1).arg(formatText(it.value()));
      const DataLabelsData& l = sr.labels;
      // Printed for each series, also when its labels are off.
      out << QStringLiteral("      labels on=%1 value=%2 percent=%3 category=%4 key=%5 separator=\"%6\" %7")
                 .arg(l.shown ? 1 : 0)
                 .arg(l.showValue ? 1 : 0)
                 .arg(l.showPercentage ? 1 : 0)
                 .arg(l.showCategoryName ? 1 : 0)
                 .arg(l.showLegendKey ? 1 : 0)
                 .arg(l.separator, formatText(l.format));
    }
  }
  return out;
}

} // namespace qsmodel
