// The data-mining answer: per usable table, a cleaned table, column information, relations,
// a field map and recommended analyses.
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "standin/payload.h"
#include "values.h"
#include "jsonint.h"

namespace standin {

namespace {

using values::CellValue;
using Kind = values::CellValue::Kind;

constexpr int kMaxTables = 10;
constexpr int kMaxColumns = 500;
constexpr int kMaxRowSpan = 60000;
constexpr int kChartGroups = 20;

struct Column
{
  int j = 0;
  QString header; // never empty
  QString name;   // unique among the table's field names
  bool headerEmpty = false;
  QVector<CellValue> cells; // data rows h+1..L
  QVector<int> ids;         // per data row, the number of its distinct value; -1 when empty
  QString classType;
  QString group; // number, date, nr, ns, other, notRecommend
  int distinct = 0;
  int filled = 0;
  int misfits = 0;
  double predValue = 0;

  bool isMeasure() const { return group == QLatin1String("number"); }
  bool isDimension() const
  {
    return group == QLatin1String("date") || group == QLatin1String("nr") || group == QLatin1String("ns");
  }
  bool fits(const CellValue& v) const
  {
    if (classType.startsWith(QLatin1String("Date")))
      return v.kind == Kind::Date;
    if (isMeasure())
      return v.kind == Kind::Number;
    return true;
  }
  QString indexName() const { return QStringLiteral("X%1").arg(j); }
};

struct Table
{
  int position = 0;
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  int h = -1, last = -1;
  QString title;
  QMap<int, QVector<QJsonObject>> grid; // row -> one cell object per column
  QMap<int, int> mergeKeys;             // row -> merged keys in it
  QList<Column> columns;
  QSet<int> emptyRows; // data rows without content
  int proofErrors = 0;

  qint64 width64() const { return static_cast<qint64>(c1) - c0 + 1; }
  int width() const { return static_cast<int>(width64()); } // checked by readTable
};

QString cellText(const QJsonObject& cell)
{
  const QString value2 = cell.value(QStringLiteral("value2")).toString();
  return (value2.isEmpty() ? cell.value(QStringLiteral("content")).toString() : value2).trimmed();
}

int filledColumns(const QVector<QJsonObject>& row)
{
  int count = 0;
  for (const QJsonObject& cell : row)
    count += cellText(cell).isEmpty() ? 0 : 1;
  return count;
}

QPair<int, int> pairOf(const QJsonValue& v)
{
  const QJsonArray a = v.toArray();
  if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
    return {-1, -1};
  return {a[0].toInt(), a[1].toInt()};
}

// Extent, grid, header row, last data row and title; false when the table is not usable.
bool readTable(const QJsonObject& object, bool pivotRoute, Table* t)
{
  const QPair<int, int> start = pairOf(object.value(QStringLiteral("tableStart")));
  const QPair<int, int> end = pairOf(object.value(QStringLiteral("tableEnd")));
  t->r0 = start.first;
  t->c0 = start.second;
  t->r1 = end.first;
  t->c1 = end.second;
  if (t->r0 < 0 || t->c0 < 0 || t->width64() < 1 || t->width64() > kMaxColumns || t->r1 < t->r0
      || t->r1 - t->r0 >= kMaxRowSpan)
    return false;

  static const QRegularExpression cellKey(QStringLiteral("^\\((\\d+), (\\d+)\\)$"));
  const QJsonObject info = object.value(QStringLiteral("tableInfo")).toObject();
  for (auto rowIt = info.begin(); rowIt != info.end(); ++rowIt) {
    bool ok = false;
    const int r = rowIt.key().toInt(&ok);
    if (!ok || r < t->r0 || r > t->r1)
      continue;
    QVector<QJsonObject> row(t->width());
    const QJsonObject cells = rowIt.value().toObject();
    for (auto cellIt = cells.begin(); cellIt != cells.end(); ++cellIt) {
      const QRegularExpressionMatch m = cellKey.match(cellIt.key());
      bool numeric = false;
      const int a = m.hasMatch() ? m.captured(1).toInt(&numeric) : -1;
      if (!numeric)
        continue;
      if (a < t->c0 || a > t->c1)
        continue;
      const QJsonObject cell = cellIt.value().toObject();
      row[a - t->c0] = cell;
      if (cell.value(QStringLiteral("merge")).toBool())
        t->mergeKeys[r] += 1;
    }
    t->grid.insert(r, row);
  }

  const int half = (t->width() + 1) / 2;
  int firstWithContent = -1;
  for (auto it = t->grid.begin(); it != t->grid.end(); ++it) {
    const int filled = filledColumns(it.value());
    if (filled > 0 && firstWithContent < 0)
      firstWithContent = it.key();
    if (filled > 0)
      t->last = it.key();
    if (filled >= half && t->h < 0)
      t->h = it.key();
  }
  if (pivotRoute)
    t->h = t->r0;
  else if (t->h < 0)
    t->h = firstWithContent;
  if (t->h < 0 || t->last <= t->h)
    return false;
  for (auto it = t->grid.begin(); it != t->grid.end() && it.key() < t->h; ++it) {
    for (const QJsonObject& cell : it.value()) {
      if (t->title.isEmpty())
        t->title = cellText(cell);
    }
    if (!t->title.isEmpty())
      break;
  }
  return true;
}

void typeColumn(Column* c)
{
  int dates = 0, times = 0, numbers = 0, percents = 0;
  QHash<QString, int> seen;
  c->ids.fill(-1, c->cells.size());
  for (int i = 0; i < c->cells.size(); ++i) {
    const CellValue& v = c->cells[i];
    if (v.isEmpty())
      continue;
    ++c->filled;
    int id = seen.value(v.normalized(), -1);
    if (id < 0) {
      id = seen.size();
      seen.insert(v.normalized(), id);
    }
    c->ids[i] = id;
    dates += v.kind == Kind::Date ? 1 : 0;
    times += v.kind == Kind::Date && v.hasTime ? 1 : 0;
    numbers += v.kind == Kind::Number ? 1 : 0;
    percents += v.kind == Kind::Number && v.percent ? 1 : 0;
  }
  c->distinct = seen.size();
  const int n = c->filled;
  if (n > 0 && dates * 5 >= n * 4)
    c->classType = times > 0 ? QStringLiteral("DateTime") : QStringLiteral("Date");
  else if (n > 0 && numbers * 5 >= n * 4)
    c->classType = percents * 5 >= numbers * 4 ? QStringLiteral("PercentNumber") : QStringLiteral("Number");
  else
    c->classType = QStringLiteral("String");

  if (c->classType.contains(QLatin1String("Number")))
    c->group = QStringLiteral("number");
  else if (c->classType.startsWith(QLatin1String("Date")))
    c->group = QStringLiteral("date");
  else if (c->distinct <= 1)
    c->group = QStringLiteral("notRecommend");
  else if (c->distinct == n)
    c->group = QStringLiteral("other");
  else if (c->distinct <= qMax(10, n / 2) && c->distinct <= 50)
    c->group = QStringLiteral("nr");
  else
    c->group = QStringLiteral("ns");

  static const QHash<QString, double> base{{QStringLiteral("nr"), 0.9},     {QStringLiteral("date"), 0.8},
                                           {QStringLiteral("number"), 0.7}, {QStringLiteral("ns"), 0.6},
                                           {QStringLiteral("other"), 0.3},  {QStringLiteral("notRecommend"), 0.1}};
  c->predValue = values::round2(qMax(0.01, base.value(c->group) - 0.01 * c->j));
  for (const CellValue& v : c->cells)
    c->misfits += !v.isEmpty() && !c->fits(v) ? 1 : 0;
}

void buildColumns(Table* t, const ContentOptions& options)
{
  const QVector<QJsonObject> headerRow = t->grid.value(t->h, QVector<QJsonObject>(t->width()));
  QHash<QString, int> nameCounts;
  int emptyHeaders = 0;
  for (int j = 0; j < t->width(); ++j) {
    Column c;
    c.j = j;
    c.header = cellText(headerRow[j]);
    c.headerEmpty = c.header.isEmpty();
    if (c.headerEmpty) {
      c.header = QStringLiteral("Column%1").arg(j + 1);
      ++emptyHeaders;
    }
    // The add-on's rule: the second "Sales" becomes "Sales2", counted per original text.
    const int seen = ++nameCounts[c.header];
    c.name = seen == 1 ? c.header : c.header + QString::number(seen);
    c.cells.resize(t->last - t->h);
    t->columns.append(c);
  }
  for (int r = t->h + 1; r <= t->last; ++r) {
    const auto it = t->grid.constFind(r);
    bool content = false;
    if (it != t->grid.constEnd()) {
      for (int j = 0; j < t->width(); ++j) {
        CellValue v = values::readCell(it.value()[j]);
        content = content || !v.isEmpty();
        t->columns[j].cells[r - t->h - 1] = v;
      }
    }
    if (!content)
      t->emptyRows.insert(r);
  }
  int misfits = 0;
  for (Column& c : t->columns) {
    typeColumn(&c);
    misfits += c.misfits;
  }
  int merged = 0;
  for (auto it = t->mergeKeys.begin(); it != t->mergeKeys.end(); ++it)
    merged += it.key() >= t->h && it.key() <= t->last ? it.value() : 0;
  t->proofErrors = options.proofErrors >= 0
                       ? options.proofErrors
                       : emptyHeaders + misfits + merged + static_cast<int>(t->emptyRows.size());
}

QPair<QString, QString> cleanedCell(const Column& c, const CellValue& v)
{
  if (v.isEmpty() || !c.fits(v))
    return {};
  const bool ownFormat = !v.format.isEmpty() && v.format != QLatin1String("@");
  if (c.classType == QLatin1String("Number"))
    return {values::number15(v.number), ownFormat ? v.format : QString()};
  if (c.classType == QLatin1String("PercentNumber"))
    return {values::number15(v.number), v.format.contains(QLatin1Char('%')) ? v.format : QStringLiteral("0.00%")};
  if (c.classType.startsWith(QLatin1String("Date"))) {
    const bool withTime = c.classType == QLatin1String("DateTime");
    return {values::dateText(v.date, v.time, v.hasTime), ownFormat  ? v.format
                                                         : withTime ? QStringLiteral("yyyy/m/d h:mm")
                                                                    : QStringLiteral("yyyy/m/d")};
  }
  return {v.text, QStringLiteral("@")};
}

QJsonObject cleanTable(const Table& t, const ContentOptions& options)
{
  bool formulaPlanted = !options.formulaCell;
  QJsonArray columns;
  for (const Column& c : t.columns) {
    QJsonArray cells;
    for (int r = t.h + 1; r <= t.last; ++r) {
      if (t.proofErrors > 0 && t.emptyRows.contains(r))
        continue;
      QPair<QString, QString> cleaned = cleanedCell(c, c.cells[r - t.h - 1]);
      if (!formulaPlanted && c.classType == QLatin1String("String") && !cleaned.first.isEmpty()) {
        cleaned = {QStringLiteral("=1+1"), QString()};
        formulaPlanted = true;
      }
      cells.append(QJsonObject{{QStringLiteral("pos"), QJsonArray{r, t.c0 + c.j}},
                               {QStringLiteral("value2"), cleaned.first},
                               {QStringLiteral("numberFormatLocal"), cleaned.second}});
    }
    columns.append(QJsonObject{{QStringLiteral("name"), c.header},
                               {QStringLiteral("classType"), c.classType},
                               {QStringLiteral("cellList"), cells}});
  }
  return QJsonObject{{QStringLiteral("proofErrorCount"), t.proofErrors},
                     {QStringLiteral("tableRange"), QJsonArray{t.h, t.last, t.c0, t.c1}},
                     {QStringLiteral("columnList"), columns}};
}

QJsonArray columnInfo(const Table& t)
{
  static const QHash<QString, QString> identify{{QStringLiteral("Number"), QStringLiteral("number")},
                                                {QStringLiteral("PercentNumber"), QStringLiteral("percent")},
                                                {QStringLiteral("Date"), QStringLiteral("date")},
                                                {QStringLiteral("DateTime"), QStringLiteral("datetime")},
                                                {QStringLiteral("nr"), QStringLiteral("category")},
                                                {QStringLiteral("ns"), QStringLiteral("text")},
                                                {QStringLiteral("other"), QStringLiteral("text")},
                                                {QStringLiteral("notRecommend"), QStringLiteral("constant")}};
  QJsonArray list;
  for (const Column& c : t.columns) {
    const QString key = c.classType == QLatin1String("String") ? c.group : c.classType;
    QJsonObject info{{QStringLiteral("indexName"), c.indexName()},
                     {QStringLiteral("classType"), c.classType},
                     {QStringLiteral("identifyType"), identify.value(key)},
                     {QStringLiteral("predValue"), c.predValue}};
    if (c.classType == QLatin1String("PercentNumber"))
      info.insert(QStringLiteral("method"), QStringLiteral("ave"));
    list.append(info);
  }
  return list;
}

// Each P value occurs with exactly one Q value: P is a child of Q.
bool isChildOf(const Column& p, const Column& q)
{
  QVector<int> parentOf(p.distinct, -1);
  bool any = false;
  for (int i = 0; i < p.ids.size(); ++i) {
    const int child = p.ids[i];
    const int parent = q.ids[i];
    if (child < 0 || parent < 0)
      continue;
    if (parentOf[child] >= 0 && parentOf[child] != parent)
      return false;
    parentOf[child] = parent;
    any = true;
  }
  return any;
}

double fill(const Column& a, const Column& b)
{
  QSet<qint64> pairs;
  for (int i = 0; i < a.ids.size(); ++i) {
    if (a.ids[i] >= 0 && b.ids[i] >= 0)
      pairs.insert(static_cast<qint64>(a.ids[i]) * b.distinct + b.ids[i]);
  }
  const double possible = static_cast<double>(a.distinct) * b.distinct;
  return possible > 0 ? values::round2(pairs.size() / possible) : 0;
}

void relations(const Table& t, QJsonArray* related, QJsonObject* fieldMap)
{
  const QList<Column>& cols = t.columns;
  QHash<int, QJsonArray> includes;
  for (const Column& p : cols) {
    for (const Column& q : cols) {
      const bool textDims = p.classType == QLatin1String("String") && q.classType == QLatin1String("String")
                            && (p.group == QLatin1String("nr") || p.group == QLatin1String("ns"))
                            && (q.group == QLatin1String("nr") || q.group == QLatin1String("ns"));
      if (!textDims || p.distinct <= q.distinct || q.distinct < 2 || !isChildOf(p, q))
        continue;
      related->append(QJsonObject{{QStringLiteral("items"), QJsonArray{p.indexName(), q.indexName()}},
                                  {QStringLiteral("include"), 1.0},
                                  {QStringLiteral("cross"), 0.0}});
      includes[q.j].append(QJsonObject{{QStringLiteral("indexName"), p.indexName()},
                                       {QStringLiteral("relationPredValue"), 1.0},
                                       {QStringLiteral("direction"), 1}});
      includes[p.j].append(QJsonObject{{QStringLiteral("indexName"), q.indexName()},
                                       {QStringLiteral("relationPredValue"), 1.0},
                                       {QStringLiteral("direction"), -1}});
    }
  }

  QHash<QString, QJsonArray> lists;
  for (const Column& c : cols) {
    if (c.isMeasure()) {
      lists[QStringLiteral("numberFieldList")].append(
          QJsonObject{{QStringLiteral("indexName"), c.indexName()}, {QStringLiteral("predValue"), c.predValue}});
      continue;
    }
    QJsonArray relationList;
    const QJsonArray include = includes.value(c.j);
    if (c.isDimension()) {
      QSet<QString> included;
      for (const QJsonValue& v : include)
        included.insert(v.toObject().value(QStringLiteral("indexName")).toString());
      for (const Column& other : cols) {
        if (other.j == c.j || !other.isDimension() || included.contains(other.indexName()))
          continue;
        const double f = fill(c, other);
        if (f > 0)
          relationList.append(QJsonObject{{QStringLiteral("indexName"), other.indexName()},
                                          {QStringLiteral("relationPredValue"), f}});
      }
    }
    const bool related = c.isDimension();
    lists[c.group + QStringLiteral("FieldList")].append(
        QJsonObject{{QStringLiteral("indexName"), c.indexName()},
                    {QStringLiteral("predValue"), c.predValue},
                    {QStringLiteral("includeList"), related ? include : QJsonArray()},
                    {QStringLiteral("relationList"), relationList}});
  }
  *fieldMap = QJsonObject{{QStringLiteral("view"), QStringLiteral("circular")}};
  for (const char* name : {"dateFieldList", "nrFieldList", "nsFieldList", "otherFieldList",
                           "notRecommendFieldList", "numberFieldList"})
    fieldMap->insert(QLatin1String(name), lists.value(QLatin1String(name)));
}

struct Group
{
  QString label;
  double value = 0;
  int count = 0;
};

QList<Group> highestFirst(QHash<QString, Group> groups)
{
  QList<Group> list = groups.values();
  std::sort(list.begin(), list.end(), [](const Group& a, const Group& b) {
    return a.value != b.value ? a.value > b.value : a.label < b.label;
  });
  return list;
}

values::Part barPart(const QString& dim, const QString& measure, const QList<Group>& groups, bool percent)
{
  values::Part part;
  part.chartType = QStringLiteral("bar");
  part.percent = percent;
  part.dimension = dim;
  part.series = {values::Series{measure, {}}};
  part.tableRows = {{dim, measure}};
  for (int i = 0; i < groups.size(); ++i) {
    if (i < kChartGroups) {
      part.labels.append(groups[i].label);
      part.series[0].values.append(groups[i].value);
    }
    part.tableRows.append({groups[i].label, values::fmt(groups[i].value, percent)});
  }
  return part;
}

QJsonObject pivotInfo(const QString& dim, const QString& dataField)
{
  return QJsonObject{{QStringLiteral("rowFields"), QJsonArray{QJsonObject{{QStringLiteral("name"), dim}}}},
                     {QStringLiteral("columnFields"), QJsonArray()},
                     {QStringLiteral("dataFields"), QJsonArray{QJsonObject{{QStringLiteral("name"), dataField}}}}};
}

values::Part measureByDimension(const Column& m, const Column& d)
{
  const bool average = m.classType == QLatin1String("PercentNumber");
  QHash<QString, Group> groups;
  for (int i = 0; i < d.cells.size(); ++i) {
    if (d.cells[i].isEmpty() || m.cells[i].kind != Kind::Number)
      continue;
    Group& g = groups[d.cells[i].normalized()];
    g.label = d.cells[i].normalized();
    g.value += m.cells[i].number;
    ++g.count;
  }
  if (average) {
    for (Group& g : groups)
      g.value /= g.count;
  }
  const QList<Group> sorted = highestFirst(groups);
  values::Part part = barPart(d.name, m.name, sorted, average);
  part.analysisType = values::title(m.name + QStringLiteral(" by ") + d.name);
  part.nameList = QStringList{d.name, m.name};
  QStringList labels;
  QVector<double> all;
  for (const Group& g : sorted) {
    labels.append(g.label);
    all.append(g.value);
  }
  part.conclusion = values::rankingConclusion(labels, all, m.name, average, average);
  part.alternatives = values::barAlternatives(part, m.name, d.name);
  part.pivotTableInfo =
      pivotInfo(d.name, (average ? QStringLiteral("平均值:") : QStringLiteral("求和项:")) + m.name);
  return part;
}

values::Part countByDate(const Column& t)
{
  QMap<QDate, int> days;
  for (const CellValue& v : t.cells) {
    if (v.kind == Kind::Date)
      days[v.date] += 1;
  }
  QMap<QDate, int> months;
  for (auto it = days.begin(); it != days.end(); ++it)
    months[QDate(it.key().year(), it.key().month(), 1)] += it.value();
  QMap<QDate, int> years;
  for (auto it = months.begin(); it != months.end(); ++it)
    years[QDate(it.key().year(), 1, 1)] += it.value();
  QString unit = QStringLiteral("day");
  QMap<QDate, int> counts = days;
  if (days.size() > 31) {
    unit = QStringLiteral("month");
    counts = months;
  }
  if (months.size() > 36) {
    unit = QStringLiteral("year");
    counts = years;
  }

  values::Part part;
  part.analysisType = values::title(QStringLiteral("Count by ") + t.name);
  part.nameList = QStringList{t.name};
  part.chartType = QStringLiteral("line");
  part.dimension = t.name;
  part.series = {values::Series{QStringLiteral("Count"), {}}};
  part.tableRows = {{t.name, QStringLiteral("Count")}};
  int total = 0;
  QString peak;
  int peakCount = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    const QDate d = it.key();
    const QString label = unit == QLatin1String("day")     ? values::dateText(d, QTime(), false)
                          : unit == QLatin1String("month") ? QStringLiteral("%1/%2").arg(d.year()).arg(d.month())
                                                           : QString::number(d.year());
    part.labels.append(label);
    part.series[0].values.append(it.value());
    part.tableRows.append({label, QString::number(it.value())});
    total += it.value();
    if (it.value() > peakCount) { // a tie keeps the earliest
      peakCount = it.value();
      peak = label;
    }
  }
  part.conclusion = QStringLiteral("%1 records from %2 to %3; the busiest %4 is %5 with %6 records.")
                        .arg(total)
                        .arg(part.labels.value(0), part.labels.value(part.labels.size() - 1), unit, peak)
                        .arg(peakCount);
  part.alternatives =
      values::alternative({QStringLiteral("bar"), QStringLiteral("rowBar")}, part.conclusion, part.analysisType);
  part.pivotTableInfo = pivotInfo(t.name, QStringLiteral("计数项:") + t.name);
  return part;
}

values::Part countByDimension(const Column& d)
{
  QHash<QString, Group> groups;
  int total = 0;
  for (const CellValue& v : d.cells) {
    if (v.isEmpty())
      continue;
    Group& g = groups[v.normalized()];
    g.label = v.normalized();
    g.value += 1;
    ++total;
  }
  const QList<Group> sorted = highestFirst(groups);
  values::Part part = barPart(d.name, QStringLiteral("Count"), sorted, false);
  part.analysisType = values::title(QStringLiteral("Count by ") + d.name);
  part.nameList = QStringList{d.name};
  if (!sorted.isEmpty())
    part.conclusion = QStringLiteral("%1 is the most frequent %2 with %3 of %4 records (%5).")
                          .arg(sorted[0].label, d.name)
                          .arg(sorted[0].value)
                          .arg(total)
                          .arg(values::share(sorted[0].value, total));
  part.alternatives = values::barAlternatives(part, QStringLiteral("Count"), d.name);
  part.pivotTableInfo = pivotInfo(d.name, QStringLiteral("计数项:") + d.name);
  return part;
}

QJsonArray recommendations(const Table& t, const ContentOptions& options)
{
  QList<values::Part> parts;
  bool anyMeasure = false;
  for (const Column& m : t.columns) {
    if (!m.isMeasure())
      continue;
    anyMeasure = true;
    for (const Column& d : t.columns) {
      if (d.group == QLatin1String("nr")) {
        values::Part part = measureByDimension(m, d);
        if (!part.labels.isEmpty())
          parts.append(part);
      }
    }
  }
  for (const Column& d : t.columns) {
    if (d.group == QLatin1String("date"))
      parts.append(countByDate(d));
  }
  if (!anyMeasure) {
    for (const Column& d : t.columns) {
      if (d.group == QLatin1String("nr"))
        parts.append(countByDimension(d));
    }
  }
  QJsonArray list;
  for (const values::Part& part : parts) {
    if (list.size() >= options.maxRecommendations)
      break;
    if (!part.labels.isEmpty())
      list.append(part.toJson());
  }
  return list;
}

QJsonObject analyse(Table& t, const ContentOptions& options)
{
  buildColumns(&t, options);
  QJsonArray related;
  QJsonObject fieldMap;
  relations(t, &related, &fieldMap);
  QJsonObject result{{QStringLiteral("columnInfoList"), columnInfo(t)},
                     {QStringLiteral("relatedList"), related},
                     {QStringLiteral("fieldMap"), fieldMap},
                     {QStringLiteral("RecommendChartList"), recommendations(t, options)},
                     {QStringLiteral("labelList"),
                      QJsonArray{t.title.isEmpty() ? QStringLiteral("Table%1").arg(t.position + 1) : t.title}}};
  if (!options.noCleanTable)
    result.insert(QStringLiteral("cleanTable"), cleanTable(t, options));
  return result;
}

qint64 sumCellCounts(const QJsonArray& tables, const QString& wrapper)
{
  qint64 sum = 0;
  for (const QJsonValue& entry : tables) {
    const QJsonObject table = wrapper.isEmpty() ? entry.toObject() : entry.toObject().value(wrapper).toObject();
    sum += jsonInteger(table.value(QStringLiteral("cellCount")));
  }
  return sum;
}

} // namespace

qint64 documentCells(const QJsonObject& document)
{
  if (document.value(QStringLiteral("tableList")).isArray())
    return sumCellCounts(document.value(QStringLiteral("tableList")).toArray(), QString());
  if (document.value(QStringLiteral("pivotTableList")).isArray())
    return sumCellCounts(document.value(QStringLiteral("pivotTableList")).toArray(),
                         QStringLiteral("sourceTable"));
  if (document.value(QStringLiteral("pivotTable")).isObject())
    return jsonInteger(document.value(QStringLiteral("pivotTable")).toObject().value(QStringLiteral("cellCount")));
  return -1;
}

QJsonArray miningPayload(const QJsonObject& identification, bool pivotRoute, const ContentOptions& options)
{
  const QJsonArray input = pivotRoute ? identification.value(QStringLiteral("pivotTableList")).toArray()
                                      : identification.value(QStringLiteral("tableList")).toArray();
  QJsonArray payload;
  for (int i = 0; i < input.size() && payload.size() < kMaxTables; ++i) {
    const QJsonValue entry = pivotRoute ? input[i].toObject().value(QStringLiteral("sourceTable")) : input[i];
    if (!entry.isObject())
      continue;
    Table table;
    table.position = i;
    if (!readTable(entry.toObject(), pivotRoute, &table))
      continue;
    payload.append(analyse(table, options));
    if (pivotRoute)
      break;
  }
  return payload;
}

} // namespace standin
