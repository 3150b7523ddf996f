#include "frame/KxQsSmartBaseCommand.h"

#include <qor/KxApplication.h>

KxQsSmartBaseCommand::KxQsSmartBaseCommand(QObject* host, QObject* parent) : KTriggerCommand(host, parent) {}

KxQsSmartBaseCommand::~KxQsSmartBaseCommand() = default;

void KxQsSmartBaseCommand::update()
{
  // The sheet checks (protection, data) join with the host document queries.
  setEnabled(!isRelativeActiveDocCoop());
}

void KxQsSmartBaseCommand::onTriggered()
{
  KxApplication* app = KxApplication::instance();
  if (KxMainWindow* window = app ? app->currentMainWindow() : nullptr)
    window->triggerDefaultAction();
}

void KxQsSmartBaseCommand::onClicked()
{
  onTriggered();
}
