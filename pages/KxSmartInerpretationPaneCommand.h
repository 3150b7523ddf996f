#pragma once
// The task-pane command of the interpretation pane: owns the pane's entry in its window's
// task-pane container and puts the pane into the container's stack widget. The window's
// controller creates one per window and drives the pane through it.

#include <oleaut/qscom.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneCommand.h>

#include <QPointer>

class KxQsInterpretationJsApi;
class KxSmartInerpretationPane;

// The pane's widths for an available screen width and a dpi factor, in whole pixels.
struct InterpretationPaneWidths
{
  int first;    // fixed by the first createExtendedWidget
  int minimum;  // the range of every later call
  int maximum;
};
InterpretationPaneWidths interpretationPaneWidths(int availableWidth, qreal dpiFactor);

class KxSmartInerpretationPaneCommand : public KxTaskPaneCommand
{
  Q_OBJECT
public:
  KxSmartInerpretationPaneCommand(KxMainWindow* mainWindow, QObject* parent);
  ~KxSmartInerpretationPaneCommand() override;

  // Always enabled.
  void update() override;
  KCommand* clone(QObject* host, QObject* parent) const override;
  // The pane: created on the first call at its first width; later calls give it its range.
  QWidget* createExtendedWidget(QWidget* parent) override;

  KxSmartInerpretationPane* pane() const;
  // The page's bridge; null without pane, web widget or bridge.
  KxQsInterpretationJsApi* interpretationJsApi() const;

  // The waiting pane instead of the page, and the page loaded again (a later analysis).
  void showLoading();
  // The page instead of the waiting pane, loaded again (the user signed in).
  void showPage();
  // The page's "refreshPage".
  void refreshInterpretationPage();
  // Pushes the page's report in its current state.
  void syncUnderstandData();
  // Switches the pane's entry and shows the pane in the container, or hides it there and
  // activates the next item. Nothing without container, tab bar, stack widget or pane.
  void setPaneVisible(bool visible);

public slots:
  // The fields or the pivot table changed: the understanding is requested again.
  void onFieldDataChanged(BOOL changed);
  void onUnderstandDataReceive(bool hasParts);

private:
  KxMainWindow* mainWindow() const;

  QPointer<KxSmartInerpretationPane> m_pane;
};
