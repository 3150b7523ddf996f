#include "pages/KxQsFieldListJsApi.h"

#include "pages/KQsSmartchartWebWidget.h"

KxQsFieldListJsApi::KxQsFieldListJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsFieldListJsApi::~KxQsFieldListJsApi() = default;

void KxQsFieldListJsApi::setOwningWidget(KQsSmartchartWebWidget* widget)
{
  m_owningWidget = widget;
}
