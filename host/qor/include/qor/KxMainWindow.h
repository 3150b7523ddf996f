#pragma once

#include "KMainWindow.h"

#include <oleaut/qsptr.h>
#include <qsom/IKWindow.h>

class KGridView;
class KxCustomRibbonExLoader;
class KxTaskPaneContainer;

// The spreadsheet main window. Every window starts with the proxies "AiSmartChart"
// (KAiBeautifyProxyCommand) and "AiFieldGraph" (KProxyCommand) and the list commands
// "tabwidget" (the ribbon's tabs) and "ClassicalTaskpane". With a spreadsheet core it has
// a core window of its own, which it closes when it goes. A window opened after plug-in
// loading finished gets the plug-ins' commands the first time its sub-tab 4 (the tab that
// holds them) becomes current.
class KxMainWindow : public KMainWindow
{
  Q_OBJECT
public:
  explicit KxMainWindow(QWidget* parent = nullptr);
  ~KxMainWindow() override;

  KxCustomRibbonExLoader* getRibbonExLoader() const { return m_ribbonLoader; }
  // Whether the active document is edited by several authors at once.
  bool getActiveDocIsCoop() const { return m_activeDocCoop; }

  // The core window; borrowed, null without a spreadsheet core.
  IKMainWindow* coreMainWindow() const { return m_coreWindow.get(); }
  // The core window's active view; borrowed, null until the view is ready.
  IKView* getActiveCoreView();
  // The task-pane area at the window's right; null while the driver switched it off.
  KxTaskPaneContainer* taskpaneContainer() const;
  // Host side: a window without task-pane area.
  void setTaskpaneContainerAbsent(bool absent) { m_taskpaneAbsent = absent; }
  // The grid that fills the document area.
  KGridView* gridView() const { return m_gridView; }
  void setActiveDocIsCoop(bool coop) { m_activeDocCoop = coop; }
  static constexpr int PluginSubTab = 4;

private:
  KxCustomRibbonExLoader* m_ribbonLoader;
  bool m_activeDocCoop = false;
  KxTaskPaneContainer* m_taskpaneContainer;
  bool m_taskpaneAbsent = false;
  QsPtr<IKMainWindow> m_coreWindow;
  QsPtr<IKView> m_activeView;
  KGridView* m_gridView = nullptr;
};
