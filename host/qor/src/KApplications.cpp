#include <qor/KxApplication.h>

#include <qor/KCacheFileManager.h>
#include <qor/KCloudSvrProxy.h>
#include <qor/KDcInfoC.h>
#include <qor/KEventHub.h>
#include <qor/KGuardedList.h>
#include <qor/KHostLog.h>
#include <qor/KPluginManager.h>
#include <qor/KxMainWindow.h>

#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <QEvent>
#include <QFile>
#include <QTranslator>

KCoreApplication::KCoreApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_translator(std::make_unique<QTranslator>()),
      m_dcInfo(std::make_unique<KDcInfoC>()),
      m_cacheFiles(std::make_unique<KCacheFileManager>()),
      m_pluginMgr(new KPluginManager(this))
{
}

KCoreApplication::~KCoreApplication() = default;

QTranslator* KCoreApplication::translator() const
{
  return m_hasTranslator ? m_translator.get() : nullptr;
}

KDcInfoC* KCoreApplication::getDcInfo() const
{
  return m_hasDcInfo ? m_dcInfo.get() : nullptr;
}

KPluginManager* KCoreApplication::getPluginMgr() const
{
  return m_pluginMgr;
}

void KCoreApplication::setHasTranslator(bool has)
{
  m_hasTranslator = has;
}

void KCoreApplication::setHasDcInfo(bool has)
{
  m_hasDcInfo = has;
}

KApplication::KApplication(int& argc, char** argv) : KCoreApplication(argc, argv) {}

KApplication::~KApplication() = default;

QString KApplication::getUiName() const
{
  return QStringLiteral("qsui");
}

QList<KxMainWindow*> KApplication::getMainWindows() const
{
  return aliveObjects(m_windows);
}

void KApplication::addThemeChangeWidget(QWidget* widget)
{
  if (widget && !m_themeWidgets.contains(widget))
    m_themeWidgets.append(widget);
}

QList<QWidget*> KApplication::themeChangeWidgets() const
{
  return aliveObjects(m_themeWidgets);
}

QIcon KApplication::loadIcon(const QString& path) const
{
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

void KApplication::registerMainWindow(KxMainWindow* window)
{
  if (window && !m_windows.contains(window))
    m_windows.append(window);
}

void KApplication::unregisterMainWindow(KxMainWindow* window)
{
  m_windows.removeAll(window);
}

KxApplication::KxApplication(int& argc, char** argv, bool withCore)
    : KApplication(argc, argv),
      m_cloudSvrProxy(new KCloudSvrProxy(this)),
      m_userService(new KUserService(m_cloudSvrProxy, this)),
      m_eventHub(new KEventHub(this))
{
  setApplicationName(QStringLiteral("qs"));
  if (withCore)
    m_core = KQsCoreApplication::create();
}

KxApplication::~KxApplication() = default;

KxApplication* KxApplication::instance()
{
  return qobject_cast<KxApplication*>(QCoreApplication::instance());
}

QWidget* KxApplication::mainWindow() const
{
  const QList<KxMainWindow*> windows = getMainWindows();
  return windows.isEmpty() ? nullptr : windows.first();
}

KxMainWindow* KxApplication::currentMainWindow() const
{
  if (m_currentWindow)
    return m_currentWindow;
  const QList<KxMainWindow*> windows = getMainWindows();
  return windows.isEmpty() ? nullptr : windows.first();
}

void KxApplication::setCurrentMainWindow(KxMainWindow* window)
{
  m_currentWindow = window;
  QsHost* documents = QsHost::of(coreApplication());
  if (window && window->coreMainWindow() && documents)
    documents->activateWindow(window->coreMainWindow());
}

void KxApplication::setAiBeautifyTool(IAiBeautifyTool* tool)
{
  m_beautifyTool = tool;
  KHostLog::record(tool ? QStringLiteral("setAiBeautifyTool set") : QStringLiteral("setAiBeautifyTool cleared"));
}

void KxApplication::setDarkTheme(bool dark)
{
  m_darkTheme = dark;
  QList<QWidget*> targets = themeChangeWidgets();
  for (KxMainWindow* window : getMainWindows())
    targets.append(window->getMdiArea());
  for (QWidget* widget : targets) {
    QEvent event(static_cast<QEvent::Type>(ThemeChangeEvent));
    QCoreApplication::sendEvent(widget, &event);
  }
}

void KxApplication::openUrl(const QString& url, int)
{
  m_openedUrls.append(url);
}

void KxApplication::setCoreApplication(QsPtr<IKApplication> core)
{
  m_core = std::move(core);
}

void KxApplication::setCoreInited(bool inited)
{
  const bool becameInited = inited && !m_coreInited;
  m_coreInited = inited;
  if (becameInited)
    emit coreInited();
}
