/*
 * Gives ribbon commands a shared way from their host to a window, and from there to its controller
 * and analysis. A derived update() can read the document state in one step and test the analysis
 * with isReady() before using it.
 */
#include "frame/KxQsSmartBaseCommand.h"

#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/KxSmartChartCommand.h"
#include "recognition/ISmartAnalysis.h"

#include <qor/KxApplication.h>

KxQsSmartBaseCommand::KxQsSmartBaseCommand(QObject* host, QObject* parent, bool enabled)
    : KTriggerCommand(host, parent)
{
  setEnabled(enabled);
  m_controller = smartChartCommand(window());
}

KxQsSmartBaseCommand::~KxQsSmartBaseCommand() = default;

void KxQsSmartBaseCommand::update()
{
  setEnabled(!isRelativeActiveDocCoop() && !isActiveSheetProtected() && activeSheetHasData());
}

void KxQsSmartBaseCommand::onTriggered()
{
  KxApplication* app = KxApplication::instance();
  if (KxMainWindow* current = app ? app->currentMainWindow() : nullptr)
    current->triggerDefaultAction();
}

void KxQsSmartBaseCommand::onClicked()
{
  onTriggered();
}

KxQsSmartBaseCommand::DocumentState KxQsSmartBaseCommand::documentState(KxMainWindow* window)
{
  DocumentState state;
  state.restricted = isBookRestricted(window);
  state.editing = isCellEditing();
  state.sheetProtected = isActiveSheetProtected(window);
  state.bookProtected = isBookProtected(window);
  return state;
}

bool KxQsSmartBaseCommand::disabledByDocument(KxMainWindow* window)
{
  // On false the enabled state is untouched and the caller still has to set it; on true the caller
  // should return, or it would enable the command again.
  if (!documentState(window).blocksAnalysis())
    return false;
  setEnabled(false);
  return true;
}

KxMainWindow* KxQsSmartBaseCommand::window() const
{
  return qobject_cast<KxMainWindow*>(host());
}

KxSmartChartCommand* KxQsSmartBaseCommand::controller() const
{
  // The QPointer turns null when the controller is destroyed, so one created later for the window
  // is found here.
  if (!m_controller)
    m_controller = smartChartCommand(window());
  return m_controller.data();
}

ISmartAnalysis* KxQsSmartBaseCommand::windowAnalysis() const
{
  return analysisOfWindow(window());
}

bool KxQsSmartBaseCommand::isReady(ISmartAnalysis* analysis)
{
  return analysis && analysis->hasFields();
}
