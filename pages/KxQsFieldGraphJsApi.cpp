#include "pages/KxQsFieldGraphJsApi.h"

KxQsFieldGraphJsApi::KxQsFieldGraphJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsFieldGraphJsApi::~KxQsFieldGraphJsApi() = default;
