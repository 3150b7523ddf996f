/*
 * Feeds the page that shows analysis reports: it requests an understanding of the active sheet,
 * decodes the reply and pushes the parts to a callback that the page registers through
 * startDataUnderstand. On the source sheet the page works with the recommended analyses, elsewhere
 * with the report of the analysis sheet; pageReport makes that choice for inserts, chart type
 * changes and refreshes. An answer may arrive after the sheet changed or the analysis ended, so
 * onUnderstandRequestDone screens it before parsing. Page operations answer through their own
 * context, reports through the stored callback.
 */
#include "pages/KxQsInterpretationJsApi.h"

#include "analysis/understand/ISmartUnderstand.h"
#include "frame/KPayloadCipher.h"
#include "frame/KTavioUtils.h"
#include "pages/PageAnswers.h"
#include "pages/PageUsageEvents.h"
#include "pages/ReportPageJson.h"
#include "recognition/AnswerDocument.h"
#include "recognition/GzipCodec.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"
#include "recognition/KxTableRecognizeRunner.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <zazirod/ConvertJsonHelper.h>
#include <zazirod/KPluginsSettings.h>

#include <QJsonObject>
#include <QNetworkAccessManager>

#include <algorithm>
#include <memory>

namespace {

const char* const kParseFailed = "parse result failed. ";
const char* const kNotSourceSheet = "avtivesheet not source sheet.";
const char* const kGetReportFailed = "get report failed.";
const QString kNewSheetPopupKey = QStringLiteral("notShowInsertNewSheetPopup");

// A runner serves one answer: it is aborted when its handling ends, whichever way.
struct RunnerAborter
{
  // The deleter calls abort and not delete, so the unique_ptr serves only to mark the end of the
  // handling. It is not called for a null pointer, so a failed cast needs no extra test.
  void operator()(KxTableRecognizeRunner* runner) const { runner->abort(); }
};
using AnswerRunner = std::unique_ptr<KxTableRecognizeRunner, RunnerAborter>;

QString textArg(const QVariantMap& args, const QString& key)
{
  const QVariant value = args.value(key);
  // A missing key and a value that is not text both come back empty, which leaves callers a single
  // case to refuse.
  return pages::isText(value) ? value.toString() : QString();
}

bool boolArg(const QVariantMap& args, const QString& key, bool fallback)
{
  const QVariant value = args.value(key);
  // Nothing is converted: the text "true" gives the fallback, just as a missing key does.
  return value.userType() == QMetaType::Bool ? value.toBool() : fallback;
}

QVariant pagePartsOf(const QJsonArray& parts)
{
  Json::Value page;
  pages::reportPartsToPageJson(parts, page);
  return ConvertJsonHelper::jsonToVariant(page);
}

QVariant pagePartsOf(const ISmartUnderstand* report)
{
  QJsonArray parts;
  report->toJsonArray(parts);
  return pagePartsOf(parts);
}

bool hasPart(const ISmartUnderstand* report, const QString& partId)
{
  QString chartType;
  QString title;
  // The two texts are outputs the lookup asks for and are ignored here. Index 0 is the first part,
  // so the test has to include zero.
  return report->indexOfPart(partId, chartType, title) >= 0;
}

int newSheetPopupSetting()
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  // A key that was never written reads as 1, so the new sheet is offered until exitInsertNewSheet
  // stores 0.
  const int value = settings.value(kNewSheetPopupKey, 1).toInt();
  settings.endGroup();
  return value;
}

} // namespace

KxQsInterpretationJsApi::KxQsInterpretationJsApi(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartAnalysisJsApiBase(runner, mainWindow)
{
}

KxQsInterpretationJsApi::~KxQsInterpretationJsApi()
{
  // Requests still under way are aborted with the bridge. A runner deleted in the meantime reads
  // as null here and is skipped.
  for (const QPointer<KxTableRecognizeRunner>& runner : qAsConst(m_runners)) {
    if (runner)
      runner->abort();
  }
}

int KxQsInterpretationJsApi::liveRunnerCount() const
{
  // Deleted runners leave null entries until the next request clears them, so the size of the list
  // would count too many.
  return int(std::count_if(m_runners.cbegin(), m_runners.cend(),
                           [](const QPointer<KxTableRecognizeRunner>& runner) { return !runner.isNull(); }));
}

bool KxQsInterpretationJsApi::isSourceSheetActive(ISmartAnalysis* analysis) const
{
  const QsPtr<IKWorksheet> active = windowActiveSheet();
  // The sheets are compared by pointer. With no active sheet this is false, which leads pageReport
  // to the report of the analysis sheet.
  return analysis && active && active.get() == analysis->sourceSheet();
}

ISmartUnderstand* KxQsInterpretationJsApi::pageReport(ISmartAnalysis* analysis) const
{
  if (!analysis)
    return nullptr;
  return isSourceSheetActive(analysis) ? analysis->recommendUnderstanding() : analysis->sheetUnderstanding();
}

// The status is true whatever the parts are: an invalid variant stands for a report with nothing
// to show, not for a failure. The two flags are passed in because the nothing-to-send case sends
// false for both without asking the analysis.
QVariantMap KxQsInterpretationJsApi::reportResult(ISmartAnalysis* analysis, const QVariant& parts,
                                                  bool isAnalysisEmpty, bool hasDimension) const
{
  const QVariantMap data{{QStringLiteral("reportDictList"), parts},
                         {QStringLiteral("isAnalysisEmpty"), isAnalysisEmpty},
                         {QStringLiteral("hasDimension"), hasDimension}};
  return {{QStringLiteral("status"), true},
          {QStringLiteral("panelType"), getPanelType(analysis)},
          {QStringLiteral("data"), data}};
}

void KxQsInterpretationJsApi::pushUnderstandData(const QVariantMap& result)
{
  answerCallback(m_understandDataCallback, result);
}

// --- page operations ---

void KxQsInterpretationJsApi::startDataUnderstand(KxWebViewJSContext& context)
{
  // Two callbacks are involved. "callback" gets the single reply to this call, while
  // "updateCallback" is stored and receives the later report pushes. A call without the first is
  // ignored altogether and leaves the stored one as it was.
  const QString callback = context.getValue(QStringLiteral("callback"), QString()).toString();
  if (callback.isEmpty())
    return;
  m_understandDataCallback = textArg(parseContextArgs(context), QStringLiteral("updateCallback"));
  if (m_understandDataCallback.isEmpty())
    answerCallback(callback, pages::resultMap(false, QString::fromLatin1(pages::kParamsError)));
  else
    answerCallback(callback, pages::resultMap(true, QStringLiteral("Understand start success.")));
  // Run at once so that a report that is already loaded reaches the newly registered callback
  // without a new request.
  updateUnderstandData();
}

void KxQsInterpretationJsApi::insertDataUnderstand(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  if (smartAnalysisManager)
    smartAnalysisManager->setCurrentAnalysis(analysis);
  ISmartUnderstand* report = pageReport(analysis);
  if (!report) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  const QVariantMap args = parseContextArgs(context);
  const QString chartName = textArg(args, QStringLiteral("chartName"));
  if (chartName.isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  const QString chartType = textArg(args, QStringLiteral("chartType"));
  const QString insertType = textArg(args, QStringLiteral("insertType"));
  const bool isNewSheet = boolArg(args, QStringLiteral("isNewSheet"), false);

  // Reported before the insert is tried, so it is sent even when the insert then fails.
  if (report->isFirstInsert())
    reportApply(analysis);
  QString newSheetName;
  // The host switches to the new sheet inside the insert; the event sink asks then.
  m_inserting = isNewSheet;
  const HRESULT hr =
      report->insertPart(chartName, chartType, insertType, isNewSheet, &newSheetName, !analysis->isFieldGraphShown());
  // Cleared ahead of the returns below, so IsInserting is true just for the span of an insert into
  // a new sheet and can't stay set after a failure.
  m_inserting = false;
  // 1 means nothing was written: the user must not be told it was inserted.
  if (hr != S_OK) {
    setResult(context, pages::failureAnswer("can not insert this chart."));
    return;
  }
  // Judged by the sheet that is active after the insert. With isNewSheet the host has switched by
  // now, so an insert that began on the source sheet is reported by the second branch.
  if (isSourceSheetActive(analysis))
    reportRecommendPart(QStringLiteral("insert"), chartName, report, analysis);
  else
    reportPartInserted(report, analysis, chartName, chartType, insertType, isNewSheet);
  analysis->setContentInserted(true);

  Json::Value answer = pages::successAnswer();
  if (isNewSheet && m_offerNewSheetName) {
    if (newSheetPopupSetting() != 0)
      answer["newSheetName"] = newSheetName.toStdString();
    // Dropped whether or not the setting let the name through, so a second new-sheet insert
    // carries no name unless the flag has been set again.
    m_offerNewSheetName = false;
  }
  setResult(context, answer);
}

void KxQsInterpretationJsApi::insertRecommendAnalysis(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  if (smartAnalysisManager && smartAnalysisManager->currentAnalysis() != analysis)
    smartAnalysisManager->setCurrentAnalysis(analysis);
  if (!isSourceSheetActive(analysis)) {
    setResult(context, pages::failureAnswer(kNotSourceSheet));
    return;
  }
  const QString chartName = textArg(parseContextArgs(context), QStringLiteral("chartName"));
  if (chartName.isEmpty()) {
    // The page asks for an empty analysis of its own.
    if (FAILED(analysis->newAnalysisSheet())) {
      setResult(context, pages::failureAnswer("new worksheet failed."));
      return;
    }
    // Requested after the new sheet exists. For an analysis that is still empty,
    // startUnderstandRunner does not ask the service and reports an empty answer instead.
    doUnderstand();
    QHash<QString, QString> props{{QStringLiteral("module"), QStringLiteral("new")},
                                  {QStringLiteral("new_from"), QStringLiteral("recommend")}};
    postUsageEvent(QStringLiteral("xo_qs_analyse_pageclick"), props);
    setResult(context, pages::successAnswer());
    return;
  }
  if (FAILED(analysis->applyRecommendedLayout(chartName))) {
    setResult(context, pages::failureAnswer("can not insert this recommend analysis."));
    return;
  }
  reportFieldsAdded(analysis, QStringLiteral("recommend"));
  setResult(context, pages::successAnswer());
}

void KxQsInterpretationJsApi::likeRecommendAnalysis(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  if (!isSourceSheetActive(analysis)) {
    setResult(context, pages::failureAnswer(kNotSourceSheet));
    return;
  }
  const QVariantMap args = parseContextArgs(context);
  const QString chartName = textArg(args, QStringLiteral("chartName"));
  if (chartName.isEmpty()) {
    setResult(context, pages::failureAnswer(kGetReportFailed));
    return;
  }
  // A call without "like" counts as true, so naming just the part is enough to like it.
  const bool like = boolArg(args, QStringLiteral("like"), true);
  ISmartUnderstand* recommendations = analysis->recommendUnderstanding();
  if (!recommendations) {
    setResult(context, pages::failureAnswer("no recommend analysis."));
    return;
  }
  // Nothing is read back from setPartLike below, so without this test an unknown name would be
  // answered with success.
  if (!hasPart(recommendations, chartName)) {
    setResult(context, pages::failureAnswer(kGetReportFailed));
    return;
  }
  recommendations->setPartLike(chartName, like);
  setResult(context, pages::successAnswer());
}

void KxQsInterpretationJsApi::exitSmartAnalysis(KxWebViewJSContext& context)
{
  // The context is handed on unanswered; answering the page is left to the listener of this
  // signal.
  emit notifyExit(context);
}

void KxQsInterpretationJsApi::changeChartType(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  const QVariantMap args = parseContextArgs(context);
  const QString chartName = textArg(args, QStringLiteral("chartName"));
  const QString chartType = textArg(args, QStringLiteral("chartType"));
  if (chartName.isEmpty() || chartType.isEmpty()) {
    setResult(context, pages::failureAnswer(kGetReportFailed));
    return;
  }
  ISmartUnderstand* report = pageReport(analysis);
  if (!report) {
    setResult(context, pages::failureAnswer("no understand analysis."));
    return;
  }
  if (!hasPart(report, chartName)) {
    setResult(context, pages::failureAnswer(kGetReportFailed));
    return;
  }
  report->setPartChartType(chartName, chartType);
  setResult(context, pages::successAnswer());
}

void KxQsInterpretationJsApi::exitInsertNewSheet(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  // The workbook is reached through the analysis sheet, so without that sheet neither branch below
  // runs, not even the one that stores the setting.
  const QsPtr<IQsWorksheet> analysisSheet = analysis ? qs_cast<IQsWorksheet>(analysis->analysisSheet()) : nullptr;
  if (!analysisSheet) {
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
    return;
  }
  const QString name = textArg(parseContextArgs(context), QStringLiteral("activeSheet"));
  if (name.isEmpty()) {
    // The user asked not to be offered the new sheet again.
    KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("tavio"));
    // Group, key and value have to match newSheetPopupSetting, which takes 0 as the sign to leave
    // the name out.
    settings.setValue(kNewSheetPopupKey, 0);
    settings.endGroup();
    setResult(context, pages::successAnswer());
    return;
  }
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsSheets> sheets;
  int count = 0;
  if (SUCCEEDED(analysisSheet->getWorkbook(book.put())) && book && SUCCEEDED(book->getWorksheets(sheets.put())) &&
      sheets && SUCCEEDED(sheets->count(&count))) {
    // The collection counts from 1: with three sheets i takes the values 1, 2 and 3.
    for (int i = 1; i <= count; ++i) {
      // Declared inside the loop so that put() gets an empty holder in each round and nothing is
      // left over from the sheet before.
      QsPtr<IQsWorksheet> sheet;
      BStr sheetName;
      if (SUCCEEDED(sheets->item(Variant::fromInt(i).get(), sheet.put())) && sheet &&
          SUCCEEDED(sheet->getName(sheetName.put())) && sheetName.toQString() == name) {
        sheet->makeActive();
        break;
      }
    }
  }
  // Success is answered even when no sheet has the name; the active sheet then stays as it is.
  setResult(context, pages::successAnswer());
}

// --- the understanding request ---

bool KxQsInterpretationJsApi::IsInserting()
{
  return m_inserting;
}

void KxQsInterpretationJsApi::doUnderstand()
{
  startUnderstandRunner(windowAnalysis());
}

void KxQsInterpretationJsApi::startUnderstandRunner(ISmartAnalysis* analysis)
{
  auto* runner = new KxTableRecognizeRunner(nullptr, analysis, RecognizeNotStarted);
  // Clears the entries of deleted runners, so the list does not grow with each request.
  m_runners.removeAll(nullptr);
  // An earlier request is not cancelled, so several runners can be alive at once; their answers
  // are screened when they arrive.
  m_runners.append(runner);
  connect(runner, &KxTableRecognizeRunner::receiveDone, this, &KxQsInterpretationJsApi::onUnderstandRequestDone);
  if (!m_networkAccess)
    m_networkAccess = new QNetworkAccessManager(this);
  // A missing analysis and an empty one both skip the service.
  if (analysis && !analysis->isAnalysisEmpty()) {
    runner->startTask(RecognizeUnderstand, m_networkAccess, windowActiveSheet().get());
    return;
  }
  // Nothing to ask the service: the empty answer is handled like any other.
  emit runner->done(RunnerSuccess, QJsonDocument());
}

bool KxQsInterpretationJsApi::isStaleRequest(IUnknown* requestSheet) const
{
  // Without a request sheet there is nothing to compare, so the answer counts as current.
  if (!requestSheet)
    return false;
  const QsPtr<IQsWorksheet> sheet = qs_cast<IQsWorksheet>(requestSheet);
  // The sheet may have been deleted while the request was under way. This has to be ruled out
  // before the comparison with the active sheet.
  if (!sheet || sheet->isDisposed())
    return true;
  const QsPtr<IKWorksheet> active = windowActiveSheet();
  // The active sheet is cast to the type of the request pointer so that like is compared with
  // like. A window without an active sheet makes the answer stale.
  return !active || static_cast<IUnknown*>(active.get()) != requestSheet;
}

void KxQsInterpretationJsApi::onUnderstandRequestDone(RunnerResult result, const QJsonDocument& answer)
{
  // Taken first, so that the early returns below also abort the runner when this goes out of
  // scope.
  const AnswerRunner runner(qobject_cast<KxTableRecognizeRunner*>(sender()));
  const QPointer<KxQsInterpretationJsApi> self(this);
  // Emitted before the checks, so listeners hear of answers that are then dropped. A listener may
  // destroy the bridge, hence the test of self right after.
  emit receiveData(true);
  if (!self || !runner)
    return;
  // A late answer for an analysis that ended is dropped.
  ISmartAnalysis* analysis = runner->analysis();
  if (!analysis || !smartAnalysisManager || !smartAnalysisManager->containsAnalysis(analysis))
    return;
  // An answer for a sheet the window no longer shows would land on the wrong page.
  if (isStaleRequest(runner->document()))
    return;

  if (result == RunnerSuccess) {
    parseUnderstandResult(answer, analysis, runner->document(), runner->cells());
    return;
  }
  if (result == RunnerNothingToSend) {
    // Marks the report as ready although it has no parts; updateUnderstandData pushes only loaded
    // reports, so a later refresh would otherwise send the page nothing.
    if (ISmartUnderstand* report = analysis->sheetUnderstanding())
      report->setLoaded();
    pushUnderstandData(reportResult(analysis, QVariant(), false, false));
    return;
  }
  // The remaining results are all shown to the page as a lack of network. The report is not marked
  // as loaded here, unlike in the case above.
  pushUnderstandData({{QStringLiteral("status"), false},
                      {QStringLiteral("noNetwork"), true},
                      {QStringLiteral("panelType"), getPanelType(analysis)},
                      {QStringLiteral("msg"), QString::fromLatin1(kParseFailed)}});
  QHash<QString, QString> props{{QStringLiteral("conclufail_reason"), QStringLiteral("offline")},
                                {QStringLiteral("cell_count_1"), QString::number(runner->cells())}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_conclusion"), props);
}

void KxQsInterpretationJsApi::parseUnderstandResult(const QJsonDocument& answer, ISmartAnalysis* analysis,
                                                    IUnknown*, qint64 cellCount)
{
  // A missing analysis is tolerated and counts as empty and without dimensions.
  const bool isAnalysisEmpty = analysis ? analysis->isAnalysisEmpty() : true;
  const bool hasDimension = analysis ? analysis->hasDimensionFields() : false;
  ISmartUnderstand* report = analysis ? analysis->sheetUnderstanding() : nullptr;
  const bool callbackSet = !m_understandDataCallback.isEmpty();

  // On the source sheet the page shows the recommended analyses, not this answer.
  if (callbackSet && isSourceSheetActive(analysis)) {
    // This comes before the answer is examined, so recommendations replace even a refused or
    // unreadable one. When there are none, the answer is handled as on another sheet.
    ISmartUnderstand* recommendations = analysis->recommendUnderstanding();
    if (recommendations && !recommendations->isEmpty()) {
      pushUnderstandData(reportResult(analysis, pagePartsOf(recommendations), isAnalysisEmpty, hasDimension));
      return;
    }
  }
  const QJsonObject envelope = answer.object();
  // Only an explicit false refuses the answer: a missing key or a value that is not a boolean
  // falls back to true. An empty document therefore passes here and is caught by the object test
  // below.
  if (!envelope.value(QLatin1String("isPass")).toBool(true)) {
    if (report)
      report->setLoaded();
    pushUnderstandData({{QStringLiteral("status"), false},
                        {QStringLiteral("noPass"), true},
                        {QStringLiteral("panelType"), getPanelType(analysis)},
                        {QStringLiteral("msg"), QStringLiteral("understand nopass. ")}});
    reportConclusionShown(analysis, 0, int(cellCount), true);
    return;
  }
  // The empty document of startUnderstandRunner arrives here. It is a success with nothing to show
  // and not a parse failure, so the report is marked as loaded.
  if (!answer.isObject()) {
    if (report)
      report->setLoaded();
    pushUnderstandData(reportResult(analysis, QVariant(), isAnalysisEmpty, hasDimension));
    return;
  }

  const QVariantMap parseFailed = pages::resultMap(false, QString::fromLatin1(kParseFailed));
  const QJsonValue data = envelope.value(QLatin1String("data"));
  // toObject gives an empty object for a value of another type, so this can be read before "data"
  // has been checked; the test below then catches both defects.
  const QJsonValue cipher = data.toObject().value(QLatin1String("dataunderstand_cipher"));
  if (!data.isObject() || cipher.isUndefined()) {
    pushUnderstandData(parseFailed);
    return;
  }
  // An undecodable report still answers the page, which would otherwise wait for ever.
  const QByteArray compressed = decryptPayload(cipher.toString());
  QByteArray plain;
  // Decrypting, decompressing and parsing each run only when the step before gave something. A
  // failure at any point ends in a document that is not an object, so one test below covers them
  // all.
  const QJsonDocument payload =
      !compressed.isEmpty() && gzipUncompress(compressed, plain) ? parseAnswer(plain).document : QJsonDocument();
  if (!payload.isObject()) {
    pushUnderstandData(parseFailed);
    return;
  }
  const QJsonValue list = payload.object().value(QLatin1String("reportDictList"));
  if (!list.isArray()) {
    pushUnderstandData(parseFailed);
    return;
  }

  // Without a sheet report both keep these values, and a page with a callback still gets a success
  // with no parts.
  int partCount = 0;
  QVariant pageParts;
  if (report) {
    const QsPtr<IUnknown> sheet = QsPtr<IUnknown>::share(analysis->analysisSheet());
    // This is the number of entries the service sent, and it goes into the signal and the
    // conclusion report. The page gets the parts that loadParts hands back, whose number is not
    // compared with it.
    partCount = list.toArray().size();
    emit postGeneral(partCount > 0);
    QJsonArray parts;
    report->loadParts(sheet.get(), list.toArray(), parts);
    pageParts = pagePartsOf(parts);
    if (callbackSet && !parts.isEmpty())
      reportPartsShown(parts);
  }
  // The parts have been loaded into the report by now, so a page that registers its callback later
  // can be served from there.
  if (!callbackSet)
    return;
  if (analysis && !isAnalysisEmpty)
    reportConclusionShown(analysis, partCount, int(cellCount), false);
  pushUnderstandData(reportResult(analysis, pageParts, isAnalysisEmpty, hasDimension));
}

void KxQsInterpretationJsApi::updateUnderstandData()
{
  // Runs ahead of the checks, so the used fields are reloaded even when no report can be pushed.
  onReloadUsedFields();
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    pushUnderstandData(pages::resultMap(false, QStringLiteral("find worksheet failed.")));
    return;
  }
  ISmartUnderstand* report = pageReport(analysis);
  // Nothing is sent for a missing or unloaded report, not even a failure; the page hears of it
  // once the answer to a request has been handled.
  if (!report || !report->isLoaded())
    return;
  pushUnderstandData(reportResult(analysis, pagePartsOf(report), analysis->isAnalysisEmpty(),
                                  analysis->hasDimensionFields()));
}

void KxQsInterpretationJsApi::fetchUsedFields(KxWebViewJSContext& context)
{
  // The flags match those in pushUsedFields below; changing them in one place only would make the
  // fetched list and the pushed one differ.
  doFetchUsedFields(context, false, false);
}

void KxQsInterpretationJsApi::pushUsedFields()
{
  sendUsedFields(false, false);
}
