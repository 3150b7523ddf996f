#pragma once

#include "KMainWindow.h"

class KxCustomRibbonExLoader;

// The spreadsheet main window. Every window starts with the proxies "AiSmartChart"
// (KAiBeautifyProxyCommand) and "AiFieldGraph" (KProxyCommand) and the list commands
// "tabwidget" (the ribbon's tabs) and "ClassicalTaskpane".
class KxMainWindow : public KMainWindow
{
  Q_OBJECT
public:
  explicit KxMainWindow(QWidget* parent = nullptr);
  ~KxMainWindow() override;

  KxCustomRibbonExLoader* getRibbonExLoader() const { return m_ribbonLoader; }
  // Whether the active document is edited by several authors at once.
  bool getActiveDocIsCoop() const { return m_activeDocCoop; }
  void setActiveDocIsCoop(bool coop) { m_activeDocCoop = coop; }

private:
  KxCustomRibbonExLoader* m_ribbonLoader;
  bool m_activeDocCoop = false;
};
