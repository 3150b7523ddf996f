/*
 * Builds a bottom dock around a stack of two widgets, the web page and the waiting pane, and
 * switches between them as the page loads or fails. Signals tie it to the page's bridge:
 * startRecognize goes out, and ReceiveData leads to a usage report. Two independent times are
 * kept: m_timeMark runs from the last result or the last reading, m_shownAtMs from the moment the
 * dock is shown until it is hidden.
 */
#include "pages/KQsSmartchartFieldlistPane.h"

#include "frame/KTavioClock.h"
#include "frame/KTavioUtils.h"
#include "pages/KQSNetworkErrorPaneWidget.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/PageUsageEvents.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <oleaut/oleholders.h>
#include <qor/KVexoStyle.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QStackedWidget>
#include <QStatusBar>

namespace {

QString sheetName(IQsWorksheet* sheet)
{
  BStr name;
  if (!sheet || FAILED(sheet->getName(name.put())))
    return QString();
  return name.toQString();
}

QString bookName(IQsWorksheet* sheet)
{
  // The pointer is tested besides the result code, so a call that succeeds without yielding a book
  // also ends in an empty name.
  QsPtr<IQsWorkbook> book;
  BStr name;
  if (!sheet || FAILED(sheet->getWorkbook(book.put())) || !book || FAILED(book->getName(name.put())))
    return QString();
  return name.toQString();
}

// What "xo_qs_analyse_start" tells about the analysis whose result was just shown; empty
// values are sent as they are.
QHash<QString, QString> analysisStartProps(ISmartAnalysis* analysis)
{
  int checkStep = 0;
  // checkStep is reported only for a cleaned copy, and clean_from is left out otherwise. Without
  // an analysis the only entry is if_clean with 0.
  const bool cleaned = analysis && analysis->isCleanedCopy(&checkStep);
  QHash<QString, QString> props{{QStringLiteral("if_clean"), cleaned ? QStringLiteral("1") : QStringLiteral("0")}};
  if (!analysis)
    return props;
  if (cleaned)
    props.insert(QStringLiteral("clean_from"), QString::number(checkStep));
  props.insert(QStringLiteral("table_from"), analysis->isPivotSource() ? QStringLiteral("pivot") : QStringLiteral("normal"));
  if (QsPtr<IQsWorksheet> source = qs_cast<IQsWorksheet>(analysis->sourceSheet())) {
    props.insert(QStringLiteral("sheet_name"), sheetName(source.get()));
    props.insert(QStringLiteral("book_name"), bookName(source.get()));
  }
  props.insert(QStringLiteral("table_count"), QString::number(analysis->tableCount()));
  props.insert(QStringLiteral("field_count"), QString::number(analysis->fieldCount()));
  props.insert(QStringLiteral("row_count"), QString::number(analysis->rowCount()));
  props.insert(QStringLiteral("cell_count"), QString::number(analysis->cellCount()));
  props.insert(QStringLiteral("label"), analysis->tableLabel());
  QString names;
  appendUsageNames(analysis->fieldNames(), names);
  props.insert(QStringLiteral("field_name"), names);
  return props;
}

} // namespace

KQsSmartchartFieldlistPane::KQsSmartchartFieldlistPane(KxMainWindow* mainWindow, int screenHeight)
    : QDockWidget(mainWindow), m_mainWindow(mainWindow),
      m_scaledScreenHeight(int(KVexoStyle::dpiScaled(screenHeight)))
{
  // Must come first: it creates m_webWidget, which the bridge lookup and the loadFinish connection
  // below rely on.
  setupPane();
  if (KxQsFieldListJsApi* bridge = fieldListJsApi()) {
    // Recognition never starts inside the caller of startRecognize.
    connect(this, &KQsSmartchartFieldlistPane::startRecognize, bridge, &KxQsFieldListJsApi::doRecognize,
            Qt::QueuedConnection);
    connect(bridge, &KxQsFieldListJsApi::ReceiveData, this, &KQsSmartchartFieldlistPane::onShowPopupWidget);
  }
  connect(m_webWidget, &KQsSmartchartWebWidget::loadFinish, this, &KQsSmartchartFieldlistPane::onLoadFinish);
  // Minimum and maximum are equal here, 300 for a screen height of 1000, so the dock cannot be
  // dragged until applyHeightLimits gives it a range.
  setFixedHeight(int(screenHeight * 0.3));
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  if (mainWindow) {
    QMainWindow* area = mainWindow->dockArea();
    area->addDockWidget(Qt::BottomDockWidgetArea, this, Qt::Horizontal);
    // The dock spans only the width between the side docks.
    area->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    area->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  }
}

KQsSmartchartFieldlistPane::~KQsSmartchartFieldlistPane() = default;

void KQsSmartchartFieldlistPane::setupPane()
{
  setObjectName(QStringLiteral("KQsSmartchartFieldlistPane"));
  setAllowedAreas(Qt::BottomDockWidgetArea);
  setContentsMargins(0, 0, 0, 0);
  // An empty title bar: the dock shows no title.
  QWidget* previousTitleBar = titleBarWidget();
  // QDockWidget does not delete a title bar that is replaced, so the former one is fetched before
  // this call and deleted after it. Deleting null, the case for a new dock, does nothing.
  setTitleBarWidget(new QWidget(this));
  delete previousTitleBar;

  m_stack = new QStackedWidget(this);
  m_webWidget = new KQsSmartchartWebWidget(this, m_mainWindow.data(), FieldListPage, 0);
  m_webWidget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
  m_waitingPane = new KQSNetworkErrorPaneWidget(this);
  // The first widget added to a QStackedWidget becomes its current one, so the page is in front
  // until a load fails.
  m_stack->addWidget(m_webWidget);
  m_stack->addWidget(m_waitingPane);
  setWidget(m_stack);
  setAutoFillBackground(true);
}

KxQsFieldListJsApi* KQsSmartchartFieldlistPane::fieldListJsApi() const
{
  return m_webWidget ? qobject_cast<KxQsFieldListJsApi*>(m_webWidget->jsApi()) : nullptr;
}

QPushButton* KQsSmartchartFieldlistPane::cancelButton() const
{
  return m_waitingPane ? m_waitingPane->button() : nullptr;
}

double KQsSmartchartFieldlistPane::takeElapsedSeconds()
{
  // Before the first result there is no period to measure, not one from the clock's origin.
  const double seconds = m_timeMark == 0 ? 0 : tavio::secondsSinceDays(m_timeMark);
  // Every reading restarts the period: with a result at 10 s and readings at 15 s and 18 s, the
  // readings give 5 and 3.
  m_timeMark = tavio::nowDays();
  return seconds;
}

void KQsSmartchartFieldlistPane::showWebPage()
{
  if (auto* bridge = qobject_cast<KxQsSmartAnalysisJsApiBase*>(m_webWidget->jsApi()))
    bridge->refreshPage();
  m_stack->setCurrentWidget(m_webWidget);
  m_webWidget->setVisible(true);
}

void KQsSmartchartFieldlistPane::applyHeightLimits()
{
  // For a scaled height of 1000 the range is 180 to 500; it replaces the fixed height set in the
  // constructor.
  setMinimumHeight(int(m_scaledScreenHeight * 0.18));
  setMaximumHeight(int(m_scaledScreenHeight * 0.5));
}

void KQsSmartchartFieldlistPane::onClosePane()
{
  hide();
}

void KQsSmartchartFieldlistPane::onShowPopupWidget()
{
  ISmartAnalysis* analysis = smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
  QHash<QString, QString> props = analysisStartProps(analysis);
  postUsageEvent(QStringLiteral("xo_qs_analyse_start"), props);
  m_timeMark = tavio::nowDays();
}

void KQsSmartchartFieldlistPane::onLoadFinish(bool ok)
{
  if (ok) {
    // Stops the ticking first, so that the pane does not go on to the no-network look behind the
    // page.
    m_waitingPane->stopLoading();
    m_stack->setCurrentWidget(m_webWidget);
    m_webWidget->setVisible(true);
    return;
  }
  // Nothing else starts the pane: it counts towards the no-network look from here.
  m_webWidget->setVisible(false);
  m_stack->setCurrentWidget(m_waitingPane);
  m_waitingPane->setVisible(true);
  m_waitingPane->startLoading();
}

void KQsSmartchartFieldlistPane::resizeEvent(QResizeEvent* event)
{
  QDockWidget::resizeEvent(event);
  if (m_mainWindow)
    m_mainWindow->statusBar()->update();
}

void KQsSmartchartFieldlistPane::showEvent(QShowEvent* event)
{
  QDockWidget::showEvent(event);
  // A repeated show event keeps the first time. Shown at 5000 ms, again at 8000 and hidden at
  // 20000, the dock reports 15 seconds.
  if (m_shownAtMs == 0)
    m_shownAtMs = tavio::nowMs();
}

void KQsSmartchartFieldlistPane::hideEvent(QHideEvent* event)
{
  QDockWidget::hideEvent(event);
  // Zero means that no show is open, so a hide without one posts nothing; the reset at the end
  // lets the next show start afresh.
  if (m_shownAtMs == 0)
    return;
  QHash<QString, QString> props{
      {QStringLiteral("remaining_time"), tavio::secondsText(tavio::secondsSince(m_shownAtMs))}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_fieldlist"), props);
  m_shownAtMs = 0;
}
