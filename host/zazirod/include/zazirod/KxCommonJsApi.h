#pragma once
// Base of the bridge objects that web pages call. A page calls an operation by name; the
// web view invokes the public slot "name(KxWebViewJSContext&)" of the bridge, which answers
// synchronously with setResult or later with callbackToJS.

#include "KxWebViewAsynJSObject.h"
#include "KxWebViewJSContext.h"

#include <json/value.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QWidget;

namespace zazirod {

class KxCommonWebWidget;

class KxCommonJsApi : public QObject, public KxWebViewAsynJSObject, public KxWebViewJSApiHandler
{
  Q_OBJECT
public:
  explicit KxCommonJsApi(KxWebViewJsApiRunner* runner);
  ~KxCommonJsApi() override;

  // The call's arguments; a missing key reads as an invalid (empty) QVariant.
  QVariantMap parseContextArgs(KxWebViewJSContext& context) const;
  // Stores the synchronous answer in the call's context.
  void setResult(KxWebViewJSContext& context, const Json::Value& result) const;
  // Asks the host to run its sign-in.
  void login(KxWebViewJSContext& context);
  // Sign-in requests made through any bridge of the process.
  static int loginRequestCount();

  // The top-level window of the web view hosting the page; null when it is gone.
  virtual QWidget* topLevelWindow();

  // Pages under pageOrigin() only.
  bool acceptsPage(const QString& pageUrl) const override;
  // "https://host[:port]" of the pages this bridge serves; empty (the default) serves none.
  virtual QString pageOrigin() const;

protected:
  QPointer<KxCommonWebWidget> container() const;
  QWidget* containerWidget() const;
};

} // namespace zazirod
