#pragma once
// The dock under a main window's grid that holds the field-list page, with the waiting pane
// in its place while the page is not available. The window's controller creates it once and
// then only shows and hides it.

#include <qor/KxMainWindow.h>

#include <QDockWidget>
#include <QPointer>

class KQSNetworkErrorPaneWidget;
class KQsSmartchartWebWidget;
class KxQsFieldListJsApi;
class QPushButton;
class QStackedWidget;

class KQsSmartchartFieldlistPane : public QDockWidget
{
  Q_OBJECT
public:
  // screenHeight: the primary screen's available height in pixels, unscaled.
  KQsSmartchartFieldlistPane(KxMainWindow* mainWindow, int screenHeight);
  ~KQsSmartchartFieldlistPane() override;

  // The page's bridge; null when the web widget has none of the field-list kind.
  KxQsFieldListJsApi* fieldListJsApi() const;
  // The waiting pane's button ("cancel", then "exit"); null without a pane.
  QPushButton* cancelButton() const;
  // Seconds on the host clock since the time mark (0 while no result set it), then the mark
  // is set to now.
  double takeElapsedSeconds();
  // Refreshes the page and brings it in front of the waiting pane.
  void showWebPage();
  // The height range the user may drag the dock to, from the dpi-scaled screen height.
  void applyHeightLimits();

  KQsSmartchartWebWidget* webWidget() const { return m_webWidget; }
  KQSNetworkErrorPaneWidget* waitingPane() const { return m_waitingPane; }
  KxMainWindow* mainWindow() const { return m_mainWindow.data(); }

signals:
  // Starts the recognition of the window's analysis, always on a later turn.
  void startRecognize();

public slots:
  void onClosePane();
  // A recognition result became the model: reports it and starts the time mark.
  void onShowPopupWidget();
  void onLoadFinish(bool ok);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void setupPane();

  KQSNetworkErrorPaneWidget* m_waitingPane = nullptr;
  KQsSmartchartWebWidget* m_webWidget = nullptr;
  QStackedWidget* m_stack = nullptr;
  QPointer<KxMainWindow> m_mainWindow;
  double m_timeMark = 0;   // days on the host clock
  qint64 m_shownAtMs = 0;  // 0: not shown
  int m_scaledScreenHeight;
};
