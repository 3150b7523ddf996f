#pragma once
// A web view showing one page, with the bridge object its page talks to. Without a browser
// engine: the page is a KxWebPage that tests and the shell drive.
//
// init() asks createJsApi() for the bridge before it returns, so owners can connect the
// bridge's signals right after; the end of each load reaches onPageLoadFinished() later,
// from the event loop. The widget owns its bridge and keeps it across later loads.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class KxWebViewJsApiRunner;

namespace zazirod {

class KxCommonJsApi;
class KxWebPage;

class KxCommonWebWidget : public QWidget
{
  Q_OBJECT
public:
  explicit KxCommonWebWidget(QWidget* parent = nullptr);
  ~KxCommonWebWidget() override;

  // Loads url. name selects the host's web-view profile; the flag and the mode are kept
  // for the host and change nothing here.
  void init(const QString& url, const QString& name, bool enableBridge, int mode);
  // Loads url again under name; the bridge stays.
  void reload(const QString& url, const QString& name);

  // The bridge factory hook: the bridge for this page, or null for none.
  virtual KxCommonJsApi* createJsApi();
  virtual int pageTag();

  KxCommonJsApi* jsApi() const;
  QString url() const { return m_url; }
  QString name() const { return m_name; }
  KxWebViewJsApiRunner* jsApiRunner() const { return m_runner.get(); }
  KxWebPage* page() const { return m_page.get(); }

  // Loads started (init and reload) and loads whose end was reported.
  int loadCount() const { return m_loadCount; }
  int finishedLoadCount() const { return m_finishedLoads; }
  int pendingLoadCount() const { return m_pendingLoads; }
  // Driver: while held, loads wait for finishLoad() instead of ending on the next turn.
  static void setLoadFinishHeld(bool held);
  static bool isLoadFinishHeld();
  // Ends the oldest pending load with ok; false when none is pending.
  bool finishLoad(bool ok);

  // Every web view alive in the process, in creation order.
  static QList<KxCommonWebWidget*> liveWidgets();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The end of a load; the page can call the bridge from then on.
  virtual void onPageLoadFinished(bool ok);

private:
  void startLoad(const QString& url, const QString& name);

  std::unique_ptr<KxWebViewJsApiRunner> m_runner;
  std::unique_ptr<KxWebPage> m_page;
  QPointer<KxCommonJsApi> m_jsApi;
  QString m_url;
  QString m_name;
  int m_loadCount = 0;
  int m_finishedLoads = 0;
  int m_pendingLoads = 0;
};

} // namespace zazirod
