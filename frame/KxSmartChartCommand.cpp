#include "frame/KxSmartChartCommand.h"

KxSmartChartCommand::KxSmartChartCommand(KxMainWindow* window, QObject* parent) : KxQsSmartBaseCommand(window, parent) {}

KxSmartChartCommand::~KxSmartChartCommand() = default;

KCommand* KxSmartChartCommand::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxSmartChartCommand>(host, parent);
}
