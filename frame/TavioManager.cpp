/*
 * Ties the add-on to the host's life cycle. The constructor hands the host the beautify tool, then
 * runs the start-up steps or waits for the host's signals: core initialisation brings the
 * translator, icons, data service sink and activity report, and the end of plug-in loading brings
 * the ribbon tab. onAppAboutToQuit() takes back translator, tool and sink. The owning pointers
 * double as state, since an empty one means not yet created or already taken back.
 */
#include "frame/TavioManager.h"

#include "frame/KSmartDataServiceEvent.h"
#include "frame/KTavioUtils.h"
#include "frame/TavioBeautifyTool.h"

#include <oxa/oxa.h>
#include <qor/KCommand.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KDomDocument.h>
#include <qor/KListCommand.h>
#include <qor/KPluginManager.h>
#include <qor/KxApplication.h>
#include <qor/KxCustomRibbonExLoader.h>
#include <qor/KxMainWindow.h>
#include <qor/KxSettings.h>
#include <zazirod/KPluginsSettings.h>

#include <QDate>
#include <QResource>
#include <QTimer>
#include <QTranslator>

namespace {

// A function, not a namespace-scope object: the manager runs during static initialisation.
QString tabId()
{
  return QStringLiteral("CT_SmartAnalysis");
}

QString ribbonLayoutPath()
{
  return moduleDir() + QStringLiteral("/vuix/rbtab.vuix");
}

} // namespace

TavioManager* TavioManager::instance(const QString& name)
{
  static TavioManager manager(name);
  return &manager;
}

TavioManager::TavioManager(const QString& name)
    : QObject(nullptr), m_beautifyTool(std::make_unique<TavioBeautifyTool>()), m_name(name)
{
  KxApplication* app = KxApplication::instance();
  // Without a host application the manager stays inert: the object exists, but no tool is handed
  // over and no signal is connected.
  if (!app)
    return;

  app->setAiBeautifyTool(m_beautifyTool.get());
  // With the core already up, the slot runs inside this constructor. Code reached from it must not
  // call instance(), whose static is still being initialised.
  if (app->isCoreInited())
    onCoreAppInited();
  else
    connect(app, SIGNAL(coreInited()), this, SLOT(onCoreAppInited()));
  connect(app, SIGNAL(aboutToQuit()), this, SLOT(onAppAboutToQuit()));

  KPluginManager* plugins = KPluginManager::getInstance();
  // Both branches leave the tab to the event loop, by a zero timer or a queued connection, so it
  // is never loaded from within this constructor or the signal's emission.
  if (plugins && plugins->isLoadFinished())
    QTimer::singleShot(0, this, SLOT(onPlgManagerLoadFinish()));
  else if (plugins)
    connect(plugins, SIGNAL(loadFinished()), this, SLOT(onPlgManagerLoadFinish()), Qt::QueuedConnection);

  // The interpretation pane's saved state must not bring it back at start-up.
  KxSettings settings;
  // The groups nest, one level for each name, so the key removed below lies four levels deep and
  // as many endGroup() calls lead back out.
  const QStringList groups{app->getUiName(), QStringLiteral("rizididad"), QStringLiteral("taskpane"),
                           QStringLiteral("custCmd")};
  for (const QString& group : groups)
    settings.beginGroup(group);
  settings.remove(QStringLiteral("smart_interpretation_pane"));
  for (int i = 0; i < groups.size(); ++i)
    settings.endGroup();
}

TavioManager::~TavioManager()
{
  // Unloaded without "aboutToQuit": the host must not keep a pointer into this module.
  uninstallBeautifyTool();
}

void TavioManager::onCoreAppInited()
{
  KxApplication* app = KxApplication::instance();
  // The tool is registered in two places, with the application in the constructor and with its
  // core application here; uninstallBeautifyTool() clears both.
  if (app && app->coreApplication())
    app->coreApplication()->setAiBeautifyTool(m_beautifyTool.get());

  const QString base = moduleDir() + QStringLiteral("/mui/");
  if (app && app->translator()) {
    // Keeps a repeated call from installing a second translator.
    if (!m_translator) {
      m_translator = std::make_unique<QTranslator>();
      m_translator->load(base + QStringLiteral("/zh_CN/tavio.qm"));
      QCoreApplication::installTranslator(m_translator.get());
    }
  }
  QResource::registerResource(base + QStringLiteral("/default/icons_svg.data"));
  createDataServiceSink();
  reportDailyActive();
}

void TavioManager::doInitLater()
{
  // May follow onCoreAppInited(): an existing sink is kept, and the report is skipped when day and
  // version are already stored.
  createDataServiceSink();
  reportDailyActive();
}

void TavioManager::createDataServiceSink()
{
  if (m_dataServiceSink)
    return;
  m_dataServiceSink = std::make_unique<KSmartDataServiceEvent>();
  m_dataServiceSink->registerSink();
}

void TavioManager::reportDailyActive()
{
  QString version = pluginVersion();
  if (version.isEmpty())
    version = KDcInfoCDetail::getVersion();

  KPluginsSettings settings(0);
  settings.beginGroup(QStringLiteral("tavio"));
  const int day = QDate::currentDate().dayOfYear();
  // Days count from 1, so the default of -1 matches none and the first run reports. With day 45
  // and the current version stored, another start on day 45 sends nothing; day 46 or a changed
  // version sends again.
  const int lastDay = settings.value(QStringLiteral("liveTime"), -1).toInt();
  const QString lastVersion = settings.value(QStringLiteral("liveVersion"), QString()).toString();
  if (lastDay == day && lastVersion == version)
    return;

  // The day and version are stored before the event is posted, so later calls are held back
  // whatever becomes of the post.
  settings.setValue(QStringLiteral("liveTime"), day);
  settings.setValue(QStringLiteral("liveVersion"), version);
  QHash<QString, QString> props =
      makeUsageProps2(QStringLiteral("plugin_name"), m_name, QStringLiteral("plugin_version"), version);
  postUsageEvent(QStringLiteral("xo_plugin_active"), props);
}

void TavioManager::onPlgManagerLoadFinish()
{
  KxApplication* app = KxApplication::instance();
  // A null window, from a missing application or a main window of another type, is passed on;
  // loadSmartAnalysisTab() returns early on it.
  auto* window = app ? qobject_cast<KxMainWindow*>(app->mainWindow()) : nullptr;
  loadSmartAnalysisTab(window, ribbonLayoutPath());
}

void TavioManager::onAppAboutToQuit()
{
  if (m_translator) {
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
  }
  uninstallBeautifyTool();
  m_dataServiceSink.reset();
}

void TavioManager::uninstallBeautifyTool()
{
  // After onAppAboutToQuit() the pointer is empty, so the destructor's call ends here without
  // touching the application.
  if (!m_beautifyTool)
    return;
  m_beautifyTool.reset();
  if (KxApplication* app = KxApplication::instance()) {
    app->setAiBeautifyTool(nullptr);
    if (app->coreApplication())
      app->coreApplication()->setAiBeautifyTool(nullptr);
  }
}

void TavioManager::onCefPluginLoaded(bool ok)
{
  if (!ok)
    return;
  m_cefPluginInited = true;
  emit cefPluginInited();
}

void loadSmartAnalysisTab(KxMainWindow* window, const QString& layoutPath)
{
  KCommands* commands = window ? window->commands() : nullptr;
  if (!commands || commands->findCommand(tabId()) || layoutPath.isEmpty())
    return;

  KDomDocument document;
  document.setContent(layoutPath);
  const QDomElement appElement = document.documentElement().firstChildElement(oxa::appName());
  for (QDomElement e = appElement.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    const QString id = e.attribute(QStringLiteral("id"));
    // The command is looked up again for each element, so a second element with the tab's id is
    // skipped once the first has been added.
    if (id != tabId() || commands->findCommand(id))
      continue;
    KCommandParserContext context(commands);
    KCommand* tab = KCommands::parseCommand(e, context);
    if (!tab)
      continue;
    commands->addCommand(id, tab);
    if (auto* tabs = qobject_cast<KListCommand*>(commands->findCommand(QStringLiteral("tabwidget")))) {
      tabs->addSubCommand(tab);
      KxCustomRibbonExLoader* loader = window->getRibbonExLoader();
      // The ribbon configuration is reloaded only after the tab has joined the list, so that the
      // load runs with the tab in place.
      loader->unLoadConfig(window);
      loader->loadConfig(window, false);
    }
  }
}

void loadSmartAnalysisTabFor(KxMainWindow* window)
{
  loadSmartAnalysisTab(window, ribbonLayoutPath());
}
