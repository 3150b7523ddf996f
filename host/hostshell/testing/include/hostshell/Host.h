#pragma once
// The stand-in host as a program: the application with its core and main windows, the
// add-on module loaded at run time, and the controls tests and the shell drive it with.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class KDcInfoC;
class KxApplication;
class KxMainWindow;
class QTemporaryDir;
struct IAiBeautifyTool;
struct IQsWorkbook;

struct HostOptions
{
  // Where the settings store lives; empty: a fresh temporary directory owned by the host.
  QString settingsDir;
  // The module loadModule() loads by default; empty: libtavio.so in $TAVIO_MODULE_DIR.
  QString modulePath;
  // Without the spreadsheet core, KxApplication::coreApplication() answers null.
  bool withCore = true;
  // Main windows the host opens before it loads a module.
  int windows = 1;
  // "version" of the plug-in record the host keeps for a loaded module; empty: none.
  QString pluginRecordVersion;
};

class Host : public QObject
{
  Q_OBJECT
public:
  Host(int& argc, char** argv, const HostOptions& options = HostOptions());
  ~Host() override;

  // The host of this process (tests reach it from their test functions).
  static Host* instance();

  KxApplication* app() const { return m_app.get(); }
  QString settingsDir() const { return m_settingsDir; }
  QString defaultModulePath() const;

  // Opens the main windows the options ask for, enters a plug-in record for the module
  // (named after the file: libtavio.so -> "tavio", with "path", "ribbonLayout" and
  // "version") and loads it; the module joins the host through its load-time objects.
  bool loadModule(const QString& path = QString());
  // Closes every main window (their commands may come from the module), then unloads it.
  void unloadModule();
  bool isModuleLoaded() const { return m_module != nullptr; }
  QString errorString() const { return m_error; }
  QString pluginName() const { return m_pluginName; }

  // Ends the application's event loop once, so "aboutToQuit" is emitted.
  void quit();
  // The core application becomes initialised ("coreInited()").
  void setCoreInited();
  // Places the plug-ins' commands in every window, then ends plug-in loading ("loadFinished()").
  void finishPluginLoad();
  // The user signs in to or out of the cloud account.
  void setSignedIn(bool signedIn);
  // What the host does after each user action: the general update event to the event
  // hub's receivers, then the posted events run.
  void generalUpdate();
  // A user action as the host runs it: the action, a ribbon refresh of every window, the
  // general update event, then the posted events.
  void userAction(const std::function<void()>& action);
  // Runs posted events and zero-time timers.
  void processEvents();

  KxMainWindow* mainWindow();
  // A new main window, made the current one (its core window notifies once).
  KxMainWindow* newWindow();
  // The same, showing book, moved out of the window that showed it (as dragging its tab
  // out does).
  KxMainWindow* newWindow(IQsWorkbook* book);
  void closeWindow(KxMainWindow* window);
  // The window becomes the current one, for the framework and for the documents.
  void activateWindow(KxMainWindow* window);
  QList<KxMainWindow*> windows() const;
  // Asks every command of the window for its state, as the ribbon does when it refreshes.
  void refreshRibbon(KxMainWindow* window);
  // How often refreshRibbon asked the command of that id (any window) for its state.
  int updateCount(const QString& id) const { return m_updateCounts.value(id); }
  // A click on the command of that id in the window's ribbon: false when there is no such
  // command or it is disabled.
  bool click(KxMainWindow* window, const QString& id);

  // Usage events posted through the data-collection service.
  KDcInfoC* usageEvents() const;
  // Delivers a host event to the sinks advised for group; answers how many received it.
  int fireEvent(int group, unsigned eventId, void* param = nullptr);
  int sinkCount(int group) const;
  IAiBeautifyTool* coreBeautifyTool() const;

private:
  void openWindows();

  HostOptions m_options;
  std::unique_ptr<QTemporaryDir> m_tempDir;
  QString m_settingsDir;
  std::unique_ptr<KxApplication> m_app;
  QList<QPointer<KxMainWindow>> m_windows;
  void* m_module = nullptr;
  QString m_pluginName;
  QString m_error;
  QHash<QString, int> m_updateCounts;
};
