#pragma once
// Places add-on commands into a window's ribbon from the layout files of the loaded
// plug-ins (the plug-in record's "ribbonLayout" property).

#include <QObject>
#include <QStringList>

class KxMainWindow;

class KxCustomRibbonExLoader : public QObject
{
  Q_OBJECT
public:
  explicit KxCustomRibbonExLoader(QObject* parent = nullptr);

  // Enters the plug-ins' top-level commands into the window's command set (a proxy of the
  // same id takes the command as its target; list commands are left to their plug-in),
  // then loads the sub-commands of every list command that has not loaded them yet.
  void loadConfig(KxMainWindow* window, bool firstLoad);
  void unLoadConfig(KxMainWindow* window);

  int loadCount() const { return m_loadCount; }
  int unloadCount() const { return m_unloadCount; }
  bool isLoaded() const { return m_loaded; }

private:
  void placePluginCommands(KxMainWindow* window, const QString& layoutPath);

  int m_loadCount = 0;
  int m_unloadCount = 0;
  bool m_loaded = false;
};
