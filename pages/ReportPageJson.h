#pragma once
// Report parts as the interpretation page reads them: only the keys the page uses, chart
// series checked, categories as texts and series values as numbers.

#include <json/value.h>

#include <QJsonArray>

namespace pages {

// Appends one page part to out for each element of parts. A list that receives no element
// stays null (the page tells null from an empty list), and so does out for no parts; a part
// without any key the page knows is appended as null.
void reportPartsToPageJson(const QJsonArray& parts, Json::Value& out);

} // namespace pages
