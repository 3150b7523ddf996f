/*
 * Hands page calls on to services the bridges share and wraps results in one envelope for the
 * page's own functions. A usage event is checked here before it reaches postUsageEvent, a custom
 * message goes to a single helper, and a request to show the window becomes a signal for whoever
 * is connected. These methods keep no state in the bridge.
 */
#include "pages/KxQsSmartJsApiBase.h"

#include "frame/KTavioConfig.h"
#include "frame/KTavioUtils.h"
#include "pages/PageAnswers.h"

#include <qor/KCoreApplication.h>
#include <zazirod/ConvertJsonHelper.h>
#include <zazirod/KxCommonJsApiHelper.h>

#include <QWidget>

KxQsSmartJsApiBase::KxQsSmartJsApiBase(KxWebViewJsApiRunner* runner) : zazirod::KxCommonJsApi(runner) {}

KxQsSmartJsApiBase::~KxQsSmartJsApiBase() = default;

QWidget* KxQsSmartJsApiBase::topLevelWindow()
{
  QWidget* widget = containerWidget();
  return widget ? widget->window() : nullptr;
}

QString KxQsSmartJsApiBase::pageOrigin() const
{
  return tavio::pageHost();
}

void KxQsSmartJsApiBase::answerCallback(const QString& function, const QVariantMap& result)
{
  if (function.isEmpty())
    return;
  const QVariantMap answer{{QStringLiteral("callstatus"), QStringLiteral("ok")}, {QStringLiteral("result"), result}};
  callbackToJS(function, ConvertJsonHelper::variantMapSerialize(answer), true);
}

zazirod::KxCommonJsApiHelper* KxQsSmartJsApiBase::customMessageHelper()
{
  // A function-local static, so every bridge gets the same helper and no caller may delete it.
  static zazirod::KxCommonJsApiHelper helper;
  return &helper;
}

void KxQsSmartJsApiBase::boardcastCustomMessage(KxWebViewJSContext& context)
{
  customMessageHelper()->boardcastCustomMessage(this, context);
}

void KxQsSmartJsApiBase::sendInfoCollect(KxWebViewJSContext& context)
{
  // This test comes before the argument check, so without getDcInfo() even malformed arguments get
  // no failure answer.
  const KCoreApplication* app = qobject_cast<KCoreApplication*>(QCoreApplication::instance());
  if (!app || !app->getDcInfo())
    return;

  const QVariantMap args = parseContextArgs(context);
  const QVariant name = args.value(QStringLiteral("eventName"));
  const QVariant props = args.value(QStringLiteral("props"));
  // A missing "props" passes, and toMap() below makes it an empty map; one that is present must be
  // a map.
  if (!pages::isText(name) || name.toString().isEmpty() || (props.isValid() && !pages::isMap(props))) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }

  QHash<QString, QString> eventProps;
  const QVariantMap pageProps = props.toMap();
  // A number such as 3 becomes "3", while a nested map becomes empty text because
  // QVariant::toString cannot convert it.
  for (auto it = pageProps.cbegin(); it != pageProps.cend(); ++it)
    eventProps.insert(it.key(), it.value().toString());
  // postUsageEvent replaces a "plugin_version" the page sent with the add-on's own.
  postUsageEvent(name.toString(), eventProps);
}

void KxQsSmartJsApiBase::showWindow(KxWebViewJSContext&)
{
  emit showView();
}
