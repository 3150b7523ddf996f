#pragma once
// The page a web view shows, without a browser engine: tests and the shell play the page.
// It calls bridge operations by name as a page script does and records everything the
// bridge sends back, so a call without any answer stays visible as such.

#include "KxWebViewJSContext.h"

#include <json/value.h>

#include <QList>
#include <QString>
#include <QVariantMap>

namespace zazirod {

class KxCommonWebWidget;

// What one page call got back.
struct KxPageAnswer
{
  // A public slot "op(KxWebViewJSContext&)" of an answering bridge ran.
  bool dispatched = false;
  // The slot set a synchronous result.
  bool answered = false;
  Json::Value result;
};

// A page function the add-on called.
struct KxPageCallback
{
  QString function;
  QString text;
};

class KxWebPage
{
public:
  explicit KxWebPage(KxCommonWebWidget* widget);
  KxWebPage(const KxWebPage&) = delete;
  KxWebPage& operator=(const KxWebPage&) = delete;

  // Where the page is; set by every load, changed by navigate().
  QString url() const { return m_url; }
  void setUrl(const QString& url) { m_url = url; }
  // The page moves to another address without the web view loading anew.
  void navigate(const QString& url) { m_url = url; }

  // Calls the bridge operation op with the arguments, leaving callback (when not empty)
  // as the context value "callback". Only public slots whose normalised signature is
  // exactly "op(KxWebViewJSContext&)" are called, only on the GUI thread, and only when the
  // bridge answers pages from this page's address; anything else is not dispatched.
  KxPageAnswer call(const QString& op, const QVariantMap& args = QVariantMap(),
                    const QString& callback = QString());
  // The same with a context the caller prepared (values, arguments).
  KxPageAnswer call(const QString& op, KxWebViewJSContext& context);

  // Page functions called through callbackToJS, in order.
  QList<KxPageCallback> callbacks() const { return m_callbacks; }
  QList<KxPageCallback> callbacks(const QString& function) const;
  QList<KxPageCallback> takeCallbacks();
  // Calls into the page that were dropped because the page is foreign to the bridge.
  int droppedCallbacks() const { return m_droppedCallbacks; }
  // Every page call with what it got back, in order.
  QList<QPair<QString, KxPageAnswer>> answers() const { return m_answers; }
  // The latest custom messages other pages broadcast to this one (their call arguments),
  // at most KeptCustomMessages, oldest first.
  QList<QVariantMap> customMessages() const { return m_customMessages; }
  static constexpr int KeptCustomMessages = 64;
  void clearRecords();

  // Web-view side.
  void deliverCallback(const QString& function, const QString& text);
  void deliverCustomMessage(const QVariantMap& args);

private:
  bool bridgeAcceptsPage() const;

  KxCommonWebWidget* m_widget;
  QString m_url;
  QList<KxPageCallback> m_callbacks;
  int m_droppedCallbacks = 0;
  QList<QPair<QString, KxPageAnswer>> m_answers;
  QList<QVariantMap> m_customMessages;
};

} // namespace zazirod
