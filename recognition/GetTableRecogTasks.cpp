#include "recognition/GetTableRecogTasks.h"

#include "recognition/KxTableRecognizeRunner.h"
#include "recognition/identify/ListenerPtr.h"

#include "recognition/ISmartAnalysis.h"

#include "qor/KCommand.h"
#include "qor/KCommands.h"
#include "qor/KxMainWindow.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

QPointer<GetTableRecogTasks> s_queue;
bool s_identifyRunning = false;

}  // namespace

GetTableRecogTasks::GetTableRecogTasks(QObject* parent) : QObject(parent)
{
  m_writingRetry.setSingleShot(true);
  m_writingRetry.setInterval(WritingRetryMs);
  connect(&m_writingRetry, &QTimer::timeout, this, &GetTableRecogTasks::runGetTableRecog);
}

GetTableRecogTasks* GetTableRecogTasks::instance()
{
  if (!s_queue)
    s_queue = new GetTableRecogTasks(QCoreApplication::instance());
  return s_queue.data();
}

GetTableRecogTasks* GetTableRecogTasks::existing()
{
  return s_queue.data();
}

int GetTableRecogTasks::waitingCount() const
{
  int count = 0;
  for (const auto& runner : m_waiting) {
    if (runner)
      ++count;
  }
  return count;
}

bool GetTableRecogTasks::hasWaitingUnderstanding(const KxTableRecognizeRunner* runner) const
{
  for (const auto& waiting : m_waiting) {
    if (waiting && waiting != runner && waiting->requestType() == RecognizeUnderstand
        && waiting->document() == runner->document())
      return true;
  }
  return false;
}

void GetTableRecogTasks::addTask(KxTableRecognizeRunner* runner)
{
  if (!runner)
    return;
  if (runner->requestType() == RecognizeUnderstand && hasWaitingUnderstanding(runner)) {
    // The waiting request for that sheet answers this one too; nobody else frees this one.
    runner->abort();
    return;
  }
  if (!m_waiting.contains(runner))
    m_waiting.append(runner);
  if (!m_current && !m_building && !m_writingRetry.isActive())
    runLater();
}

void GetTableRecogTasks::removeTask(KxTableRecognizeRunner* runner)
{
  if (!runner)
    return;
  if (m_current == runner) {
    s_identifyRunning = false;
    m_current = nullptr;
  }
  const int index = m_waiting.indexOf(runner);
  if (index >= 0)
    m_waiting.removeAt(index);
}

void GetTableRecogTasks::runLater()
{
  QMetaObject::invokeMethod(this, "runGetTableRecog", Qt::QueuedConnection);
}

void GetTableRecogTasks::dropDeadRunners()
{
  m_waiting.removeAll(QPointer<KxTableRecognizeRunner>());
}

void GetTableRecogTasks::runGetTableRecog()
{
  // A call from the event loop nested in a build: the build asks again when it returns.
  if (m_building)
    return;
  dropDeadRunners();
  if (m_waiting.isEmpty()) {
    m_current = nullptr;
    return;
  }
  KxTableRecognizeRunner* runner = m_waiting.first();
  m_current = runner;
  if (runner->requestType() == RecognizeUnderstand) {
    ISmartAnalysis* analysis = runner->managedAnalysis();
    if (analysis && analysis->isWriting()) {
      // It stays first and current until the write ends.
      m_writingRetry.start();
      return;
    }
  }
  m_waiting.removeFirst();

  {
    const auto hold = ListenerPtr<KxTableRecognizeRunner>::share(runner);
    m_building = runner;
    const bool built = runner->buildAndSend();
    m_building = nullptr;
    if (m_current == runner)
      m_current = nullptr;
    if (runner->m_deleteAfterBuild)
      runner->deleteLater();
    else if (!built && runner->requestType() == RecognizeUnderstand)
      runner->abort();  // its analysis is gone: nothing will report, nobody else frees it
  }

  dropDeadRunners();
  if (!m_waiting.isEmpty() && !m_writingRetry.isActive())
    runLater();
}

bool isIdentifyRunning()
{
  return s_identifyRunning;
}

void setIdentifyRunning(bool running)
{
  s_identifyRunning = running;
}

void refreshAnalysisCommands(KxMainWindow* window)
{
  static const char* const ids[] = {"AiFieldGraph", "AiFieldList",     "AiNewAnalysis",   "AiRefresh",
                                    "AiInterpretation", "AiSourceSheet", "CT_SmartAnalysis"};
  KCommands* commands = window ? window->commands() : nullptr;
  if (!commands)
    return;
  for (const char* id : ids) {
    if (KCommand* command = commands->command(QString::fromLatin1(id)))
      command->update();
  }
}
