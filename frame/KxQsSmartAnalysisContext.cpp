/*
 * Holds the forced-visible state of a contextual ribbon tab in a flag of its own and passes it to
 * the base class in update(), so a changed flag takes effect there only once update() runs.
 */
#include "frame/KxQsSmartAnalysisContext.h"

#include "frame/KTavioUtils.h"

#include <qor/KxMainWindow.h>

#include <QVariant>

KxQsSmartAnalysisContext::KxQsSmartAnalysisContext(KxMainWindow* window, QObject* parent)
    : KxContextCategory(window, parent)
{
  setContextName(QStringLiteral("CT_SmartAnalysis"));
}

KxQsSmartAnalysisContext::~KxQsSmartAnalysisContext() = default;

void KxQsSmartAnalysisContext::setForceVisible(bool b)
{
  m_forceVisible = b;
  setProperty("forcevisible", b);
}

bool KxQsSmartAnalysisContext::isForceVisible() const
{
  return m_forceVisible;
}

void KxQsSmartAnalysisContext::update()
{
  // The base class name is needed: the unqualified call would reach this class's own setter, which
  // stores the flag again and leaves the base class untold.
  KxContextCategory::setForceVisible(isForceVisible());
  KxContextCategory::update();
}

KCommand* KxQsSmartAnalysisContext::clone(QObject* host, QObject* parent) const
{
  auto* copy = new KxQsSmartAnalysisContext(qobject_cast<KxMainWindow*>(host), parent);
  KTriggerCommand::copyProperties(this, copy);
  return copy;
}

void KxQsSmartAnalysisContext::loadSubCommands(bool)
{
  // A tab that is already loaded is left alone even when the caller passes true.
  if (isSubCommandsLoaded())
    return;
  if (KSubCommandLoader loader = takePendingLoader())
    loader(this, pendingLayout(), moduleDir() + QStringLiteral("/vuix"));
  if (!pendingControls().isEmpty()) {
    if (auto* window = qobject_cast<KMainWindow*>(host()))
      window->_CreateControls(pendingControls(), this);
  }
}

void KxQsSmartAnalysisContext::onPluginManagerLoaded()
{
  loadSubCommands(true);
}
