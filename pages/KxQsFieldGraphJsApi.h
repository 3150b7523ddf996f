#pragma once
// Bridge of the field-map page.

#include "pages/KxQsSmartAnalysisJsApiBase.h"

class KxQsFieldGraphJsApi : public KxQsSmartAnalysisJsApiBase
{
  Q_OBJECT
public:
  KxQsFieldGraphJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow);
  ~KxQsFieldGraphJsApi() override;

  void pushUsedFields() override;

public slots:
  // The field map keeps no selection, tells the host the book changed, and sends no
  // per-field usage event; it lists the used fields in their order of arrival.
  void insertDataField(KxWebViewJSContext& context) override;
  void deleteDataField(KxWebViewJSContext& context) override;
  void replaceDataField(KxWebViewJSContext& context) override;
  void fetchUsedFields(KxWebViewJSContext& context) override;
  // "data": the field map of the window's analysis for the page.
  void fetchFieldMap(KxWebViewJSContext& context);
  // "data": the node of the map named by "field".
  void fetchFieldMapInfo(KxWebViewJSContext& context);

  // A recognition result became the model: the page that asked how the analysis went learns
  // of the success.
  void onRequestDone();
};
