/*
 * Serves the field-map page: edits and used-field lists go to the shared base with flags fixed for
 * this page, and map queries are answered straight from the window's analysis. A query checks the
 * analysis first, then any argument, then the model call, and answers with a failure at the first
 * check that does not pass. The success of a recognition travels another way, through the stored
 * status callback and not through a request context.
 */
#include "pages/KxQsFieldGraphJsApi.h"

#include "pages/FieldPageJson.h"
#include "pages/PageAnswers.h"
#include "recognition/ISmartAnalysis.h"

#include <QJsonObject>

KxQsFieldGraphJsApi::KxQsFieldGraphJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsFieldGraphJsApi::~KxQsFieldGraphJsApi() = default;

void KxQsFieldGraphJsApi::insertDataField(KxWebViewJSContext& context)
{
  doInsertDataField(context, false, true, true);
}

void KxQsFieldGraphJsApi::deleteDataField(KxWebViewJSContext& context)
{
  doDeleteDataField(context, false, true, true);
}

void KxQsFieldGraphJsApi::replaceDataField(KxWebViewJSContext& context)
{
  doReplaceDataField(context, false, true, true);
}

void KxQsFieldGraphJsApi::fetchUsedFields(KxWebViewJSContext& context)
{
  doFetchUsedFields(context, false, true);
}

void KxQsFieldGraphJsApi::pushUsedFields()
{
  sendUsedFields(false, true);
}

void KxQsFieldGraphJsApi::fetchFieldMap(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  QJsonObject map;
  // A call that succeeds but fills nothing gets the failure answer too, so "data" is built only
  // from a map with content.
  if (FAILED(analysis->fieldMapJson(map)) || map.isEmpty()) {
    setResult(context, pages::failureAnswer("get field map failed."));
    return;
  }
  Json::Value answer = pages::successAnswer();
  answer["data"] = pages::pageFieldMap(map, analysis->fieldCount());
  setResult(context, answer);
}

void KxQsFieldGraphJsApi::fetchFieldMapInfo(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  const QVariant field = parseContextArgs(context).value(QStringLiteral("field"));
  // A missing key gives an invalid variant whose text is empty, so it is refused here together
  // with an empty name.
  if (!pages::isText(field) || field.toString().isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  QJsonObject node;
  if (FAILED(analysis->fieldMapNodeJson(field.toString(), node)) || node.isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kFieldNotFound));
    return;
  }
  Json::Value answer = pages::successAnswer();
  answer["data"] = pages::pageFieldMapNode(node);
  setResult(context, answer);
}

void KxQsFieldGraphJsApi::onRequestDone()
{
  answerCallback(m_analysisStatusCallback, pages::resultMap(true, QString::fromLatin1(pages::kAnalysisSuccess)));
}
