#pragma once

#include "KCommand.h"

class QWidget;

// A command that stands for a pane of the task-pane container. The host never builds the
// pane itself: the command does, when it joins a container with a stack widget.
class KxTaskPaneCommand : public KTriggerCommand
{
  Q_OBJECT
public:
  KxTaskPaneCommand(QObject* host, QObject* parent);

  // The pane, a child of parent; null by default (a command without a pane).
  virtual QWidget* createExtendedWidget(QWidget* parent);
};
