/*
 * Builds the application object in layers, from the Qt application up to the one that holds the
 * spreadsheet core, the window list and the theme. Windows and theme widgets are registered in
 * lists, and the getters pass these through aliveObjects before handing them out. The current
 * window falls back to the first registered one, and setting it can also activate its core window
 * through QsHost. A theme switch sets the palette first and then sends an event to the registered
 * widgets and to the windows' document areas.
 */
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
#include <QPalette>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// A host icon is named by a bare word; anything else is a path.
bool isIconName(const QString& text)
{
  // Built once, on the first call. The anchors make the whole text count: "save_as" is a name,
  // while "a.svg" is a path. An empty text is no name either, because the + needs at least one
  // character.
  static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
  return word.match(text).hasMatch();
}

QPalette makePalette(const QColor& window, const QColor& base, const QColor& text, const QColor& button,
                     const QColor& highlight)
{
  // This constructor derives the remaining roles, such as the bevel shades, from the button and
  // window colours; the calls below replace the ones the theme sets itself.
  QPalette palette(button, window);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

} // namespace

KCoreApplication::KCoreApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_translator(std::make_unique<QTranslator>()),
      m_dcInfo(std::make_unique<KDcInfoC>()),
      m_cacheFiles(std::make_unique<KCacheFileManager>()),
      m_pluginMgr(new KPluginManager(this))
{
}

// Defined in the source file because unique_ptr needs the complete types of its objects to delete
// them.
KCoreApplication::~KCoreApplication() = default;

QTranslator* KCoreApplication::translator() const
{
  // The translator exists either way; the flag only decides whether callers get it, so switching
  // it off and on again gives back the same object.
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
  // A repeated widget is ignored, so it hears a theme change only once through this list.
  if (widget && !m_themeWidgets.contains(widget))
    m_themeWidgets.append(widget);
}

QList<QWidget*> KApplication::themeChangeWidgets() const
{
  return aliveObjects(m_themeWidgets);
}

QIcon KApplication::loadIcon(const QString& path) const
{
  // A bare word such as "chart" becomes ":/hosticons/chart.svg". A missing file gives an empty
  // icon in both branches.
  if (isIconName(path)) {
    const QString named = QStringLiteral(":/hosticons/%1.svg").arg(path);
    return QFile::exists(named) ? QIcon(named) : QIcon();
  }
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

// The user service is built from m_cloudSvrProxy, so the header must keep the proxy declared
// before it: members are initialised in the order of their declaration.
KxApplication::KxApplication(int& argc, char** argv, bool withCore)
    : KApplication(argc, argv),
      m_cloudSvrProxy(new KCloudSvrProxy(this)),
      m_userService(new KUserService(m_cloudSvrProxy, this)),
      m_eventHub(new KEventHub(this))
{
  setApplicationName(QStringLiteral("qs"));
  QApplication::setPalette(themePalette(false));
  // Otherwise m_core stays null until setCoreApplication supplies one.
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
  // The QPointer turns null when its window is destroyed, and the first registered window then
  // takes over.
  if (m_currentWindow)
    return m_currentWindow;
  const QList<KxMainWindow*> windows = getMainWindows();
  return windows.isEmpty() ? nullptr : windows.first();
}

void KxApplication::setCurrentMainWindow(KxMainWindow* window, bool activateDocuments)
{
  // Stored before the activation, so code that reacts to it already finds the new current window.
  // Null clears the choice.
  m_currentWindow = window;
  QsHost* documents = QsHost::of(coreApplication());
  if (activateDocuments && window && window->coreMainWindow() && documents)
    documents->activateWindow(window->coreMainWindow());
}

void KxApplication::setAiBeautifyTool(IAiBeautifyTool* tool)
{
  // Only the bare pointer is kept, so it has to be cleared with null before the tool is destroyed;
  // nothing here notices its end.
  m_beautifyTool = tool;
  KHostLog::record(tool ? QStringLiteral("setAiBeautifyTool set") : QStringLiteral("setAiBeautifyTool cleared"));
}

QPalette KxApplication::themePalette(bool dark)
{
  if (dark)
    return makePalette(QColor(0x2b, 0x2d, 0x31), QColor(0x1f, 0x21, 0x24), QColor(0xe6, 0xe8, 0xeb),
                       QColor(0x3a, 0x3d, 0x42), QColor(0x4f, 0x7c, 0xd6));
  return makePalette(QColor(0xf5, 0xf6, 0xf8), Qt::white, QColor(0x26, 0x28, 0x2c), QColor(0xe9, 0xeb, 0xef),
                     QColor(0x3a, 0x6e, 0xd8));
}

void KxApplication::setDarkTheme(bool dark)
{
  // Set before the palette, so a widget that asks isDarkTheme() while handling either change gets
  // the new answer.
  m_darkTheme = dark;
  // Widgets that fill their background hear the event with the new palette in place.
  QApplication::setPalette(themePalette(dark));
  // This is a copy, so the document areas added below do not end up in the registered list.
  QList<QWidget*> targets = themeChangeWidgets();
  for (KxMainWindow* window : getMainWindows())
    targets.append(window->getMdiArea());
  for (QWidget* widget : targets) {
    // sendEvent delivers before it returns, so the event can live on the stack. A fresh one per
    // widget keeps one receiver's accepted flag from reaching the next.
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
  // Only the step from false to true is announced: a second true is silent, but false followed by
  // true emits again. The flag is stored before the signal, so slots already read it as true.
  const bool becameInited = inited && !m_coreInited;
  m_coreInited = inited;
  if (becameInited)
    emit coreInited();
}
