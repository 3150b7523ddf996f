#pragma once
// A ribbon place holder that forwards to the command an add-on provides for it.

#include "KCommand.h"

#include <QPointer>

class KProxyCommand : public KCommand
{
  Q_OBJECT
public:
  KProxyCommand(QObject* host, QObject* parent);

  KCommand* targetCommand() const { return m_target; }
  void setTargetCommand(KCommand* target);

  // Both forward to the target; the proxy shows the target's enabled and checked state.
  void update() override;
  void onTriggered() override;

private:
  void mirrorTarget();

  QPointer<KCommand> m_target;
};

// The proxy of the window's smart-analysis entry ("AiSmartChart").
class KAiBeautifyProxyCommand : public KProxyCommand
{
  Q_OBJECT
public:
  KAiBeautifyProxyCommand(QObject* host, QObject* parent);
};
