#pragma once
// What hangs off a main window for the analysis (its controller, its sheet's analysis, its
// panes), looked up again whenever it is needed, and the window-level operations on them.

#include <oleaut/qsptr.h>

class ISmartAnalysis;
class KxMainWindow;
class KxQsSmartAnalysisContext;
class KxSmartChartCommand;
struct IKMainWindow;
struct IKWorksheet;

// The target of the window's proxy "AiSmartChart"; null without window, proxy or target.
KxSmartChartCommand* smartChartCommand(KxMainWindow* window);
// The sheet of the window's active view; null when absent.
QsPtr<IKWorksheet> activeSheetOfWindow(KxMainWindow* window);
// The analysis of that sheet; null without it or without the analysis manager.
ISmartAnalysis* analysisOfWindow(KxMainWindow* window);
// That analysis, else the manager's current one.
ISmartAnalysis* analysisOfWindowOrCurrent(KxMainWindow* window);
// The main window whose core window is coreWindow; null for none.
KxMainWindow* mainWindowOfObject(IKMainWindow* coreWindow);
// Seconds since the window's dock last set its time mark, which is set to now; 0 without
// controller or dock.
double takeFieldListRemainingTime(KxMainWindow* window);

// The tab no longer forced visible, the window's first ribbon tab shown and current.
void hideSmartAnalysisTab(KxQsSmartAnalysisContext* tab, KxMainWindow* window);
// The controller's tab forced visible.
void showAnalysisTabAndPane(KxSmartChartCommand* controller);
// Pushes "refreshPage" to the field-map page and brings the dock's page up to date.
void refreshAnalysisPages(KxSmartChartCommand* controller, bool includeInterpretation);

// The field-map overlay on the window's document area, its page loaded.
void createFieldGraph(KxSmartChartCommand* controller);
// Hides the dock and shows the overlay (made anew when it is gone), starting its shown time.
void showFieldGraph(KxSmartChartCommand* controller);
// Hides the overlay and reports how long it was shown.
void closeFieldGraph(KxSmartChartCommand* controller);

// Hides the tab, the interpretation entry, the dock and the field map of the controller's
// window (null: the current main window's); answers that controller, null for none.
KxSmartChartCommand* hideAnalysisUi(KxSmartChartCommand* controller);
// Ends the analysis of the application's active sheet (currentSheetOnly) or of its whole
// workbook, and hides the analysis panes; null: the current main window's controller. The
// workbook's saved option is written back when its last analysis ends.
void closeSmartAnalysis(KxSmartChartCommand* controller, bool currentSheetOnly);
