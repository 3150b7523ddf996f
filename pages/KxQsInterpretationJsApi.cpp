#include "pages/KxQsInterpretationJsApi.h"

KxQsInterpretationJsApi::KxQsInterpretationJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsInterpretationJsApi::~KxQsInterpretationJsApi() = default;

void KxQsInterpretationJsApi::fetchUsedFields(KxWebViewJSContext& context)
{
  doFetchUsedFields(context, false, false);
}

void KxQsInterpretationJsApi::pushUsedFields()
{
  sendUsedFields(false, false);
}
