#pragma once

#include "KListCommand.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>

class KCommands;

class KMainWindow : public QMainWindow
{
  Q_OBJECT
public:
  explicit KMainWindow(QWidget* parent = nullptr);
  ~KMainWindow() override;

  KCommands* commands() const { return m_commands; }
  // The central document area.
  QWidget* getMdiArea() const { return m_mdiArea; }

  // Creates the command-bar controls of a layout for command; the stand-in records the call.
  void _CreateControls(const KCommandBarControls& controls, KCommand* command);
  int createdControlsCount() const { return m_createdControls; }

  // What the window does when a command asks for its default action.
  virtual void triggerDefaultAction();
  int defaultActionCount() const { return m_defaultActions; }

private:
  KCommands* m_commands;
  QWidget* m_mdiArea;
  int m_createdControls = 0;
  int m_defaultActions = 0;
};
