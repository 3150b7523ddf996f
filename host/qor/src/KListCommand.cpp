/*
 * Keeps the sub-commands of a list command, together with a layout from which they can be built
 * later. setPendingLayout() stores the layout, its loader and the controls; loadSubCommands() then
 * runs the loader and asks the host window to create the controls.
 */
#include <qor/KListCommand.h>

#include <qor/KGuardedList.h>
#include <qor/KMainWindow.h>

KAbstractListCommand::KAbstractListCommand(QObject* host, QObject* parent) : KCommand(host, parent) {}

KAbstractListCommand::~KAbstractListCommand() = default;

void KAbstractListCommand::addSubCommand(KCommand* command)
{
  // Null and repeated commands are ignored, so a command appears once in the list.
  if (command && !m_subCommands.contains(command))
    m_subCommands.append(command);
}

void KAbstractListCommand::removeSubCommand(KCommand* command)
{
  m_subCommands.removeAll(command);
}

QList<KCommand*> KAbstractListCommand::subCommands() const
{
  return aliveObjects(m_subCommands);
}

void KAbstractListCommand::setPendingLayout(const QDomElement& layout, KSubCommandLoader loader,
                                            const KCommandBarControls& controls)
{
  // Keep a private copy: the parsed file's document goes away after parsing.
  m_layoutDocument = QDomDocument();
  m_pendingLayout = m_layoutDocument.importNode(layout, true).toElement();
  m_layoutDocument.appendChild(m_pendingLayout);
  m_pendingLoader = std::move(loader);
  m_pendingControls = controls;
  if (!controls.isEmpty())
    m_pendingControls.element = m_layoutDocument.importNode(controls.element, true).toElement();
}

KSubCommandLoader KAbstractListCommand::takePendingLoader()
{
  KSubCommandLoader loader = std::move(m_pendingLoader);
  // Cleared explicitly, so a second call finds no loader whatever the move left behind. As this
  // happens before the loader runs, a nested load cannot run it again.
  m_pendingLoader = nullptr;
  return loader;
}

void KAbstractListCommand::loadSubCommands(bool)
{
  if (isSubCommandsLoaded())
    return;
  if (KSubCommandLoader loader = takePendingLoader())
    loader(this, pendingLayout(), QString());
  if (!pendingControls().isEmpty()) {
    // Controls are created only when the host is a KMainWindow; for another host they are passed
    // over silently.
    if (auto* window = qobject_cast<KMainWindow*>(host()))
      window->_CreateControls(pendingControls(), this);
  }
}

KListCommand::KListCommand(QObject* host, QObject* parent) : KAbstractListCommand(host, parent) {}
