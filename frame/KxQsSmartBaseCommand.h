#pragma once
// Base of the add-on's ribbon commands.

#include <qor/KCommand.h>
#include <qor/KxMainWindow.h>

class KxQsSmartBaseCommand : public KTriggerCommand
{
  Q_OBJECT
public:
  KxQsSmartBaseCommand(QObject* host, QObject* parent);
  ~KxQsSmartBaseCommand() override;

  void update() override;
  void onTriggered() override;

public slots:
  virtual void onClicked();

protected:
  // A new Command for host (a main window), with this command's properties.
  template <class Command>
  KCommand* cloneAs(QObject* host, QObject* parent) const
  {
    auto* window = qobject_cast<KxMainWindow*>(host);
    if (!window)
      return nullptr;
    auto* copy = new Command(window, parent);
    copyProperties(this, copy);
    return copy;
  }
};
