#include "recognition/KxTableRecognizeRunner.h"

#include "frame/KPayloadCipher.h"
#include "frame/KTavioClock.h"
#include "frame/KTavioConfig.h"
#include "frame/KTavioUtils.h"
#include "recognition/GetTableRecogTasks.h"
#include "recognition/GzipCodec.h"
#include "recognition/Hmac.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"
#include "recognition/KxTableRecognizeCheckRunner.h"
#include "recognition/TableCellCounter.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/KIdentifyTable.h"

#include "qor/KxApplication.h"
#include "qor/KxMainWindow.h"

#include <QDateTime>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <climits>

namespace {

const char* const AppId = "pcqs";

QJsonDocument notPassedAnswer()
{
  return QJsonDocument(QJsonObject{{QStringLiteral("isPass"), false}});
}

}  // namespace

KxTableRecognizeRunner::KxTableRecognizeRunner(QObject* parent, int requestType)
  : KxRunnerBase(parent), m_requestType(requestType)
{
  m_pollTimer.setSingleShot(true);
  m_pollTimer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
  connect(&m_pollTimer, &QTimer::timeout, this, &KxTableRecognizeRunner::onPollTimer);
  connect(this, &KxRunnerBase::done, this, &KxTableRecognizeRunner::onReceiveDoneAsyncData);
}

KxTableRecognizeRunner::KxTableRecognizeRunner(QObject* parent, ISmartAnalysis* analysis, int requestType)
  : KxTableRecognizeRunner(parent, requestType)
{
  m_analysis = analysis;
  if (analysis && requestType == RecognizeTable) {
    analysis->setListener(this);
    m_listenedAnalysis = analysis;
  }
}

KxTableRecognizeRunner::~KxTableRecognizeRunner()
{
  m_finishing = true;
  m_pollTimer.stop();
  delete std::exchange(m_checkRunner, nullptr);
  cancel();
}

void KxTableRecognizeRunner::setMainWindow(KxMainWindow* window)
{
  m_mainWindow = window;
}

KxMainWindow* KxTableRecognizeRunner::mainWindow() const
{
  return m_mainWindow.data();
}

void KxTableRecognizeRunner::startTask(int requestType, QNetworkAccessManager* manager, IUnknown* document)
{
  m_requestType = requestType;
  setNetworkAccessManagerPointer(manager);
  m_document = QsPtr<IUnknown>::share(document);
  GetTableRecogTasks::instance()->addTask(this);
}

void KxTableRecognizeRunner::startUrlTask(IUnknown* document, int requestType, QNetworkAccessManager* manager,
                                          const QString& url, const QString& taskName, int timeoutMs,
                                          const QString& xRequestId)
{
  if (!document) {
    emit done(RunnerNoDocument, answerDocument());
    return;
  }
  m_document = QsPtr<IUnknown>::share(document);
  m_requestType = requestType;
  setNetworkAccessManagerPointer(manager);
  setUrl(url);
  m_taskName = taskName;
  m_requestId = makeRequestId(taskName);
  setTimeoutMs(timeoutMs);
  setXRequestId(xRequestId);
  GetTableRecogTasks::instance()->addTask(this);
}

// --- the listener ---

long KxTableRecognizeRunner::addRef()
{
  return m_refCount.fetchAndAddOrdered(1) + 1;
}

long KxTableRecognizeRunner::release()
{
  const int count = m_refCount.fetchAndAddOrdered(-1) - 1;
  if (count == 0) {
    // Calls made while finishing cannot reach zero again.
    m_refCount.storeRelease(0x7FFFFFFF);
    finalRelease();
  }
  return count;
}

void KxTableRecognizeRunner::finalRelease()
{
  if (m_finishing)
    return;
  // Nobody holds the runner any more, the analysis included.
  m_analysis = nullptr;
  m_listenedAnalysis = nullptr;
  cancel();
  abort();
}

void KxTableRecognizeRunner::cancel()
{
  if (GetTableRecogTasks* queue = GetTableRecogTasks::existing())
    queue->removeTask(this);
  m_cancelled = true;
  // A cancelled runner never reads its analysis again, which may be ending now.
  m_analysis = nullptr;
  leaveAnalysis();
}

void KxTableRecognizeRunner::leaveAnalysis()
{
  ISmartAnalysis* analysis = std::exchange(m_listenedAnalysis, nullptr);
  // An analysis that is ending has already let go of its listener; one that lives must not
  // keep a runner that is going away. Its release may end the runner: m_finishing or the
  // cancelled state keeps that from running twice.
  if (analysis && (!smartAnalysisManager || smartAnalysisManager->containsAnalysis(analysis)))
    analysis->removeListener(this);
}

bool KxTableRecognizeRunner::isIdle() const
{
  return !currentAccess() && !m_pollTimer.isActive() && !(m_checkRunner && m_checkRunner->currentAccess());
}

ISmartAnalysis* KxTableRecognizeRunner::managedAnalysis() const
{
  if (!m_analysis || !smartAnalysisManager || !smartAnalysisManager->containsAnalysis(m_analysis))
    return nullptr;
  return m_analysis;
}

void KxTableRecognizeRunner::onProgress()
{
  KxMainWindow* own = m_mainWindow.data();
  if (own)
    refreshAnalysisCommands(own);
  if (KxApplication* app = KxApplication::instance()) {
    KxMainWindow* current = app->currentMainWindow();
    if (current && current != own)
      refreshAnalysisCommands(current);
  }
}

bool KxTableRecognizeRunner::buildAndSend()
{
  // Building yields to the event loop, where the runner may be aborted and deleted.
  QPointer<KxTableRecognizeRunner> self(this);
  QJsonObject document;
  switch (m_requestType) {
  case RecognizeTable: {
    // The analysis may have ended while the runner waited, without cancelling it (another
    // runner had become its listener).
    ISmartAnalysis* analysis = managedAnalysis();
    if (!analysis) {
      cancel();
      return false;
    }
    const bool pivotSource = analysis->identifyTables(document);
    if (!self || m_cancelled)
      return true;  // nothing sent, nothing reported
    if (m_startTimeMs == 0)
      m_startTimeMs = tavio::nowMs();
    const QString task = pivotSource ? QStringLiteral("dataminingpivottable") : QStringLiteral("datamining");
    sendAnalysisRequest(document, analysisUrl(task), task);
    return true;
  }
  case RecognizeUnderstand: {
    ISmartAnalysis* analysis = managedAnalysis();
    if (!analysis)
      return false;
    analysis->buildUnderstandRequest(document);
    if (!self || m_cancelled)
      return true;
    const QString task = QStringLiteral("dataunderstand");
    sendAnalysisRequest(document, analysisUrl(task), task);
    return true;
  }
  default:
    setIdentifyRunning(true);
    try {
      identifySheetToJson(m_document.get(), static_cast<IdentifyMode>(m_requestType), isIdentifyRunning, document);
    } catch (const HResultException&) {
      // The host failed while the sheet was read: there is nothing to send, and the
      // running flag must not stay set for the next runner.
      document = QJsonObject();
    }
    setIdentifyRunning(false);
    if (!self || m_cancelled)
      return true;
    prepareRequest(document);
    return true;
  }
}

QString KxTableRecognizeRunner::serviceUrl(const QString& path)
{
  return tavio::serviceUrl() + path;
}

QString KxTableRecognizeRunner::analysisUrl(const QString& taskName)
{
  return serviceUrl(QStringLiteral("/api/v1/analyze/") + taskName);
}

void KxTableRecognizeRunner::sendAnalysisRequest(const QJsonObject& document, const QString& url,
                                                 const QString& taskName)
{
  setUrl(url);
  m_taskName = taskName;
  m_requestId = makeRequestId(taskName);
  setTimeoutMs(0);
  if (m_startTimeMs == 0)
    m_startTimeMs = tavio::nowMs();
  prepareRequest(document);
}

void KxTableRecognizeRunner::prepareRequest(const QJsonObject& document)
{
  m_reported = false;
  m_async = false;
  m_serverTimestamp = 0;
  m_pollTimer.stop();
  m_pollClock.invalidate();
  m_polled = false;
  m_pollWindowClosing = false;
  dropAccess();  // a new request replaces one still under way
  m_baseUrl = tavio::serviceUrl();
  setAnswerDocument(QJsonDocument());

  if (document.isEmpty()) {
    emit done(RunnerNothingToSend, answerDocument());
    return;
  }
  const TableCellCounter counter(document);
  m_cells = counter.cells();
  if (m_cells <= 0) {
    emit done(RunnerNothingToSend, answerDocument());
    return;
  }

  startCheck(m_cells, counter.rangeCells());
  if (m_reported)
    return;  // the check failed at once (no transport)

  const QByteArray plain = QJsonDocument(document).toJson(QJsonDocument::Compact);
  QByteArray compressed;
  const bool isCompressed = gzipCompress(plain, compressed);
  const QString cipher = encryptPayload(isCompressed ? compressed : plain);
  if (cipher.isEmpty()) {
    // Nothing will be sent: the check must not go on to post an empty body.
    dropCheck();
    emit done(RunnerNothingToSend, answerDocument());
    return;
  }
  QJsonObject envelope{{QStringLiteral("tables_cipher"), cipher}};
  if (isCompressed)
    envelope.insert(QStringLiteral("tables_encoding"), QStringLiteral("gzip"));
  setBody(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
  setEntrance(QString());
}

void KxTableRecognizeRunner::startCheck(qint64 cells, qint64 rangeCells)
{
  dropCheck();
  m_checkRunner = new KxTableRecognizeCheckRunner(this);
  m_checkRunner->setRequest(cells, rangeCells, m_taskName, m_requestId);
  // Connected before running, so that a failure reported at once is not lost.
  connect(m_checkRunner, &KxRunnerBase::done, this, &KxTableRecognizeRunner::onCheckRequestDone);
  m_checkRunner->run(QString(), networkAccessManager(), m_baseUrl + KxTableRecognizeCheckRunner::path(),
                     KxTableRecognizeCheckRunner::TimeoutMs, QByteArray(), QString());
}

void KxTableRecognizeRunner::dropCheck()
{
  if (!m_checkRunner)
    return;
  // abort() stops its transfer now and deletes it later: this may run inside its signal.
  m_checkRunner->disconnect(this);
  m_checkRunner->abort();
  m_checkRunner = nullptr;
}

void KxTableRecognizeRunner::onCheckRequestDone(RunnerResult result, const QJsonDocument& /*answer*/)
{
  auto* check = qobject_cast<KxTableRecognizeCheckRunner*>(sender());
  if (!check || check != m_checkRunner || m_reported)
    return;

  const bool admitted = check->admitted();
  const int granted = check->grantedTimeoutS();
  const int grantedMs = granted > 0 ? int(qMin<qint64>(qint64(granted) * 1000, INT_MAX)) : 0;
  if (timeoutMs() == 0)
    setTimeoutMs(grantedMs > 0 ? grantedMs : DefaultTimeoutMs);
  m_pollLimitMs = grantedMs > 0 ? grantedMs : DefaultPollLimitMs;
  m_serverTimestamp = check->serverTimestamp();

  const int status = check->httpStatus();
  const int networkError = check->networkError();
  if (status == 200 && networkError == 0) {
    if (!admitted) {
      setAnswerDocument(notPassedAnswer());
      report(result, answerDocument());
    } else {
      sendAnalysis(*check);
    }
  } else if (status != 0) {
    // Any other status: the service did not take the request, whatever the body says.
    report(RunnerNetworkError, QJsonDocument());
  } else {
    report(result == RunnerSuccess ? RunnerNetworkError : result, QJsonDocument());
  }

  emit checkDone(status, networkError, admitted, granted, qint64(check->xtimeS()) * 1000 + check->cells() / 5,
                 check->tips());
}

void KxTableRecognizeRunner::sendAnalysis(const KxTableRecognizeCheckRunner& check)
{
  if (check.isAsync()) {
    QJsonParseError error{};
    QJsonDocument envelope = QJsonDocument::fromJson(body(), &error);
    if (error.error == QJsonParseError::NoError && envelope.isObject()) {
      QJsonObject object = envelope.object();
      object.insert(QStringLiteral("xo_task"), m_taskName);
      setBody(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    m_async = true;
    setUrl(m_baseUrl + QStringLiteral("/api/v1/async/create"));
  }
  sendRequest();
  if (m_requestType == RecognizeNotStarted) {
    auto props = makeUsageProps(QStringLiteral("send_request"), QStringLiteral("success"));
    postUsageEvent(QStringLiteral("xo_qs_arrange_request"), props);
  }
}

QNetworkRequest KxTableRecognizeRunner::buildRequest()
{
  QNetworkRequest request{QUrl(url())};
  setBaseHeaders(request);
  request.setRawHeader("Xo-Appid", AppId);
  if (!m_requestId.isEmpty())
    request.setRawHeader("Xo-Reqid", m_requestId.toLatin1());
  if (m_cells != 0)
    request.setRawHeader("Xo-Cells", QByteArray::number(m_cells));
  const QString signature = makeSignature();
  if (!signature.isEmpty())
    request.setRawHeader("Xo-Sign", signature.toLatin1());
  request.setRawHeader("Xo-Ts", QByteArray::number(m_signatureTs));
  setSecureTransport(request);
  return request;
}

QByteArray KxTableRecognizeRunner::signedText(qint64 cells, const QString& requestId, qint64 timestamp)
{
  return QByteArray("appid=") + AppId + "&cells=" + QByteArray::number(cells) + "&req_id=" + requestId.toLatin1()
         + "&ts=" + QByteArray::number(timestamp);
}

QString KxTableRecognizeRunner::makeSignature()
{
  m_signatureTs = m_serverTimestamp > 0 ? m_serverTimestamp : QDateTime::currentSecsSinceEpoch();
  const QByteArray key = tavio::signingKey();
  if (key.size() != 32)
    return QString();
  const QByteArray text = signedText(m_cells, m_requestId, m_signatureTs);
  return QString::fromLatin1(hmacSha256(key, text).toBase64());
}

void KxTableRecognizeRunner::onReceiveDoneAsyncData(RunnerResult result, const QJsonDocument& answer)
{
  if (m_reported)
    return;
  const bool polled = m_requestType == RecognizeTable || m_requestType == RecognizeUnderstand;
  if (!m_async || !polled || result != RunnerSuccess || answerRefused()) {
    if (m_requestType == RecognizeTable)
      reportPageShow();
    report(result, answer);
    return;
  }
  onAsyncAnswer(answer);
}

void KxTableRecognizeRunner::onAsyncAnswer(const QJsonDocument& answer)
{
  // The poll window opens with the first asynchronous answer, whichever address gave it.
  if (!m_pollClock.isValid())
    m_pollClock.start();
  const QJsonValue data = answer.object().value(QLatin1String("data"));
  if (data.isString() && !data.toString().isEmpty()) {
    startPolling(data.toString());
    return;
  }
  if (!data.isObject()) {
    report(RunnerBadAnswer, answer);
    return;
  }
  const QJsonObject task = data.toObject();
  if (task.value(QLatin1String("status")).toInt() != 2) {
    scheduleNextPoll();
    return;
  }
  if (m_requestType == RecognizeTable)
    reportPageShow();
  setAnswerDocument(QJsonDocument(task));
  report(RunnerSuccess, answerDocument());
}

void KxTableRecognizeRunner::startPolling(const QString& taskId)
{
  QUrl queryUrl(m_baseUrl + QStringLiteral("/api/v1/async/query"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("task_id"), QString::fromLatin1(QUrl::toPercentEncoding(taskId)));
  queryUrl.setQuery(query);
  setUrl(queryUrl.toString(QUrl::FullyEncoded));
  setBody(QByteArray());
  // The query right after the create answer goes at once; a later one waits its turn.
  if (m_polled)
    scheduleNextPoll();
  else
    doGetRequest();
}

void KxTableRecognizeRunner::scheduleNextPoll()
{
  const qint64 remaining = m_pollLimitMs - m_pollClock.elapsed();
  if (remaining <= 0) {
    report(RunnerTimeout, answerDocument());
    return;
  }
  // A poll only ever follows its answer by the full interval; when the window closes first,
  // the timer ends the task there instead.
  m_pollWindowClosing = remaining < PollIntervalMs;
  m_pollTimer.start(static_cast<int>(m_pollWindowClosing ? remaining : PollIntervalMs));
}

void KxTableRecognizeRunner::onPollTimer()
{
  if (m_reported)
    return;
  if (m_pollWindowClosing) {
    report(RunnerTimeout, answerDocument());
    return;
  }
  doGetRequest();
}

void KxTableRecognizeRunner::doGetRequest()
{
  QNetworkAccessManager* manager = networkAccessManager();
  if (!manager) {
    emit done(RunnerNoTransport, answerDocument());
    return;
  }
  m_polled = true;
  QNetworkRequest request{QUrl(url(), QUrl::StrictMode)};
  if (!m_requestId.isEmpty())
    request.setRawHeader("Xo-Reqid", m_requestId.toLatin1());
  setClientHeaders(request, entrance());
  setSecureTransport(request);
  watchReply(manager->get(request));
}

void KxTableRecognizeRunner::abort()
{
  if (m_finishing)
    return;
  m_finishing = true;
  m_pollTimer.stop();
  dropCheck();
  GetTableRecogTasks* queue = GetTableRecogTasks::existing();
  const bool building = queue && queue->buildingRunner() == this;
  cancel();
  if (building) {
    // The identification under way still reads the runner after its yields: the queue
    // deletes it once the build has returned.
    dropAccess();
    m_deleteAfterBuild = true;
    return;
  }
  KxRunnerBase::abort();
}

void KxTableRecognizeRunner::report(RunnerResult result, const QJsonDocument& answer)
{
  if (m_reported)
    return;
  m_reported = true;
  m_pollTimer.stop();
  emit receiveDone(result, answer);
}

void KxTableRecognizeRunner::reportPageShow()
{
  auto props = makeUsageProps2(QStringLiteral("loading_time1"), tavio::secondsText(tavio::secondsSince(m_startTimeMs)),
                               QStringLiteral("request_id"), replyRequestId());
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageshow"), props);
}
