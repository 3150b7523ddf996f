/*
 * Holds a part's chart in memory, reads it from the service's JSON and writes it back for the
 * page. Both value lists go through one template that differs only in how a single value is
 * converted. The service's chart type and the one currently shown start out equal and are then
 * kept apart. Drawing is passed to a NativeChartWriter built on this object for each call.
 */
#include "KReportChartData.h"

#include "ReportChartType.h"
#include "ReportJsonRead.h"
#include "analysis/report/NativeChartWriter.h"

#include <QJsonArray>

namespace {

// A list entry counts only with a "name" and an array of "values"; others are skipped.
// readValue turns one value into its stored form.
template <class Entry, class ReadValue>
std::vector<Entry> readValuesList(const QJsonArray& list, ReadValue readValue)
{
  std::vector<Entry> result;
  for (const QJsonValue& element : list) {
    const QJsonObject entry = element.toObject();
    const QJsonValue values = entry.value(QLatin1String("values"));
    // Only the presence of "name" is checked, so a name that is not a string is kept as an empty
    // one. An element that is not an object fails here too.
    if (!entry.contains(QLatin1String("name")) || !values.isArray())
      continue;
    // Aggregate initialisation: Entry must declare its name first and its values second.
    Entry read{entry.value(QLatin1String("name")).toString(), {}};
    for (const QJsonValue& value : values.toArray())
      read.values.push_back(readValue(value));
    result.push_back(std::move(read));
  }
  return result;
}

} // namespace

KReportChartData::KReportChartData(QsPtr<IUnknown> hostSheet) : m_hostSheet(std::move(hostSheet)) {}

// Keys that are absent, or lists that are not arrays, leave the member as it was; a list that is
// an array replaces the old one entirely.
void KReportChartData::fromJson(const QJsonObject& chartData)
{
  if (chartData.contains(QLatin1String("chartType"))) {
    m_chartType = chartData.value(QLatin1String("chartType")).toString();
    // A newly read type also resets what the page shows, until setCurChartType changes it.
    m_curChartType = m_chartType;
    m_hostChartType = chartTypeCodeOrBar(m_chartType);
  }
  if (chartData.contains(QLatin1String("format")))
    m_format = chartData.value(QLatin1String("format")).toString();

  const auto text = [](const QJsonValue& value) { return value.toString(); };
  // A value that is not a number becomes 0 instead of being dropped, so later values keep their
  // positions: [1, "x", 3] is stored as 1, 0, 3.
  const auto number = [](const QJsonValue& value) { return value.toDouble(); };
  const QJsonValue xValues = chartData.value(QLatin1String("xValuesList"));
  if (xValues.isArray())
    m_xValuesList = readValuesList<KChartXValues>(xValues.toArray(), text);
  const QJsonValue yValues = chartData.value(QLatin1String("yValuesList"));
  if (yValues.isArray())
    m_yValuesList = readValuesList<KChartYValues>(yValues.toArray(), number);
}

HRESULT KReportChartData::toJson(QJsonObject& out) const
{
  out.insert(QLatin1String("chartType"), m_chartType);
  // Written for the page only: fromJson does not read this key and sets the shown type from
  // "chartType". The host code is not written, being derived from that type.
  out.insert(QLatin1String("curChartType"), m_curChartType);
  out.insert(QLatin1String("format"), m_format);

  QJsonArray xValuesList;
  for (const KChartXValues& entry : m_xValuesList) {
    xValuesList.append(QJsonObject{{QLatin1String("name"), entry.name},
                                   {QLatin1String("values"), jsonArrayOfTexts(entry.values)}});
  }
  out.insert(QLatin1String("xValuesList"), xValuesList);

  QJsonArray yValuesList;
  for (const KChartYValues& entry : m_yValuesList) {
    QJsonArray values;
    for (double value : entry.values)
      values.append(value);
    yValuesList.append(QJsonObject{{QLatin1String("name"), entry.name}, {QLatin1String("values"), values}});
  }
  out.insert(QLatin1String("yValuesList"), yValuesList);
  return S_OK;
}

HRESULT KReportChartData::writeNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at,
                                           const QString& titleText, bool selectStart, HRESULT* skeleton) const
{
  return NativeChartWriter(*this).writeNativeChart(sheet, chartType, at, titleText, selectStart, skeleton);
}

HRESULT KReportChartData::createNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at,
                                            const QString& titleText, bool selectStart, HRESULT* skeleton) const
{
  return NativeChartWriter(*this).createNativeChart(sheet, chartType, at, titleText, selectStart, skeleton);
}
