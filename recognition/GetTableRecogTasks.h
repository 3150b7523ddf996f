#pragma once
// The task queue of the request runners: only one runner at a time has its request
// document built, since building reads the workbook and yields to the event loop. The
// admission checks and requests that follow run on their own, so several runners may wait
// for the service at once.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class KxMainWindow;
class KxTableRecognizeRunner;

class GetTableRecogTasks : public QObject
{
  Q_OBJECT
public:
  // The process's queue, made on first use (a child of the application).
  static GetTableRecogTasks* instance();
  // The queue when it was made, else null.
  static GetTableRecogTasks* existing();

  // Appends the runner and, when the queue is idle, asks for runGetTableRecog on a later
  // turn. A type-5 runner whose document is that of a waiting type-5 runner is dropped:
  // deleted later, without a report.
  void addTask(KxTableRecognizeRunner* runner);
  // Takes the runner out of the queue (its first place) and, when it is the current one,
  // lets the queue go on without it.
  void removeTask(KxTableRecognizeRunner* runner);

  int waitingCount() const;
  KxTableRecognizeRunner* currentRunner() const { return m_current; }
  // The runner whose request document is being built, else null.
  KxTableRecognizeRunner* buildingRunner() const { return m_building; }

  // How long a type-5 runner waits before it looks again whether its analysis still writes.
  static constexpr int WritingRetryMs = 50;

public slots:
  // Builds and sends the first waiting runner's request; asks again while runners wait.
  void runGetTableRecog();

private:
  explicit GetTableRecogTasks(QObject* parent);
  void runLater();
  void dropDeadRunners();
  bool hasWaitingUnderstanding(const KxTableRecognizeRunner* runner) const;

  // Guarded: a runner deleted while it waits simply leaves the list.
  QList<QPointer<KxTableRecognizeRunner>> m_waiting;
  QPointer<KxTableRecognizeRunner> m_current;
  // Set while a document is built, so that a nested event loop cannot start a second one
  // (cancelling the current runner clears m_current, not this). Deletion of the runner
  // is put off until the build returns, so this stays valid meanwhile.
  KxTableRecognizeRunner* m_building = nullptr;
  QTimer m_writingRetry;
};

// The keep-going callback of the identifications that startUrlTask runs.
bool isIdentifyRunning();
void setIdentifyRunning(bool running);

// Asks the analysis commands of the window to update their state (an id the window does
// not have is skipped).
void refreshAnalysisCommands(KxMainWindow* window);
