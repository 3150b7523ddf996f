#include "frame/KxSmartChartCommand.h"

#include "analysis/model/AnalysisState.h"
#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/InterpretationPaneSteps.h"
#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxSmartAnalysisEventSink.h"
#include "frame/SavedBookOptions.h"
#include "frame/TavioManager.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <qor/KCloudSvrProxy.h>
#include <qor/KCommand.h>
#include <qor/KCommands.h>
#include <qor/KListCommand.h>
#include <qor/KProxyCommand.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

KAiBeautifyProxyCommand* smartChartProxy(KxMainWindow* window)
{
  return window ? qobject_cast<KAiBeautifyProxyCommand*>(window->commands()->command(QStringLiteral("AiSmartChart")))
                : nullptr;
}

// The application's selection is a block of cells.
bool selectionIsCellRange()
{
  KxApplication* app = KxApplication::instance();
  QsPtr<IQsApplicationAutomation> automation =
      qs_cast<IQsApplicationAutomation>(app ? app->coreApplication() : nullptr);
  QsPtr<IUnknown> selection;
  if (!automation || FAILED(automation->getSelection(0, selection.put())) || !selection)
    return false;
  return bool(selection.query<IQsRange>());
}

int primaryScreenHeight()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 0;
}

// Sets a flag back when the scope is left, whichever way.
class FlagRestorer
{
public:
  explicit FlagRestorer(bool& flag) : m_flag(flag) {}
  ~FlagRestorer() { m_flag = true; }
  FlagRestorer(const FlagRestorer&) = delete;
  FlagRestorer& operator=(const FlagRestorer&) = delete;

private:
  bool& m_flag;
};

} // namespace

KxSmartChartCommand::KxSmartChartCommand(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent), m_savedOptions(&SavedBookOptions::instance()), m_window(window)
{
  KAiBeautifyProxyCommand* proxy = smartChartProxy(window);
  if (proxy && !proxy->targetCommand())
    proxy->setTargetCommand(this);
}

KxSmartChartCommand::~KxSmartChartCommand()
{
  delete m_sink.data();
}

KCommand* KxSmartChartCommand::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxSmartChartCommand>(host, parent);
}

KQsSmartchartFieldlistPane* KxSmartChartCommand::dock() const
{
  return m_dock.data();
}

KQsFieldMapCanvs* KxSmartChartCommand::overlay() const
{
  return m_overlay.data();
}

KxQsSmartAnalysisContext* KxSmartChartCommand::contextTab() const
{
  return m_contextTab.data();
}

void KxSmartChartCommand::setContextTab(KxQsSmartAnalysisContext* tab)
{
  m_contextTab = tab;
}

KxSmartAnalysisEventSink* KxSmartChartCommand::sink() const
{
  return m_sink.data();
}

void KxSmartChartCommand::setOverlay(KQsFieldMapCanvs* overlay)
{
  m_overlay = overlay;
}

void KxSmartChartCommand::update()
{
  KxApplication* app = KxApplication::instance();
  const bool disabled = isBookProtected() || isBookRestricted() || isCellEditing() || !app || !app->coreApplication()
                        || !selectionIsCellRange() || isRelativeActiveDocCoop() || !activeSheetHasData();
  setEnabled(!disabled);
}

void KxSmartChartCommand::onTriggered()
{
  if (!m_idle)
    return;
  if (!m_proxyTargetSet) {
    if (KAiBeautifyProxyCommand* proxy = smartChartProxy(m_window.data())) {
      proxy->setTargetCommand(this);
      m_proxyTargetSet = true;
    }
  }
  m_idle = false;
  const FlagRestorer idleAgain(m_idle);
  startAnalysis(qobject_cast<KxMainWindow*>(host()));
}

KxQsSmartAnalysisContext* KxSmartChartCommand::findContextTab(KxMainWindow* window)
{
  return qobject_cast<KxQsSmartAnalysisContext*>(window->commands()->command(QStringLiteral("CT_SmartAnalysis")));
}

void KxSmartChartCommand::startAnalysis(KxMainWindow* window)
{
  if (!window)
    return;
  if (!m_contextTab) {
    TavioManager::instance(QStringLiteral("tavio"))->onPlgManagerLoadFinish();
    m_contextTab = findContextTab(window);
    if (!m_contextTab)
      return;
  }
  m_contextTab->setForceVisible(false);
  m_contextTab->update();
  m_contextTab->setForceVisible(true);
  if (KRbSubTabBar* bar = window->headerBar() ? window->headerBar()->subTabBar() : nullptr)
    bar->showCommandTab(m_contextTab.data());

  const QsPtr<IQsWorksheet> sheet = activeSheet();
  if (!sheet)
    return;
  QHash<QString, QString> props{{QStringLiteral("entryclick"), QStringLiteral("ribbon")}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_start"), props);

  if (!smartAnalysisManager) {
    // The first recognition starts when the dock is created below.
    createSmartAnalysisManager(sheet.get(), &smartAnalysisManager);
  } else {
    bool restart = false;
    const HRESULT selected = smartAnalysisManager->selectAnalysisForSheet(sheet.get());
    if (selected == S_OK) {
      sheet->activate(0);
      ISmartAnalysis* current = smartAnalysisManager->currentAnalysis();
      if (current && current->state() == AnalysisRequestFailed) {
        current->setState(AnalysisNotAnalysed);
        restart = true;
      }
    } else if (selected == S_FALSE) {
      smartAnalysisManager->createAnalysis(sheet.get());
      restart = true;
    }
    if (restart) {
      if (m_dock && isLoggedIn())
        emit m_dock->startRecognize();
      refreshAnalysisPages(this, false);
    }
  }

  QsPtr<IQsWorkbook> book;
  sheet->getWorkbook(book.put());
  m_savedOptions->save(book.get());

  setupAnalysisPanes(window);

  if (!isLoggedIn() && m_dock) {
    if (KxQsFieldListJsApi* bridge = m_dock->fieldListJsApi())
      bridge->login();
  }
}

void KxSmartChartCommand::setupAnalysisPanes(KxMainWindow* window)
{
  if (!window)
    return;
  if (KxTaskPaneContainer* container = window->taskpaneContainer()) {
    KxTaskPaneApiAdapter* builtIn = container->getItem(KxTaskPaneContainer::BuiltInItemId);
    if (KCommand* command = builtIn ? builtIn->taskpaneCommand() : nullptr)
      command->setVisible(false);
  }
  if (!m_dock) {
    m_dock = new KQsSmartchartFieldlistPane(window, primaryScreenHeight());
    if (QPushButton* cancel = m_dock->cancelButton())
      connect(cancel, SIGNAL(clicked()), this, SLOT(onNoNetWorkClose()));
    if (isLoggedIn())
      emit m_dock->startRecognize();
  }
  m_dock->hide();
  KxQsFieldListJsApi* fieldList = m_dock->fieldListJsApi();
  if (!m_paneCommand) {
    auto* list = qobject_cast<KListCommand*>(window->commands()->command(QStringLiteral("ClassicalTaskpane")));
    m_paneCommand = new KxSmartInerpretationPaneCommand(window, list ? static_cast<QObject*>(list) : window);
    if (list)
      list->addSubCommand(m_paneCommand);
    registerWebViewJSContextType();
    KxQsInterpretationJsApi* interpretation = m_paneCommand->interpretationJsApi();
    if (fieldList) {
      connect(fieldList, SIGNAL(FieldDataChanged(BOOL)), m_paneCommand.data(), SLOT(onFieldDataChanged(BOOL)));
      connect(fieldList, SIGNAL(ReceiveData()), this, SLOT(onSendUnderstand()));
    }
    // The interpretation page's exit is answered by the field list, in the page's own context.
    if (fieldList && interpretation) {
      connect(interpretation, SIGNAL(notifyExit(KxWebViewJSContext&)), fieldList,
              SLOT(exitSmartAnalysis(KxWebViewJSContext&)));
      connect(fieldList, SIGNAL(parseAnalysis(qint32)), interpretation, SLOT(getAnalysisStatus(qint32)));
    }
  } else if (window->taskpaneContainer()) {
    m_paneCommand->showLoading();
  }
  if (!m_sink) {
    m_sink = new KxSmartAnalysisEventSink(window, this);
    if (fieldList)
      connect(fieldList, SIGNAL(FieldDataChanged(BOOL)), m_sink.data(), SLOT(onFieldDataChanged(BOOL)));
    if (KxQsInterpretationJsApi* interpretation = m_paneCommand->interpretationJsApi())
      connect(interpretation, SIGNAL(FieldDataChanged(BOOL)), m_sink.data(),
              SLOT(onFieldDataChangedFromInterpretation(BOOL)));
    if (KxApplication* app = KxApplication::instance())
      connect(app->cloudSvrProxy(), &KCloudSvrProxy::loginStatusChanged, m_sink.data(),
              &KxSmartAnalysisEventSink::onPlumeLoginStatusChanged);
    createFieldGraph(this);
  }
  if (KxTaskPaneContainer* container = window->taskpaneContainer()) {
    activatePaneItem(this, container);
    container->SetVisible(2);
  }
}

KxSmartInerpretationPaneCommand* KxSmartChartCommand::paneCommand() const
{
  return m_paneCommand.data();
}

void KxSmartChartCommand::onNeedCloseInterpretationPane()
{
  ISmartAnalysis* current = smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
  if (!current || !current->isAnalysisEmpty())
    return;
  KxApplication* app = KxApplication::instance();
  KxMainWindow* window = app ? app->currentMainWindow() : nullptr;
  KxTaskPaneContainer* container = window ? window->taskpaneContainer() : nullptr;
  if (!container)
    return;
  container->SetVisible(0);
  switchInterpretationEntryOff(this, container);
}

void KxSmartChartCommand::onNoNetWorkClose()
{
  closeSmartAnalysis(this, true);
}

void KxSmartChartCommand::onSendUnderstand()
{
  if (m_sink)
    m_sink->setPendingUnderstand(false);
  requestUnderstanding(this);
}
