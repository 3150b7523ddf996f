#pragma once
// The analysis controller of a main window, behind the window's proxy "AiSmartChart".

#include "frame/KxQsSmartBaseCommand.h"

class KxSmartChartCommand : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxSmartChartCommand(KxMainWindow* window, QObject* parent);
  ~KxSmartChartCommand() override;

  KCommand* clone(QObject* host, QObject* parent) const override;
};
