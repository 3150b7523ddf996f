#pragma once
// Bridge of the field-list page.

#include "pages/KxQsSmartAnalysisJsApiBase.h"

class KQsSmartchartWebWidget;

class KxQsFieldListJsApi : public KxQsSmartAnalysisJsApiBase
{
  Q_OBJECT
public:
  KxQsFieldListJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow);
  ~KxQsFieldListJsApi() override;

  // False only while a recognition result is being handled.
  bool isIdle() const { return m_idle; }
  KQsSmartchartWebWidget* owningWidget() const { return m_owningWidget.data(); }
  void setOwningWidget(KQsSmartchartWebWidget* widget);

signals:
  // A recognition result became the analysis model.
  void ReceiveData();
  // After every handled recognition result, with the analysis's state.
  void parseAnalysis(qint32 state);

protected:
  bool m_idle = true;
  QPointer<KQsSmartchartWebWidget> m_owningWidget;
};
