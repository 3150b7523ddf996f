#pragma once
// Base of the service request runners: sends one HTTPS request, has the host's access
// object watch it, parses the answer as a JSON object and reports once through done().

#include "recognition/RunnerResult.h"

#include "qornet/KCommonHttpAccess.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Lets a caller hold the current request's time-out while it waits on the user.
class KxRunnerTimerControl
{
public:
  virtual ~KxRunnerTimerControl() = default;
  virtual bool stopTimer() = 0;
  virtual void startTimer() = 0;
};

class KxRunnerBase : public QObject, public KxRunnerTimerControl
{
  Q_OBJECT
public:
  explicit KxRunnerBase(QObject* parent = nullptr);
  ~KxRunnerBase() override;

  // Stores the request and sends it.
  virtual void run(const QString& entrance, QNetworkAccessManager* manager, const QString& url, int timeoutMs,
                   const QByteArray& body, const QString& requestId);
  // Drops the transfer under way and deletes the runner later.
  virtual void abort();
  // Sends the same request again, at most three times.
  virtual void retry();
  // POST of the body.
  virtual void sendRequest();
  // The request with the base headers.
  virtual QNetworkRequest buildRequest();

  bool stopTimer() override;
  void startTimer() override;

  // An answer body longer than this is not read: the transfer is aborted and the answer
  // counts as one without a payload (an empty JSON object, reported as a success).
  static constexpr qint64 MaxAnswerBytes = 64LL * 1024 * 1024;

  QJsonDocument answerDocument() const { return m_answer; }
  // The last answer was cut at MaxAnswerBytes or refused by parseAnswer, and so counts as
  // one without a payload.
  bool answerRefused() const { return m_answerRefused; }
  // Of the last answer; 0 when unknown.
  int httpStatus() const { return m_httpStatus; }
  int networkError() const { return m_networkError; }
  QString url() const { return m_url; }
  QByteArray body() const { return m_body; }
  int timeoutMs() const { return m_timeoutMs; }
  int retries() const { return m_retries; }
  KCommonHttpAccess* currentAccess() const { return m_access; }
  QNetworkAccessManager* networkAccessManager() const { return m_manager; }

signals:
  void done(RunnerResult result, const QJsonDocument& answer);

protected:
  // Hands a reply just sent to a new access object and starts watching it on the next
  // event-loop turn, so that connections the caller makes after sending are in place.
  void watchReply(QNetworkReply* reply);
  // Disconnects and deletes the current access object (its reply is aborted).
  void dropAccess();
  // The base headers of every request body sent to the service.
  void setBaseHeaders(QNetworkRequest& request) const;
  // Peer verification on, with the host's trusted certificates.
  static void setSecureTransport(QNetworkRequest& request);

  void setUrl(const QString& url) { m_url = url; }
  void setBody(const QByteArray& body) { m_body = body; }
  void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
  void setEntrance(const QString& entrance) { m_entrance = entrance; }
  // The "X-Request-Id" value; empty leaves the header out.
  void setXRequestId(const QString& requestId) { m_requestId = requestId; }
  void setNetworkAccessManagerPointer(QNetworkAccessManager* manager);
  void setAnswerDocument(const QJsonDocument& answer) { m_answer = answer; }
  QString entrance() const { return m_entrance; }
  qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

private slots:
  void _onRequestFinished(KCommonHttpAccess* access);
  void _httpGo();
  void _onDownloadProgress(qint64 received, qint64 total);

private:
  QJsonDocument m_answer;
  QPointer<KCommonHttpAccess> m_access;
  QString m_entrance;
  QPointer<QNetworkAccessManager> m_manager;
  QPointer<QNetworkReply> m_reply;
  QString m_url;
  QByteArray m_body;
  QString m_requestId;
  int m_timeoutMs = 0;
  int m_retries = 0;
  QElapsedTimer m_clock;
  int m_httpStatus = 0;
  int m_networkError = 0;
  bool m_answerRefused = false;
};
