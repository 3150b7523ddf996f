/*
 * Switches a stack between a waiting widget and a web page, and measures how long the pane stays
 * visible. The page starts loading in the constructor while the waiting widget fills the stack;
 * the bridge's loadSucceed signal then brings the page in. Showing the pane stores a start time
 * and refreshes the page's data, and hiding it reports the elapsed time and clears the start. The
 * load report reads the same start time.
 */
#include "pages/KxSmartInerpretationPane.h"

#include "frame/AnalysisWindows.h"
#include "frame/KTavioClock.h"
#include "frame/KTavioUtils.h"
#include "pages/KQSNetworkErrorPaneWidget.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

KxSmartInerpretationPane::KxSmartInerpretationPane(QWidget* parent, KxMainWindow* mainWindow)
    : QWidget(parent), m_mainWindow(mainWindow)
{
  setObjectName(QStringLiteral("KxSmartInerpretationPane"));
  m_stack = new QStackedWidget(this);
  m_waitingPane = new KQSNetworkErrorPaneWidget(this);
  m_webWidget = new KQsSmartchartWebWidget(this, mainWindow, InterpretationPage, 0);
  m_webWidget->init(tavio::smartchartPageUrl(InterpretationPage), QStringLiteral("tavio"), true, 0);
  // The page loads outside the stack and hidden, since the stack would otherwise hold both widgets
  // before the first swap.
  m_webWidget->hide();
  m_stack->addWidget(m_waitingPane);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_stack);
  if (KxQsInterpretationJsApi* bridge = interpretationJsApi())
    connect(bridge, &KxQsSmartAnalysisJsApiBase::loadSucceed, this, &KxSmartInerpretationPane::onLoadSucceed);
  connect(m_waitingPane->button(), &QPushButton::clicked, this, &KxSmartInerpretationPane::onExitAnalysis);
}

KxSmartInerpretationPane::~KxSmartInerpretationPane() = default;

KxQsInterpretationJsApi* KxSmartInerpretationPane::interpretationJsApi() const
{
  return m_webWidget ? qobject_cast<KxQsInterpretationJsApi*>(m_webWidget->jsApi()) : nullptr;
}

// The indexOf checks make a repeated swap harmless: nothing is added twice. removeWidget does not
// delete the leaving widget, so it can be put back later.
void KxSmartInerpretationPane::swap(QWidget* leaving, QWidget* entering)
{
  if (m_stack->indexOf(leaving) >= 0)
    m_stack->removeWidget(leaving);
  if (m_stack->indexOf(entering) < 0)
    m_stack->addWidget(entering);
  leaving->hide();
  entering->show();
}

void KxSmartInerpretationPane::swapToWaiting()
{
  swap(m_webWidget, m_waitingPane);
  m_waitingPane->startLoading();
}

void KxSmartInerpretationPane::swapToPage()
{
  swap(m_waitingPane, m_webWidget);
}

void KxSmartInerpretationPane::reloadPage()
{
  m_webWidget->reload(m_webWidget->url(), QStringLiteral("tavio"));
}

void KxSmartInerpretationPane::onLoadSucceed()
{
  m_waitingPane->stopLoading();
  swapToPage();
  // A page that loaded before the pane was ever shown has no waiting time to report.
  if (m_shownAt <= 0)
    return;
  // The time runs from the last show, not from the start of the load, so a page reloaded in a pane
  // that stayed visible reports the whole time since that show.
  QHash<QString, QString> props = makeUsageProps2(QStringLiteral("page1"), QStringLiteral("conclusion"),
                                                  QStringLiteral("loading_time3"),
                                                  tavio::secondsText(tavio::secondsSince(m_shownAt)));
  postUsageEvent(QStringLiteral("xo_qs_analyse_pageshow"), props);
}

void KxSmartInerpretationPane::onExitAnalysis()
{
  closeSmartAnalysis(smartChartCommand(m_mainWindow.data()), true);
}

void KxSmartInerpretationPane::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // The stack lays out just the widget it holds. Sizing both here gives the one outside the stack
  // the right size before it is swapped in.
  m_webWidget->resize(event->size());
  m_waitingPane->resize(event->size());
}

void KxSmartInerpretationPane::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  m_shownAt = tavio::nowMs();
  if (KxQsInterpretationJsApi* bridge = interpretationJsApi())
    bridge->updateUnderstandData();
}

void KxSmartInerpretationPane::hideEvent(QHideEvent* event)
{
  QWidget::hideEvent(event);
  // A hide without a show before it has no duration to report. Clearing the time at the end keeps
  // a second hide from reporting the same stay again.
  if (m_shownAt == 0)
    return;
  QHash<QString, QString> props = makeUsageProps2(QStringLiteral("remaining_time"),
                                                  tavio::secondsText(tavio::secondsSince(m_shownAt)),
                                                  QStringLiteral("action"), QStringLiteral("close"));
  postUsageEvent(QStringLiteral("xo_qs_analyse_conclusion"), props);
  m_shownAt = 0;
}
