/*
 * Stands in for another command: triggers are passed on to the target, and its enabled and checked
 * states are copied back whenever it changes or the proxy is updated.
 */
#include <qor/KProxyCommand.h>

KProxyCommand::KProxyCommand(QObject* host, QObject* parent) : KCommand(host, parent) {}

void KProxyCommand::setTargetCommand(KCommand* target)
{
  // Drops the old target's connections, so that only the current target is mirrored.
  if (m_target)
    disconnect(m_target, nullptr, this, nullptr);
  m_target = target;
  if (m_target)
    connect(m_target, &KCommand::changed, this, &KProxyCommand::mirrorTarget);
  mirrorTarget();
}

void KProxyCommand::update()
{
  if (m_target)
    m_target->update();
  mirrorTarget();
}

void KProxyCommand::onTriggered()
{
  if (m_target)
    m_target->trigger();
}

void KProxyCommand::mirrorTarget()
{
  // Without a target the last mirrored state stays.
  if (!m_target)
    return;
  setEnabled(m_target->isEnabled());
  setCheckedHint(m_target->isChecked());
}

KAiBeautifyProxyCommand::KAiBeautifyProxyCommand(QObject* host, QObject* parent) : KProxyCommand(host, parent) {}
