/*
 * Creates the interpretation pane, registers it with the window's task-pane container and forwards
 * requests to the pane or to its page's bridge. The constructor already builds the pane if the
 * container has a stack widget, and later calls for the widget return that same pane with a width
 * range. Reloading, refreshing and requesting a new understanding all go through the tracked pane
 * pointer, so they do nothing once the pane is gone.
 */
#include "pages/KxSmartInerpretationPaneCommand.h"

#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPane.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <qor/KApplication.h>
#include <qor/KVexoStyle.h>
#include <qor/KxTaskPaneContainer.h>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// The casts cut off fractions. With a width of 1920 and a factor of 1, first is min(576, 500) =
// 500, minimum is max(345.6, 260) = 345 and maximum is min(960, 456) = 456. With 1366 they are
// 409, 260 and 456. The first width may thus lie above the later maximum.
InterpretationPaneWidths interpretationPaneWidths(int availableWidth, qreal dpiFactor)
{
  const qreal width = availableWidth;
  InterpretationPaneWidths widths;
  widths.first = int(std::min(0.3 * width, 500 * dpiFactor));
  widths.minimum = int(std::max(0.18 * width, 260 * dpiFactor));
  widths.maximum = int(std::min(0.5 * width, 456 * dpiFactor));
  return widths;
}

KxSmartInerpretationPaneCommand::KxSmartInerpretationPaneCommand(KxMainWindow* mainWindow, QObject* parent)
    : KxTaskPaneCommand(mainWindow, parent)
{
  setText(tr("smart interpretation text"));
  setCustomTip(tr("smart interpretation text"));
  setShortHint(tr("smart interpretation"));
  if (auto* app = qobject_cast<KApplication*>(QCoreApplication::instance()))
    setIcon(app->loadIcon(QStringLiteral("smartinterpretation")));
  setProperty("qtspyName", QStringLiteral("smart_interpretation_pane"));

  KxTaskPaneContainer* container = mainWindow ? mainWindow->taskpaneContainer() : nullptr;
  if (!container)
    return;
  // The adapter check keeps a command that the container already knows from being added a second
  // time.
  if (container->taskTabbar() && !container->getApiAdapter(this))
    container->addCommand(this);
  if (KxTaskPaneStackWidget* stack = container->stackWidget()) {
    // This is the first call when a stack widget exists, so it creates the pane at its fixed
    // width. Being made from the constructor, it runs this class's version even for a derived
    // command.
    if (QWidget* widget = createExtendedWidget(stack))
      stack->addWidget(widget);
  }
}

KxSmartInerpretationPaneCommand::~KxSmartInerpretationPaneCommand() = default;

KxMainWindow* KxSmartInerpretationPaneCommand::mainWindow() const
{
  return qobject_cast<KxMainWindow*>(host());
}

void KxSmartInerpretationPaneCommand::update()
{
  setEnabled(true);
}

KCommand* KxSmartInerpretationPaneCommand::clone(QObject* host, QObject* parent) const
{
  // The copy shares no pane with this command: its constructor builds one for the new host. A host
  // that is not a KxMainWindow casts to null, which leaves the copy without a container entry or a
  // pane.
  auto* copy = new KxSmartInerpretationPaneCommand(qobject_cast<KxMainWindow*>(host), parent);
  KTriggerCommand::copyProperties(this, copy);
  return copy;
}

QWidget* KxSmartInerpretationPaneCommand::createExtendedWidget(QWidget* parent)
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 0;
  const InterpretationPaneWidths widths = interpretationPaneWidths(screenWidth, KVexoStyle::dpiScaled(1));
  // m_pane is a QPointer, so if the pane has been deleted along with its parent, this test is true
  // again and a new one is made.
  if (!m_pane) {
    m_pane = new KxSmartInerpretationPane(parent, mainWindow());
    if (KxQsInterpretationJsApi* bridge = interpretationJsApi())
      connect(bridge, &KxQsInterpretationJsApi::postGeneral, this,
              &KxSmartInerpretationPaneCommand::onUnderstandDataReceive);
    m_pane->setFixedWidth(widths.first);
    m_pane->webWidget()->resize(widths.first, m_pane->height());
    return m_pane;
  }
  // A re-docked pane may be sized by the user within its range.
  m_pane->setMaximumWidth(widths.maximum);
  // setFixedWidth set minimum and maximum to the same value; both must be replaced before the
  // width can change.
  m_pane->setMinimumWidth(widths.minimum);
  return m_pane;
}

KxSmartInerpretationPane* KxSmartInerpretationPaneCommand::pane() const
{
  return m_pane.data();
}

KxQsInterpretationJsApi* KxSmartInerpretationPaneCommand::interpretationJsApi() const
{
  return m_pane ? m_pane->interpretationJsApi() : nullptr;
}

void KxSmartInerpretationPaneCommand::showLoading()
{
  if (!m_pane || !m_pane->webWidget())
    return;
  // The waiting widget goes in first and covers the reload. The page's next loadSucceed swaps the
  // page back.
  m_pane->swapToWaiting();
  m_pane->reloadPage();
}

void KxSmartInerpretationPaneCommand::showPage()
{
  if (!m_pane || !m_pane->webWidget())
    return;
  m_pane->swapToPage();
  m_pane->reloadPage();
}

void KxSmartInerpretationPaneCommand::refreshInterpretationPage()
{
  if (KxQsInterpretationJsApi* bridge = interpretationJsApi())
    bridge->refreshPage();
}

void KxSmartInerpretationPaneCommand::syncUnderstandData()
{
  if (KxQsInterpretationJsApi* bridge = interpretationJsApi())
    bridge->updateUnderstandData();
}

void KxSmartInerpretationPaneCommand::setPaneVisible(bool visible)
{
  KxMainWindow* window = mainWindow();
  KxTaskPaneContainer* container = window ? window->taskpaneContainer() : nullptr;
  KxTaskTabbar* tabbar = container ? container->taskTabbar() : nullptr;
  KxTaskPaneStackWidget* stack = container ? container->stackWidget() : nullptr;
  // Everything is checked before the first change, so the tab entry and the stack are not left
  // disagreeing.
  if (!tabbar || !stack || !m_pane)
    return;
  tabbar->setEntrySwitch(this, visible);
  if (visible) {
    container->activateItem(this);
    stack->showWidget(m_pane);
    m_pane->show();
    return;
  }
  container->deactivateItem(this);
  stack->showWidget(nullptr);
  container->activateNextProperItem();
}

void KxSmartInerpretationPaneCommand::onFieldDataChanged(BOOL)
{
  KxQsInterpretationJsApi* bridge = interpretationJsApi();
  if (!bridge)
    return;
  // The modified mark is cleared before the understanding is requested. Without a bridge the
  // method has already returned, and the mark stays set for a later call.
  ISmartAnalysis* current = smartAnalysisManager ? smartAnalysisManager->currentAnalysis() : nullptr;
  if (current && current->isPivotModified())
    current->clearPivotModified();
  bridge->doUnderstand();
  bridge->onReloadUsedFields();
}

void KxSmartInerpretationPaneCommand::onUnderstandDataReceive(bool) {}
