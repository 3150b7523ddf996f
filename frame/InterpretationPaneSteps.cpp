/*
 * Forwards each step to one of two targets found from the controller: the pane command itself, or
 * the page bridge that this command holds. paneCommandOf and interpretationBridge do the null
 * checks, so the steps can be called with a null controller or before the pane exists. Nothing is
 * stored here; the targets are looked up on each call.
 */
#include "frame/InterpretationPaneSteps.h"

#include "frame/KxSmartChartCommand.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPaneCommand.h"

#include <qor/KxTaskPaneContainer.h>

namespace {

KxSmartInerpretationPaneCommand* paneCommandOf(KxSmartChartCommand* controller)
{
  return controller ? controller->paneCommand() : nullptr;
}

} // namespace

KxQsInterpretationJsApi* interpretationBridge(KxSmartChartCommand* controller)
{
  KxSmartInerpretationPaneCommand* command = paneCommandOf(controller);
  // Even with a pane command this can be null, so bridge users test the bridge and not the
  // command.
  return command ? command->interpretationJsApi() : nullptr;
}

bool hasPaneCommand(KxSmartChartCommand* controller)
{
  return paneCommandOf(controller) != nullptr;
}

bool isPaneActivatedItem(KxSmartChartCommand* controller, KxTaskPaneContainer* container)
{
  KxSmartInerpretationPaneCommand* command = paneCommandOf(controller);
  // A missing command or container answers false, the same as an item that is not activated;
  // hasPaneCommand tells whether the command is the missing part.
  return command && container && container->isActivated(command);
}

void activatePaneItem(KxSmartChartCommand* controller, KxTaskPaneContainer* container)
{
  KxSmartInerpretationPaneCommand* command = paneCommandOf(controller);
  // The check keeps an item that is already active from being activated a second time.
  if (command && container && !container->isActivated(command))
    container->activateItem(command);
}

void setInterpretationPaneVisible(KxSmartChartCommand* controller, bool visible)
{
  if (KxSmartInerpretationPaneCommand* command = paneCommandOf(controller))
    command->setPaneVisible(visible);
}

void switchInterpretationEntryOff(KxSmartChartCommand* controller, KxTaskPaneContainer* container)
{
  KxSmartInerpretationPaneCommand* command = paneCommandOf(controller);
  // The container may have no tab bar, in which case the entry's switch is left alone.
  KxTaskTabbar* tabbar = container ? container->taskTabbar() : nullptr;
  if (command && tabbar)
    tabbar->setEntrySwitch(command, false);
}

void syncUnderstandData(KxSmartChartCommand* controller)
{
  if (KxSmartInerpretationPaneCommand* command = paneCommandOf(controller))
    command->syncUnderstandData();
}

void refreshInterpretationPage(KxSmartChartCommand* controller)
{
  if (KxSmartInerpretationPaneCommand* command = paneCommandOf(controller))
    command->refreshInterpretationPage();
}

void showInterpretationPage(KxSmartChartCommand* controller)
{
  if (KxSmartInerpretationPaneCommand* command = paneCommandOf(controller))
    command->showPage();
}

bool isInterpretationInserting(KxSmartChartCommand* controller)
{
  KxQsInterpretationJsApi* bridge = interpretationBridge(controller);
  // Without a bridge no insertion can be running, hence false.
  return bridge && bridge->IsInserting();
}

void requestUnderstanding(KxSmartChartCommand* controller)
{
  if (KxQsInterpretationJsApi* bridge = interpretationBridge(controller))
    bridge->doUnderstand();
}

void pushInterpretationUsedFields(KxSmartChartCommand* controller)
{
  if (KxQsInterpretationJsApi* bridge = interpretationBridge(controller))
    bridge->pushUsedFields();
}
