#pragma once
// Bridge of the field-map page.

#include "pages/KxQsSmartAnalysisJsApiBase.h"

class KxQsFieldGraphJsApi : public KxQsSmartAnalysisJsApiBase
{
  Q_OBJECT
public:
  KxQsFieldGraphJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow);
  ~KxQsFieldGraphJsApi() override;
};
