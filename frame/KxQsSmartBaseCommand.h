#pragma once
// Base of the add-on's ribbon commands: the window a command belongs to, that window's
// controller and analysis, and the document state its update rules read.

#include <qor/KCommand.h>
#include <qor/KxMainWindow.h>

#include <QPointer>

class ISmartAnalysis;
class KxSmartChartCommand;

class KxQsSmartBaseCommand : public KTriggerCommand
{
  Q_OBJECT
public:
  KxQsSmartBaseCommand(QObject* host, QObject* parent, bool enabled = true);
  ~KxQsSmartBaseCommand() override;

  // Enabled when the active document is not co-authored and its active sheet is not
  // protected and holds data.
  void update() override;
  // Runs the current main window's default action.
  void onTriggered() override;

public slots:
  virtual void onClicked();

protected:
  // What forbids the analysis commands, read once per update.
  struct DocumentState
  {
    bool restricted = false;     // R: the window's workbook is in the host's restricted state
    bool editing = false;        // E: a cell of the current main window is being edited
    bool sheetProtected = false; // SP: the window's active sheet is protected
    bool bookProtected = false;  // BP: the window's workbook structure is protected
    // R, E or SP.
    bool blocksAnalysis() const { return restricted || editing || sheetProtected; }
  };
  static DocumentState documentState(KxMainWindow* window);
  // R, E or SP disables the command and leaves its checked look; answers whether it did.
  bool disabledByDocument(KxMainWindow* window);

  // The host as a main window; null: the command changes nothing.
  KxMainWindow* window() const;
  // The window's analysis controller, looked up again while it is missing.
  KxSmartChartCommand* controller() const;
  // The analysis of the window's active sheet.
  ISmartAnalysis* windowAnalysis() const;
  // The analysis exists and has its fields.
  static bool isReady(ISmartAnalysis* analysis);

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

private:
  mutable QPointer<KxSmartChartCommand> m_controller;
};
