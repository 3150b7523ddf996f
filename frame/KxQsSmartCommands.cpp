/*
 * Implements the analysis tab's buttons as thin commands: update() derives the enabled and checked
 * look from the document state and the window's analysis, and onTriggered() moves the analysis,
 * dock, overlay or task pane to the other state. Opening and closing the field map form a pair
 * that shares m_dockWasVisible, whether the ribbon, the field-list page or the map page starts it.
 * A command that works on an analysis of its window makes it the manager's current one before
 * sheets change, because the synchronising steps and the event sink work from the current
 * analysis.
 */
#include "frame/KxQsSmartCommands.h"

#include "frame/AnalysisSync.h"
#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/InterpretationPaneSteps.h"
#include "frame/KTavioConfig.h"
#include "frame/KTavioUtils.h"
#include "frame/KxSmartChartCommand.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <oxa/oxa.h>
#include <qor/KCommands.h>
#include <qor/KProxyCommand.h>
#include <qor/KxApplication.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IQsWorksheet.h>

#include <QUrl>
#include <QUrlQuery>

namespace {

// fromKey names an extra property whose value is fixed to "tab". For example postClick("new",
// "new_from") sends module=new and new_from=tab, while postClick("data") sends module=data alone.
void postClick(const QString& module, const QString& fromKey = QString())
{
  QHash<QString, QString> props{{QStringLiteral("module"), module}};
  if (!fromKey.isEmpty())
    props.insert(fromKey, QStringLiteral("tab"));
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageclick"), props);
}

KxMainWindow* currentMainWindow()
{
  KxApplication* app = KxApplication::instance();
  return app ? app->currentMainWindow() : nullptr;
}

} // namespace

// Commands that need an analysis start disabled until their first update finds one.
KxQsSmartFieldList::KxQsSmartFieldList(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent, false)
{
}

KCommand* KxQsSmartFieldList::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsSmartFieldList>(host, parent);
}

void KxQsSmartFieldList::update()
{
  KxMainWindow* window = this->window();
  // While disabled the dock keeps its visibility.
  if (!window || disabledByDocument(window))
    return;
  ISmartAnalysis* analysis = windowAnalysis();
  // isReady() has to come first: it is also the null test for the analysis used after it. An open
  // field map disables the button.
  setEnabled(isReady(analysis) && !analysis->isFieldGraphShown());
  const KQsSmartchartFieldlistPane* dock = controller() ? controller()->dock() : nullptr;
  // The checked look follows the dock itself, not the analysis's mark. isHidden() tells whether
  // the dock was hidden explicitly, so a dock inside a window that is not visible at the moment
  // still counts as shown.
  setCheckedHint(dock && !dock->isHidden());
}

void KxQsSmartFieldList::onTriggered()
{
  KxMainWindow* current = currentMainWindow();
  if (!current)
    return;
  KxSmartChartCommand* controller = this->controller();
  KQsSmartchartFieldlistPane* dock = controller ? controller->dock() : nullptr;
  if (dock && !dock->isHidden()) {
    dock->hide();
    // The mark is cleared along with the dock, since the event sink sets the dock's visibility
    // from isFieldListShown() and would otherwise bring it back on a later window event.
    if (ISmartAnalysis* analysis = analysisOfWindowOrCurrent(current))
      analysis->setFieldListShown(false);
    return;
  }
  if (!controller)
    return;
  showFieldListPane(current, controller, true);
  postClick(QStringLiteral("fieldlist"), QStringLiteral("fieldlist_from"));
  QHash<QString, QString> shown{{QStringLiteral("page"), QStringLiteral("fieldlist")}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageshow"), shown);
  // dock was read before the pane was shown. When there was none at that time the flag stays set,
  // and the height limits wait for a later show.
  if (m_firstShow && dock) {
    dock->applyHeightLimits();
    m_firstShow = false;
  }
}

KxQsSmartFieldGraph::KxQsSmartFieldGraph(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent, false)
{
}

KCommand* KxQsSmartFieldGraph::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsSmartFieldGraph>(host, parent);
}

void KxQsSmartFieldGraph::update()
{
  KxMainWindow* window = this->window();
  if (!window)
    return;
  const DocumentState state = documentState(window);
  ISmartAnalysis* analysis = windowAnalysis();
  // Book protection blocks opening but not closing. With the workbook protected and the map closed
  // the result is false; with the map shown it is true, unless a restricted workbook, a cell edit
  // or sheet protection blocks the command anyway.
  const bool enabled = !state.blocksAnalysis() && isReady(analysis)
                       && (!state.bookProtected || analysis->isFieldGraphShown());
  setEnabled(enabled);
  const KQsFieldMapCanvs* overlay = controller() ? controller()->overlay() : nullptr;
  // Refreshed even while the command is disabled, unlike in the field-list command, which returns
  // early and keeps its old look.
  setCheckedHint(overlay && overlay->isVisible());
}

void KxQsSmartFieldGraph::onTriggered()
{
  const KxSmartChartCommand* controller = smartChartCommand(qobject_cast<KxMainWindow*>(host()));
  const KQsFieldMapCanvs* overlay = controller ? controller->overlay() : nullptr;
  // Visibility decides, not existence: an overlay that exists but is hidden is opened again.
  if (overlay && overlay->isVisible())
    closeFieldMap();
  else
    openFieldMap(QStringLiteral("tab"));
}

void KxQsSmartFieldGraph::openFieldMap(const QString& from)
{
  KxSmartChartCommand* controller = smartChartCommand(qobject_cast<KxMainWindow*>(host()));
  if (!controller)
    return;
  KQsSmartchartFieldlistPane* dock = controller->dock();
  // Read before showFieldGraph() runs, so that it records what the user had on screen;
  // closeFieldMap() brings the dock back from this value.
  m_dockWasVisible = dock && dock->isVisible();
  showFieldGraph(controller);
  QHash<QString, QString> click{{QStringLiteral("module"), QStringLiteral("fieldmap")},
                                {QStringLiteral("fieldmap_from"), from}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageclick"), click);
  ISmartAnalysis* analysis = analysisOfWindowOrCurrent(controller->window());
  // Without an analysis the overlay is already shown and the click counted, but there is no sheet
  // to activate and no page to synchronise.
  if (!analysis)
    return;
  analysis->setFieldGraphShown(true);
  if (smartAnalysisManager)
    smartAnalysisManager->setCurrentAnalysis(analysis);
  // With false the call only asks for the sheet; the event sink passes true to make the analysis
  // let it go. A sheet that is still there is activated again, and a new one is opened only when
  // there is none.
  if (IKWorksheet* graphSheet = analysis->fieldGraphSheet(false)) {
    if (const QsPtr<IQsWorksheet> sheet = qs_cast<IQsWorksheet>(graphSheet))
      sheet->activate(0);
  } else {
    analysis->openFieldGraphSheet();
  }
  requestUnderstanding(controller);
  syncAnalysisPage(controller);
  syncUnderstandData(controller);
  // The click is counted on each opening, the page show once per analysis while the flag stays
  // cleared: open, close and open again gives two clicks and one page show.
  if (analysis->isFieldMapFirstShow()) {
    analysis->setFieldMapFirstShow(false);
    QHash<QString, QString> show{{QStringLiteral("page"), QStringLiteral("fieldmap")}};
    postUsageEvent(QStringLiteral("xo_qs_analyse_pageshow"), show);
  }
}

void KxQsSmartFieldGraph::closeFieldMap()
{
  KxSmartChartCommand* controller = smartChartCommand(qobject_cast<KxMainWindow*>(host()));
  if (!controller)
    return;
  closeFieldGraph(controller);
  ISmartAnalysis* analysis = analysisOfWindowOrCurrent(controller->window());
  if (analysis) {
    // Cleared before the sheet goes: the event sink treats a sheet switch as leaving the map while
    // this mark is set, and would then post a deletion of the same sheet.
    analysis->setFieldGraphShown(false);
    // Deleting a sheet would end the user's cell edit.
    if (!isCellEditing())
      analysis->closeFieldGraphSheet();
    syncAnalysisPage(controller);
    syncUnderstandData(controller);
  }
  KQsSmartchartFieldlistPane* dock = controller->dock();
  // The dock returns even when the analysis is gone. With an analysis its mark is set too, so that
  // later window events keep the dock shown.
  if (dock && m_dockWasVisible) {
    dock->show();
    if (analysis)
      analysis->setFieldListShown(true);
  }
}

KxQsSmartFieldGraph* fieldGraphCommand(KxMainWindow* window)
{
  if (!window)
    return nullptr;
  // The command list holds a proxy under this name, so casting the entry straight to the
  // field-graph command would give null. A qobject_cast of null or of another type gives null,
  // which covers a name that is not registered.
  auto* proxy = qobject_cast<KProxyCommand*>(window->commands()->command(QStringLiteral("AiFieldGraph")));
  return proxy ? qobject_cast<KxQsSmartFieldGraph*>(proxy->targetCommand()) : nullptr;
}

void KxQsSmartFieldGraph::onClickedFromFieldList()
{
  openFieldMap(QStringLiteral("fieldlist"));
}

void KxQsSmartFieldGraph::onClosed()
{
  KxApplication* app = KxApplication::instance();
  if (app && app->currentMainWindow())
    closeFieldMap();
}

KxQsNewSmartAnalysis::KxQsNewSmartAnalysis(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent, false)
{
}

KCommand* KxQsNewSmartAnalysis::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsNewSmartAnalysis>(host, parent);
}

void KxQsNewSmartAnalysis::update()
{
  KxMainWindow* window = this->window();
  if (!window)
    return;
  const DocumentState state = documentState(window);
  ISmartAnalysis* analysis = windowAnalysis();
  // The new sheet is made from the source table, wherever the user stands.
  setEnabled(!state.blocksAnalysis() && !state.bookProtected && isReady(analysis)
             && !analysis->isFieldGraphShown() && sheetHasData(analysis->sourceSheet()));
}

void KxQsNewSmartAnalysis::onTriggered()
{
  ISmartAnalysis* analysis = analysisOfWindow(window());
  if (!analysis)
    return;
  postClick(QStringLiteral("new"), QStringLiteral("new_from"));
  // Made current before the sheet is added, because the event sink answers the notification of an
  // added sheet by asking the current analysis whether a new sheet is pending.
  if (smartAnalysisManager)
    smartAnalysisManager->setCurrentAnalysis(analysis);
  analysis->newAnalysisSheet();
  if (KxSmartChartCommand* controller = this->controller()) {
    syncAnalysisPage(controller);
    // An understanding is requested only when the interpretation page has a bridge to receive it.
    if (interpretationBridge(controller))
      requestUnderstanding(controller);
  }
}

KxQsRefreshSmartAnalysis::KxQsRefreshSmartAnalysis(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent, false)
{
}

KCommand* KxQsRefreshSmartAnalysis::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsRefreshSmartAnalysis>(host, parent);
}

void KxQsRefreshSmartAnalysis::update()
{
  KxMainWindow* window = this->window();
  if (!window)
    return;
  ISmartAnalysis* analysis = windowAnalysis();
  const QsPtr<IKWorksheet> shown = activeSheetOfWindow(window);
  // Enabled only while the window stands on the analysis sheet itself. On the source sheet the
  // last comparison fails and the button is disabled, although the analysis is ready.
  setEnabled(!documentState(window).blocksAnalysis() && isReady(analysis) && analysis->hasAnalysisSheet()
             && !analysis->isFieldGraphShown() && shown && shown.get() == analysis->analysisSheet());
}

void KxQsRefreshSmartAnalysis::onTriggered()
{
  if (ISmartAnalysis* current = smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr)
    current->refreshPivotTable();
}

KxQsInterpretation::KxQsInterpretation(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent, false)
{
}

KCommand* KxQsInterpretation::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsInterpretation>(host, parent);
}

void KxQsInterpretation::update()
{
  KxMainWindow* window = this->window();
  if (!window)
    return;
  setEnabled(!documentState(window).blocksAnalysis() && isReady(windowAnalysis()));
  // Checked needs both an open container and this add-on's item activated in it; a container
  // showing another item leaves the button unchecked. Without a container the look is unchanged.
  if (KxTaskPaneContainer* container = window->taskpaneContainer())
    setCheckedHint(container->GetVisible() == 2 && isPaneActivatedItem(controller(), container));
}

void KxQsInterpretation::onTriggered()
{
  KxMainWindow* window = this->window();
  KxTaskPaneContainer* container = window ? window->taskpaneContainer() : nullptr;
  if (!container)
    return;
  KxSmartChartCommand* controller = this->controller();
  // An open container showing another item is not closed: the click falls through and activates
  // the interpretation item instead. It is closed when that item is already active, or when the
  // controller has no pane command and there is nothing to switch to.
  if (container->GetVisible() == 2 && (!hasPaneCommand(controller) || isPaneActivatedItem(controller, container))) {
    container->SetVisible(0);
    QHash<QString, QString> props{{QStringLiteral("action"), QStringLiteral("close")},
                                  {QStringLiteral("closefrom"), QStringLiteral("ribbon")}};
    postUsageEvent(QStringLiteral("xo_qs_analyse_conclusion"), props);
    return;
  }
  container->SetVisible(2);
  activatePaneItem(controller, container);
  postClick(QStringLiteral("conclusion"), QStringLiteral("conclusion_from"));
}

KxQsSmartCheckSourceSheet::KxQsSmartCheckSourceSheet(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent, false)
{
}

void KxQsSmartCheckSourceSheet::update()
{
  KxMainWindow* window = this->window();
  if (!window || disabledByDocument(window))
    return;
  ISmartAnalysis* analysis = windowAnalysis();
  const bool enabled = isReady(analysis) && analysis->hasAnalysisSheet() && !analysis->isFieldGraphShown();
  setEnabled(enabled);
  if (enabled) {
    const QsPtr<IKWorksheet> shown = activeSheetOfWindow(window);
    // No active sheet counts as not being on the source. While the command is disabled the last
    // value is kept, and the checked look with it.
    m_notOnSource = !shown || shown.get() != analysis->sourceSheet();
  }
  setCheckedHint(!m_notOnSource);
}

void KxQsSmartCheckSourceSheet::onTriggered()
{
  ISmartAnalysis* analysis = analysisOfWindowOrCurrent(window());
  if (!isReady(analysis))
    return;
  // The direction comes from the last update(), not from a fresh look at the active sheet. On the
  // source sheet m_notOnSource is false and the click goes to the analysis sheet; elsewhere it
  // goes to the source, and only that way is counted as a click.
  IKWorksheet* target = m_notOnSource ? analysis->sourceSheet() : analysis->analysisSheet();
  if (m_notOnSource)
    postClick(QStringLiteral("data"));
  showFieldListPane(currentMainWindow(), controller(), false);
  if (const QsPtr<IQsWorksheet> sheet = qs_cast<IQsWorksheet>(target))
    sheet->activate(0);
}

KxQsSmartAnalysisClose::KxQsSmartAnalysisClose(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
}

KCommand* KxQsSmartAnalysisClose::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsSmartAnalysisClose>(host, parent);
}

void KxQsSmartAnalysisClose::update()
{
  // Sheet and book protection are not asked, so an analysis can still be ended in a protected
  // document; only a running cell edit holds the command back.
  if (window())
    setEnabled(!isCellEditing());
}

void KxQsSmartAnalysisClose::onTriggered()
{
  KxSmartChartCommand* controller = this->controller();
  if (!controller)
    return;
  // Reported before closing, while the analysis is still in place.
  reportAnalysisEnd(QStringLiteral("quit"));
  closeSmartAnalysis(controller, true);
}

KxQsSmartAnalysisVote::KxQsSmartAnalysisVote(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
}

void KxQsSmartAnalysisVote::update()
{
  if (window())
    setEnabled(!isCellEditing());
}

QString KxQsSmartAnalysisVote::feedbackAddress()
{
  const QString feedbackHost = tavio::feedbackHost();
  if (feedbackHost.isEmpty())
    return QString();
  // Every value is percent-encoded whole: a space, '&', '#' or '+' in a host text would
  // otherwise split or end the query.
  const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
  QUrlQuery query;
  // The values are added already encoded, as QUrlQuery expects: a text "a&b" goes in as "a%26b"
  // and stays one value. The encoded bytes are plain ASCII, so the Latin-1 conversion loses
  // nothing.
  query.addQueryItem(QStringLiteral("product_name"), encoded(tr("smart analysis")));
  query.addQueryItem(QStringLiteral("app_type"), encoded(QStringLiteral("client")));
  query.addQueryItem(QStringLiteral("app_name"), encoded(QStringLiteral("tavio")));
  query.addQueryItem(QStringLiteral("app_version"), encoded(oxa::info::version()));
  query.addQueryItem(QStringLiteral("app_dist"), encoded(oxa::info::extraDistSrc()));
  QUrl address(feedbackHost);
  // Replaces any path that the configured host text carries, and setQuery() does the same to its
  // query.
  address.setPath(QStringLiteral("/feedback/front"));
  address.setQuery(query);
  return address.toString(QUrl::FullyEncoded);
}

void KxQsSmartAnalysisVote::onTriggered()
{
  const QString address = feedbackAddress();
  KxApplication* app = KxApplication::instance();
  if (!address.isEmpty() && app)
    app->openUrl(address, 0);
}

KxQsInterpretationManage::KxQsInterpretationManage(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
}

KCommand* KxQsInterpretationManage::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsInterpretationManage>(host, parent);
}

// Empty on purpose of the override: the base update() would tie the state to the document, while
// this command keeps the enabled state it was constructed with.
void KxQsInterpretationManage::update() {}

// Without this override a click would run the base behaviour, the current main window's default
// action.
void KxQsInterpretationManage::onTriggered() {}
