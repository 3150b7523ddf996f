#pragma once
// Carries one analysis request to the cloud analysis service: counts the request document,
// asks for admission, sends the compressed, encrypted and signed body, directly or as an
// asynchronous task that it polls, and reports the outcome once through receiveDone().

#include "recognition/KxRunnerBase.h"

#include <QJsonObject>
#include <QTimer>

class KxTableRecognizeCheckRunner;

// What a runner is asked to do.
enum RecognizeRequestType : int {
  RecognizeNotStarted = 0,  // created, not started yet
  RecognizeTable = 3,       // data mining of the analysis's table
  RecognizeUnderstand = 5,  // data understanding of an analysis sheet
};

class KxTableRecognizeRunner : public KxRunnerBase
{
  Q_OBJECT
public:
  explicit KxTableRecognizeRunner(QObject* parent = nullptr, int requestType = RecognizeNotStarted);
  ~KxTableRecognizeRunner() override;

  int requestType() const { return m_requestType; }
  void setRequestType(int requestType) { m_requestType = requestType; }
  void setNetworkAccessManager(QNetworkAccessManager* manager) { setNetworkAccessManagerPointer(manager); }
  // Milliseconds since 1970 when the request document was first ready; the page-show
  // event measures from it.
  void setStartTime(qint64 msecsSinceEpoch) { m_startTimeMs = msecsSinceEpoch; }
  qint64 startTime() const { return m_startTimeMs; }

  // Starts a request of the named task ("datamining", "dataminingpivottable",
  // "dataunderstand") with a fresh request id.
  void sendAnalysisRequest(const QJsonObject& document, const QString& url, const QString& taskName);
  // Counts, starts the admission check and builds the body.
  void prepareRequest(const QJsonObject& document);
  void startCheck(qint64 cells, qint64 rangeCells);

  // The signed analysis request.
  QNetworkRequest buildRequest() override;
  // The "Xo-Sign" value; also fixes the timestamp that "Xo-Ts" carries. Empty without a
  // usable signing key.
  QString makeSignature();
  static QByteArray signedText(qint64 cells, const QString& requestId, qint64 timestamp);

  void abort() override;

  QString replyRequestId() const { return m_requestId; }
  QString taskName() const { return m_taskName; }
  qint64 cells() const { return m_cells; }
  bool isAsync() const { return m_async; }
  qint64 signatureTimestamp() const { return m_signatureTs; }
  // How long an asynchronous task is polled before it counts as timed out.
  int pollLimitMs() const { return m_pollLimitMs; }
  KxTableRecognizeCheckRunner* checkRunner() const { return m_checkRunner; }

  // The service's address for a path, from the add-on's settings.
  static QString serviceUrl(const QString& path);
  static QString analysisUrl(const QString& taskName);

  static constexpr int PollIntervalMs = 3000;
  // Polling ends after the granted time-out, or after this when none was granted.
  static constexpr int DefaultPollLimitMs = 120000;
  // The main request's time-out when the service grants none.
  static constexpr int DefaultTimeoutMs = 60000;

signals:
  void receiveDone(RunnerResult result, const QJsonDocument& answer);
  void checkDone(int httpStatus, int networkError, bool ispass, int rtimeout, qint64 allxtime, const QString& tips);

public slots:
  void onCheckRequestDone(RunnerResult result, const QJsonDocument& answer);
  void onReceiveDoneAsyncData(RunnerResult result, const QJsonDocument& answer);
  void doGetRequest();

private:
  void report(RunnerResult result, const QJsonDocument& answer);
  void dropCheck();
  void sendAnalysis(const KxTableRecognizeCheckRunner& check);
  void onAsyncAnswer(const QJsonDocument& answer);
  void startPolling(const QString& taskId);
  void scheduleNextPoll();
  void onPollTimer();
  void reportPageShow();

  qint64 m_cells = 0;
  QString m_taskName;
  QString m_requestId;
  bool m_async = false;
  int m_requestType = RecognizeNotStarted;
  KxTableRecognizeCheckRunner* m_checkRunner = nullptr;  // a Qt child
  qint64 m_startTimeMs = 0;
  QString m_baseUrl;
  qint64 m_serverTimestamp = 0;
  qint64 m_signatureTs = 0;
  bool m_reported = false;
  int m_pollLimitMs = DefaultPollLimitMs;
  QElapsedTimer m_pollClock;
  QTimer m_pollTimer;
};
