#pragma once
// The interpretation pane's share of the analysis user interface, reached through the
// window's controller. Before its controller's first start a window has no pane command
// and no interpretation bridge; every step here then does nothing, as the operations skip
// what a window lacks.

class KxQsInterpretationJsApi;
class KxSmartChartCommand;
class KxTaskPaneContainer;

// The interpretation page's bridge; null without pane command or page.
KxQsInterpretationJsApi* interpretationBridge(KxSmartChartCommand* controller);
bool hasPaneCommand(KxSmartChartCommand* controller);
// The pane command is the container's activated item.
bool isPaneActivatedItem(KxSmartChartCommand* controller, KxTaskPaneContainer* container);
// Activates the pane command's item unless it is the activated one.
void activatePaneItem(KxSmartChartCommand* controller, KxTaskPaneContainer* container);
// The pane's entry switched on or off (the pane command's setPaneVisible).
void setInterpretationPaneVisible(KxSmartChartCommand* controller, bool visible);
// The interpretation entry of the container's task tab bar switched off.
void switchInterpretationEntryOff(KxSmartChartCommand* controller, KxTaskPaneContainer* container);
void syncUnderstandData(KxSmartChartCommand* controller);
void refreshInterpretationPage(KxSmartChartCommand* controller);
void showInterpretationPage(KxSmartChartCommand* controller);
// The interpretation bridge is inserting into a new sheet.
bool isInterpretationInserting(KxSmartChartCommand* controller);
// The interpretation bridge requests the data-understanding report again.
void requestUnderstanding(KxSmartChartCommand* controller);
// The interpretation bridge pushes its used fields.
void pushInterpretationUsedFields(KxSmartChartCommand* controller);
