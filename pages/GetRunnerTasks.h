#pragma once
// The queue of recognition results: every result a field-list bridge receives is handled
// later, one per turn of the event loop, in arrival order.

#include "recognition/KxTableRecognizeRunner.h"
#include "recognition/RunnerResult.h"
#include "recognition/identify/ListenerPtr.h"

#include <QList>
#include <QObject>
#include <QPointer>

class KxQsFieldListJsApi;

// One queued result. The bridge is guarded: a result for a bridge that is gone is dropped.
struct RunnerTask
{
  QPointer<KxQsFieldListJsApi> target;
  RunnerResult result = RunnerSuccess;
  // Keeps the runner alive while its result waits; null when the sender was not a runner.
  ListenerPtr<KxTableRecognizeRunner> runner;
};

class GetRunnerTasks : public QObject
{
  Q_OBJECT
public:
  // The process's queue, made on first use (a child of the application).
  static GetRunnerTasks* instance();
  // The queue when it was made, else null.
  static GetRunnerTasks* existing();

  // Appends the result and asks for runTask on a later turn.
  void addTask(KxQsFieldListJsApi* target, RunnerResult result, KxTableRecognizeRunner* runner);
  int pendingCount() const { return m_tasks.size(); }

public slots:
  // Handles the first waiting result; asks again for the next turn while results wait.
  void runTask();

private:
  explicit GetRunnerTasks(QObject* parent);
  void runLater();

  QList<RunnerTask> m_tasks;
  // Set while a result is handled, so a nested event loop only re-queues.
  bool m_running = false;
  // A queued runTask is waiting.
  bool m_scheduled = false;
};
