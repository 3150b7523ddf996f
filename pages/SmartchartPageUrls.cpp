#include "pages/SmartchartPageUrls.h"

#include "frame/KTavioConfig.h"

namespace tavio {

namespace {

QString routedUrl(const QString& route)
{
  const QString base = smartchartPageBaseUrl();
  if (base.isEmpty() || route.isEmpty())
    return QString();
  return base + route;
}

} // namespace

QString smartchartPageVersion()
{
  return QStringLiteral("1.3.5");
}

QString smartchartPageBaseUrl()
{
  const QString origin = pageHost();
  if (origin.isEmpty())
    return QString();
  return origin + QStringLiteral("/project/beautify/beautifyqs/qschart/html/index-%1.html#/").arg(smartchartPageVersion());
}

QString smartchartPageRoute(int pageType)
{
  switch (pageType) {
  case FieldListPage:
    return QStringLiteral("field");
  case InterpretationPage:
    return QStringLiteral("solution");
  case FieldGraphPage:
    return QStringLiteral("field-chart");
  default:
    return QString();
  }
}

QString smartchartPageUrl(int pageType)
{
  return routedUrl(smartchartPageRoute(pageType));
}

QString webShapePageUrl()
{
  return routedUrl(QStringLiteral("webshape"));
}

} // namespace tavio
