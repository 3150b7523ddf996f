#pragma once
// Carries one analysis request to the cloud analysis service: has the analysis produce the
// request document (through the task queue, one runner at a time), counts it, asks for
// admission, sends the compressed, encrypted and signed body, directly or as an
// asynchronous task that it polls, and reports the outcome once through receiveDone().
//
// A runner is reference-counted (ISmartAnalysisListener::addRef/release), not owned by a Qt
// parent: it starts with one reference, its creator's. A type-3 runner made for an analysis
// is that analysis's listener, which holds a second reference until the analysis ends (it
// then cancels and releases the runner). At zero the runner forgets its analysis, cancels
// itself, drops its transfer and is deleted on a later event-loop turn. abort() does the
// same whatever the count: a creator that aborts must not release afterwards.

#include "recognition/KxRunnerBase.h"
#include "recognition/identify/ISmartAnalysisListener.h"

#include <oleaut/qsptr.h>

#include <QAtomicInt>
#include <QJsonObject>
#include <QTimer>

class ISmartAnalysis;
class KxMainWindow;
class KxTableRecognizeCheckRunner;

// What a runner is asked to do. Other values are identification modes of the runner's
// document (startUrlTask).
enum RecognizeRequestType : int {
  RecognizeNotStarted = 0,  // created, not started yet
  RecognizeTable = 3,       // data mining of the analysis's table
  RecognizeUnderstand = 5,  // data understanding of the analysis's current analysis sheet
};

class KxTableRecognizeRunner : public KxRunnerBase, public ISmartAnalysisListener
{
  Q_OBJECT
public:
  // A runner without an analysis, for the protocol alone.
  explicit KxTableRecognizeRunner(QObject* parent = nullptr, int requestType = RecognizeNotStarted);
  // A runner working for analysis (not counted). With type 3 it becomes the analysis's
  // listener (count 2).
  KxTableRecognizeRunner(QObject* parent, ISmartAnalysis* analysis, int requestType);
  ~KxTableRecognizeRunner() override;

  // Null once the runner was cancelled or finally released.
  ISmartAnalysis* analysis() const { return m_analysis; }
  int requestType() const { return m_requestType; }
  void setRequestType(int requestType) { m_requestType = requestType; }
  void setNetworkAccessManager(QNetworkAccessManager* manager) { setNetworkAccessManagerPointer(manager); }
  void setMainWindow(KxMainWindow* window);
  KxMainWindow* mainWindow() const;
  // For type 5 the sheet the request is made for (may be null); a reference is held.
  IUnknown* document() const { return m_document.get(); }

  // Queues the runner: its request document is built when its turn comes (type 3: the
  // analysis's identification; type 5: its understanding request), then the request is
  // sent. A type-5 runner whose document a waiting type-5 runner already has is dropped
  // and deleted later without a report.
  void startTask(int requestType, QNetworkAccessManager* manager, IUnknown* document);
  // Queues an identification of document in mode requestType, sent to url as taskName.
  // Without a document it reports -5 at once.
  void startUrlTask(IUnknown* document, int requestType, QNetworkAccessManager* manager, const QString& url,
                    const QString& taskName, int timeoutMs, const QString& xRequestId);

  // ISmartAnalysisListener; the count is atomic.
  void finalRelease() override;
  // Refreshes the analysis commands of the runner's window and of the current window.
  void onProgress() override;
  long addRef() override;
  long release() override;
  // Leaves the task queue and marks the runner cancelled: an identification under way stops
  // at its next check; a request already at the service still reports.
  void cancel() override;
  bool isCancelled() override { return m_cancelled; }
  long refCount() const { return m_refCount.loadAcquire(); }

  // The host clock's milliseconds (tavio::nowMs) when the request document was first
  // ready; the page-show event measures from it.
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

  // Drops the transfer, leaves the queue and the analysis, and deletes the runner later.
  void abort() override;

  QString replyRequestId() const { return m_requestId; }
  QString taskName() const { return m_taskName; }
  qint64 cells() const { return m_cells; }
  bool isAsync() const { return m_async; }
  qint64 signatureTimestamp() const { return m_signatureTs; }
  // How long an asynchronous task is polled before it counts as timed out.
  int pollLimitMs() const { return m_pollLimitMs; }
  KxTableRecognizeCheckRunner* checkRunner() const { return m_checkRunner; }
  // No transfer, admission check or poll is pending: nothing can report any more.
  bool isIdle() const;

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
  friend class GetTableRecogTasks;
  // The queue's turn: builds the request document and sends it. False when the runner is
  // to be freed without a report (no analysis, or a type-5 analysis that is gone).
  bool buildAndSend();
  // The analysis while the analysis manager still holds it.
  ISmartAnalysis* managedAnalysis() const;
  void leaveAnalysis();

  void report(RunnerResult result, const QJsonDocument& answer);
  void dropCheck();
  void sendAnalysis(const KxTableRecognizeCheckRunner& check);
  void onAsyncAnswer(const QJsonDocument& answer);
  void startPolling(const QString& taskId);
  void scheduleNextPoll();
  void onPollTimer();
  void reportPageShow();

  ISmartAnalysis* m_analysis = nullptr;
  // The analysis the runner registered with as listener, until it cancels the runner.
  ISmartAnalysis* m_listenedAnalysis = nullptr;
  qint64 m_cells = 0;
  QString m_taskName;
  QString m_requestId;
  bool m_async = false;
  bool m_cancelled = false;
  bool m_finishing = false;
  bool m_deleteAfterBuild = false;
  QsPtr<IUnknown> m_document;
  int m_requestType = RecognizeNotStarted;
  KxTableRecognizeCheckRunner* m_checkRunner = nullptr;  // a Qt child
  QPointer<KxMainWindow> m_mainWindow;
  qint64 m_startTimeMs = 0;
  QAtomicInt m_refCount{1};
  QString m_baseUrl;
  qint64 m_serverTimestamp = 0;
  qint64 m_signatureTs = 0;
  bool m_reported = false;
  int m_pollLimitMs = DefaultPollLimitMs;
  // Started by the first asynchronous answer; the window is m_pollLimitMs long.
  QElapsedTimer m_pollClock;
  bool m_polled = false;             // a polling GET was sent
  bool m_pollWindowClosing = false;  // the pending timer ends the window, no poll follows
  QTimer m_pollTimer;
};
