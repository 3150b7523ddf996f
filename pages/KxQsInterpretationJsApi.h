#pragma once
// Bridge of the interpretation page: requests the data-understanding report of the window's
// analysis, pushes the page's report (the recommended analyses on the source sheet, else
// the analysis sheet's report) to the page, and carries out the page's inserts, likes,
// chart-type switches and exit.

#include "pages/KxQsSmartAnalysisJsApiBase.h"
#include "recognition/RunnerResult.h"

#include <QJsonDocument>
#include <QList>
#include <QVariantMap>

class ISmartUnderstand;
class KxTableRecognizeRunner;

class KxQsInterpretationJsApi : public KxQsSmartAnalysisJsApiBase
{
  Q_OBJECT
public:
  KxQsInterpretationJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow);
  // Aborts the understanding requests still under way.
  ~KxQsInterpretationJsApi() override;

  // Whether the analysis's source sheet is the active sheet of the window's active view.
  bool isSourceSheetActive(ISmartAnalysis* analysis) const;
  // The page's report of the analysis: its recommended analyses while its source sheet is
  // active, else its analysis sheet's report; null for a null analysis.
  ISmartUnderstand* pageReport(ISmartAnalysis* analysis) const;

  // Pushes the page's report in its current state to the understand-data callback.
  void updateUnderstandData();
  // Reads a successful answer for the analysis; requestSheet is the sheet it was made for.
  void parseUnderstandResult(const QJsonDocument& answer, ISmartAnalysis* analysis, IUnknown* requestSheet,
                             qint64 cellCount);

  QString understandDataCallback() const { return m_understandDataCallback; }
  bool offersNewSheetName() const { return m_offerNewSheetName; }
  // Understanding runners of this bridge not deleted yet.
  int liveRunnerCount() const;

  // The interpretation page lists the placed fields and no filter fields.
  void pushUsedFields() override;

signals:
  // An understanding answer arrived (always true).
  void receiveData(bool ok);
  // An answer was read: whether it had parts.
  void postGeneral(bool hasParts);
  // The page asked to leave the analysis; the field-list bridge answers the context.
  void notifyExit(KxWebViewJSContext& context);

public slots:
  // Page operations.
  void fetchUsedFields(KxWebViewJSContext& context) override;
  void startDataUnderstand(KxWebViewJSContext& context);
  void insertDataUnderstand(KxWebViewJSContext& context);
  void insertRecommendAnalysis(KxWebViewJSContext& context);
  void likeRecommendAnalysis(KxWebViewJSContext& context);
  void exitSmartAnalysis(KxWebViewJSContext& context);
  void changeChartType(KxWebViewJSContext& context);
  void exitInsertNewSheet(KxWebViewJSContext& context);

  // Starts a data-understanding request for the window's analysis; without one, or for an
  // empty one, the answer arrives inside this call.
  void doUnderstand();
  // True while an insert writes into a new sheet.
  bool IsInserting();
  void onUnderstandRequestDone(RunnerResult result, const QJsonDocument& answer);

private:
  void startUnderstandRunner(ISmartAnalysis* analysis);
  // Whether the answer for requestSheet no longer fits what the window shows.
  bool isStaleRequest(IUnknown* requestSheet) const;
  // {"status": true, "panelType", "data": {...}} with the parts as the page reads them.
  QVariantMap reportResult(ISmartAnalysis* analysis, const QVariant& parts, bool isAnalysisEmpty,
                           bool hasDimension) const;
  void pushUnderstandData(const QVariantMap& result);

  bool m_inserting = false;
  bool m_offerNewSheetName = true;
  QList<QPointer<KxTableRecognizeRunner>> m_runners;
};
