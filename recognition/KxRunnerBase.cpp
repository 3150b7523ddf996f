#include "recognition/KxRunnerBase.h"

#include "frame/KTavioUtils.h"
#include "recognition/AnswerDocument.h"

#include "qornet/KCommonHttpAccess.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int MaxRetries = 3;
}  // namespace

KxRunnerBase::KxRunnerBase(QObject* parent) : QObject(parent)
{
  // Results also cross queued connections.
  qRegisterMetaType<RunnerResult>("RunnerResult");
}

KxRunnerBase::~KxRunnerBase()
{
  dropAccess();
}

void KxRunnerBase::run(const QString& entrance, QNetworkAccessManager* manager, const QString& url, int timeoutMs,
                       const QByteArray& body, const QString& requestId)
{
  m_entrance = entrance;
  m_manager = manager;
  m_url = url;
  m_timeoutMs = timeoutMs;
  m_body = body;
  m_requestId = requestId;
  sendRequest();
}

void KxRunnerBase::abort()
{
  dropAccess();
  deleteLater();
}

void KxRunnerBase::retry()
{
  if (m_retries >= MaxRetries)
    return;
  if (!m_manager || m_body.isEmpty()) {
    emit done(RunnerNoTransport, m_answer);
    return;
  }
  dropAccess();
  sendRequest();
  ++m_retries;
}

void KxRunnerBase::sendRequest()
{
  if (!m_manager) {
    emit done(RunnerNoTransport, m_answer);
    return;
  }
  const QNetworkRequest request = buildRequest();
  watchReply(m_manager->post(request, m_body));
}

QNetworkRequest KxRunnerBase::buildRequest()
{
  QNetworkRequest request{QUrl(m_url)};
  setBaseHeaders(request);
  setSecureTransport(request);
  return request;
}

void KxRunnerBase::setBaseHeaders(QNetworkRequest& request) const
{
  request.setRawHeader("X-Requested-With", "XMLHttpRequest");
  request.setRawHeader("Content-Type", "application/json; charset=utf8");
  if (!m_requestId.isEmpty())
    request.setRawHeader("X-Request-Id", m_requestId.toUtf8());
  setClientHeaders(request, m_entrance);
}

void KxRunnerBase::setSecureTransport(QNetworkRequest& request)
{
  request.setSslConfiguration(KCommonHttpAccess::secureConfiguration());
}

void KxRunnerBase::setNetworkAccessManagerPointer(QNetworkAccessManager* manager)
{
  m_manager = manager;
}

bool KxRunnerBase::stopTimer()
{
  return m_access ? m_access->stopTimer() : false;
}

void KxRunnerBase::startTimer()
{
  if (m_access)
    m_access->startTimer();
}

void KxRunnerBase::watchReply(QNetworkReply* reply)
{
  dropAccess();
  m_reply = reply;
  m_answerRefused = false;
  m_access = new KCommonHttpAccess(reply, QString(), m_timeoutMs, this);
  connect(m_access.data(), &KCommonHttpAccess::done, this, &KxRunnerBase::_onRequestFinished);
  if (reply)
    connect(reply, &QNetworkReply::downloadProgress, this, &KxRunnerBase::_onDownloadProgress);
  QMetaObject::invokeMethod(this, "_httpGo", Qt::QueuedConnection);
  m_clock.start();
}

void KxRunnerBase::dropAccess()
{
  if (!m_access)
    return;
  m_access->disconnect(this);
  delete m_access.data();
  m_access = nullptr;
  m_reply = nullptr;
}

void KxRunnerBase::_httpGo()
{
  if (m_access)
    m_access->go();
}

void KxRunnerBase::_onDownloadProgress(qint64 received, qint64 total)
{
  if (m_answerRefused || !m_reply || sender() != m_reply.data())
    return;
  if (received <= MaxAnswerBytes && total <= MaxAnswerBytes)
    return;
  // The access object reports the abort; the flag turns it into an answer without payload.
  m_answerRefused = true;
  m_reply->abort();
}

void KxRunnerBase::_onRequestFinished(KCommonHttpAccess* access)
{
  RunnerResult result = RunnerNoTransport;
  const bool current = access && access == m_access;
  if (current) {
    ParsedAnswer parsed;
    if (!m_answerRefused && !access->isTimeout() && !access->isNetworkError()) {
      parsed = parseAnswer(access->rawResult());
      m_answerRefused = parsed.refused;
    }
    if (m_answerRefused) {
      // Nothing of it is kept; its readers find no payload, as in a corrupt answer.
      m_answer = QJsonDocument(QJsonObject());
      result = RunnerSuccess;
    } else if (access->isTimeout()) {
      result = RunnerTimeout;
    } else if (access->isNetworkError()) {
      result = RunnerNetworkError;
    } else if (!parsed.document.isObject()) {
      result = RunnerBadAnswer;
    } else {
      m_answer = parsed.document;
      result = RunnerSuccess;
    }
    m_httpStatus = access->httpStatus();
    m_networkError = access->networkError();
    m_access = nullptr;
    m_reply = nullptr;
  }
  if (access) {
    access->disconnect(this);
    access->deleteLater();
  }
  emit done(result, m_answer);
}
