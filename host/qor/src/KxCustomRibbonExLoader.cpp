/*
 * Fills the ribbon from the layouts that plugins name in their properties. It first places the
 * plugins' commands in the window's registry, then has the list commands load their sub-commands.
 * Unloading only resets the loaded flag and counts the call; commands already placed remain.
 */
#include <qor/KxCustomRibbonExLoader.h>

#include <qor/KCommand.h>
#include <qor/KCommands.h>
#include <qor/KDomDocument.h>
#include <qor/KListCommand.h>
#include <qor/KPluginManager.h>
#include <qor/KProxyCommand.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>

namespace {

// A free id, or a proxy still waiting for its target.
bool acceptsLayoutCommand(KCommand* existing)
{
  // An id with a real command, or a proxy that already has a target, is taken and its layout entry
  // is skipped.
  if (!existing)
    return true;
  auto* proxy = qobject_cast<KProxyCommand*>(existing);
  return proxy && !proxy->targetCommand();
}

} // namespace

KxCustomRibbonExLoader::KxCustomRibbonExLoader(QObject* parent) : QObject(parent) {}

void KxCustomRibbonExLoader::loadConfig(KxMainWindow* window, bool)
{
  ++m_loadCount;
  if (!window || !window->commands())
    return;
  if (KPluginManager* plugins = KPluginManager::getInstance()) {
    for (const QString& name : plugins->pluginNames()) {
      const QString layout = plugins->getPlugin(name)->getProp(QStringLiteral("ribbonLayout")).toString();
      if (!layout.isEmpty())
        placePluginCommands(window, layout);
    }
  }
  // Runs after the plugin commands are placed, so that sub-command loaders can find them in the
  // registry.
  for (KCommand* command : window->commands()->allCommands()) {
    auto* list = qobject_cast<KAbstractListCommand*>(command);
    if (list && !list->isSubCommandsLoaded())
      list->loadSubCommands(false);
  }
  m_loaded = true;
}

void KxCustomRibbonExLoader::unLoadConfig(KxMainWindow*)
{
  ++m_unloadCount;
  m_loaded = false;
}

void KxCustomRibbonExLoader::placePluginCommands(KxMainWindow* window, const QString& layoutPath)
{
  KDomDocument document;
  document.setContent(layoutPath);
  // Only the section named after the running application is read. If it is missing, the element is
  // null and the loop below does not run.
  const QDomElement app = document.documentElement().firstChildElement(qApp->applicationName());
  KCommands* commands = window->commands();
  KCommandParserContext context(commands);
  for (QDomElement e = app.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    // List commands are not placed by this pass, nor are elements without an id.
    if (e.tagName() == QLatin1String("listcommand"))
      continue;
    const QString id = e.attribute(QStringLiteral("id"));
    if (id.isEmpty() || !acceptsLayoutCommand(commands->findCommand(id)))
      continue;
    KCommand* command = KCommands::parseCommand(e, context);
    // A command that the registry does not accept still belongs to this function and is deleted
    // here.
    if (command && !commands->enterLayoutCommand(id, command))
      delete command;
  }
}
