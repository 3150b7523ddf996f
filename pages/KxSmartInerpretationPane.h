#pragma once
// The interpretation task pane: the waiting pane until the interpretation page has loaded,
// then the page. Its stack holds exactly one of the two at a time.

#include <qor/KxMainWindow.h>

#include <QPointer>
#include <QWidget>

class KQSNetworkErrorPaneWidget;
class KQsSmartchartWebWidget;
class KxQsInterpretationJsApi;
class QStackedWidget;

class KxSmartInerpretationPane : public QWidget
{
  Q_OBJECT
public:
  // Starts loading the interpretation page at once.
  KxSmartInerpretationPane(QWidget* parent, KxMainWindow* mainWindow);
  ~KxSmartInerpretationPane() override;

  KQSNetworkErrorPaneWidget* waitingPane() const { return m_waitingPane; }
  KQsSmartchartWebWidget* webWidget() const { return m_webWidget; }
  QStackedWidget* stack() const { return m_stack; }
  // The page's bridge; null when the web widget has none of the interpretation kind.
  KxQsInterpretationJsApi* interpretationJsApi() const;
  KxMainWindow* mainWindow() const { return m_mainWindow.data(); }
  // Host clock milliseconds of the last show; 0 while hidden.
  qint64 shownAt() const { return m_shownAt; }

  // The waiting pane in the stack instead of the page, counting towards the no-network look.
  void swapToWaiting();
  // The page in the stack instead of the waiting pane.
  void swapToPage();
  // Loads the page anew, keeping its bridge.
  void reloadPage();

public slots:
  // The page reported that it loaded.
  void onLoadSucceed();
  // The waiting pane's button: ends the window's analysis.
  void onExitAnalysis();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void swap(QWidget* leaving, QWidget* entering);

  KQSNetworkErrorPaneWidget* m_waitingPane = nullptr;
  KQsSmartchartWebWidget* m_webWidget = nullptr;
  QStackedWidget* m_stack = nullptr;
  qint64 m_shownAt = 0;
  QPointer<KxMainWindow> m_mainWindow;
};
