#include "pages/FieldPageJson.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace pages {

namespace {

Json::Value text(const QJsonValue& value)
{
  return Json::Value(value.toString().toStdString());
}

Json::Value number(const QJsonValue& value)
{
  return Json::Value(value.isDouble() ? value.toDouble() : 0.0);
}

// A whole number that fits an int; 0 for anything else.
Json::Value integer(const QJsonValue& value)
{
  const double d = value.toDouble(0.5);
  const bool whole = value.isDouble() && std::floor(d) == d && d >= std::numeric_limits<int>::min()
                     && d <= std::numeric_limits<int>::max();
  return Json::Value(whole ? int(d) : 0);
}

Json::Value boolean(const QJsonValue& value)
{
  return Json::Value(value.isBool() && value.toBool());
}

// The entries of list that have every required key, each made by encode; null when none.
template <class Encode>
Json::Value entries(const QJsonValue& list, std::initializer_list<const char*> required, Encode encode)
{
  Json::Value out(Json::nullValue);
  for (const QJsonValue& entry : list.toArray()) {
    const QJsonObject object = entry.toObject();
    bool complete = entry.isObject();
    for (const char* key : required)
      complete = complete && object.contains(QLatin1String(key));
    if (complete)
      out.append(encode(object));
  }
  return out;
}

void copyNumbers(const QJsonObject& from, Json::Value& to)
{
  for (const char* key : {"sum", "average", "max", "min"}) {
    if (from.contains(QLatin1String(key)))
      to[key] = number(from.value(QLatin1String(key)));
  }
}

Json::Value namePred(const QJsonObject& entry)
{
  Json::Value out(Json::objectValue);
  out["name"] = text(entry.value(QLatin1String("name")));
  out["predValue"] = number(entry.value(QLatin1String("predValue")));
  return out;
}

} // namespace

bool isListedField(const QJsonObject& field)
{
  return field.contains(QLatin1String("name")) && field.contains(QLatin1String("type"));
}

Json::Value pageFieldObject(const QJsonObject& field)
{
  Json::Value out(Json::objectValue);
  out["name"] = text(field.value(QLatin1String("name")));
  out["type"] = text(field.value(QLatin1String("type")));
  out["index"] = integer(field.value(QLatin1String("index")));
  copyNumbers(field, out);
  if (field.contains(QLatin1String("numNormal")))
    out["numNormal"] = text(field.value(QLatin1String("numNormal")));
  if (field.contains(QLatin1String("per")))
    out["per"] = boolean(field.value(QLatin1String("per")));
  if (field.contains(QLatin1String("allCount")))
    out["allCount"] = integer(field.value(QLatin1String("allCount")));
  const QJsonValue cells = field.value(QLatin1String("cellList"));
  if (cells.isArray()) {
    out["cellList"] = entries(cells, {"value", "count"}, [](const QJsonObject& cell) {
      Json::Value entry(Json::objectValue);
      entry["value"] = text(cell.value(QLatin1String("value")));
      entry["count"] = integer(cell.value(QLatin1String("count")));
      return entry;
    });
  }
  return out;
}

Json::Value pageFieldMap(const QJsonObject& fieldMap, int fieldCount)
{
  Json::Value out(Json::objectValue);
  out["view"] = text(fieldMap.value(QLatin1String("view")));
  Json::Value groups(Json::nullValue);
  for (const QJsonValue& entry : fieldMap.value(QLatin1String("fieldMap")).toArray()) {
    const QJsonObject group = entry.toObject();
    if (!group.contains(QLatin1String("type")) || !group.value(QLatin1String("fieldList")).isArray())
      continue;
    Json::Value page(Json::objectValue);
    page["type"] = text(group.value(QLatin1String("type")));
    page["fieldList"] = entries(group.value(QLatin1String("fieldList")), {"name", "predValue"}, namePred);
    groups.append(page);
  }
  out["fieldMap"] = groups;
  out["fieldCount"] = fieldCount;
  return out;
}

Json::Value pageFieldMapNode(const QJsonObject& node)
{
  Json::Value out(Json::objectValue);
  for (const char* key : {"name", "type"}) {
    if (node.contains(QLatin1String(key)))
      out[key] = text(node.value(QLatin1String(key)));
  }
  if (node.contains(QLatin1String("predValue")))
    out["predValue"] = number(node.value(QLatin1String("predValue")));
  copyNumbers(node, out);
  if (node.contains(QLatin1String("per")))
    out["per"] = boolean(node.value(QLatin1String("per")));
  const QJsonValue items = node.value(QLatin1String("itemList"));
  if (items.isArray()) {
    out["itemList"] = entries(items, {"name", "count"}, [](const QJsonObject& item) {
      Json::Value entry(Json::objectValue);
      entry["name"] = text(item.value(QLatin1String("name")));
      entry["count"] = integer(item.value(QLatin1String("count")));
      return entry;
    });
  }
  const QJsonValue includes = node.value(QLatin1String("includeList"));
  if (includes.isArray()) {
    out["includeList"] = entries(includes, {"name", "predValue"}, [](const QJsonObject& include) {
      Json::Value entry = namePred(include);
      entry["direction"] = integer(include.value(QLatin1String("direction")));
      return entry;
    });
  }
  const QJsonValue relations = node.value(QLatin1String("relationList"));
  if (relations.isArray())
    out["relationList"] = entries(relations, {"name", "predValue"}, namePred);
  return out;
}

} // namespace pages
