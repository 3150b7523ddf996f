#pragma once

#include "KListCommand.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>

class KCommands;
class KRbTabWidget;

class KMainWindow : public QMainWindow
{
  Q_OBJECT
public:
  explicit KMainWindow(QWidget* parent = nullptr);
  ~KMainWindow() override;

  KCommands* commands() const { return m_commands; }
  // The central document area.
  QWidget* getMdiArea() const { return m_mdiArea; }
  // The ribbon's header with its tab bar.
  KRbTabWidget* headerBar() const { return m_headerBar; }
  // Where docked panes go.
  QMainWindow* dockArea() { return this; }
  // The status bar is QMainWindow's own, created with the window.

  // Creates the command-bar controls of a layout for command; the stand-in records the call.
  void _CreateControls(const KCommandBarControls& controls, KCommand* command);
  int createdControlsCount() const { return m_createdControls; }

  // What the window does when a command asks for its default action.
  virtual void triggerDefaultAction();
  int defaultActionCount() const { return m_defaultActions; }

private:
  KCommands* m_commands;
  QWidget* m_mdiArea;
  KRbTabWidget* m_headerBar;
  int m_createdControls = 0;
  int m_defaultActions = 0;
};
