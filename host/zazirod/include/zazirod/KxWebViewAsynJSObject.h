#pragma once
// The asynchronous half of a bridge: calls into the page of the web view it belongs to.

#include <QPointer>
#include <QString>

class KxWebViewJsApiRunner;

namespace zazirod {
class KxCommonWebWidget;
}

class KxWebViewAsynJSObject
{
public:
  explicit KxWebViewAsynJSObject(KxWebViewJsApiRunner* runner);
  virtual ~KxWebViewAsynJSObject();

  // Calls the page function with the text; fire and forget. Nothing happens when the web
  // view is gone or its page is not one the bridge answers.
  void callbackToJS(const QString& function, const QString& text, bool async);

protected:
  // The web view hosting the page; null once it is gone.
  zazirod::KxCommonWebWidget* webWidget() const;

private:
  QPointer<zazirod::KxCommonWebWidget> m_widget;
};

// The page-facing half of a bridge: which pages it serves.
class KxWebViewJSApiHandler
{
public:
  virtual ~KxWebViewJSApiHandler();
  // Whether a page loaded from pageUrl may call this bridge and receive its calls.
  virtual bool acceptsPage(const QString& pageUrl) const = 0;
};
