#pragma once
// Bridge of the interpretation page.

#include "pages/KxQsSmartAnalysisJsApiBase.h"

class KxQsInterpretationJsApi : public KxQsSmartAnalysisJsApiBase
{
  Q_OBJECT
public:
  KxQsInterpretationJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow);
  ~KxQsInterpretationJsApi() override;

  // The interpretation page lists the placed fields and no filter fields.
  void pushUsedFields() override;

public slots:
  void fetchUsedFields(KxWebViewJSContext& context) override;

signals:
  // The understanding report arrived (true) or failed.
  void receiveData(bool ok);
  // The page asked to leave the analysis; the field-list bridge answers the context.
  void notifyExit(KxWebViewJSContext& context);
};
