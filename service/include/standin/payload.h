#pragma once

#include <QJsonArray>
#include <QJsonObject>

// The answers' payloads, derived from the documents a client sends. Pure functions, usable
// without the server.
namespace standin {

struct ContentOptions
{
  int maxRecommendations = 6;
  int maxReportParts = 3;
  int proofErrors = -1;      // >= 0 replaces the counted proof errors
  bool noCleanTable = false; // leave "cleanTable" out
  bool formulaCell = false;  // the first text cell carries "=1+1"
};

// The data-mining payload: one table analysis per usable table of an identification
// document ("tableList"), or of the first usable "pivotTableList" source on the pivot route.
QJsonArray miningPayload(const QJsonObject& identification, bool pivotRoute, const ContentOptions& options);

// The understanding payload {"reportDictList": [...]} for an understanding request body.
QJsonObject understandPayload(const QJsonObject& body, const ContentOptions& options);

// The cells a client counts for a document: the "cellCount"s of "tableList", else of the
// "pivotTableList" sources, else of "pivotTable". -1 when the document has none of them.
qint64 documentCells(const QJsonObject& document);

} // namespace standin
