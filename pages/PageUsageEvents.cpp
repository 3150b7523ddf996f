/*
 * Turns the state of an analysis or of its report into flat text properties and posts them as
 * usage events. The report functions read the pivot areas or a part's data, have the helpers
 * condense them into codes and joined names, and send the result through one posting function.
 * Codes list rows first, then columns, then values, so that the properties of an event can be
 * compared. A missing analysis or report either drops the event or leaves empty and zero values,
 * depending on the function. Nothing is kept between calls except constant lookup tables.
 */
#include "pages/PageUsageEvents.h"

#include "analysis/understand/ISmartUnderstand.h"
#include "frame/KTavioUtils.h"
#include "recognition/ISmartAnalysis.h"

namespace {

// Counted in UTF-16 units and applied to each name, not to the joined text.
constexpr int kMaxUsageNameLength = 20;

struct PivotAreas
{
  QStringList rows;
  QStringList columns;
  QStringList values;
};

PivotAreas pivotAreasOf(ISmartAnalysis* analysis)
{
  PivotAreas areas;
  // Without an analysis the three lists stay empty, which gives an empty structure code and an
  // empty count code.
  if (analysis)
    analysis->pivotAreaFieldNames(areas.rows, areas.columns, areas.values);
  return areas;
}

QString structureCodeOf(const PivotAreas& areas)
{
  return structureCode(areas.rows.size(), areas.columns.size(), areas.values.size());
}

// Text joined by "-", the way every code of these events is.
void appendCode(QString& out, const QString& code)
{
  // The separator goes in front of a code only when there is text before it, so the result does
  // not start with one.
  if (!out.isEmpty())
    out += QLatin1Char('-');
  out += code;
}

struct PartPosition
{
  QString title;
  QString chartType;
  // Stays -1 without a report. The events send index + 1, so the first part is "1" and this
  // default becomes "0".
  int index = -1;
};

PartPosition positionOf(ISmartUnderstand* report, const QString& partId)
{
  PartPosition position;
  if (report)
    position.index = report->indexOfPart(partId, position.chartType, position.title);
  return position;
}

QString nameListOf(ISmartUnderstand* report, const QString& partId)
{
  QString names;
  if (report)
    appendUsageNames(report->nameListOfPart(partId), names);
  return names;
}

// props is a non-const reference, so callers need a named hash; a temporary would not compile.
void post(const char* event, QHash<QString, QString>& props)
{
  postUsageEvent(QString::fromLatin1(event), props);
}

} // namespace

QString structureCode(int rows, int columns, int values)
{
  // Each field adds a letter and a dash, and the last dash is cut. Two rows, one column and one
  // value give "r-r-c-v-" and then "r-r-c-v". With no fields, chop leaves the empty text empty,
  // which reportPivotStructure uses to recognise an empty table.
  QString code = QStringLiteral("r-").repeated(rows) + QStringLiteral("c-").repeated(columns) +
                 QStringLiteral("v-").repeated(values);
  code.chop(1);
  return code;
}

QString itemCountCode(ISmartAnalysis* analysis, const QStringList& rows, const QStringList& columns,
                      const QStringList& values)
{
  // A row field with 4 items, a column field with 3 and two value fields give "4-3-0-0". Value
  // fields are not counted, but each keeps a "0" so that the entries line up with those of
  // structureCode. Without an analysis each row and column field counts as 0 as well.
  QString code;
  for (const QStringList* names : {&rows, &columns}) {
    for (const QString& name : *names)
      appendCode(code, QString::number(analysis ? analysis->fieldItemCount(name) : 0));
  }
  for (int i = 0; i < values.size(); ++i)
    appendCode(code, QStringLiteral("0"));
  return code;
}

void appendFieldTypeCodes(ISmartAnalysis* analysis, const QStringList& names, QString& type1, QString& type2)
{
  if (!analysis)
    return;
  // Both texts are extended once per name and may already hold codes from an earlier call.
  // reportPivotStructure relies on this to chain rows, columns and values into one pair.
  for (const QString& name : names) {
    QString first;
    QString second;
    analysis->fieldTypeNames(name, first, second);
    appendCode(type1, first);
    appendCode(type2, second);
  }
}

void appendUsageNames(const QStringList& names, QString& out)
{
  for (const QString& name : names) {
    // The bar separates the names, so it is removed from each name before joining; "A|B" is sent
    // as "AB". A name made only of bars ends up empty and is skipped, so entries cannot be matched
    // to fields by position. The cut to the maximum length comes last and counts only characters
    // that are kept.
    QString cleaned = name;
    cleaned.remove(QLatin1Char('|'));
    if (cleaned.isEmpty())
      continue;
    if (!out.isEmpty())
      out += QLatin1Char('|');
    out += cleaned.left(kMaxUsageNameLength);
  }
}

QString joinUsageNames(const QStringList& rows, const QStringList& columns, const QStringList& values)
{
  QString joined;
  appendUsageNames(rows, joined);
  appendUsageNames(columns, joined);
  appendUsageNames(values, joined);
  return joined;
}

QString chartUsageName(const QString& chartType)
{
  static const QHash<QString, QString> names{
      {QStringLiteral("rowBar"), QStringLiteral("barchart_hor")},
      {QStringLiteral("line"), QStringLiteral("linechart")},
      {QStringLiteral("pie"), QStringLiteral("piechart")},
      {QStringLiteral("radar"), QStringLiteral("radarchart")},
      {QStringLiteral("doughnut"), QStringLiteral("ringchart")},
      {QStringLiteral("point"), QStringLiteral("scatterchart")},
      {QStringLiteral("funnel"), QStringLiteral("funnel")},
      {QStringLiteral("dashboard"), QStringLiteral("dashboard")},
      {QStringLiteral("card"), QStringLiteral("numbercard")},
      {QStringLiteral("rose"), QStringLiteral("rosechart")},
      {QStringLiteral("treemap"), QStringLiteral("treemap")},
      {QStringLiteral("wordCloud"), QStringLiteral("wordcloud")},
      {QStringLiteral("radialBar"), QStringLiteral("barchart_cir")},
  };
  // Any type not in the table, the empty one included, is reported as a vertical bar chart.
  return names.value(chartType, QStringLiteral("barchart_ver"));
}

bool containsText(const QJsonArray& array, const QString& text)
{
  for (const QJsonValue& item : array) {
    // A match anywhere inside an item counts, so a field name followed by the searched suffix is
    // found. Items that are not strings are passed over.
    if (item.isString() && item.toString().contains(text, Qt::CaseSensitive))
      return true;
  }
  return false;
}

void addChartUsageProps(const QJsonObject& part, QHash<QString, QString>& props, const QString& chartType)
{
  // The properties are added all together or not at all: each return comes before the first
  // insert, so props stays as the caller filled it when the part has no usable chart data.
  if (!part.contains(QLatin1String("chartData")) || !part.contains(QLatin1String("nameList")))
    return;
  const QJsonArray nameList = part.value(QLatin1String("nameList")).toArray();
  QString aggre;
  // The year is tested first and wins when the names hold both suffixes. With neither, "aggre" is
  // sent as empty text.
  if (containsText(nameList, QStringLiteral("(年)")))
    aggre = QStringLiteral("year");
  else if (containsText(nameList, QStringLiteral("(月)")))
    aggre = QStringLiteral("month");

  const QJsonObject chartData = part.value(QLatin1String("chartData")).toObject();
  // An absent list fails the isArray test too. The x values are required here although no property
  // is made from them.
  if (!chartData.contains(QLatin1String("chartType")) || !chartData.value(QLatin1String("xValuesList")).isArray() ||
      !chartData.value(QLatin1String("yValuesList")).isArray())
    return;
  // A type given by the caller takes precedence over the one stored in the part, but the part must
  // still have a "chartType" key to get this far.
  const QString type = chartType.isEmpty() ? chartData.value(QLatin1String("chartType")).toString() : chartType;
  props.insert(QStringLiteral("chart"), chartUsageName(type));
  props.insert(QStringLiteral("aggre"), aggre);
  // Zero or one list of y values counts as "single"; two or more count as "multi".
  props.insert(QStringLiteral("series"), chartData.value(QLatin1String("yValuesList")).toArray().size() < 2
                                             ? QStringLiteral("single")
                                             : QStringLiteral("multi"));
}

void reportPivotStructure(ISmartAnalysis* analysis)
{
  if (!analysis)
    return;
  const PivotAreas areas = pivotAreasOf(analysis);
  const QString structure = structureCodeOf(areas);
  if (structure.isEmpty())
    return;
  QString type1;
  QString type2;
  // The same two texts pass through all three calls in the order of the structure code, so the
  // types follow rows, columns and values.
  appendFieldTypeCodes(analysis, areas.rows, type1, type2);
  appendFieldTypeCodes(analysis, areas.columns, type1, type2);
  appendFieldTypeCodes(analysis, areas.values, type1, type2);
  QHash<QString, QString> props{{QStringLiteral("structure"), structure},
                                {QStringLiteral("pickfield_type1"), type1},
                                {QStringLiteral("pickfield_type2"), type2}};
  post("xo_qs_analyse_structure", props);
}

void reportFieldPick(const QString& name, ISmartAnalysis* analysis, const QString& action, const QString& from)
{
  if (!analysis)
    return;
  // The index starts at 0 and is sent starting at 1. A field that is not among the recommended
  // ones has a negative index and sends no event.
  const int position = analysis->recommendedFieldIndex(name);
  if (position < 0)
    return;
  QString type1;
  QString type2;
  analysis->fieldTypeNames(name, type1, type2);
  QHash<QString, QString> props = makeUsageProps(QStringLiteral("field_from"), from);
  props.insert(QStringLiteral("field_action"), action);
  props.insert(QStringLiteral("pickfield_index"), QString::number(position + 1));
  props.insert(QStringLiteral("pickfield_type1"), type1);
  post("xo_qs_analyse_field", props);
}

void reportFieldsAdded(ISmartAnalysis* analysis, const QString& from)
{
  if (!analysis)
    return;
  // Sends one event per placed field, except for fields that reportFieldPick drops because they
  // are not recommended.
  for (const QString& name : analysis->placedFieldNames())
    reportFieldPick(name, analysis, QStringLiteral("add"), from);
}

void reportApply(ISmartAnalysis* analysis)
{
  // Unlike reportPivotStructure, this posts even without an analysis or with empty areas; the two
  // codes are then empty.
  const PivotAreas areas = pivotAreasOf(analysis);
  QHash<QString, QString> props{
      {QStringLiteral("action"), QStringLiteral("chartinsert")},
      {QStringLiteral("structure"), structureCodeOf(areas)},
      {QStringLiteral("content_count"), itemCountCode(analysis, areas.rows, areas.columns, areas.values)}};
  post("xo_qs_analyse_apply", props);
}

void reportConclusionShown(ISmartAnalysis* analysis, int partCount, int cellCount, bool notPassed)
{
  const PivotAreas areas = pivotAreasOf(analysis);
  QHash<QString, QString> props{{QStringLiteral("structure"), structureCodeOf(areas)},
                                {QStringLiteral("if_conclusion"), partCount >= 1 ? QStringLiteral("1") : QStringLiteral("0")},
                                {QStringLiteral("cell_count_1"), QString::number(cellCount)}};
  // The item counts and the reason are added only when there is no conclusion. With partCount 0
  // and notPassed false, the event carries "if_conclusion" "0" and the reason "noconclusion".
  if (partCount < 1) {
    props.insert(QStringLiteral("content_count"), itemCountCode(analysis, areas.rows, areas.columns, areas.values));
    props.insert(QStringLiteral("conclufail_reason"),
                 notPassed ? QStringLiteral("excessive_date") : QStringLiteral("noconclusion"));
  }
  post("xo_qs_analyse_conclusion", props);
  QHash<QString, QString> shown{{QStringLiteral("page"), QStringLiteral("conclusionshow")}};
  post("xo_qs_analyse_pageshow", shown);
}

void reportPartsShown(const QJsonArray& parts)
{
  for (const QJsonValue& part : parts) {
    QHash<QString, QString> props{{QStringLiteral("action"), QStringLiteral("countshow")}};
    // The empty type makes the helper use the part's own. An element that is not an object becomes
    // an empty one and still sends its event, with nothing but the action.
    addChartUsageProps(part.toObject(), props, QString());
    post("xo_qs_analyse_conclusion", props);
  }
}

void reportRecommendations(ISmartUnderstand* report)
{
  if (!report)
    return;
  const int count = report->partCount();
  // The total is posted first, also when it is 0. Parts with an empty id count towards it but get
  // no event of their own, so fewer part events than the total may follow.
  QHash<QString, QString> props{{QStringLiteral("recommend_count"), QString::number(count)}};
  post("xo_qs_analyse_recommend", props);
  for (int i = 0; i < count; ++i) {
    const QString partId = report->partIdAt(i);
    if (!partId.isEmpty())
      reportRecommendPart(QStringLiteral("recommend"), partId, report, nullptr);
  }
}

void reportRecommendPart(const QString& action, const QString& partId, ISmartUnderstand* report,
                         ISmartAnalysis* analysis)
{
  if (!report)
    return;
  const PartPosition position = positionOf(report, partId);
  QHash<QString, QString> props{{QStringLiteral("action"), action},
                                {QStringLiteral("name"), position.title},
                                {QStringLiteral("index"), QString::number(position.index + 1)},
                                {QStringLiteral("chart"), chartUsageName(position.chartType)}};
  // The analysis decides whether the detailed properties are sent; reportRecommendations passes
  // null to leave them out. The structure and field names come from the layout the report holds
  // for this part, not from the analysis's present pivot areas. Only the label is read from the
  // analysis.
  if (analysis) {
    PivotAreas layout;
    report->pivotLayoutOfPart(partId, layout.rows, layout.columns, layout.values);
    props.insert(QStringLiteral("structure"), structureCodeOf(layout));
    props.insert(QStringLiteral("field_name"), joinUsageNames(layout.rows, layout.columns, layout.values));
    props.insert(QStringLiteral("chart_field_name"), nameListOf(report, partId));
    props.insert(QStringLiteral("label"), analysis->tableLabel());
  }
  post("xo_qs_analyse_recommend", props);
}

void reportPartInserted(ISmartUnderstand* report, ISmartAnalysis* analysis, const QString& chartName,
                        const QString& chartType, const QString& insertType, bool isNewSheet)
{
  static const QHash<QString, QString> partContents{{QStringLiteral("conclusion"), QStringLiteral("text")},
                                                    {QStringLiteral("chart"), QStringLiteral("diagram")},
                                                    {QStringLiteral("table"), QStringLiteral("table")}};
  const PartPosition position = positionOf(report, chartName);
  // Here the structure and field names describe the analysis's current pivot areas, whereas
  // reportRecommendPart uses the part's own layout.
  const PivotAreas areas = pivotAreasOf(analysis);
  QHash<QString, QString> props{{QStringLiteral("action"), QStringLiteral("insert")},
                                {QStringLiteral("name"), position.title},
                                {QStringLiteral("insert_index"), QString::number(position.index + 1)},
                                {QStringLiteral("structure"), structureCodeOf(areas)}};
  // A type in the table means one piece was inserted, so "chart" gives "part" with the content
  // "diagram". Any other type, the empty one included, counts as the whole part, and only then is
  // isNewSheet used, to name the sheet.
  if (partContents.contains(insertType)) {
    props.insert(QStringLiteral("insert_way"), QStringLiteral("part"));
    props.insert(QStringLiteral("content"), partContents.value(insertType));
  } else {
    props.insert(QStringLiteral("insert_way"), QStringLiteral("all"));
    props.insert(QStringLiteral("insert_site"), isNewSheet ? QStringLiteral("newsheet") : QStringLiteral("currentsheet"));
  }
  props.insert(QStringLiteral("field_name"), joinUsageNames(areas.rows, areas.columns, areas.values));
  props.insert(QStringLiteral("chart_field_name"), nameListOf(report, chartName));
  props.insert(QStringLiteral("label"), analysis ? analysis->tableLabel() : QString());
  // Without a report the object stays empty, so addChartUsageProps adds nothing and the event goes
  // out without chart properties.
  QJsonObject part;
  if (report)
    report->partToJson(chartName, part);
  addChartUsageProps(part, props, chartType);
  post("xo_qs_analyse_conclusion", props);
}
