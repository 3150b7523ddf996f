/*
 * Reads one report part from the service's JSON, keeps it in members, and produces the page's JSON
 * and the texts that fit a given chart type. A part without chart data is a text part, which
 * changes both its JSON and the choice of conclusion. Alternative titles and conclusions are
 * searched in list order, and an empty alternative falls back to the part's own text. Everything
 * that touches a worksheet is handed to a ReportPartWriter created for that call.
 */
#include "KReportPart.h"

#include "ReportJsonRead.h"
#include "analysis/report/ReportPartWriter.h"

#include <QJsonDocument>

QString reportPartId(int index)
{
  // Position 0 gives "mountNode1" and position 4 gives "mountNode5".
  return QLatin1String("mountNode") + QString::number(index + 1);
}

KReportPart::KReportPart(QsPtr<IUnknown> hostSheet, QString partId)
    : m_hostSheet(std::move(hostSheet)), m_partId(std::move(partId))
{
}

KReportPart::~KReportPart() = default;

// Deliberately empty, so callers can set a like on any part without knowing its kind.
void KReportPart::setLike(bool) {}

// Reading a second object replaces what it carries, but keys it lacks mostly keep their old value.
// Chart data is the exception: it is dropped when the new object has none.
void KReportPart::fromJson(const QJsonObject& part)
{
  const QJsonValue chartData = part.value(QLatin1String("chartData"));
  if (chartData.isObject()) {
    // A fresh object, so no chart type or series of an earlier read remains; pointers from
    // chartData() end here.
    m_chartData = std::make_unique<KReportChartData>(m_hostSheet);
    m_chartData->fromJson(chartData.toObject());
  } else {
    m_chartData.reset();
  }

  if (part.contains(QLatin1String("conclusion")))
    m_conclusion = part.value(QLatin1String("conclusion")).toString();

  const QJsonValue tableData = part.value(QLatin1String("tableData"));
  if (tableData.isArray()) {
    m_tableData.clear();
    for (const QJsonValue& row : tableData.toArray()) {
      // Rows that are not arrays are skipped, so row positions can differ from those in the JSON.
      if (row.isArray())
        m_tableData.push_back(jsonTextList(row.toArray()));
    }
  }

  const QJsonValue views = part.value(QLatin1String("views"));
  if (views.isArray())
    m_views = jsonTextList(views.toArray());

  const QJsonValue analysisType = part.value(QLatin1String("analysisType"));
  if (analysisType.isString())
    m_analysisType = analysisType.toString();

  const QJsonValue nameList = part.value(QLatin1String("nameList"));
  if (nameList.isArray())
    m_nameList = jsonTextList(nameList.toArray());

  const QJsonValue conclusions = part.value(QLatin1String("chartTypeConclusionList"));
  if (conclusions.isArray()) {
    const QJsonArray entries = conclusions.toArray();
    // Sized up front to one entry per element; an element that is not an object stays as an empty
    // entry, which lists no chart type.
    m_chartTypeConclusions.assign(static_cast<size_t>(entries.size()), KChartTypeConclusion());
    for (int i = 0; i < entries.size(); ++i)
      m_chartTypeConclusions[static_cast<size_t>(i)].fromJson(entries.at(i).toObject());
  }
}

HRESULT KReportPart::toJson(QJsonObject& out, const QString& chartType) const
{
  // The page receives the part id under "chartName".
  out.insert(QLatin1String("chartName"), m_partId);
  // This is the part's own conclusion even when chartType is given; the alternatives travel along
  // in "chartTypeConclusionList".
  out.insert(QLatin1String("conclusion"), m_conclusion);
  if (m_chartData) {
    QJsonObject chartData;
    m_chartData->toJson(chartData);
    // Must follow the chart's toJson, because insert replaces the value already stored under the
    // key. "curChartType" keeps its value.
    if (!chartType.isEmpty())
      chartData.insert(QLatin1String("chartType"), chartType);
    out.insert(QLatin1String("chartData"), chartData);

    // The page shows the table beside the chart only; a text part sends none.
    QJsonArray rows;
    // The result is ignored: when the rows are uneven, those before the first mismatch are still
    // sent.
    tableDataToJson(rows);
    out.insert(QLatin1String("tableData"), rows);
  }
  out.insert(QLatin1String("analysisType"), m_analysisType);
  out.insert(QLatin1String("nameList"), jsonArrayOfTexts(m_nameList));

  QJsonArray conclusions;
  for (const KChartTypeConclusion& entry : m_chartTypeConclusions) {
    QJsonObject object;
    entry.toJson(object);
    conclusions.append(object);
  }
  out.insert(QLatin1String("chartTypeConclusionList"), conclusions);
  return S_OK;
}

HRESULT KReportPart::tableDataToJson(QJsonArray& out) const
{
  if (m_tableData.empty())
    return S_OK;
  // The first row sets the width. With rows of 3, 3 and 2 cells, two rows are appended and the
  // answer is S_FALSE; the appended rows stay in out.
  const int width = m_tableData.front().size();
  for (const QStringList& row : m_tableData) {
    if (row.isEmpty() || row.size() != width)
      return S_FALSE;
    out.append(jsonArrayOfTexts(row));
  }
  return S_OK;
}

QString KReportPart::webShapeText(const QString& chartType) const
{
  QJsonObject part;
  // A virtual call, so the text of a recommendation also carries its "like".
  toJson(part, chartType);
  return QString::fromUtf8(QJsonDocument(part).toJson(QJsonDocument::Compact));
}

const KChartTypeConclusion* KReportPart::alternativeFor(const QString& chartType) const
{
  // The first match wins when several entries list the type. The pointer refers into the member
  // vector and holds only until fromJson refills it.
  for (const KChartTypeConclusion& entry : m_chartTypeConclusions) {
    if (entry.listsChartType(chartType))
      return &entry;
  }
  return nullptr;
}

QString KReportPart::analysisTypeForChart(const QString& chartType) const
{
  // The part's own title belongs to the service's chart type, so that type, or none, needs no
  // search. A part without chart data still consults its alternatives.
  if (chartType.isEmpty() || (m_chartData && m_chartData->chartType() == chartType))
    return m_analysisType;
  // The first alternative that lists the type decides, even when its title is empty.
  const KChartTypeConclusion* entry = alternativeFor(chartType);
  if (entry && !entry->analysisType().isEmpty())
    return entry->analysisType();
  return m_analysisType;
}

QString KReportPart::conclusionForChart(const QString& chartType) const
{
  // Unlike the title, the conclusion of a part without chart data never comes from an alternative.
  if (!m_chartData || m_chartData->chartType() == chartType)
    return m_conclusion;
  const KChartTypeConclusion* entry = alternativeFor(chartType);
  if (entry && !entry->conclusion().isEmpty())
    return entry->conclusion();
  return m_conclusion;
}

HRESULT KReportPart::writeToSheet(const QString& chartType, const QString& insertType, bool isNewSheet,
                                  QString* newSheetName, bool selectStart) const
{
  return ReportPartWriter(*this).writeToSheet(chartType, insertType, isNewSheet, newSheetName, selectStart);
}

HRESULT KReportPart::writeConclusion(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone,
                                     bool selectStart) const
{
  return ReportPartWriter(*this).writeConclusion(sheet, chartType, at, alone, selectStart);
}

HRESULT KReportPart::writeTitleLine(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool selectStart) const
{
  return ReportPartWriter(*this).writeTitleLine(sheet, chartType, at, selectStart);
}

HRESULT KReportPart::writeTableBlock(IQsWorksheet* sheet, RANGE& at, bool fitRows, bool fitColumns, bool blockOption,
                                     bool selectStart) const
{
  return ReportPartWriter(*this).writeTableBlock(sheet, at, fitRows, fitColumns, blockOption, selectStart);
}

HRESULT KReportPart::writeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone,
                                bool selectStart, HRESULT* skeleton) const
{
  return ReportPartWriter(*this).writeChart(sheet, chartType, at, alone, selectStart, skeleton);
}

HRESULT KReportPart::insertWebChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool showConclusion,
                                    bool selectStart) const
{
  return ReportPartWriter(*this).insertWebChart(sheet, chartType, at, showConclusion, selectStart);
}
