/*
 * Builds the main window: header bar, central area, grid view, task pane dock and a first set of
 * commands. The constructor registers the window with the application and asks the document host
 * for a core window; the destructor takes these steps back. Ribbon content from plugins is loaded
 * only when the user first reaches the plugin tab. The active view is fetched from the core window
 * on request.
 */
#include <qor/KxMainWindow.h>

#include <qor/KCommands.h>
#include <qor/KGridView.h>
#include <qor/KPluginManager.h>
#include <qor/KProxyCommand.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxCustomRibbonExLoader.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/QsHost.h>

#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

KMainWindow::KMainWindow(QWidget* parent)
    : QMainWindow(parent),
      m_commands(new KCommands(this)),
      m_mdiArea(new QWidget(this)),
      m_headerBar(new KRbTabWidget(this))
{
  // The header bar takes the place of the menu bar, above the docks and the central widget.
  setMenuWidget(m_headerBar);
  m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
  setCentralWidget(m_mdiArea);
  // A host window always has its status bar; panes ask it to update.
  statusBar()->setObjectName(QStringLiteral("statusBar"));
}

KMainWindow::~KMainWindow() = default;

void KMainWindow::_CreateControls(const KCommandBarControls&, KCommand*)
{
  ++m_createdControls;
}

void KMainWindow::triggerDefaultAction()
{
  ++m_defaultActions;
}

KxMainWindow::KxMainWindow(QWidget* parent)
    : KMainWindow(parent), m_ribbonLoader(new KxCustomRibbonExLoader(this)),
      m_taskpaneContainer(new KxTaskPaneContainer(this))
{
  addDockWidget(Qt::RightDockWidgetArea, m_taskpaneContainer);
  m_taskpaneContainer->hide();
  // The window is both host and QObject parent of these commands.
  commands()->addCommand(QStringLiteral("AiSmartChart"), new KAiBeautifyProxyCommand(this, this));
  commands()->addCommand(QStringLiteral("AiFieldGraph"), new KProxyCommand(this, this));
  commands()->addCommand(QStringLiteral("tabwidget"), new KListCommand(this, this));
  commands()->addCommand(QStringLiteral("ClassicalTaskpane"), new KListCommand(this, this));
  if (auto* app = qobject_cast<KApplication*>(QCoreApplication::instance()))
    app->registerMainWindow(this);
  KxApplication* app = KxApplication::instance();
  // Without an application object or a document host, m_coreWindow stays empty; the later uses of
  // it test for that.
  if (QsHost* documents = app ? QsHost::of(app->coreApplication()) : nullptr)
    m_coreWindow = documents->createCoreWindow();
  auto* documentLayout = new QVBoxLayout(getMdiArea());
  documentLayout->setContentsMargins(0, 0, 0, 0);
  m_gridView = new KGridView(this, getMdiArea());
  documentLayout->addWidget(m_gridView);
  KPluginManager* plugins = KPluginManager::getInstance();
  // The tab bar is connected only if the plugins have finished loading by the time this window is
  // constructed.
  if (plugins && plugins->isLoadFinished() && headerBar()) {
    connect(headerBar()->subTabBar(), &KRbSubTabBar::currentIdxChanged, this, [this](int index) {
      // Tested at each tab change, so returning to the tab does not load again unless the
      // configuration was unloaded in between.
      if (index == PluginSubTab && !m_ribbonLoader->isLoaded())
        m_ribbonLoader->loadConfig(this, true);
    });
  }
}

KxMainWindow::~KxMainWindow()
{
  // The held view is released before the core window it came from is closed.
  m_activeView.reset();
  KxApplication* app = KxApplication::instance();
  if (QsHost* documents = app && m_coreWindow ? QsHost::of(app->coreApplication()) : nullptr)
    documents->closeCoreWindow(m_coreWindow.get());
  // Clears the application's current window if it is this one, so that no pointer to a destroyed
  // window remains there.
  if (app && app->currentMainWindow() == this)
    app->setCurrentMainWindow(nullptr);
  if (auto* app = qobject_cast<KApplication*>(QCoreApplication::instance()))
    app->unregisterMainWindow(this);
}

KxTaskPaneContainer* KxMainWindow::taskpaneContainer() const
{
  // The flag makes callers see no container although the dock widget still exists.
  return m_taskpaneAbsent ? nullptr : m_taskpaneContainer;
}

IKView* KxMainWindow::getActiveCoreView()
{
  QsPtr<IKView> view;
  if (m_coreWindow)
    m_coreWindow->getActiveView(view.put());
  // Held here so the caller can use it borrowed, as long as the window shows it.
  m_activeView = view;
  // The pointer is borrowed: the next call replaces m_activeView and may release the view behind
  // it. Without a core window the result is null.
  return m_activeView.get();
}
