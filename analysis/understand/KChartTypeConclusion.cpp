/*
 * Converts one alternative entry between JSON and members and tests whether it covers a chart
 * type. KReportPart holds a list of these entries and uses the first that lists the wanted type.
 */
#include "KChartTypeConclusion.h"

#include <QJsonArray>

#include <algorithm>

void KChartTypeConclusion::fromJson(const QJsonObject& entry)
{
  const QJsonValue chartTypes = entry.value(QLatin1String("chartTypes"));
  if (chartTypes.isArray()) {
    m_chartTypes.clear();
    // An element that is not a string is stored as an empty string, so the list keeps the array's
    // length.
    for (const QJsonValue& chartType : chartTypes.toArray())
      m_chartTypes.push_back(chartType.toString());
  }
  if (entry.contains(QLatin1String("conclusion")))
    m_conclusion = entry.value(QLatin1String("conclusion")).toString();
  if (entry.contains(QLatin1String("analysisType")))
    m_analysisType = entry.value(QLatin1String("analysisType")).toString();
}

HRESULT KChartTypeConclusion::toJson(QJsonObject& out) const
{
  QJsonArray chartTypes;
  for (const QString& chartType : m_chartTypes)
    chartTypes.append(chartType);
  out.insert(QLatin1String("chartTypes"), chartTypes);
  out.insert(QLatin1String("conclusion"), m_conclusion);
  out.insert(QLatin1String("analysisType"), m_analysisType);
  return S_OK;
}

bool KChartTypeConclusion::listsChartType(const QString& chartType) const
{
  // Exact, case-sensitive comparison; an entry without chart types matches nothing.
  return std::find(m_chartTypes.begin(), m_chartTypes.end(), chartType) != m_chartTypes.end();
}
