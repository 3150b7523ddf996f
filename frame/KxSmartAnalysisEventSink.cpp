/*
 * Ties one main window to the host's document events and turns them into the state of that
 * window's tab, dock, field map and pages. Events and notifications arrive in onHostEvent() and
 * onCoreNotify(); steps that should wait until the host's callback is over are posted to the sink
 * and run in event(). m_pendingUnderstand carries an owed understanding request from one event to
 * a later one, and m_pendingAnalysis carries the analysis of an activated window from
 * WindowActivated to ReopenAnalysisUi. The constructor's registrations are undone in the
 * destructor, so a new one needs its counterpart there.
 */
#include "frame/KxSmartAnalysisEventSink.h"

#include "analysis/understand/ISmartUnderstand.h"
#include "frame/AnalysisSync.h"
#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/InterpretationPaneSteps.h"
#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "frame/TavioEvent.h"
#include "frame/TavioManager.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <qor/KCloudSvrProxy.h>
#include <qor/KCommand.h>
#include <qor/KCommands.h>
#include <qor/KEventHub.h>
#include <qor/KRbTabWidget.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsEventService.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QTimer>

namespace {

// Host event ids of group 127 that the sink reacts to.
enum : unsigned
{
  BookAboutToClose = 0x20001,
  BookCloseConfirmed = 0x20002,
  BookClosedFromWindow = 0x2000b,
  PivotLayoutChanged = 0x20009,
  CellValuesChanged = 0x40009,
  FormatsChanged = 0x4000a,
  SheetSwitched = 0x8000a,
  BookSwitched = 0x8000f,
};

// Shared by the sinks of all windows. The defaults wait for a window's view for about three
// seconds, 30 retries of 100 ms.
int windowRetryIntervalMs = 100;
int windowRetryLimit = 30;

IKApplication* coreApplication()
{
  KxApplication* app = KxApplication::instance();
  return app ? app->coreApplication() : nullptr;
}

QsPtr<IQsApplication> qsApplication()
{
  return qs_cast<IQsApplication>(coreApplication());
}

QsPtr<IQsEventService> eventService()
{
  QsPtr<IQsEventService> service;
  if (IKApplication* core = coreApplication())
    core->getEventService(service.put());
  return service;
}

QsPtr<IQsNotifySource> appNotifySource()
{
  QsPtr<IQsNotifySource> source;
  if (const QsPtr<IQsApplication> app = qsApplication())
    app->getNotifySource(source.put());
  return source;
}

QsPtr<IQsWorkbook> workbookOf(IKWorksheet* sheet)
{
  QsPtr<IQsWorkbook> book;
  if (const QsPtr<IQsWorksheet> qsSheet = qs_cast<IQsWorksheet>(sheet))
    qsSheet->getWorkbook(book.put());
  return book;
}

QsPtr<IQsNotifySource> sheetSourceOf(IQsWorkbook* book)
{
  QsPtr<IQsSheets> sheets;
  if (book)
    book->getSheetCollection(sheets.put());
  return sheets.query<IQsNotifySource>();
}

ISmartAnalysis* currentAnalysis()
{
  return smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
}

KxQsSmartAnalysisContext* contextTabOf(KxMainWindow* window)
{
  return window ? qobject_cast<KxQsSmartAnalysisContext*>(window->commands()->command(QStringLiteral("CT_SmartAnalysis")))
                : nullptr;
}

KRbSubTabBar* subTabBarOf(KxMainWindow* window)
{
  return window && window->headerBar() ? window->headerBar()->subTabBar() : nullptr;
}

void postPageShow(const QString& page)
{
  QHash<QString, QString> props = makeUsageProps(QStringLiteral("page"), page);
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageshow"), props);
}

void dockAsMarked(KxSmartChartCommand* controller, ISmartAnalysis* analysis)
{
  // The analysis must not be null when there is a dock; the callers test it first.
  if (KQsSmartchartFieldlistPane* dock = controller ? controller->dock() : nullptr)
    dock->setVisible(analysis->isFieldListShown());
}

// Shown as the start shows it.
void showContextTab(KxQsSmartAnalysisContext* tab, KxMainWindow* window)
{
  if (!tab)
    return;
  // The tab is first taken back to hidden, and update() passes that to its base class. The true
  // set afterwards is only stored in the tab until its update() runs again.
  tab->setForceVisible(false);
  tab->update();
  tab->setForceVisible(true);
  if (KRbSubTabBar* bar = subTabBarOf(window))
    bar->showCommandTab(tab);
}

} // namespace

KxSmartAnalysisEventSink::KxSmartAnalysisEventSink(KxMainWindow* window, KxSmartChartCommand* controller)
    : QObject(window), m_window(window), m_controller(controller), m_retryTimer(new QTimer(this))
{
  m_retryTimer->setSingleShot(true);
  connect(m_retryTimer, &QTimer::timeout, this, &KxSmartAnalysisEventSink::retryWindowActivated);
  KxApplication* app = KxApplication::instance();
  if (app)
    app->eventHub()->addReceiver(this, 0);
  if (qsApplication()) {
    // Watches the sheets of the workbook active now; moveSheetFilter() follows later switches. The
    // source is remembered because the filter must be taken off the same object it was put on.
    m_sheetNotifySource = sheetSourceOf(activeWorkbook().get());
    if (m_sheetNotifySource)
      m_sheetNotifySource->addNotifyFilter(this);
    if (const QsPtr<IQsEventService> service = eventService())
      service->advise(QsEventGroupDocument, this);
    if (const QsPtr<IQsNotifySource> source = appNotifySource())
      source->addNotifyFilter(this);
  }
  // While this is null, onHostEvent() and onCoreNotify() ignore what they receive.
  m_contextTab = contextTabOf(window);
}

KxSmartAnalysisEventSink::~KxSmartAnalysisEventSink()
{
  if (KxApplication* app = KxApplication::instance())
    app->eventHub()->removeReceiver(this);
  if (qsApplication()) {
    // The remembered source is used, not the active workbook's, which may be a different one by
    // now.
    if (m_sheetNotifySource)
      m_sheetNotifySource->removeNotifyFilter(this);
    if (const QsPtr<IQsEventService> service = eventService())
      service->unadvise(this);
    if (const QsPtr<IQsNotifySource> source = appNotifySource())
      source->removeNotifyFilter(this);
  }
  m_sheetNotifySource.reset();
}

void KxSmartAnalysisEventSink::setWindowRetry(int intervalMs, int maxRetries)
{
  // The interval is read at each start of the timer, the limit only when a new series of retries
  // begins, so a change during a series affects its pace but not its length.
  windowRetryIntervalMs = intervalMs;
  windowRetryLimit = maxRetries;
}

bool KxSmartAnalysisEventSink::isRetryingWindow() const
{
  return bool(m_retryWindow);
}

bool KxSmartAnalysisEventSink::isCurrentWindow() const
{
  KxApplication* app = KxApplication::instance();
  return app && m_window && app->currentMainWindow() == m_window.data();
}

// --- host events ---

HRESULT KxSmartAnalysisEventSink::onHostEvent(unsigned eventId, void* param)
{
  // The events are application-wide, so with sinks in several windows only the current window's
  // sink acts; otherwise one closing workbook would be reported several times.
  if (!m_contextTab || !isCurrentWindow() || !qsApplication())
    return S_OK;
  const QsPtr<IQsWorksheet> sheet = activeSheet();
  ISmartAnalysis* a = smartAnalysisManager && sheet ? smartAnalysisManager->findAnalysis(sheet.get()) : nullptr;
  KxSmartChartCommand* controller = m_controller.data();

  switch (eventId) {
  case BookAboutToClose:
  case BookCloseConfirmed:
  case BookClosedFromWindow: {
    const QsPtr<IQsWorkbook> book = workbookOf(sheet.get());
    // Counted before closing, and the end is reported only for a workbook that has an analysis.
    // The closing step itself runs either way.
    if (smartAnalysisManager && book && smartAnalysisManager->analysisCountOfBook(book.get()) > 0)
      reportAnalysisEnd(QStringLiteral("book"));
    closeSmartAnalysis(controller, false);
    break;
  }
  case PivotLayoutChanged:
    if (a && a->syncPivotTable()) {
      syncAnalysisPage(controller);
      requestUnderstanding(controller);
    }
    break;
  case CellValuesChanged:
  case FormatsChanged:
    if (!a)
      break;
    // When the pivot table was synchronised, the page and the understanding are brought up to date
    // here, and the smaller reload of used fields below is not needed.
    if (a->syncPivotTable()) {
      syncAnalysisPage(controller);
      requestUnderstanding(controller);
      break;
    }
    if (const QsPtr<IQsWorkbook> book = workbookOf(sheet.get())) {
      QsPtr<IQsCoreBook> coreBook;
      book->getCoreBook(coreBook.put());
      // param is compared by address with the active workbook's core book, so a change in another
      // workbook is ignored. The reload also needs the analysis sheet to be active and its pivot
      // table modified.
      if (coreBook && param == static_cast<void*>(coreBook.get()) && sheet.get() == a->analysisSheet()
          && a->isPivotModified())
        postTavioEvent(this, ReloadUsedFields);
    }
    break;
  case SheetSwitched:
    onSheetSwitched(sheet.get(), a);
    break;
  case BookSwitched:
    if (a) {
      showAnalysisTabAndPane(controller);
      startRecognitionOnce(a);
    }
    // Posted even when the active sheet has no analysis, because the sheet filter has to move to
    // the new workbook in any case.
    postTavioEvent(this, ActiveBookChanged);
    break;
  default:
    break;
  }
  return S_OK;
}

void KxSmartAnalysisEventSink::startRecognitionOnce(ISmartAnalysis* a)
{
  KQsSmartchartFieldlistPane* dock = m_controller ? m_controller->dock() : nullptr;
  // When the user is not logged in or the dock is missing, the mark stays false and a later sheet
  // or workbook switch tries again.
  if (a && !a->isRecognizeStarted() && isLoggedIn() && dock) {
    emit dock->startRecognize();
    a->setRecognizeStarted(true);
  }
}

void KxSmartAnalysisEventSink::onSheetSwitched(IKWorksheet* sheet, ISmartAnalysis* a)
{
  KxSmartChartCommand* controller = m_controller.data();
  // Switches during an insertion by the interpretation page are skipped entirely, so they neither
  // change the current analysis nor close the field map.
  if (isInterpretationInserting(controller))
    return;
  startRecognitionOnce(a);
  if (smartAnalysisManager) {
    ISmartAnalysis* cur = smartAnalysisManager->currentAnalysis();
    IKWorksheet* graphSheet = cur && cur->isFieldGraphShown() ? cur->fieldGraphSheet(false) : nullptr;
    // Only a move to another sheet of the same workbook counts as leaving the map. Going to a
    // different workbook keeps the map's sheet and mark, so the map is still there on return.
    if (graphSheet && graphSheet != sheet && workbookOf(graphSheet) == workbookOf(sheet)) {
      // The analysis lets the sheet go; the posted event holds it until it is deleted.
      const QsPtr<IKWorksheet> left = QsPtr<IKWorksheet>::share(graphSheet);
      cur->setFieldGraphShown(false);
      cur->fieldGraphSheet(true);
      // The deletion waits for the posted event, so the host finishes its sheet switch before a
      // sheet disappears.
      postTavioEvent(this, DeleteSheet, left.get());
    }
    // A sheet without an analysis leaves the current one selected, and a sheet of the current
    // analysis needs no refresh. Only a sheet of a different analysis changes the selection.
    if (a && a != cur) {
      smartAnalysisManager->selectAnalysisForSheet(sheet);
      refreshAnalysisPages(controller, true);
    }
  }
  if (a && sheet && sheet == a->sourceSheet()) {
    postPageShow(QStringLiteral("origindata"));
    postPageShow(QStringLiteral("recommend"));
  }
  // Comes last so that it sees the newly selected analysis and the cleared field-map mark.
  syncAnalysisUi(m_window.data());
}

// --- notifications ---

int KxSmartAnalysisEventSink::onCoreNotify(qorNotify* notify)
{
  if (!m_contextTab || !notify || !notify->object)
    return 1;
  KxSmartChartCommand* controller = m_controller.data();
  // The filter sits on both the application and a sheet collection, so the object's type decides:
  // a main window gives a pointer here, and anything else is handled as a sheet.
  const QsPtr<IKMainWindow> coreWindow = qs_cast<IKMainWindow>(notify->object);
  if (notify->type == QsNotifyAdded && coreWindow) {
    // Posted because a window that was just added may not have a view yet; the handler retries
    // until there is one or its retries run out.
    postTavioEvent(this, WindowActivated, coreWindow.get());
    // Only a window that shows an analysis gets its tab and dock back.
    ISmartAnalysis* a = analysisOfWindow(m_window.data());
    if (a && controller) {
      showAnalysisTabAndPane(controller);
      if (!a->isFieldGraphShown())
        dockAsMarked(controller, a);
    }
  } else if (notify->type == QsNotifyAdded) {
    ISmartAnalysis* cur = currentAnalysis();
    KQsFieldMapCanvs* overlay = controller ? controller->overlay() : nullptr;
    // An added sheet is treated as the new analysis sheet only when the current analysis has its
    // fields, expects a new sheet and no field map is visible. Sheets added in other situations
    // change nothing here.
    if (cur && cur->hasFields() && cur->isNewSheetPending() && !(overlay && overlay->isVisible())) {
      postPageShow(QStringLiteral("new"));
      dockAsMarked(controller, cur);
      if (cur->hasAnalysisSheet())
        syncAnalysisPage(controller);
      postTavioEvent(this, SyncUnderstandData);
      KxApplication* app = KxApplication::instance();
      if (app && app->currentMainWindow())
        closeFieldGraph(controller);
    }
  } else if (notify->type == QsNotifyRemoved && coreWindow) {
    postTavioEvent(this, ReleaseFieldGraph);
  } else if (notify->type == QsNotifyRemoved) {
    onSheetRemoved(notify->object);
  }
  return 1;
}

void KxSmartAnalysisEventSink::onSheetRemoved(IKCoreObject* object)
{
  const QsPtr<IQsWorksheet> removed = qs_cast<IQsWorksheet>(object);
  ISmartAnalysis* a = removed && smartAnalysisManager ? smartAnalysisManager->findAnalysis(removed.get()) : nullptr;
  if (!a)
    return;
  // Until the analysis has its fields, the sheet it started from stands in for the source sheet.
  IKWorksheet* src = a->hasFields() ? a->sourceSheet() : a->originSheet();
  // Losing another sheet does not end the analysis: deleting the analysis sheet only makes the
  // analysis forget it and refreshes the pages. Deleting the source sheet goes on below and ends
  // every analysis based on it.
  if (!src || src != removed.get()) {
    a->forgetSheet(removed.get());
    postTavioEvent(this, RefreshPages);
    return;
  }
  reportAnalysisEnd(QStringLiteral("delete"));
  smartAnalysisManager->removeAnalysesOfSheet(removed.get());
  const QsPtr<IQsWorkbook> book = activeWorkbook();
  // Asked after the removal, so zero means the last analysis of the workbook has gone. With one
  // analysis left on another sheet the count is 1 and the saved options are kept for it.
  if (book && smartAnalysisManager->analysisCountOfBook(book.get()) == 0)
    SavedBookOptions::instance().restore(book.get());
  closeSmartAnalysis(m_controller.data(), true);
}

// --- slots ---

void KxSmartAnalysisEventSink::reportPivotPageShown()
{
  ISmartAnalysis* cur = currentAnalysis();
  // The field map's sheet does not count as the pivot page. The null test matters: without it, two
  // missing sheets would compare equal and suppress the event.
  if (cur && cur->analysisSheet() && cur->analysisSheet() == cur->fieldGraphSheet(false))
    return;
  postPageShow(QStringLiteral("pivottable"));
}

void KxSmartAnalysisEventSink::onFieldDataChanged(BOOL changed)
{
  m_pendingUnderstand = false;
  if (changed)
    reportPivotPageShown();
}

void KxSmartAnalysisEventSink::onFieldDataChangedFromInterpretation(BOOL changed)
{
  // This flag and the pivot mark are both cleared before the request, so a later general update
  // does not ask again for the same change.
  m_pendingUnderstand = false;
  ISmartAnalysis* cur = currentAnalysis();
  if (cur && cur->isPivotModified())
    cur->clearPivotModified();
  requestUnderstanding(m_controller.data());
  syncAnalysisPage(m_controller.data());
  if (changed)
    reportPivotPageShown();
}

void KxSmartAnalysisEventSink::onReceiveData(bool b)
{
  // A true value leaves a request owed; reloadUsedFields() or onGeneralUpdate() picks it up later.
  // Clearing the pivot mark keeps changes made before this data from counting as new ones.
  m_pendingUnderstand = b;
  if (ISmartAnalysis* cur = currentAnalysis())
    cur->clearPivotModified();
}

void KxSmartAnalysisEventSink::onPlumeLoginStatusChanged()
{
  KxApplication* app = KxApplication::instance();
  KCloudSvrProxy* proxy = app ? app->cloudSvrProxy() : nullptr;
  KxSmartChartCommand* controller = m_controller.data();
  if (!smartAnalysisManager || !controller || !proxy)
    return;
  // Signing out ends the analyses. The end is reported first, and only when the workbook shown in
  // this sink's own window has one; the slot does not require that window to be current.
  if (!proxy->isSignedIn()) {
    const QsPtr<IQsWorkbook> book = workbookOf(activeSheetOfWindow(m_window.data()).get());
    if (book && smartAnalysisManager->analysisCountOfBook(book.get()) > 0)
      reportAnalysisEnd(QStringLiteral("book"));
    closeAllSmartAnalyses(controller);
    return;
  }
  if (!m_contextTab || !m_contextTab->isForceVisible())
    return;
  // Recognition starts again here whether or not it ran before; unlike startRecognitionOnce(),
  // this neither reads nor sets the started mark.
  if (KQsSmartchartFieldlistPane* dock = controller->dock())
    emit dock->startRecognize();
  refreshAnalysisPages(controller, true);
  showInterpretationPage(controller);
}

// --- posted events ---

bool KxSmartAnalysisEventSink::event(QEvent* e)
{
  const int type = e->type();
  // These events are handled before the checks of tab and current window. ActiveBookChanged passes
  // through both switches: the filter moves here for any window, and the analysis selection
  // follows below only for the current window with a forced-visible tab.
  switch (type) {
  case WindowActivated:
    handleWindowActivated(static_cast<TavioEvent*>(e)->payload(), false);
    return QObject::event(e);
  case ReopenAnalysisUi:
    reopenAnalysisUi(static_cast<TavioEvent*>(e)->payload());
    return QObject::event(e);
  case DeleteSheet:
    deleteSheet(static_cast<TavioEvent*>(e)->payload());
    return QObject::event(e);
  case ReleaseFieldGraph:
    releaseFieldGraph();
    break;
  case ActiveBookChanged:
    // Whichever window is current, the filter watches the active workbook's sheets.
    moveSheetFilter();
    break;
  default:
    break;
  }

  // Apart from the add-on's own events only the host's general update goes further; other Qt
  // events take the default path.
  if (!TavioEvent::isTavioEvent(e) && type != KEventHub::GeneralUpdateEvent)
    return QObject::event(e);
  if (!m_contextTab || !isCurrentWindow())
    return QObject::event(e);
  // Sits between the two checks: it needs the current window but also runs while the tab is not
  // forced visible, whereas the page events below are dropped in that state.
  if (type == SyncAnalysisUi) {
    syncAnalysisUi(m_window.data());
    return QObject::event(e);
  }
  if (!m_contextTab->isForceVisible())
    return QObject::event(e);
  KxSmartChartCommand* controller = m_controller.data();
  switch (type) {
  case RefreshPages:
    refreshAnalysisPages(controller, true);
    return false;
  case ShowFieldGraph:
    showFieldGraph(controller);
    break;
  case SyncUnderstandData:
    syncUnderstandData(controller);
    break;
  case ReloadUsedFields:
    reloadUsedFields();
    break;
  case ActiveBookChanged:
    activeBookChanged();
    break;
  case KEventHub::GeneralUpdateEvent:
    onGeneralUpdate();
    break;
  default:
    break;
  }
  return QObject::event(e);
}

void KxSmartAnalysisEventSink::handleWindowActivated(IKCoreObject* payload, bool retry)
{
  // A new activation replaces a retry still running for an earlier window; a call from the timer
  // must keep its own count.
  if (!retry)
    stopWindowRetry();
  const QsPtr<IKMainWindow> coreWindow = qs_cast<IKMainWindow>(payload);
  KxMainWindow* target = mainWindowOfObject(coreWindow.get());
  if (!target) {
    stopWindowRetry();
    return;
  }
  // Kept for ReopenAnalysisUi. Since the analysis may end in between, reopenAnalysisUi() checks
  // that the manager still contains it before using it.
  m_pendingAnalysis = analysisOfWindow(target);
  // A window that already has its controller needs no help from this sink.
  if (smartChartCommand(target)) {
    stopWindowRetry();
    return;
  }
  if (m_pendingAnalysis) {
    stopWindowRetry();
    // Switching to the plug-in tab places the window's commands, its controller among them.
    if (KRbSubTabBar* bar = subTabBarOf(target))
      bar->setCurrentIdx(KxMainWindow::PluginSubTab);
    // Posted so that the tab switch can finish first; reopenAnalysisUi() then looks the controller
    // up again.
    postTavioEvent(this, ReopenAnalysisUi, coreWindow.get());
    return;
  }
  QsPtr<IKView> view;
  coreWindow->getActiveView(view.put());
  if (!view) {
    // Asked again later, a bounded number of times, while the sink lives.
    if (!retry) {
      // Shared ownership keeps the window object alive while the timer runs.
      m_retryWindow = QsPtr<IKCoreObject>::share(payload);
      m_retriesLeft = windowRetryLimit;
    }
    // Tested before it is lowered: with a limit of 30 the timer is started 30 times, and the
    // attempt after the last one finds 0 and gives up. Each attempt looks for the window's
    // analysis again.
    if (m_retriesLeft-- > 0)
      m_retryTimer->start(windowRetryIntervalMs);
    else
      stopWindowRetry();
    return;
  }
  stopWindowRetry();
  // The activated window has a view but no analysis, so this sink puts back the pane, tab, and
  // field map or dock of its own window.
  ISmartAnalysis* a = analysisOfWindow(m_window.data());
  KxSmartChartCommand* controller = m_controller.data();
  if (!a || !controller)
    return;
  KxTaskPaneContainer* container = m_window->taskpaneContainer();
  if (container && hasPaneCommand(controller))
    container->SetVisible(2);
  showAnalysisTabAndPane(controller);
  if (a->isFieldGraphShown())
    showFieldGraph(controller);
  else
    dockAsMarked(controller, a);
}

void KxSmartAnalysisEventSink::retryWindowActivated()
{
  // The local copy holds the object during the call, because handleWindowActivated() may reset
  // m_retryWindow through stopWindowRetry().
  const QsPtr<IKCoreObject> window = m_retryWindow;
  if (window)
    handleWindowActivated(window.get(), true);
}

void KxSmartAnalysisEventSink::stopWindowRetry()
{
  m_retryTimer->stop();
  m_retryWindow.reset();
  m_retriesLeft = 0;
}

void KxSmartAnalysisEventSink::reopenAnalysisUi(IKCoreObject* payload)
{
  const QsPtr<IKMainWindow> coreWindow = qs_cast<IKMainWindow>(payload);
  QsPtr<IKView> view;
  if (coreWindow)
    coreWindow->getActiveView(view.put());
  if (!view)
    return;
  QsPtr<IQsWorkbook> book;
  view->getWorkbook(book.put());
  KxSmartChartCommand* controller = m_controller.data();
  KxMainWindow* own = m_window.data();

  // The sink's own window comes first: its pages follow the analysis it still shows, or its add-on
  // parts are put away when it shows none. After that the activated window is set up.
  if (controller && own) {
    if (ISmartAnalysis* stays = analysisOfWindow(own)) {
      // With the map marked as shown and an overlay in place, the page is refreshed and raised;
      // otherwise the overlay is closed and the dock returns if its mark says so.
      if (stays->isFieldGraphShown() && controller->overlay()) {
        if (auto* bridge = qobject_cast<KxQsSmartAnalysisJsApiBase*>(controller->overlay()->jsApi()))
          bridge->refreshPage();
        showFieldGraph(controller);
      } else {
        closeFieldGraph(controller);
        if (stays->isFieldListShown() && controller->dock())
          controller->dock()->show();
      }
      refreshInterpretationPage(controller);
    } else {
      KxTaskPaneContainer* container = own->taskpaneContainer();
      if (container) {
        // The built-in pane command is made visible again before the add-on's own entry is
        // switched off, so the pane keeps an entry to offer.
        KxTaskPaneApiAdapter* builtIn = container->getItem(KxTaskPaneContainer::BuiltInItemId);
        if (KCommand* command = builtIn ? builtIn->taskpaneCommand() : nullptr)
          command->setVisible(true);
        if (container->taskTabbar() && hasPaneCommand(controller))
          switchInterpretationEntryOff(controller, container);
      }
      hideSmartAnalysisTab(m_contextTab.data(), own);
      if (controller->dock())
        controller->dock()->hide();
      closeFieldGraph(controller);
    }
  }

  // The analysis may have ended since WindowActivated saw it.
  ISmartAnalysis* pending = smartAnalysisManager && smartAnalysisManager->containsAnalysis(m_pendingAnalysis)
                                ? m_pendingAnalysis
                                : nullptr;
  KxMainWindow* target = mainWindowOfObject(coreWindow.get());
  KxSmartChartCommand* next = smartChartCommand(target);
  if (pending && next) {
    KxQsSmartAnalysisContext* tab = contextTabOf(target);
    // The tab may not be loaded in a newly activated window, so it is loaded on demand and looked
    // up a second time.
    if (!tab) {
      TavioManager::instance(QStringLiteral("tavio"));
      loadSmartAnalysisTabFor(target);
      tab = contextTabOf(target);
    }
    next->setContextTab(tab);
    showContextTab(tab, target);
    // The option stays in the one store; only a workbook the store lacks is saved now.
    SavedBookOptions::instance().save(book.get());
    // Comes before the steps below, which ask the controller for its pane command and its dock.
    next->setupAnalysisPanes(target);
    KxTaskPaneContainer* container = target->taskpaneContainer();
    if (container && hasPaneCommand(next)) {
      container->SetVisible(2);
      activatePaneItem(next, container);
    }
    if (pending->isFieldGraphShown())
      showFieldGraph(next);
    else if (pending->isFieldListShown() && next->dock())
      next->dock()->show();
  }
  // Cleared so that a later ReopenAnalysisUi does not act on this analysis again.
  m_pendingAnalysis = nullptr;
}

void KxSmartAnalysisEventSink::releaseFieldGraph()
{
  // Deleting a null overlay does nothing, so a window without a field map needs no test.
  if (KxSmartChartCommand* controller = m_controller.data())
    delete controller->overlay();
  // The synchronisation is posted ahead of the refresh because event() drops RefreshPages while
  // the tab is not forced visible, and the tab's state should be settled by then.
  postTavioEvent(this, SyncAnalysisUi);
  postTavioEvent(this, RefreshPages);
}

void KxSmartAnalysisEventSink::deleteSheet(IKCoreObject* payload)
{
  // The workbook may have closed, or the user deleted the sheet, since the post.
  const QsPtr<IQsWorksheet> sheet = qs_cast<IQsWorksheet>(payload);
  if (sheet && !sheet->isDisposed())
    sheet->deleteSheet(0);
}

void KxSmartAnalysisEventSink::moveSheetFilter()
{
  const QsPtr<IQsWorksheet> sheet = activeSheet();
  if (!qsApplication() || !sheet || sheet->isDisposed())
    return;
  QsPtr<IQsNotifySource> source = sheetSourceOf(workbookOf(sheet.get()).get());
  // When the workbook has not changed the filter stays where it is; adding it again would register
  // the sink twice.
  if (!source || source == m_sheetNotifySource)
    return;
  // Taken off the old workbook before it goes on the new one, so sheet notifications come from one
  // workbook at a time.
  if (m_sheetNotifySource)
    m_sheetNotifySource->removeNotifyFilter(this);
  source->addNotifyFilter(this);
  m_sheetNotifySource = source;
}

void KxSmartAnalysisEventSink::activeBookChanged()
{
  const QsPtr<IQsWorksheet> sheet = activeSheet();
  if (!qsApplication() || !sheet || sheet->isDisposed())
    return;
  ISmartAnalysis* a = smartAnalysisManager ? smartAnalysisManager->findAnalysis(sheet.get()) : nullptr;
  // Switching to a workbook whose active sheet has no analysis keeps the current selection; the
  // tab and dock are still synchronised by the event posted below.
  if (a && a != currentAnalysis()) {
    smartAnalysisManager->selectAnalysisForSheet(sheet.get());
    refreshAnalysisPages(m_controller.data(), true);
  }
  postTavioEvent(this, SyncAnalysisUi);
}

void KxSmartAnalysisEventSink::reloadUsedFields()
{
  KxSmartChartCommand* controller = m_controller.data();
  KQsSmartchartFieldlistPane* dock = controller ? controller->dock() : nullptr;
  // The field-list page is told even when there is no interpretation page; the rest of the method
  // is for the latter alone.
  if (KxQsFieldListJsApi* fieldList = dock ? dock->fieldListJsApi() : nullptr)
    fieldList->onReloadUsedFields();
  if (!interpretationBridge(controller))
    return;
  if (m_pendingUnderstand) {
    // Cleared before the request, so the owed understanding is asked for once.
    m_pendingUnderstand = false;
    requestUnderstanding(controller);
  }
  pushInterpretationUsedFields(controller);
}

void KxSmartAnalysisEventSink::onGeneralUpdate()
{
  KxSmartChartCommand* controller = m_controller.data();
  // A co-authored document ends the analysis here, whatever its other state.
  if (m_window && m_window->getActiveDocIsCoop()) {
    closeSmartAnalysis(controller, false);
    return;
  }
  KxQsInterpretationJsApi* interpretation = interpretationBridge(controller);
  if (!controller || !hasPaneCommand(controller) || !interpretation)
    return;
  // The flag keeps repeated updates from adding connections, each of which would call the slot
  // once more per signal. The names are matched as text at run time, so renaming the signal or the
  // slot breaks this without a compile error.
  if (!m_receiveDataConnected) {
    connect(interpretation, SIGNAL(receiveData(bool)), this, SLOT(onReceiveData(bool)));
    m_receiveDataConnected = true;
  }
  ISmartAnalysis* cur = currentAnalysis();
  if (!cur) {
    pushPageStatus(controller, nullptr);
    return;
  }
  const QsPtr<IKWorksheet> windowSheet = activeSheetOfWindow(m_window.data());
  ISmartUnderstand* report = cur->sheetUnderstanding();
  // A report is owed when the analysis is not empty and its understanding is either missing or not
  // loaded yet.
  const bool reportOwed = !cur->isAnalysisEmpty() && (!report || !report->isLoaded());
  // For example, with a request pending, the analysis sheet active and no report loaded, the block
  // runs; on the source sheet the same request stays pending until the user moves to another
  // sheet.
  if (m_pendingUnderstand && cur->sourceSheet() != windowSheet.get() && (cur->isPivotModified() || reportOwed)) {
    m_pendingUnderstand = false;
    cur->clearPivotModified();
    if (!cur->isAnalysisEmpty() && cur->analysisSheet() != cur->fieldGraphSheet(false))
      postPageShow(QStringLiteral("pivottable"));
    KxTaskPaneContainer* container = m_window ? m_window->taskpaneContainer() : nullptr;
    // Nothing is requested while the pane is closed or shows another item. The flag is then set
    // again, so a report still owed is asked for at a later update, once the pane is open.
    if (container && container->GetVisible() == 2 && isPaneActivatedItem(controller, container))
      requestUnderstanding(controller);
    else
      m_pendingUnderstand = true;
    syncAnalysisPage(controller);
  }
  pushPageStatus(controller, cur->sourceSheet());
}
