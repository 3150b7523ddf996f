/*
 * Runs the table recognition of the window's analysis and turns the reply into the model the page
 * lists. doRecognize starts a runner, whose result is queued and comes back in
 * processRecognizeResult; from there the analysis on show gets a full build with a page answer,
 * another one just a decode. The analysis state carries the outcome between these steps and
 * decides whether fetchFieldList answers. Signals may end the analysis or destroy this bridge,
 * which is why the code asks for both again after emitting.
 */
#include "pages/KxQsFieldListJsApi.h"

#include "analysis/model/AnalysisState.h"
#include "frame/AnalysisWindows.h"
#include "frame/KTavioClock.h"
#include "frame/KTavioUtils.h"
#include "pages/DataminingAnswer.h"
#include "pages/FieldPageJson.h"
#include "pages/GetRunnerTasks.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/PageAnswers.h"
#include "pages/PageUsageEvents.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <QPointer>
#include "recognition/KxTableRecognizeRunner.h"

#include <QNetworkAccessManager>

namespace {

const char* const kParseFailed = "parse result failed. msg from server:";

void postFailure(const char* reason)
{
  QHash<QString, QString> props{{QStringLiteral("fail_reason"), QString::fromLatin1(reason)}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_fail"), props);
}

QVariantMap parseFailedResult(const QJsonDocument& answer)
{
  return pages::resultMap(false, QString::fromLatin1(kParseFailed) + pages::serverMessage(answer));
}

} // namespace

KxQsFieldListJsApi::KxQsFieldListJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsFieldListJsApi::~KxQsFieldListJsApi()
{
  dropCurrentRunner();
}

void KxQsFieldListJsApi::setOwningWidget(KQsSmartchartWebWidget* widget)
{
  m_owningWidget = widget;
}

void KxQsFieldListJsApi::dropCurrentRunner()
{
  m_currentRunner.reset();
}

void KxQsFieldListJsApi::doRecognize()
{
  // A bad workbook name reaches the page through startDataAnalysis.
  if (isBookNameInvalid())
    return;
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis || analysis->hasFields())
    return;
  analysis->setRecognizeStarted(true);

  auto* runner = new KxTableRecognizeRunner(nullptr, analysis, RecognizeTable);
  dropCurrentRunner();
  // adopt takes over the creator's reference, which dropCurrentRunner later gives up; the
  // reference to a runner of an earlier call has just been released.
  m_currentRunner = ListenerPtr<KxTableRecognizeRunner>::adopt(runner);
  // Connected before startTask, so a result reported while the task starts is not missed.
  connect(runner, &KxTableRecognizeRunner::receiveDone, this, &KxQsFieldListJsApi::onTableRecognizeRequestDone);
  // Start of the span that reportPageShow sends as loading_time2; a second recognition starts it
  // anew.
  m_requestStartTime = tavio::nowMs();
  if (!m_networkAccess)
    m_networkAccess = new QNetworkAccessManager(this);
  runner->setMainWindow(mainWindow());
  runner->startTask(RecognizeTable, m_networkAccess, nullptr);
  // The ribbon commands learn that a recognition runs.
  runner->onProgress();
}

void KxQsFieldListJsApi::fetchFieldList(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kFieldListEmpty));
    return;
  }
  const int state = analysis->state();
  if (state == AnalysisNotAnalysed || state == AnalysisNotAdmitted)
    return;
  QJsonArray fields;
  if (FAILED(analysis->fieldListJson(fields))) {
    setResult(context, pages::failureAnswer("get field list failed."));
    return;
  }
  // Created as an array so that a list without entries reaches the page as [] and not as null.
  Json::Value list(Json::arrayValue);
  for (const QJsonValue& field : fields) {
    if (pages::isListedField(field.toObject()))
      list.append(pages::pageFieldObject(field.toObject()));
  }
  Json::Value answer = pages::successAnswer();
  answer["fieldsList"] = list;
  // The count is the analysis's own and not the length of the list above, from which isListedField
  // may have left fields out.
  answer["fieldCount"] = analysis->fieldCount();
  answer["fieldRowCount"] = analysis->rowCount();
  setResult(context, answer);
}

// sender() is valid only during the slot call, so the runner is picked out here and travels with
// the task.
void KxQsFieldListJsApi::onTableRecognizeRequestDone(RunnerResult result, const QJsonDocument&)
{
  // The answer is read from the runner when the result is handled.
  GetRunnerTasks::instance()->addTask(this, result, qobject_cast<KxTableRecognizeRunner*>(sender()));
}

void KxQsFieldListJsApi::processRecognizeResult(RunnerResult result, KxTableRecognizeRunner* runner)
{
  // A late result of an analysis that ended (it cancelled its runner) is dropped.
  if (!runner || runner->isCancelled() || !smartAnalysisManager)
    return;
  ISmartAnalysis* analysis = runner->analysis();
  if (!analysis || !smartAnalysisManager->containsAnalysis(analysis))
    return;

  // While this is false, exitSmartAnalysis only marks the analysis as exited and leaves the
  // closing to the last step of this method.
  m_idle = false;
  // A listener of ReceiveData may close the page, and this bridge with it.
  const QPointer<KxQsFieldListJsApi> self(this);
  // A result without an answer leaves hr at S_OK, so the closing step at the end can still run for
  // it; an aborted build is what holds it back.
  HRESULT hr = S_OK;
  if (result == RunnerSuccess)
    hr = parseDataminingResult(runner->answerDocument(), analysis, analysis == windowAnalysisOrCurrent());
  else
    analysis->setState(result == RunnerNothingToSend ? AnalysisNothingToSend : AnalysisRequestFailed);
  // Once the bridge is gone even resetting m_idle would touch freed memory, so nothing more is
  // done.
  if (!self)
    return;

  // The listeners of ReceiveData may have ended the analysis.
  if (smartAnalysisManager && smartAnalysisManager->containsAnalysis(analysis))
    emit parseAnalysis(analysis->state());
  reportPageShow(runner->replyRequestId());
  m_idle = true;
  // The user left the analysis while its result was handled: it closes now.
  const bool stillOpen = smartAnalysisManager && smartAnalysisManager->containsAnalysis(analysis);
  if (hr != E_ABORT && stillOpen && analysis->isExited()) {
    if (KxSmartChartCommand* controller = smartChartCommand(mainWindow()))
      closeSmartAnalysis(controller, true);
  }
}

// The state returned by openDataminingAnswer picks the page result, the usage events and the final
// analysis state. hr starts as E_FAIL and changes only in the accepted branch, so it is not the
// same as the failure flag. For a refused table the page gets a failed result with isMoreCell
// true, "oversized" is posted, "cleandata_fail" is not, and E_FAIL is returned.
HRESULT KxQsFieldListJsApi::parseDataminingResult(const QJsonDocument& answer, ISmartAnalysis* analysis,
                                                  bool isCurrent)
{
  if (!isCurrent)
    return decodeDataminingCipher(answer, analysis);

  const QPointer<KxQsFieldListJsApi> self(this);
  QJsonArray tables;
  // A null analysis is treated like an answer that is not an object: the tables stay unopened, and
  // the page still gets a parse failure.
  const int state = analysis ? pages::openDataminingAnswer(answer, tables) : AnalysisAnswerNotObject;
  HRESULT hr = E_FAIL;
  bool failure = true;
  QVariantMap result;
  if (state == AnalysisAnswerNotObject) {
    if (analysis)
      analysis->setState(AnalysisAnswerNotObject);
    result = parseFailedResult(answer);
  } else {
    // Set ahead of the switch so that buildCurrentModel runs in the accepted state; the other
    // branches overwrite it.
    analysis->setState(AnalysisAccepted);
    switch (state) {
    case AnalysisNotAdmitted:
      postFailure("oversized");
      analysis->setState(AnalysisNotAdmitted);
      result = parseFailedResult(answer);
      result.insert(QStringLiteral("isMoreCell"), true);
      failure = false;
      break;
    case AnalysisNothingToSend:
      analysis->setState(AnalysisNothingToSend);
      result = parseFailedResult(answer);
      break;
    case AnalysisAccepted:
      hr = buildCurrentModel(analysis, tables);
      failure = FAILED(hr);
      result = pages::resultMap(!failure, QString::fromLatin1(failure ? pages::kAnalysisFailed : pages::kAnalysisSuccess));
      break;
    default:  // undecodable, or not an array
      analysis->setState(state);
      result = pages::resultMap(false, QString::fromLatin1(pages::kAnalysisFailed));
      break;
    }
  }
  // hr is a local, so it can still be returned after the bridge is gone; the callback name is a
  // member and can't be read then.
  if (!self)
    return hr;
  answerCallback(m_analysisStatusCallback, result);
  if (failure)
    postFailure("cleandata_fail");
  return hr;
}

HRESULT KxQsFieldListJsApi::buildCurrentModel(ISmartAnalysis* analysis, const QJsonArray& tables)
{
  if (smartAnalysisManager)
    smartAnalysisManager->setCurrentAnalysis(analysis);
  const HRESULT hr = analysis->applyRecognizeResult(tables);
  if (FAILED(hr)) {
    // A build the user cancelled keeps the accepted state.
    if (hr != E_ABORT)
      analysis->setState(AnalysisModelFailed);
    return hr;
  }
  QHash<QString, QString> start = makeUsageProps(QStringLiteral("entry"), QStringLiteral("ribbon"));
  postUsageEvent(QStringLiteral("xo_qs_analyse_start"), start);
  if (analysis->isPivotSource() && !analysis->isAnalysisEmpty())
    reportFieldsAdded(analysis, QStringLiteral("pivot"));
  if (ISmartUnderstand* recommendations = analysis->recommendUnderstanding())
    reportRecommendations(recommendations);
  // Emitted last because a listener may destroy this bridge; after it only the local hr is used.
  emit ReceiveData();
  return hr;
}

void KxQsFieldListJsApi::reportPageShow(const QString& requestId)
{
  QHash<QString, QString> props = makeUsageProps2(QStringLiteral("loading_time2"),
                                                  tavio::secondsText(tavio::secondsSince(m_requestStartTime)),
                                                  QStringLiteral("request_id"), requestId);
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageshow"), props);
}
