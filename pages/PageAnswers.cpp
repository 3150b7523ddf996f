/*
 * Builds the small status objects that bridges return to pages and checks the types of the
 * arguments pages send. The functions hold no state, and the checks look at the stored type
 * without converting.
 */
#include "pages/PageAnswers.h"

#include <algorithm>

namespace pages {

// The header's extern declarations give these constants external linkage. Without that include
// they would be local to this file, and other users would fail to link.
const char* const kParamsError = "params error";
const char* const kFieldListEmpty = "field list is empty.";
const char* const kNoAnalysis = "analysis object is null, make sure you have start a analysis.";
const char* const kAnalysisNewFailed = "analysis object new failed.";
const char* const kAnalysisSuccess = "Analysis table success.";
const char* const kAnalysisFailed = "Analysis table failed.";
const char* const kNewSheetFailed = "new worksheet failed.";
const char* const kFieldNotFound = "field not found.";
const char* const kReplaceFailed = "replace fields failed.";
const char* const kGetFieldFailed = "get field failed.";

Json::Value failureAnswer(const char* message)
{
  Json::Value answer(Json::objectValue);
  answer["status"] = false;
  answer["msg"] = message;
  return answer;
}

Json::Value successAnswer()
{
  Json::Value answer(Json::objectValue);
  answer["status"] = true;
  return answer;
}

QVariantMap resultMap(bool status, const QString& message)
{
  // Unlike successAnswer, this map carries "msg" on success too.
  return {{QStringLiteral("status"), status}, {QStringLiteral("msg"), message}};
}

bool isText(const QVariant& value)
{
  // The number 5 is refused although QVariant could convert it to "5".
  return value.userType() == QMetaType::QString;
}

bool isMap(const QVariant& value)
{
  return value.userType() == QMetaType::QVariantMap;
}

bool isBool(const QVariant& value)
{
  return value.userType() == QMetaType::Bool;
}

bool isTextList(const QVariant& value)
{
  // A QStringList has a different type id and is refused, even though its elements are texts.
  if (value.userType() != QMetaType::QVariantList)
    return false;
  const QVariantList list = value.toList();
  return std::all_of(list.begin(), list.end(), [](const QVariant& element) { return isText(element); });
}

} // namespace pages
