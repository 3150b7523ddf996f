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
extern const char* const kNewSheetFailed;
extern const char* const kFieldNotFound;
extern const char* const kReplaceFailed;
extern const char* const kGetFieldFailed;
extern const char* const kFieldListEmpty;

// {"status": false, "msg": message}
Json::Value failureAnswer(const char* message);
// {"status": true}
Json::Value successAnswer();
// {"status": status, "msg": message} as an asynchronous result map.
QVariantMap resultMap(bool status, const QString& message);

// Argument checks: the page sent a value of this type.
bool isText(const QVariant& value);
bool isMap(const QVariant& value);
bool isBool(const QVariant& value);
// A list whose every element is a text (an empty list too).
bool isTextList(const QVariant& value);

} // namespace pages
