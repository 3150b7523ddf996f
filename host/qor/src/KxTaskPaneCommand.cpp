/*
 * A trigger command that offers no extended widget: callers get null.
 */
#include <qor/KxTaskPaneCommand.h>

KxTaskPaneCommand::KxTaskPaneCommand(QObject* host, QObject* parent) : KTriggerCommand(host, parent) {}

QWidget* KxTaskPaneCommand::createExtendedWidget(QWidget*)
{
  return nullptr;
}
