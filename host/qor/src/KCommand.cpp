/*
 * Holds a command's state and announces its changes: the setters for enabled, checked and visible
 * emit changed() only when the value differs. The trigger() method is the guarded way to the
 * virtual onTriggered(). A trigger command clones itself by having KCommandFactory create an
 * object of its class and then copying its properties.
 */
#include <qor/KCommand.h>

#include <qor/KCommandFactory.h>
#include <qor/KxMainWindow.h>

KCommand::KCommand(QObject* host, QObject* parent) : QObject(parent), m_host(host) {}

KCommand::~KCommand() = default;

void KCommand::setEnabled(bool enabled)
{
  if (m_enabled == enabled)
    return;
  m_enabled = enabled;
  emit changed();
}

void KCommand::setCheckedHint(bool checked)
{
  if (m_checked == checked)
    return;
  m_checked = checked;
  emit changed();
}

void KCommand::setVisible(bool visible)
{
  if (m_visible == visible)
    return;
  m_visible = visible;
  emit changed();
}

bool KCommand::isRelativeActiveDocCoop() const
{
  // A null host, or one that is not a main window, fails the cast and the answer is false.
  auto* window = qobject_cast<KxMainWindow*>(m_host);
  return window && window->getActiveDocIsCoop();
}

void KCommand::update() {}

void KCommand::onTriggered() {}

KCommand* KCommand::clone(QObject*, QObject*) const
{
  return nullptr;
}

void KCommand::trigger()
{
  // The enabled test sits only here; a direct call of onTriggered() bypasses it.
  if (m_enabled)
    onTriggered();
}

KTriggerCommand::KTriggerCommand(QObject* host, QObject* parent) : KCommand(host, parent) {}

void KTriggerCommand::copyProperties(const KCommand* from, KCommand* to)
{
  if (!from || !to)
    return;
  to->setId(from->id());
  to->setText(from->text());
  to->setCustomTip(from->customTip());
  to->setShortHint(from->shortHint());
  to->setIcon(from->icon());
  to->setEnabled(from->isEnabled());
  to->setCheckedHint(from->isChecked());
  to->setVisible(from->isVisible());
}

KCommand* KTriggerCommand::clone(QObject* host, QObject* parent) const
{
  // The name is that of the runtime class, so a subclass must be registered under its own name to
  // be cloned. If it is not, copy is null, copyProperties returns early and the caller gets null.
  KCommand* copy = KCommandFactory::create(QString::fromLatin1(metaObject()->className()), host, parent);
  copyProperties(this, copy);
  return copy;
}
