#pragma once
// The analysis controller of a main window, behind the window's proxy "AiSmartChart": starts
// or resumes the analysis of the active sheet and sets up the window's analysis panes.

#include "frame/KxQsSmartBaseCommand.h"

#include <QPointer>

class KQsFieldMapCanvs;
class KQsSmartchartFieldlistPane;
class KxQsSmartAnalysisContext;
class KxSmartAnalysisEventSink;
class KxSmartInerpretationPaneCommand;
class SavedBookOptions;

class KxSmartChartCommand : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxSmartChartCommand(KxMainWindow* window, QObject* parent);
  ~KxSmartChartCommand() override;

  // Disabled while the active document forbids an analysis.
  void update() override;
  KCommand* clone(QObject* host, QObject* parent) const override;
  // Starts or resumes the analysis of the active sheet.
  void onTriggered() override;

  // Creates what is missing of the window's panes and hides the dock.
  void setupAnalysisPanes(KxMainWindow* window);

  KxMainWindow* window() const { return m_window.data(); }
  KQsSmartchartFieldlistPane* dock() const;
  KQsFieldMapCanvs* overlay() const;
  // The interpretation pane's command; null until the first setup of the panes.
  KxSmartInerpretationPaneCommand* paneCommand() const;
  void setOverlay(KQsFieldMapCanvs* overlay);
  KxQsSmartAnalysisContext* contextTab() const;
  void setContextTab(KxQsSmartAnalysisContext* tab);
  KxSmartAnalysisEventSink* sink() const;
  SavedBookOptions* savedOptions() const { return m_savedOptions; }
  bool isIdle() const { return m_idle; }

public slots:
  void onNeedCloseInterpretationPane();
  // The waiting pane's button: ends the analysis of the active sheet.
  void onNoNetWorkClose();
  void onSendUnderstand();

private:
  void startAnalysis(KxMainWindow* window);
  KxQsSmartAnalysisContext* findContextTab(KxMainWindow* window);

  // Also a child of the window, which may delete it first.
  QPointer<KxSmartAnalysisEventSink> m_sink;
  QPointer<KQsSmartchartFieldlistPane> m_dock;
  QPointer<KQsFieldMapCanvs> m_overlay;
  QPointer<KxSmartInerpretationPaneCommand> m_paneCommand;
  SavedBookOptions* m_savedOptions;
  QPointer<KxQsSmartAnalysisContext> m_contextTab;
  bool m_idle = true;
  bool m_proxyTargetSet = false;
  QPointer<KxMainWindow> m_window;
};
