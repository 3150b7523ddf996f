#pragma once

#include "KApplication.h"

#include <oleaut/qsptr.h>
#include <qsom/IKApplication.h>

#include <QPalette>
#include <QPointer>
#include <QStringList>

struct IAiBeautifyTool;
class KCloudSvrProxy;
class KEventHub;
class KUserService;
class QWidget;

class KxApplication : public KApplication
{
  Q_OBJECT
public:
  // Creates the spreadsheet core application unless withCore is false.
  KxApplication(int& argc, char** argv, bool withCore = true);
  ~KxApplication() override;

  // The running host application, or null when the Qt application is not one.
  static KxApplication* instance();

  // The spreadsheet core application; borrowed, null while the host has none.
  IKApplication* coreApplication() const { return m_core.get(); }
  bool isCoreInited() const { return m_coreInited; }
  // The first main window.
  QWidget* mainWindow() const;
  // The window the user works in (follows activation); the first window by default.
  KxMainWindow* currentMainWindow() const;
  // activateDocuments: the window's core window is activated too (notifying 15).
  void setCurrentMainWindow(KxMainWindow* window, bool activateDocuments = true);

  // Stores or clears (null) the add-on's beautify tool; the host does not own it.
  void setAiBeautifyTool(IAiBeautifyTool* tool);
  IAiBeautifyTool* aiBeautifyTool() const { return m_beautifyTool; }

  bool isDarkTheme() const { return m_darkTheme; }
  // Host side: switches the theme and the application palette, then sends the theme-change
  // event (0x800A) to every theme-change widget and every window's document area.
  void setDarkTheme(bool dark);
  // The application palette of the light or the dark theme.
  static QPalette themePalette(bool dark);
  static constexpr int ThemeChangeEvent = 0x800A;

  KCloudSvrProxy* cloudSvrProxy() const { return m_cloudSvrProxy; }
  KUserService* userService() const { return m_userService; }
  KEventHub* eventHub() const { return m_eventHub; }

  // Opens an address in the host's browser view; the stand-in records it.
  void openUrl(const QString& url, int flags = 0);
  QStringList openedUrls() const { return m_openedUrls; }

  // Host side: replace (or drop, with null) the core application; mark the core initialised.
  void setCoreApplication(QsPtr<IKApplication> core);
  void setCoreInited(bool inited);

signals:
  void coreInited();

private:
  QsPtr<IKApplication> m_core;
  bool m_coreInited = false;
  IAiBeautifyTool* m_beautifyTool = nullptr;
  bool m_darkTheme = false;
  QPointer<KxMainWindow> m_currentWindow;
  KCloudSvrProxy* m_cloudSvrProxy;
  KUserService* m_userService;
  KEventHub* m_eventHub;
  QStringList m_openedUrls;
};
