#include "pages/PageAnswers.h"

namespace pages {

const char* const kParamsError = "params error";
const char* const kNoAnalysis = "analysis object is null, make sure you have start a analysis.";
const char* const kAnalysisNewFailed = "analysis object new failed.";
const char* const kAnalysisSuccess = "Analysis table success.";
const char* const kAnalysisFailed = "Analysis table failed.";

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
  return {{QStringLiteral("status"), status}, {QStringLiteral("msg"), message}};
}

bool isText(const QVariant& value)
{
  return value.userType() == QMetaType::QString;
}

bool isMap(const QVariant& value)
{
  return value.userType() == QMetaType::QVariantMap;
}

} // namespace pages
