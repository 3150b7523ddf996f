#include "zazirod/KxCommonJsApi.h"

#include "zazirod/KxCommonWebWidget.h"
#include "zazirod/PageOrigin.h"

namespace zazirod {

namespace {

int& loginRequests()
{
  static int count = 0;
  return count;
}

} // namespace

KxCommonJsApi::KxCommonJsApi(KxWebViewJsApiRunner* runner) : KxWebViewAsynJSObject(runner) {}

KxCommonJsApi::~KxCommonJsApi() = default;

QVariantMap KxCommonJsApi::parseContextArgs(KxWebViewJSContext& context) const
{
  return context.args();
}

void KxCommonJsApi::setResult(KxWebViewJSContext& context, const Json::Value& result) const
{
  context.setResult(result);
}

void KxCommonJsApi::login(KxWebViewJSContext&)
{
  ++loginRequests();
}

int KxCommonJsApi::loginRequestCount()
{
  return loginRequests();
}

QWidget* KxCommonJsApi::topLevelWindow()
{
  QWidget* widget = containerWidget();
  return widget ? widget->window() : nullptr;
}

bool KxCommonJsApi::acceptsPage(const QString& pageUrl) const
{
  return isPageUnderOrigin(pageUrl, pageOrigin());
}

QString KxCommonJsApi::pageOrigin() const
{
  return QString();
}

QPointer<KxCommonWebWidget> KxCommonJsApi::container() const
{
  return webWidget();
}

QWidget* KxCommonJsApi::containerWidget() const
{
  return webWidget();
}

} // namespace zazirod
