#include "pages/GetRunnerTasks.h"

#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "recognition/KxTableRecognizeRunner.h"

#include <QCoreApplication>
#include <QMetaObject>

GetRunnerTasks::GetRunnerTasks(QObject* parent) : QObject(parent) {}

namespace {

QPointer<GetRunnerTasks>& runnerTasks()
{
  static QPointer<GetRunnerTasks> queue;
  return queue;
}

} // namespace

GetRunnerTasks* GetRunnerTasks::instance()
{
  QPointer<GetRunnerTasks>& queue = runnerTasks();
  if (!queue)
    queue = new GetRunnerTasks(QCoreApplication::instance());
  return queue;
}

GetRunnerTasks* GetRunnerTasks::existing()
{
  return runnerTasks().data();
}

void GetRunnerTasks::addTask(KxQsFieldListJsApi* target, RunnerResult result, KxTableRecognizeRunner* runner)
{
  m_tasks.append(RunnerTask{target, result, ListenerPtr<KxTableRecognizeRunner>::share(runner)});
  runLater();
}

void GetRunnerTasks::runLater()
{
  // One call waits at a time, and the next is asked for only after a result was handled,
  // so whatever that result sets off on the event loop runs before the next result.
  if (m_scheduled)
    return;
  m_scheduled = true;
  QMetaObject::invokeMethod(this, &GetRunnerTasks::runTask, Qt::QueuedConnection);
}

void GetRunnerTasks::runTask()
{
  m_scheduled = false;
  if (m_running) {
    if (!m_tasks.isEmpty())
      runLater();
    return;
  }
  m_running = true;
  if (!m_tasks.isEmpty()) {
    const RunnerTask task = m_tasks.takeFirst();
    if (KxQsFieldListJsApi* target = task.target.data())
      target->processRecognizeResult(task.result, task.runner.get());
    if (!m_tasks.isEmpty())
      runLater();
  }
  m_running = false;
}
