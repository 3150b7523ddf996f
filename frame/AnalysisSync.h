#pragma once
// Bringing a window's analysis user interface (tab, task pane, dock, field-map overlay) and
// its pages in line with the active sheet and the current analysis, and ending analyses.

#include <QString>

class KxMainWindow;
class KxSmartChartCommand;
class KxTaskPaneContainer;
struct IKWorksheet;

// The tab, pane, dock and overlay for the window's active sheet; a field map to be shown
// is posted to the controller's sink, so it appears after the sheet switch completed.
void syncAnalysisUi(KxMainWindow* window);
// The first page among field map, field list and interpretation reloads its analysis's
// used fields and pushes them; nothing while the analysis writes.
void syncAnalysisPage(KxSmartChartCommand* controller);
// The page status bits (protection, empty sheet, editing) to the open pages; nothing for a
// missing or closed sheet.
void pushPageStatus(KxSmartChartCommand* controller, IKWorksheet* sheet);
// The page the user is on in the current main window, for the end event; "" for none.
QString currentPageName(KxSmartChartCommand* controller);
// Posts "xo_qs_analyse_end"; callers send it before they remove the analysis.
void reportAnalysisEnd(const QString& endWay);
// Ends every analysis of every open workbook, restoring their saved options, and hides
// the analysis panes; null: the current main window's controller.
void closeAllSmartAnalyses(KxSmartChartCommand* controller);

// Shows the dock (show) or keeps it as the analysis had it, closing the field map.
void showFieldListPane(KxMainWindow* window, KxSmartChartCommand* controller, bool show);
void hideInterpretationPane(KxMainWindow* window, KxTaskPaneContainer* container);
void showInterpretationPane(KxMainWindow* window, KxTaskPaneContainer* container);
