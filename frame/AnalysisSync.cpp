/*
 * Compares the active sheet with the source and analysis sheets of the current analysis and shows
 * or hides the context tab, interpretation pane, dock and field map to match. Whether the dock and
 * the map return is read from flags kept on the ISmartAnalysis, so hiding a widget during a sheet
 * switch does not lose that state. syncAnalysisPage then lets one page reload its fields, while
 * pushPageStatus sends one bit mask to the open pages. The end event reads its page name and end
 * way from the current analysis, so it has to be sent before closeAllSmartAnalyses removes that
 * analysis.
 */
#include "frame/AnalysisSync.h"

#include "analysis/model/AnalysisState.h"
#include "analysis/understand/ISmartUnderstand.h"
#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/InterpretationPaneSteps.h"
#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxSmartAnalysisEventSink.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "frame/TavioEvent.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxQsSmartAnalysisJsApiBase.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <qor/KCommands.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

namespace {

// Page status bits as the pages receive them.
enum PageStatusBit
{
  // The values are separate powers of two so that they can be joined with |. This bit is about the
  // window's active sheet, which need not be the sheet given to pushPageStatus.
  ProtectedCurSheet = 1,
  EmptySheet = 2,
  ProtectedBook = 4,
  IsEdited = 8,
  // Refers to the sheet passed to pushPageStatus. If that sheet is protected and empty while no
  // other condition holds, the pages receive 16 | 2 = 18.
  ProtectedSrcSheet = 16,
};

KxQsSmartAnalysisJsApiBase* bridgeOf(KQsSmartchartWebWidget* widget)
{
  // A widget whose API object is of another type gives null, just as a missing widget does, so
  // callers need only one check.
  return widget ? qobject_cast<KxQsSmartAnalysisJsApiBase*>(widget->jsApi()) : nullptr;
}

KxQsSmartAnalysisContext* contextTabOf(KxMainWindow* window)
{
  // The window must not be null here. A command that is absent or of another class comes back as
  // null, which the tab helpers accept.
  return qobject_cast<KxQsSmartAnalysisContext*>(window->commands()->command(QStringLiteral("CT_SmartAnalysis")));
}

void showTabOnBar(KxQsSmartAnalysisContext* tab, KxMainWindow* window)
{
  if (!tab)
    return;
  tab->setForceVisible(true);
  // The header bar or its tab bar may be absent; the tab is then still marked visible, but no bar
  // is told to show it.
  if (KRbSubTabBar* bar = window->headerBar() ? window->headerBar()->subTabBar() : nullptr)
    bar->showCommandTab(tab);
}

void setDockShown(KxSmartChartCommand* controller, bool shown)
{
  if (KQsSmartchartFieldlistPane* dock = controller->dock())
    dock->setVisible(shown);
}

void dockAsMarked(KxSmartChartCommand* controller, ISmartAnalysis* analysis)
{
  // Only reads the mark and never writes it, so the dock can be hidden on a foreign sheet and come
  // back later as the analysis had it.
  setDockShown(controller, analysis->isFieldListShown());
}

// The field map of the active sheet is posted; any other sheet closes it and shows the dock
// as the analysis had it.
void fieldGraphOrDock(KxSmartChartCommand* controller, ISmartAnalysis* analysis, IKWorksheet* sheet)
{
  // Both conditions are needed: the map may be marked as shown while it belongs to another sheet
  // than the active one.
  if (analysis->isFieldGraphShown() && analysis->fieldGraphSheet(false) == sheet) {
    postTavioEvent(controller->sink(), ShowFieldGraph);
    return;
  }
  // Closing hides the overlay but leaves the analysis's field graph mark set, so going back to the
  // map's sheet shows it again.
  closeFieldGraph(controller);
  dockAsMarked(controller, analysis);
}

// Used when the active sheet belongs to no analysis. The marks on the analysis stay untouched, so
// a later sync can restore the dock and the map.
void hideEverything(KxSmartChartCommand* controller, KxQsSmartAnalysisContext* tab, KxTaskPaneContainer* container)
{
  if (tab)
    tab->setForceVisible(false);
  setDockShown(controller, false);
  container->SetVisible(0);
  closeFieldGraph(controller);
}

bool bookHasValue(IQsWorkbook* book)
{
  return book && !book->isDisposed();
}

// Removes the workbook's analyses and writes its saved option back.
void endAnalysesOfBook(IQsWorkbook* book)
{
  // The caller must have checked that smartAnalysisManager is set, and must pass a book that is
  // not disposed.
  smartAnalysisManager->removeAnalysesOfBook(book);
  SavedBookOptions::instance().restore(book);
}

} // namespace

// The cases are tried in a fixed order and each one returns: a new sheet that is pending, the
// current analysis's own sheet, an analysis without fields, and finally a fresh selection by
// sheet. With no analysis for the window's sheet and no current one, the interface is left as it
// is.
void syncAnalysisUi(KxMainWindow* window)
{
  ISmartAnalysisManager* mgr = smartAnalysisManager;
  if (!window || !mgr)
    return;
  ISmartAnalysis* cur = mgr->currentAnalysis();
  ISmartAnalysis* own = analysisOfWindow(window);
  if (!own && !cur)
    return;
  // The analysis found through the window's active sheet wins over the current one. It is used
  // just for the pending check; the cases below work with the current analysis.
  ISmartAnalysis* a = own ? own : cur;
  KxSmartChartCommand* controller = smartChartCommand(window);

  // The mark works once: it is cleared even when there is no controller, so the next call takes
  // the normal path. This call shows the tab and pane without comparing any sheets.
  if (a->isNewSheetPending()) {
    a->setNewSheetPending(false);
    if (controller) {
      showAnalysisTabAndPane(controller);
      if (a->isFieldListShown() && !a->isFieldGraphShown() && controller->dock())
        controller->dock()->show();
    }
    return;
  }

  KxTaskPaneContainer* container = window->taskpaneContainer();
  KxApplication* app = KxApplication::instance();
  if (!controller || !container || !app || !qs_cast<IQsApplication>(app->coreApplication()))
    return;
  KxQsSmartAnalysisContext* tab = contextTabOf(window);
  const QsPtr<IQsWorksheet> sheet = activeSheet();

  // The current analysis already matches the active sheet, so nothing has to be selected. This
  // test comes before the one for missing fields, so the analysis sheet keeps its tab and pane
  // even while no fields exist.
  if (cur && sheet && sheet.get() == cur->analysisSheet()) {
    showTabOnBar(tab, window);
    showInterpretationPane(window, container);
    if (cur->isFieldGraphShown() && cur->fieldGraphSheet(false) == sheet.get()) {
      postTavioEvent(controller->sink(), ShowFieldGraph);
    } else {
      closeFieldGraph(controller);
      dockAsMarked(controller, cur);
    }
    syncAnalysisPage(controller);
    return;
  }

  // Without fields there is nothing to list or map, so the dock and the map are hidden in both
  // branches. Tab and pane stay only if the active sheet has some analysis. Returning here also
  // keeps the current analysis selected instead of switching to the sheet's own.
  if (cur && !cur->hasFields()) {
    if (!sheet || !mgr->findAnalysis(sheet.get())) {
      hideSmartAnalysisTab(tab, window);
      hideInterpretationPane(window, container);
    } else {
      showTabOnBar(tab, window);
      showInterpretationPane(window, container);
    }
    setDockShown(controller, false);
    closeFieldGraph(controller);
    return;
  }

  // The pane is taken down before an analysis is chosen, and the source and analysis sheet
  // branches below bring it back. If another pane is the active item, it is not touched.
  if (isPaneActivatedItem(controller, container))
    hideInterpretationPane(window, container);
  if (!sheet)
    return;
  mgr->selectAnalysisForSheet(sheet.get());
  // The selection can change the current analysis or leave none, so the earlier pointer must not
  // be used past this point.
  cur = mgr->currentAnalysis();
  if (!cur) {
    hideEverything(controller, tab, container);
    return;
  }
  // On the source sheet the field map is closed in any case and the dock follows its mark; the map
  // can return only on the analysis sheet.
  if (sheet.get() == cur->sourceSheet()) {
    showTabOnBar(tab, window);
    showInterpretationPane(window, container);
    syncAnalysisPage(controller);
    closeFieldGraph(controller);
    dockAsMarked(controller, cur);
    return;
  }
  if (sheet.get() == cur->analysisSheet()) {
    showInterpretationPane(window, container);
    syncAnalysisPage(controller);
    showTabOnBar(tab, window);
    fieldGraphOrDock(controller, cur, sheet.get());
    return;
  }
  // An analysis is selected, but the active sheet is neither its source nor its analysis sheet, so
  // no part of its interface belongs here.
  hideEverything(controller, tab, container);
}

void syncAnalysisPage(KxSmartChartCommand* controller)
{
  if (!controller)
    return;
  // The first bridge found wins and the others are not called. An overlay that exists but is
  // hidden still comes first, since visibility is not tested.
  KxQsSmartAnalysisJsApiBase* bridge = bridgeOf(controller->overlay());
  if (!bridge && controller->dock())
    bridge = controller->dock()->fieldListJsApi();
  if (!bridge)
    bridge = interpretationBridge(controller);
  // The bridge's reload skips an analysis that is writing.
  if (bridge)
    bridge->onReloadUsedFields();
}

void pushPageStatus(KxSmartChartCommand* controller, IKWorksheet* sheet)
{
  const QsPtr<IQsWorksheet> given = qs_cast<IQsWorksheet>(sheet);
  if (!controller || !given || given->isDisposed())
    return;
  KxMainWindow* window = controller->window();
  // Starts at 0 on each call and is sent even when no bit gets set, so the pages also learn that
  // an earlier restriction has ended.
  int bits = 0;
  QsPtr<IQsSheetProtection> protection;
  // If the protection object cannot be obtained, the sheet counts as unprotected and the bit stays
  // clear.
  if (SUCCEEDED(given->getProtection(protection.put())) && protection && protection->isProtected())
    bits |= ProtectedSrcSheet;
  if (!sheetHasData(given.get()))
    bits |= EmptySheet;
  if (isActiveSheetProtected(window))
    bits |= ProtectedCurSheet;
  if (isBookProtected(window))
    bits |= ProtectedBook;
  if (isCellEditing())
    bits |= IsEdited;
  if (KxQsSmartAnalysisJsApiBase* fieldMap = bridgeOf(controller->overlay()))
    fieldMap->setPageEnabled(bits);
  if (KxQsFieldListJsApi* fieldList = controller->dock() ? controller->dock()->fieldListJsApi() : nullptr)
    fieldList->setPageEnabled(bits);
  if (KxQsInterpretationJsApi* interpretation = interpretationBridge(controller))
    interpretation->setPageEnabled(bits);
}

// The argument is ignored; the controller is looked up from the current main window. The checks
// run from the most specific state to the most general, so their order decides the name: with the
// overlay visible, a shown pane and a filled sheet understanding, the result is "conclusion" and
// not "fieldmap".
QString currentPageName(KxSmartChartCommand*)
{
  KxApplication* app = KxApplication::instance();
  KxMainWindow* window = app ? app->currentMainWindow() : nullptr;
  ISmartAnalysis* cur = smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
  if (!window || !cur)
    return QString();
  if (!cur->hasFields())
    return QStringLiteral("loading");
  if (cur->isContentInserted())
    return QStringLiteral("insert");
  KxSmartChartCommand* controller = smartChartCommand(window);
  KxTaskPaneContainer* container = window->taskpaneContainer();
  const bool paneShown = controller && container && isPaneActivatedItem(controller, container)
                         && container->GetVisible() == 2;
  // A missing understanding and an empty one count the same, so a pane that is open without
  // content does not change the page name.
  auto filled = [](ISmartUnderstand* understand) { return understand && !understand->isEmpty(); };
  const bool conclusion = paneShown && filled(cur->sheetUnderstanding());
  if (controller && controller->overlay() && controller->overlay()->isVisible())
    return conclusion ? QStringLiteral("conclusion") : QStringLiteral("fieldmap");
  const QsPtr<IQsWorksheet> sheet = activeSheet();
  // The source sheet looks at the recommendations and not at the sheet understanding, so
  // "conclusion" cannot be returned from here.
  if (sheet && sheet.get() == cur->sourceSheet())
    return paneShown && filled(cur->recommendUnderstanding()) ? QStringLiteral("recommend") : QStringLiteral("data");
  if (!cur->isAnalysisEmpty())
    return conclusion ? QStringLiteral("conclusion") : QStringLiteral("pivottable");
  return QStringLiteral("new");
}

void reportAnalysisEnd(const QString& endWay)
{
  KxApplication* app = KxApplication::instance();
  KxMainWindow* window = app ? app->currentMainWindow() : nullptr;
  ISmartAnalysis* cur = smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
  // The page name is worked out while the current analysis still exists; with none, it is an empty
  // string.
  QHash<QString, QString> props =
      makeUsageProps2(QStringLiteral("request_id"), makeRequestId(QStringLiteral("smartanalysis")),
                      QStringLiteral("page"), currentPageName(smartChartCommand(window)));
  // The 'g' format drops trailing zeros: 12.5 seconds is sent as "12.5", and a window without a
  // dock sends "0".
  props.insert(QStringLiteral("remaining_time"), QStringLiteral("%1").arg(takeFieldListRemainingTime(window), 0, 'g'));
  // In these two states, or with no current analysis, the event still goes out but has no end_way
  // entry.
  if (cur && cur->state() != AnalysisNothingToSend && cur->state() != AnalysisBadBookName)
    props.insert(QStringLiteral("end_way"), endWay);
  props.insert(QStringLiteral("if_login"), isLoggedIn() ? QStringLiteral("1") : QStringLiteral("0"));
  postUsageEvent(QStringLiteral("xo_qs_analyse_end"), props);
}

void closeAllSmartAnalyses(KxSmartChartCommand* controller)
{
  // A null controller is replaced by the one of the current main window. If none is found, the
  // function stops before any analysis is removed.
  controller = hideAnalysisUi(controller);
  if (!controller)
    return;
  KxTaskPaneContainer* container = controller->window()->taskpaneContainer();
  if (smartAnalysisManager) {
    KxApplication* app = KxApplication::instance();
    const QsPtr<IQsApplication> qsApp = qs_cast<IQsApplication>(app ? app->coreApplication() : nullptr);
    QsPtr<IQsWorkbooks> books;
    int count = 0;
    // If the workbook list or its count cannot be read, the loop is skipped, but the analyses are
    // still removed below.
    if (qsApp && SUCCEEDED(qsApp->getWorkbooks(books.put())) && books && SUCCEEDED(books->count(&count))) {
      for (int i = 0; i < count; ++i) {
        QsPtr<IQsWorkbook> book;
        if (SUCCEEDED(books->item(i, book.put())) && bookHasValue(book.get()))
          endAnalysesOfBook(book.get());
      }
    }
    // Also removes analyses the loop did not reach, such as those of a disposed workbook. It must
    // come after the loop, which handles the saved option book by book.
    smartAnalysisManager->removeAllAnalyses();
  }
  if (container)
    container->SetVisible(0);
}

void showFieldListPane(KxMainWindow* window, KxSmartChartCommand* controller, bool show)
{
  if (!window || !controller)
    return;
  // Done before the analysis is looked up, so the dock opens even if the window has no analysis.
  if (show)
    setDockShown(controller, true);
  if (controller->overlay())
    closeFieldGraph(controller);
  ISmartAnalysis* analysis = analysisOfWindowOrCurrent(controller->window());
  if (!analysis)
    return;
  // Clearing the mark matters as much as hiding the overlay: with the mark still set, the next
  // syncAnalysisUi on that sheet would post the field map again.
  analysis->setFieldGraphShown(false);
  analysis->closeFieldGraphSheet();
  syncAnalysisPage(controller);
  showInterpretationPane(window, window->taskpaneContainer());
  // Recording the mark makes later syncs keep the dock open. Without show, the mark is only read,
  // so a dock that was closed stays closed.
  if (show)
    analysis->setFieldListShown(true);
  else
    dockAsMarked(controller, analysis);
}

void hideInterpretationPane(KxMainWindow* window, KxTaskPaneContainer* container)
{
  KxSmartChartCommand* controller = smartChartCommand(window);
  // Acts only if the interpretation pane is the container's active item, so a different pane in
  // the same container stays open.
  if (container && controller && isPaneActivatedItem(controller, container))
    setInterpretationPaneVisible(controller, false);
}

void showInterpretationPane(KxMainWindow* window, KxTaskPaneContainer* container)
{
  KxSmartChartCommand* controller = smartChartCommand(window);
  if (!container || !controller || !hasPaneCommand(controller))
    return;
  // Tested before show() changes the container's state, so the data is synchronised here only for
  // a container that was already up.
  if (container->GetVisible() == 2)
    syncUnderstandData(controller);
  container->show();
  setInterpretationPaneVisible(controller, true);
}
