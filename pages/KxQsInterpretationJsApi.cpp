#include "pages/KxQsInterpretationJsApi.h"

KxQsInterpretationJsApi::KxQsInterpretationJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsInterpretationJsApi::~KxQsInterpretationJsApi() = default;
