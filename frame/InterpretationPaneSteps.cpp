#include "frame/InterpretationPaneSteps.h"

KxQsInterpretationJsApi* interpretationBridge(KxSmartChartCommand*)
{
  return nullptr;
}

bool hasPaneCommand(KxSmartChartCommand*)
{
  return false;
}

bool isPaneActivatedItem(KxSmartChartCommand*, KxTaskPaneContainer*)
{
  return false;
}

void activatePaneItem(KxSmartChartCommand*, KxTaskPaneContainer*) {}

void setInterpretationPaneVisible(KxSmartChartCommand*, bool) {}

void switchInterpretationEntryOff(KxSmartChartCommand*, KxTaskPaneContainer*) {}

void syncUnderstandData(KxSmartChartCommand*) {}

void refreshInterpretationPage(KxSmartChartCommand*) {}

void showInterpretationPage(KxSmartChartCommand*) {}

bool isInterpretationInserting(KxSmartChartCommand*)
{
  return false;
}

void requestUnderstanding(KxSmartChartCommand*) {}

void pushInterpretationUsedFields(KxSmartChartCommand*) {}
