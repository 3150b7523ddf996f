/*
 * Sets up the host application, its main windows and one add-on module, and lets a caller drive
 * them as a user would. The constructor picks the settings directory and creates the application;
 * loadModule then opens the windows, records the plugin and loads the library. Teardown deletes
 * the windows first, then closes the library, drops the plugin record and ends the application.
 * The window list holds QPointers, so a window destroyed elsewhere leaves a null entry rather than
 * a dangling pointer.
 */
#include <hostshell/Host.h>

#include <qor/KCloudSvrProxy.h>
#include <qor/KCommand.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KEventHub.h>
#include <qor/KGuardedList.h>
#include <qor/KPluginManager.h>
#include <qor/KxApplication.h>
#include <qor/KxCustomRibbonExLoader.h>
#include <qor/KxMainWindow.h>
#include <qor/KxSettings.h>
#include <qor/KListCommand.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>

namespace {

Host* g_host = nullptr;

// libtavio.so -> tavio
QString pluginNameOf(const QString& modulePath)
{
  // completeBaseName cuts only the last suffix, so a versioned name such as libtavio.so.1 would
  // give tavio.so.
  QString name = QFileInfo(modulePath).completeBaseName();
  if (name.startsWith(QLatin1String("lib")))
    name.remove(0, 3);
  return name;
}

} // namespace

Host::Host(int& argc, char** argv, const HostOptions& options) : m_options(options)
{
  m_settingsDir = options.settingsDir;
  // Without a given directory the settings go to a temporary one, which QTemporaryDir removes by
  // default when this Host is destroyed.
  if (m_settingsDir.isEmpty()) {
    m_tempDir = std::make_unique<QTemporaryDir>();
    m_settingsDir = m_tempDir->path();
  }
  KxSettings::setStoreDirectory(m_settingsDir);
  m_app = std::make_unique<KxApplication>(argc, argv, options.withCore);
  g_host = this;
}

Host::~Host()
{
  if (m_module)
    unloadModule();
  for (const QPointer<KxMainWindow>& w : m_windows)
    delete w.data();
  m_windows.clear();
  m_app.reset();
  if (g_host == this)
    g_host = nullptr;
}

Host* Host::instance()
{
  return g_host;
}

QString Host::defaultModulePath() const
{
  if (!m_options.modulePath.isEmpty())
    return m_options.modulePath;
  return qEnvironmentVariable("TAVIO_MODULE_DIR") + QStringLiteral("/libtavio.so");
}

bool Host::loadModule(const QString& path)
{
  if (m_module) {
    m_error = QStringLiteral("a module is already loaded");
    return false;
  }
  const QString modulePath = QFileInfo(path.isEmpty() ? defaultModulePath() : path).absoluteFilePath();
  // The windows exist before the library is loaded, and they stay open if loading fails.
  openWindows();
  m_pluginName = pluginNameOf(modulePath);
  QVariantMap props{{QStringLiteral("path"), modulePath},
                    {QStringLiteral("ribbonLayout"), QFileInfo(modulePath).absolutePath() + QStringLiteral("/vuix/rbtab.vuix")}};
  if (!m_options.pluginRecordVersion.isEmpty())
    props.insert(QStringLiteral("version"), m_options.pluginRecordVersion);
  // The record is added before dlopen, so code that runs while the library loads can already find
  // its path and layout; a failed load takes it out again.
  m_app->getPluginMgr()->addPlugin(m_pluginName, props);

  // RTLD_NOW makes an unresolved function fail here, with a message from dlerror, instead of at
  // its first call.
  m_module = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!m_module) {
    m_error = QString::fromLocal8Bit(dlerror());
    m_app->getPluginMgr()->removePlugin(m_pluginName);
    return false;
  }
  m_error.clear();
  return true;
}

void Host::unloadModule()
{
  if (!m_module)
    return;
  // Windows hold commands built from the module's classes: they go first.
  for (const QPointer<KxMainWindow>& w : m_windows)
    delete w.data();
  m_windows.clear();
  dlclose(m_module);
  m_module = nullptr;
  m_app->getPluginMgr()->removePlugin(m_pluginName);
}

void Host::quit()
{
  // A quit call before exec would have no effect, so it is queued to run inside the loop. exec
  // returns once aboutToQuit has been emitted.
  QTimer::singleShot(0, m_app.get(), &QCoreApplication::quit);
  m_app->exec();
}

void Host::setCoreInited()
{
  m_app->setCoreInited(true);
}

void Host::finishPluginLoad()
{
  for (KxMainWindow* w : windows())
    w->getRibbonExLoader()->loadConfig(w, true);
  m_app->getPluginMgr()->finishLoad();
}

void Host::setSignedIn(bool signedIn)
{
  m_app->cloudSvrProxy()->setSignedIn(signedIn);
}

void Host::generalUpdate()
{
  m_app->eventHub()->postGeneralUpdate();
  processEvents();
}

void Host::userAction(const std::function<void()>& action)
{
  if (action)
    action();
  // The window list is read after the action, so windows that the action opened or closed are
  // accounted for.
  for (KxMainWindow* window : windows())
    refreshRibbon(window);
  generalUpdate();
}

void Host::processEvents()
{
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

KxMainWindow* Host::mainWindow()
{
  // The result is null only if no window is alive after this call, as when the options ask for
  // zero windows.
  openWindows();
  return windows().value(0);
}

KxMainWindow* Host::newWindow()
{
  auto* window = new KxMainWindow;
  window->show();
  m_windows.append(window);
  // Its core window is active already: only the framework learns of the new current window.
  m_app->setCurrentMainWindow(window, false);
  return window;
}

KxMainWindow* Host::newWindow(IQsWorkbook* book)
{
  KxMainWindow* window = newWindow();
  // If the core host or the core window is absent, the new window is still returned, but the
  // workbook stays where it was.
  if (QsHost* documents = QsHost::of(m_app->coreApplication()); documents && window->coreMainWindow())
    documents->moveWorkbook(book, window->coreMainWindow());
  return window;
}

void Host::closeWindow(KxMainWindow* window)
{
  m_windows.removeAll(window);
  delete window;
}

void Host::activateWindow(KxMainWindow* window)
{
  m_app->setCurrentMainWindow(window);
  processEvents();
}

QList<KxMainWindow*> Host::windows() const
{
  return aliveObjects(m_windows);
}

void Host::refreshRibbon(KxMainWindow* window)
{
  if (!window)
    return;
  // Counts are kept by command id across windows: one refresh of two windows that share an id adds
  // two.
  auto update = [this](KCommand* command) {
    command->update();
    ++m_updateCounts[command->id()];
  };
  for (KCommand* command : window->commands()->allCommands()) {
    update(command);
    if (auto* list = qobject_cast<KAbstractListCommand*>(command)) {
      for (KCommand* sub : list->subCommands())
        update(sub);
    }
  }
}

// True means that the command was found, enabled and triggered, not that its work succeeded.
bool Host::click(KxMainWindow* window, const QString& id)
{
  KCommand* command = window ? window->commands()->findCommand(id) : nullptr;
  if (!command || !command->isEnabled())
    return false;
  command->trigger();
  processEvents();
  return true;
}

KDcInfoC* Host::usageEvents() const
{
  return m_app->dcInfoRecorder();
}

int Host::fireEvent(int group, unsigned eventId, void* param)
{
  return KQsCoreApplication::fireEvent(m_app->coreApplication(), group, eventId, param);
}

int Host::sinkCount(int group) const
{
  return KQsCoreApplication::sinkCount(m_app->coreApplication(), group);
}

IAiBeautifyTool* Host::coreBeautifyTool() const
{
  return KQsCoreApplication::beautifyTool(m_app->coreApplication());
}

void Host::openWindows()
{
  // Only the shortfall is opened: with two windows asked for and one alive, one more is made.
  while (windows().size() < m_options.windows)
    newWindow();
}
