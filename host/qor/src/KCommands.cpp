/*
 * Keeps a window's commands by id and builds new ones from layout XML. For a list command,
 * parseCommand stores the layout with a loader callback, and the children are built only when that
 * callback runs. Each child then goes through enterLayoutCommand, which makes it a new entry,
 * gives it to a waiting proxy or refuses it. The separate m_order list gives ids() and
 * allCommands() their order.
 */
#include <qor/KCommands.h>

#include <qor/KCommandFactory.h>
#include <qor/KListCommand.h>
#include <qor/KProxyCommand.h>

#include <QIcon>

namespace {

QString controlsTag()
{
  return QStringLiteral("controls");
}

// Runs some time after parseCommand, so the command set may be gone by then; in that case the list
// is left unmarked as not loaded.
void loadSubCommandsFromLayout(QPointer<KCommands> commands, KCommand* listCommand, const QDomElement& layout,
                               const QString& folder)
{
  auto* list = qobject_cast<KAbstractListCommand*>(listCommand);
  if (!list || !commands)
    return;
  KCommandParserContext context(commands);
  for (QDomElement child = layout.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    // This element describes the list's controls, which parseCommand passes on separately; it is
    // not a command.
    if (child.tagName() == controlsTag())
      continue;
    KCommand* sub = KCommands::parseCommand(child, context);
    if (!sub)
      continue;
    // Copied now because sub may be deleted before the id is used again.
    const QString id = sub->id();
    if (!commands->enterLayoutCommand(id, sub)) {
      // The command was refused, so nothing else refers to it. If another command holds the id,
      // the list shows that one; with an empty id nothing is found and the child is dropped.
      delete sub;
      if (KCommand* existing = commands->findCommand(id))
        list->addSubCommand(existing);
      continue;
    }
    // A proxy that took the command stands for it in the ribbon.
    KCommand* placed = commands->findCommand(id);
    list->addSubCommand(placed ? placed : sub);
  }
  // Reached even when every child was skipped, so an empty list counts as loaded too.
  list->setLoadedFolder(folder);
  list->setSubCommandsLoaded(true);
}

} // namespace

KCommandParserContext::KCommandParserContext(KCommands* commands) : m_commands(commands) {}

QObject* KCommandParserContext::host() const
{
  return m_commands ? m_commands->window() : nullptr;
}

KCommands::KCommands(QObject* window) : QObject(window) {}

KCommands::~KCommands() = default;

KCommand* KCommands::findCommand(const QString& id) const
{
  return m_commands.value(id);
}

void KCommands::addCommand(const QString& id, KCommand* command)
{
  if (id.isEmpty() || !command)
    return;
  command->setId(id);
  // Adding an id again replaces its command but keeps its place: after A, B and A the order is
  // still A, B. The replaced command is not deleted here.
  if (!m_commands.contains(id))
    m_order.append(id);
  m_commands.insert(id, command);
}

void KCommands::removeCommand(const QString& id)
{
  m_commands.remove(id);
  m_order.removeAll(id);
}

QStringList KCommands::ids() const
{
  QStringList alive;
  for (const QString& id : m_order) {
    // Ids without a command are left out of the result but stay in m_order.
    if (m_commands.value(id))
      alive.append(id);
  }
  return alive;
}

QList<KCommand*> KCommands::allCommands() const
{
  QList<KCommand*> alive;
  for (const QString& id : m_order) {
    if (KCommand* c = m_commands.value(id))
      alive.append(c);
  }
  return alive;
}

bool KCommands::enterLayoutCommand(const QString& id, KCommand* command)
{
  if (id.isEmpty() || !command)
    return false;
  KCommand* existing = findCommand(id);
  if (!existing) {
    addCommand(id, command);
    return true;
  }
  auto* proxy = qobject_cast<KProxyCommand*>(existing);
  // A command that made itself the proxy's target when it was built counts as entered.
  if (proxy && proxy->targetCommand() == command) {
    command->setId(id);
    return true;
  }
  // Only a proxy without a target takes the command. The map keeps the proxy under this id, so
  // findCommand goes on returning the proxy. In the remaining cases the result is false and the
  // caller must dispose of the command.
  if (proxy && !proxy->targetCommand() && command != proxy) {
    command->setId(id);
    proxy->setTargetCommand(command);
    return true;
  }
  return false;
}

KCommand* KCommands::parseCommand(const QDomElement& element, KCommandParserContext& context)
{
  const QString className = element.attribute(QStringLiteral("class"));
  QObject* window = context.host();
  if (element.isNull() || className.isEmpty() || !window)
    return nullptr;
  KCommand* command = KCommandFactory::create(className, window, window);
  if (!command)
    return nullptr;
  command->setId(element.attribute(QStringLiteral("id")));
  // Only attributes that are present are applied, so a text or icon set by the command's
  // constructor survives a layout that omits it.
  if (element.hasAttribute(QStringLiteral("text")))
    command->setText(element.attribute(QStringLiteral("text")));
  if (element.hasAttribute(QStringLiteral("icon")))
    command->setIcon(QIcon(element.attribute(QStringLiteral("icon"))));

  if (auto* list = qobject_cast<KAbstractListCommand*>(command)) {
    KCommandBarControls controls{element.firstChildElement(controlsTag())};
    // The callback outlives this call, so it captures a guarded pointer to the command set and not
    // the context.
    QPointer<KCommands> commands = context.commands();
    list->setPendingLayout(
        element,
        [commands](KCommand* target, const QDomElement& layout, const QString& folder) {
          loadSubCommandsFromLayout(commands, target, layout, folder);
        },
        controls);
  }
  return command;
}
