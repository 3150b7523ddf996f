#pragma once
// The data-mining answer of the cloud analysis service: its envelope ("isPass", "msg",
// "data" with the cipher text) and the quiet decoding for an analysis that is not current.

#include <oleaut/qscom.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

class ISmartAnalysis;

namespace pages {

// The answer's "msg" as text; empty when absent or not an object.
QString serverMessage(const QJsonDocument& answer);

// Opens the envelope down to the array of table analyses. Answers the analysis state the
// answer leads to: 0 with a non-empty array in tables, 1 not a JSON object, 2 not passed,
// 3 cipher text missing or not decryptable and inflatable, 4 not a JSON array, 5 empty.
int openDataminingAnswer(const QJsonDocument& answer, QJsonArray& tables);

} // namespace pages

// Builds the analysis's model from the answer without telling anyone but the analysis's
// state: 0 on success, E_FAIL on any failure (each posting "xo_qs_analyse_fail"
// {"fail_reason": "cleandata_fail"}).
HRESULT decodeDataminingCipher(const QJsonDocument& answer, ISmartAnalysis* analysis);
