#pragma once
// The answers bridges give pages: the synchronous JsonCpp object with "status" and, on
// failure, "msg"; the result maps of asynchronous answers; argument type checks.

#include <json/value.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pages {

extern const char* const kParamsError;
extern const char* const kNoAnalysis;
extern const char* const kAnalysisNewFailed;
extern const char* const kAnalysisSuccess;
extern const char* const kAnalysisFailed;

// {"status": false, "msg": message}
Json::Value failureAnswer(const char* message);
// {"status": true}
Json::Value successAnswer();
// {"status": status, "msg": message} as an asynchronous result map.
QVariantMap resultMap(bool status, const QString& message);

// Argument checks: the page sent a value of this type.
bool isText(const QVariant& value);
bool isMap(const QVariant& value);

} // namespace pages
