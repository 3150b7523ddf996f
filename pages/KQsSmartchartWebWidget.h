/*
 * Page type and tag are fixed at construction, and load results leave through loadFinish, which
 * lets an owner decide what to show.
 */
#pragma once
// The web view of one analysis page; creates the page's bridge by page type.

#include <zazirod/KxCommonWebWidget.h>

#include <QPointer>

#include <qor/KxMainWindow.h>

class KQsSmartchartWebWidget : public zazirod::KxCommonWebWidget
{
  Q_OBJECT
public:
  KQsSmartchartWebWidget(QWidget* parent, KxMainWindow* mainWindow, int pageType, int tag);
  ~KQsSmartchartWebWidget() override;

  zazirod::KxCommonJsApi* createJsApi() override;
  int pageTag() override;

  int pageType() const { return m_pageType; }
  KxMainWindow* mainWindow() const { return m_mainWindow.data(); }

signals:
  void loadFinish(bool ok);

public slots:
  void onReloadWidget();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void onPageLoadFinished(bool ok) override;

private:
  int m_tag;
  int m_pageType;
  // A guarded pointer: it turns null when the window is destroyed, so mainWindow() can return null
  // while the view lives on.
  QPointer<KxMainWindow> m_mainWindow;
};
