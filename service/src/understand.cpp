// The understanding answer: report parts about a pivot table's laid-out cells.
#include <QRegularExpression>

#include <climits>
#include <cmath>

#include "standin/payload.h"
#include "values.h"

namespace standin {

namespace {

using values::CellValue;
using Kind = values::CellValue::Kind;

constexpr int kMaxValueColumns = 10;

struct PivotColumn
{
  QString name;
  QJsonArray cells;
};

struct Row
{
  QString label;
  QVector<double> values; // NaN where a value is missing
};

bool isTotalLabel(const QString& text)
{
  static const QRegularExpression total(QStringLiteral("^(总计|合计|Grand Total|Total)$"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QString t = text.trimmed();
  return total.match(t).hasMatch() || t.endsWith(QStringLiteral("汇总")) || t.endsWith(QLatin1String(" Total"));
}

CellValue cellAt(const PivotColumn& column, int row)
{
  return values::readCell(column.cells.at(row).toObject());
}

bool allNumeric(const PivotColumn& column)
{
  bool any = false;
  for (int r = 0; r < column.cells.size(); ++r) {
    const CellValue v = cellAt(column, r);
    if (v.isEmpty())
      continue;
    if (v.kind != Kind::Number)
      return false;
    any = true;
  }
  return any;
}

QStringList sourceNames(const QJsonArray& fields)
{
  QStringList names;
  for (const QJsonValue& f : fields)
    names.append(f.toObject().value(QStringLiteral("sourceName")).toString());
  return names;
}

// "求和项:Amount" -> ("求和项", "Amount"): three characters and an ASCII colon.
QPair<QString, QString> splitDataField(const QString& name)
{
  if (name.size() > 4 && name.at(3) == QLatin1Char(':'))
    return {name.left(3), name.mid(4)};
  return {QString(), name};
}

QString signedChange(double from, double to)
{
  if (to == from)
    return QStringLiteral("unchanged");
  if (from == 0)
    return (to > 0 ? QStringLiteral("+") : QString()) + values::fmt(to - from);
  const double change = (to - from) / std::fabs(from) * 100;
  return (change > 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 1) + QLatin1Char('%');
}

} // namespace

QJsonObject understandPayload(const QJsonObject& body, const ContentOptions& options)
{
  QJsonArray parts;
  const QJsonObject pivot = body.value(QStringLiteral("pivotTable")).toObject();
  const QJsonObject info = body.value(QStringLiteral("pivotTableInfo")).toObject();
  const QJsonArray rowFields = info.value(QStringLiteral("rowFields")).toArray();
  const QJsonArray dataFields = info.value(QStringLiteral("dataFields")).toArray();
  const int k = rowFields.size();

  QList<PivotColumn> columns;
  for (const QJsonValue& c : pivot.value(QStringLiteral("columnList")).toArray()) {
    if (c.isObject())
      columns.append({c.toObject().value(QStringLiteral("name")).toString(),
                      c.toObject().value(QStringLiteral("cellList")).toArray()});
  }
  if (columns.isEmpty())
    return QJsonObject{{QStringLiteral("reportDictList"), parts}};

  // Label columns: the first, and in tabular form the next row fields while they hold text.
  int labelColumns = k >= 1 ? 1 : 0;
  while (labelColumns < k && labelColumns < columns.size() && !allNumeric(columns[labelColumns]))
    ++labelColumns;
  QList<int> valueColumns;
  for (int c = labelColumns; c < columns.size() && valueColumns.size() < kMaxValueColumns; ++c) {
    if (!isTotalLabel(columns[c].name))
      valueColumns.append(c);
  }
  if (valueColumns.isEmpty())
    return QJsonObject{{QStringLiteral("reportDictList"), parts}};

  // The shortest used column bounds the rows: pivot columns may be ragged.
  int rowCount = INT_MAX;
  for (int c = 0; c < labelColumns; ++c)
    rowCount = qMin(rowCount, static_cast<int>(columns[c].cells.size()));
  for (const int c : valueColumns)
    rowCount = qMin(rowCount, static_cast<int>(columns[c].cells.size()));

  QList<Row> rows;
  QStringList lastLabels;
  for (int c = 0; c < labelColumns; ++c)
    lastLabels.append(QString());
  int percentCells = 0;
  int firstSeriesCells = 0;
  int dateLabels = 0;
  for (int r = 0; r < rowCount; ++r) {
    QStringList labels;
    for (int c = 0; c < labelColumns; ++c) {
      const QString text = cellAt(columns[c], r).normalized();
      if (!text.isEmpty()) {
        lastLabels[c] = text;
        for (int deeper = c + 1; deeper < labelColumns; ++deeper)
          lastLabels[deeper].clear();
      }
      labels.append(lastLabels[c]);
    }
    if (!labels.isEmpty() && isTotalLabel(labels.first()))
      continue;
    Row row;
    row.label = labels.join(QStringLiteral(" / "));
    bool anyValue = false;
    for (const int c : valueColumns) {
      const CellValue v = cellAt(columns[c], r);
      const bool number = v.kind == Kind::Number;
      row.values.append(number ? v.number : std::nan(""));
      anyValue = anyValue || number;
      if (c == valueColumns.first() && !v.isEmpty()) {
        ++firstSeriesCells;
        percentCells += v.percent ? 1 : 0;
      }
    }
    if (!anyValue)
      continue;
    if (labelColumns > 0 && cellAt(columns[0], r).kind == Kind::Date)
      ++dateLabels;
    rows.append(row);
  }
  if (rows.isEmpty())
    return QJsonObject{{QStringLiteral("reportDictList"), parts}};

  const QString dim = k == 0 ? QStringLiteral("Items") : sourceNames(rowFields).join(QStringLiteral(" / "));
  const QJsonValue dataType = rowFields.at(0).toObject().value(QStringLiteral("dataType"));
  const bool dateDim =
      dataType.isString() ? dataType.toString() == QLatin1String("date") : dateLabels * 5 >= rows.size() * 4;
  const QPair<QString, QString> field =
      dataFields.isEmpty() ? QPair<QString, QString>(QString(), QStringLiteral("Value"))
                           : splitDataField(dataFields.at(0).toObject().value(QStringLiteral("name")).toString());
  const QString measure = field.second;
  const bool average = field.first == QStringLiteral("平均值");
  const bool percent = firstSeriesCells > 0 && percentCells * 5 >= firstSeriesCells * 4;
  const QStringList nameList = sourceNames(rowFields) + sourceNames(dataFields);

  QStringList labels;
  QVector<double> first;
  for (const Row& row : rows) {
    labels.append(row.label);
    first.append(std::isnan(row.values[0]) ? 0 : row.values[0]);
  }

  // Overview of the first series.
  {
    double total = 0;
    int high = 0;
    int low = 0;
    for (int i = 0; i < first.size(); ++i) {
      total += first[i];
      high = first[i] > first[high] ? i : high;
      low = first[i] < first[low] ? i : low;
    }
    const double avg = total / first.size();
    values::Part overview;
    overview.analysisType = QStringLiteral("Overview");
    overview.nameList = nameList;
    overview.conclusion = QStringLiteral("%1 groups of %2; total %3 %4, on average %5 per group.")
                              .arg(first.size())
                              .arg(dim, measure, values::fmt(total, percent), values::fmt(avg, percent));
    overview.tableRows = {
        {QStringLiteral("Item"), QStringLiteral("Value")},
        {QStringLiteral("Groups"), QString::number(first.size())},
        {QStringLiteral("Total"), values::fmt(total, percent)},
        {QStringLiteral("Average"), values::fmt(avg, percent)},
        {QStringLiteral("Highest"),
         QStringLiteral("%1 (%2)").arg(labels[high], values::fmt(first[high], percent))},
        {QStringLiteral("Lowest"), QStringLiteral("%1 (%2)").arg(labels[low], values::fmt(first[low], percent))}};
    parts.append(overview.toJson());
  }

  const QString seriesName = columns[valueColumns.first()].name;
  if (rows.size() >= 2) {
    values::Part ranking;
    ranking.analysisType = values::title(measure + QStringLiteral(" by ") + dim);
    ranking.nameList = nameList;
    ranking.percent = percent;
    ranking.dimension = dim;
    ranking.labels = labels;
    ranking.series = {values::Series{seriesName, first}};
    ranking.tableRows = {{dim, seriesName}};
    for (const Row& row : rows)
      ranking.tableRows.append(
          {row.label, std::isnan(row.values[0]) ? QString() : values::fmt(row.values[0], percent)});
    if (dateDim) {
      ranking.chartType = QStringLiteral("line");
      int peak = 0;
      for (int i = 0; i < first.size(); ++i)
        peak = first[i] > first[peak] ? i : peak;
      ranking.conclusion =
          QStringLiteral("%1 went from %2 (%3) to %4 (%5), %6; the peak is %7 (%8).")
              .arg(measure, values::fmt(first.first(), percent), labels.first(),
                   values::fmt(first.last(), percent), labels.last(), signedChange(first.first(), first.last()),
                   labels[peak], values::fmt(first[peak], percent));
      ranking.alternatives = values::alternative({QStringLiteral("bar"), QStringLiteral("rowBar")},
                                                 ranking.conclusion, ranking.analysisType);
    } else {
      ranking.chartType = QStringLiteral("bar");
      ranking.conclusion = values::rankingConclusion(labels, first, measure, average, percent);
      ranking.alternatives = values::barAlternatives(ranking, measure, dim);
    }
    parts.append(ranking.toJson());
  }

  if (valueColumns.size() >= 2) {
    values::Part comparison;
    comparison.analysisType = values::title(measure + QStringLiteral(" comparison"));
    comparison.nameList = nameList;
    comparison.chartType = QStringLiteral("bar");
    comparison.percent = percent;
    comparison.dimension = dim;
    comparison.labels = labels;
    QStringList header{dim};
    QString bestSeries;
    double bestTotal = 0;
    QString peakSeries;
    QString peakLabel;
    double peakValue = 0;
    bool anyPeak = false;
    for (int s = 0; s < valueColumns.size(); ++s) {
      values::Series series{columns[valueColumns[s]].name, {}};
      double total = 0;
      for (const Row& row : rows) {
        const double v = row.values[s];
        series.values.append(std::isnan(v) ? 0 : v);
        total += std::isnan(v) ? 0 : v;
        if (!std::isnan(v) && (!anyPeak || v > peakValue)) {
          anyPeak = true;
          peakValue = v;
          peakSeries = series.name;
          peakLabel = row.label;
        }
      }
      if (s == 0 || total > bestTotal) {
        bestTotal = total;
        bestSeries = series.name;
      }
      header.append(series.name);
      comparison.series.append(series);
    }
    comparison.tableRows = {header};
    for (const Row& row : rows) {
      QStringList cells{row.label};
      for (const double v : row.values)
        cells.append(std::isnan(v) ? QString() : values::fmt(v, percent));
      comparison.tableRows.append(cells);
    }
    comparison.conclusion =
        QStringLiteral("%1 has the largest total (%2); the largest single value is %3 (%4, %5).")
            .arg(bestSeries, values::fmt(bestTotal, percent), values::fmt(peakValue, percent), peakSeries,
                 peakLabel);
    comparison.alternatives = values::alternative({QStringLiteral("rowBar"), QStringLiteral("line")},
                                                  comparison.conclusion, comparison.analysisType);
    parts.append(comparison.toJson());
  }

  while (parts.size() > options.maxReportParts)
    parts.removeLast();
  return QJsonObject{{QStringLiteral("reportDictList"), parts}};
}

} // namespace standin
