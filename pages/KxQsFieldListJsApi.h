#pragma once
// Bridge of the field-list page: starts the table recognition of the window's analysis and
// turns the service's answer into the analysis model.

#include "pages/KxQsSmartAnalysisJsApiBase.h"
#include "recognition/RunnerResult.h"
#include "recognition/identify/ListenerPtr.h"

#include <QJsonDocument>

class KQsSmartchartWebWidget;
class KxTableRecognizeRunner;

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
  KxTableRecognizeRunner* currentRunner() const { return m_currentRunner.get(); }
  // Releases the bridge's reference to its current runner.
  void dropCurrentRunner();

  // Handles one queued result of a runner (null when the sender was not one).
  void processRecognizeResult(RunnerResult result, KxTableRecognizeRunner* runner);
  // Builds the analysis's model from a data-mining answer; for the current analysis also
  // answers the page, reports and emits ReceiveData.
  HRESULT parseDataminingResult(const QJsonDocument& answer, ISmartAnalysis* analysis, bool isCurrent);

signals:
  // A recognition result became the analysis model.
  void ReceiveData();
  // After every handled recognition result, with the analysis's state.
  void parseAnalysis(qint32 state);

public slots:
  // Starts the recognition of the window's analysis unless it already has its fields.
  void doRecognize();
  // The page field objects of the window's analysis with its field and row counts; no
  // answer at all before the first result or for a table the service refused.
  void fetchFieldList(KxWebViewJSContext& context);
  // A runner reported; its result is queued and handled on a later turn.
  void onTableRecognizeRequestDone(RunnerResult result, const QJsonDocument& answer);

  // Page operations on the fields: one field, the filter view, the item order.
  void fetchField(KxWebViewJSContext& context);
  void fetchFilterInfo(KxWebViewJSContext& context);
  void fieldStringCountSort(KxWebViewJSContext& context);
  void resetState(KxWebViewJSContext& context);
  // The page's switches; unanswered until the analysis has its fields.
  void checkSourceData(KxWebViewJSContext& context);
  void checkFieldSort(KxWebViewJSContext& context);
  void checkOnlyUsedField(KxWebViewJSContext& context);
  void setFindFieldName(KxWebViewJSContext& context);
  // Opens the field map from the field list.
  void changeToFieldGraph(KxWebViewJSContext& context);
  // The user leaves the analysis; it closes now, or after the result being handled.
  void exitSmartAnalysis(KxWebViewJSContext& context);

protected:
  // Hides the dock that holds the page.
  void closeOwnPage() override;

  ListenerPtr<KxTableRecognizeRunner> m_currentRunner;  // the creator's reference
  bool m_idle = true;
  QPointer<KQsSmartchartWebWidget> m_owningWidget;

private:
  // The window's analysis when it has its fields; null (and no answer) otherwise.
  ISmartAnalysis* analysisWithFields() const;
  // The window's analysis; null after answering the page the common failure.
  ISmartAnalysis* analysisOrAnswer(KxWebViewJSContext& context);
  // Makes the analysis current and builds its model; reports and emits ReceiveData on success.
  HRESULT buildCurrentModel(ISmartAnalysis* analysis, const QJsonArray& tables);
  void reportPageShow(const QString& requestId);
};
