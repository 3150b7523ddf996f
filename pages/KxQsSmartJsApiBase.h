#pragma once
// Base of the add-on's page bridges: serves only the pages of the configured page host and
// answers the calls every page may make.

#include <zazirod/KxCommonJsApi.h>

#include <QVariantMap>

namespace zazirod {
class KxCommonJsApiHelper;
}

class KxQsSmartJsApiBase : public zazirod::KxCommonJsApi
{
  Q_OBJECT
public:
  explicit KxQsSmartJsApiBase(KxWebViewJsApiRunner* runner);
  ~KxQsSmartJsApiBase() override;

  QWidget* topLevelWindow() override;
  // The page host setting.
  QString pageOrigin() const override;

  // Sends {"callstatus": "ok", "result": result} to the page function; nothing for an
  // empty function name.
  void answerCallback(const QString& function, const QVariantMap& result);

  // The process's broadcast helper, made on first use.
  static zazirod::KxCommonJsApiHelper* customMessageHelper();

signals:
  void showView();

public slots:
  void boardcastCustomMessage(KxWebViewJSContext& context);
  // A usage event named by the page: "eventName" (text) with "props" (a map whose values are
  // sent as text).
  virtual void sendInfoCollect(KxWebViewJSContext& context);
  void showWindow(KxWebViewJSContext& context);
};
