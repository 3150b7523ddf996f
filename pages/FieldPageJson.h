#pragma once
// The model's field and field-map JSON re-encoded for the field-list and field-map pages:
// only the keys the pages read, in their types; entries that lack a required key are left
// out, and a list with no entry left is null.

#include <json/value.h>

#include <QJsonObject>

namespace pages {

// One field of the field list: "name", "type" and "index" always; "sum", "average", "max",
// "min", "numNormal", "per", "allCount" and "cellList" when the field has them.
Json::Value pageFieldObject(const QJsonObject& field);
// Whether the field list shows the field: it has both "name" and "type".
bool isListedField(const QJsonObject& field);
// The field map: "view", its groups with their fields, and fieldCount.
Json::Value pageFieldMap(const QJsonObject& fieldMap, int fieldCount);
// One node of the field map, every key only when the node has it.
Json::Value pageFieldMapNode(const QJsonObject& node);

} // namespace pages
