#include "pages/ReportPageJson.h"

#include <QJsonObject>
#include <QString>

namespace pages {

namespace {

Json::Value text(const QJsonValue& value)
{
  return Json::Value(value.toString().toStdString());
}

// Appending to a null value makes it an array, so a list without elements stays null.
Json::Value textList(const QJsonArray& array)
{
  Json::Value list;
  for (const QJsonValue& item : array)
    list.append(text(item));
  return list;
}

Json::Value numberList(const QJsonArray& array)
{
  Json::Value list;
  for (const QJsonValue& item : array)
    list.append(item.toDouble(0.0));
  return list;
}

// Entries without "name" or without "values" as an array are left out.
template <typename ValuesToJson>
Json::Value seriesList(const QJsonArray& source, ValuesToJson valuesToJson)
{
  Json::Value list;
  for (const QJsonValue& item : source) {
    const QJsonObject entry = item.toObject();
    const QJsonValue values = entry.value(QLatin1String("values"));
    if (!entry.contains(QLatin1String("name")) || !values.isArray())
      continue;
    Json::Value series(Json::objectValue);
    series["name"] = text(entry.value(QLatin1String("name")));
    series["values"] = valuesToJson(values.toArray());
    list.append(series);
  }
  return list;
}

bool isUsableChartData(const QJsonObject& chartData)
{
  return chartData.contains(QLatin1String("chartType"))
      && chartData.value(QLatin1String("xValuesList")).isArray()
      && chartData.value(QLatin1String("yValuesList")).isArray();
}

Json::Value chartDataToPage(const QJsonObject& chartData)
{
  Json::Value page(Json::objectValue);
  page["chartType"] = text(chartData.value(QLatin1String("chartType")));
  for (const char* key : {"curChartType", "format"}) {
    if (chartData.contains(QLatin1String(key)))
      page[key] = text(chartData.value(QLatin1String(key)));
  }
  page["xValuesList"] = seriesList(chartData.value(QLatin1String("xValuesList")).toArray(), textList);
  page["yValuesList"] = seriesList(chartData.value(QLatin1String("yValuesList")).toArray(), numberList);
  return page;
}

Json::Value tableDataToPage(const QJsonArray& rows)
{
  Json::Value table;
  for (const QJsonValue& row : rows) {
    const QJsonArray cells = row.toArray();
    if (!cells.isEmpty())
      table.append(textList(cells));
  }
  return table;
}

// An entry without any of its keys stays null.
Json::Value conclusionToPage(const QJsonObject& source)
{
  Json::Value entry;
  if (source.contains(QLatin1String("chartTypes")))
    entry["chartTypes"] = textList(source.value(QLatin1String("chartTypes")).toArray());
  for (const char* key : {"conclusion", "analysisType"}) {
    if (source.contains(QLatin1String(key)))
      entry[key] = text(source.value(QLatin1String(key)));
  }
  return entry;
}

Json::Value conclusionListToPage(const QJsonArray& source)
{
  Json::Value list;
  for (const QJsonValue& item : source)
    list.append(conclusionToPage(item.toObject()));
  return list;
}

// A part without any key the page knows stays null.
Json::Value partToPage(const QJsonObject& source)
{
  Json::Value part;
  for (const char* key : {"conclusion", "chartName", "analysisType"}) {
    if (source.contains(QLatin1String(key)))
      part[key] = text(source.value(QLatin1String(key)));
  }
  if (source.contains(QLatin1String("like")))
    part["like"] = source.value(QLatin1String("like")).toBool(false);
  const QJsonObject chartData = source.value(QLatin1String("chartData")).toObject();
  if (isUsableChartData(chartData))
    part["chartData"] = chartDataToPage(chartData);
  if (source.contains(QLatin1String("tableData")))
    part["tableData"] = tableDataToPage(source.value(QLatin1String("tableData")).toArray());
  if (source.contains(QLatin1String("nameList")))
    part["nameList"] = textList(source.value(QLatin1String("nameList")).toArray());
  if (source.contains(QLatin1String("chartTypeConclusionList")))
    part["chartTypeConclusionList"] = conclusionListToPage(source.value(QLatin1String("chartTypeConclusionList")).toArray());
  return part;
}

} // namespace

void reportPartsToPageJson(const QJsonArray& parts, Json::Value& out)
{
  for (const QJsonValue& part : parts)
    out.append(partToPage(part.toObject()));
}

} // namespace pages
