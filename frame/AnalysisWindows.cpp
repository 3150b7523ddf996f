/*
 * Finds the controller, sheet and analysis that belong to a window, and builds, shows, hides and
 * closes the analysis interface there. Lookups go from the window to its active sheet and from
 * there to the analysis manager, and give null or zero when a link is absent. showFieldGraph and
 * closeFieldGraph share fieldMapShownAt, which turns each showing of the map into one usage event.
 * Closing has a fixed order: hideAnalysisUi finds the controller and clears the screen, then
 * closeSmartAnalysis removes the analyses and restores the saved option.
 */
#include "frame/AnalysisWindows.h"

#include "frame/HostDocumentQueries.h"
#include "frame/InterpretationPaneSteps.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "frame/KTavioClock.h"
#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxSmartAnalysisEventSink.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldGraphJsApi.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsSmartAnalysisJsApiBase.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <qor/KCommands.h>
#include <qor/KProxyCommand.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

namespace {

// When the field-map overlay was last shown, in milliseconds on the host clock; 0 while hidden.
qint64 fieldMapShownAt = 0;

KxQsSmartAnalysisJsApiBase* bridgeOf(KQsSmartchartWebWidget* widget)
{
  // Gives null both for a missing widget and for an API object of another class.
  return widget ? qobject_cast<KxQsSmartAnalysisJsApiBase*>(widget->jsApi()) : nullptr;
}

KxQsSmartAnalysisContext* contextTabOf(KxMainWindow* window)
{
  return qobject_cast<KxQsSmartAnalysisContext*>(window->commands()->command(QStringLiteral("CT_SmartAnalysis")));
}

} // namespace

KxSmartChartCommand* smartChartCommand(KxMainWindow* window)
{
  if (!window)
    return nullptr;
  // The command registered under this name is a proxy, and the controller is its target. A missing
  // command, one that is no proxy or a target of another class gives null, so callers have to
  // check the result.
  auto* proxy = qobject_cast<KProxyCommand*>(window->commands()->command(QStringLiteral("AiSmartChart")));
  return proxy ? qobject_cast<KxSmartChartCommand*>(proxy->targetCommand()) : nullptr;
}

QsPtr<IKWorksheet> activeSheetOfWindow(KxMainWindow* window)
{
  // Stays empty if the window is null or has no active view, which callers treat as having no
  // sheet.
  QsPtr<IKWorksheet> sheet;
  if (IKView* view = window ? window->getActiveCoreView() : nullptr)
    view->getActiveSheet(sheet.put());
  return sheet;
}

ISmartAnalysis* analysisOfWindow(KxMainWindow* window)
{
  if (!smartAnalysisManager)
    return nullptr;
  // The smart pointer holds the sheet for the length of the lookup; the analysis itself is
  // returned as a plain pointer and should not be kept past its removal.
  const QsPtr<IKWorksheet> sheet = activeSheetOfWindow(window);
  return sheet ? smartAnalysisManager->findAnalysis(sheet.get()) : nullptr;
}

ISmartAnalysis* analysisOfWindowOrCurrent(KxMainWindow* window)
{
  // The sheet's own analysis goes first. On a sheet that has none, the result is the current
  // analysis, which may belong to a different sheet, so compare sheets before relying on it.
  if (ISmartAnalysis* analysis = analysisOfWindow(window))
    return analysis;
  return smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
}

KxMainWindow* mainWindowOfObject(IKMainWindow* coreWindow)
{
  KxApplication* app = KxApplication::instance();
  // Refusing null here also keeps a window without a core window from matching a null argument in
  // the loop.
  if (!app || !coreWindow)
    return nullptr;
  for (KxMainWindow* window : app->getMainWindows())
    if (window && window->coreMainWindow() == coreWindow)
      return window;
  return nullptr;
}

double takeFieldListRemainingTime(KxMainWindow* window)
{
  KxSmartChartCommand* controller = smartChartCommand(window);
  KQsSmartchartFieldlistPane* dock = controller ? controller->dock() : nullptr;
  // A window without controller or dock counts as zero seconds, so the end event can always carry
  // a time.
  return dock ? dock->takeElapsedSeconds() : 0;
}

// Works without a tab too: the bar still goes back to its first entry, so the user is not left on
// a tab that has just been hidden.
void hideSmartAnalysisTab(KxQsSmartAnalysisContext* tab, KxMainWindow* window)
{
  if (tab)
    tab->setForceVisible(false);
  KRbSubTabBar* bar = window && window->headerBar() ? window->headerBar()->subTabBar() : nullptr;
  if (!bar)
    return;
  // The first button may be hidden, so it is shown before its index is selected.
  if (QWidget* first = bar->tabButtonAt(0))
    first->show();
  bar->setCurrentIdx(0);
}

void showAnalysisTabAndPane(KxSmartChartCommand* controller)
{
  // The tab is optional; the pane is still made visible if the controller has none.
  if (KxQsSmartAnalysisContext* tab = controller ? controller->contextTab() : nullptr)
    tab->setForceVisible(true);
  setInterpretationPaneVisible(controller, true);
}

void refreshAnalysisPages(KxSmartChartCommand* controller, bool includeInterpretation)
{
  if (!controller)
    return;
  if (KxQsSmartAnalysisJsApiBase* fieldMap = bridgeOf(controller->overlay()))
    fieldMap->refreshPage();
  // A dock that has no web widget yet is skipped, so a refresh does not load its page early.
  if (KQsSmartchartFieldlistPane* dock = controller->dock(); dock && dock->webWidget())
    dock->showWebPage();
  // The interpretation page is refreshed only on request, so a caller can renew the field pages
  // and leave it as it is.
  if (includeInterpretation)
    refreshInterpretationPage(controller);
}

// Call this only while the controller has no overlay, as showFieldGraph does: it makes a new one
// and connects its signals each time. The dock's field list has to exist by then, because all the
// connections below depend on it.
void createFieldGraph(KxSmartChartCommand* controller)
{
  KxMainWindow* window = controller ? controller->window() : nullptr;
  if (!window)
    return;
  auto* overlay = new KQsFieldMapCanvs(window->getMdiArea(), window);
  controller->setOverlay(overlay);
  overlay->init(tavio::smartchartPageUrl(FieldGraphPage), QStringLiteral("tavio"), true, 0);
  KxQsFieldListJsApi* fieldList = controller->dock() ? controller->dock()->fieldListJsApi() : nullptr;
  // The API object is fetched after init(), and a page API of another class leaves every
  // connection out.
  auto* fieldGraph = qobject_cast<KxQsFieldGraphJsApi*>(overlay->jsApi());
  // After each recognition result the field-map page hears of the success, then which
  // fields are in use.
  if (fieldList && fieldGraph) {
    // Qt calls slots in the order they were connected, so this connection has to stay ahead of the
    // reload below.
    QObject::connect(fieldList, &KxQsFieldListJsApi::ReceiveData, fieldGraph, &KxQsFieldGraphJsApi::onRequestDone);
    QObject::connect(fieldList, &KxQsFieldListJsApi::ReceiveData, fieldGraph,
                     &KxQsSmartAnalysisJsApiBase::onReloadUsedFields);
  }
  // These connections are matched by text at run time. If the signal or slot is renamed, or its
  // BOOL parameter changes, the code still compiles but the connection fails with just a warning.
  if (fieldList && fieldGraph && controller->paneCommand())
    QObject::connect(fieldGraph, SIGNAL(FieldDataChanged(BOOL)), controller->paneCommand(),
                     SLOT(onFieldDataChanged(BOOL)));
  if (fieldList && fieldGraph && controller->sink())
    QObject::connect(fieldGraph, SIGNAL(FieldDataChanged(BOOL)), controller->sink(), SLOT(onFieldDataChanged(BOOL)));
}

void showFieldGraph(KxSmartChartCommand* controller)
{
  KxMainWindow* window = controller ? controller->window() : nullptr;
  if (!window)
    return;
  ISmartAnalysis* analysis = analysisOfWindowOrCurrent(window);
  // The dock and the map take turns on screen, so the dock is hidden even if the map is already
  // visible.
  if (KQsSmartchartFieldlistPane* dock = controller->dock())
    dock->hide();
  if (!controller->overlay()) {
    // The window was checked above, so this call gets as far as setOverlay, and the overlay can be
    // used below without another check.
    createFieldGraph(controller);
    if (analysis)
      analysis->setFieldGraphShown(true);
    fieldMapShownAt = tavio::nowMs();
    // A map that is already visible reaches neither branch, so calling this again does not restart
    // its time.
    controller->overlay()->show();
  } else if (controller->overlay()->isHidden()) {
    controller->overlay()->show();
    fieldMapShownAt = tavio::nowMs();
  }
}

// Can be called repeatedly, as the sync code does on sheet changes. The first call after a showing
// posts the usage event and resets the time to 0; a second one finds 0 and returns without an
// event. The analysis's field graph mark is not changed, so the caller clears it if the map should
// stay closed.
void closeFieldGraph(KxSmartChartCommand* controller)
{
  if (KQsFieldMapCanvs* overlay = controller ? controller->overlay() : nullptr) {
    overlay->hide();
    if (KxQsSmartAnalysisJsApiBase* bridge = bridgeOf(overlay))
      bridge->resizePage();
  }
  if (fieldMapShownAt == 0)
    return;
  QHash<QString, QString> props{
      {QStringLiteral("remaining_time"), tavio::secondsText(tavio::secondsSince(fieldMapShownAt))}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_fieldmap"), props);
  // Reset only after the event was built, since the elapsed time is computed from this value.
  fieldMapShownAt = 0;
}

// Returns the controller it worked on, so that callers who passed null can go on with it; null
// means there was no window or controller and nothing was hidden. Analyses are not removed here,
// and the callers hide the container themselves.
KxSmartChartCommand* hideAnalysisUi(KxSmartChartCommand* controller)
{
  KxApplication* app = KxApplication::instance();
  KxMainWindow* window = controller ? controller->window() : (app ? app->currentMainWindow() : nullptr);
  if (!controller)
    controller = smartChartCommand(window);
  if (!window || !controller)
    return nullptr;
  KxTaskPaneContainer* container = window->taskpaneContainer();
  // The pane is switched off only if the container has its tab bar and the pane command exists.
  if (container && container->taskTabbar() && hasPaneCommand(controller))
    setInterpretationPaneVisible(controller, false);
  hideSmartAnalysisTab(contextTabOf(window), window);
  if (KQsSmartchartFieldlistPane* dock = controller->dock())
    dock->hide();
  if (controller->overlay())
    closeFieldGraph(controller);
  return controller;
}

void closeSmartAnalysis(KxSmartChartCommand* controller, bool currentSheetOnly)
{
  controller = hideAnalysisUi(controller);
  if (!controller)
    return;
  KxMainWindow* window = controller->window();

  if (smartAnalysisManager) {
    const QsPtr<IQsWorkbook> book = activeWorkbook();
    // Without currentSheetOnly the whole active workbook loses its analyses, so its option can be
    // restored at once.
    if (!currentSheetOnly) {
      smartAnalysisManager->removeAnalysesOfBook(book.get());
      controller->savedOptions()->restore(book.get());
    } else {
      const QsPtr<IQsWorksheet> sheet = activeSheet();
      if (ISmartAnalysis* analysis = sheet ? smartAnalysisManager->findAnalysis(sheet.get()) : nullptr)
        smartAnalysisManager->removeAnalysis(analysis);
      // The option belongs to the workbook, so it is restored only with the last analysis. With
      // two analyses in the book, closing the first leaves a count of 1 and the option as it is;
      // closing the second gives 0 and restores it.
      if (book && smartAnalysisManager->analysisCountOfBook(book.get()) == 0)
        controller->savedOptions()->restore(book.get());
    }
  }
  // Runs for both kinds of closing, even if other sheets of the book still have analyses;
  // syncAnalysisUi can show the pane again on those sheets.
  if (KxTaskPaneContainer* container = window->taskpaneContainer())
    container->SetVisible(0);
}
