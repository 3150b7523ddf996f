#include "pages/KxQsFieldGraphJsApi.h"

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
