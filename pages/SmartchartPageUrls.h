#pragma once
// Addresses of the analysis pages: the page host's https origin (a setting), the versioned
// page path, then the page's route.

#include "pages/SmartchartPageType.h"

#include <QString>

namespace tavio {

QString smartchartPageVersion();
// origin + "/project/beautify/beautifyqs/qschart/html/index-<version>.html#/"; empty while
// the page host is not configured.
QString smartchartPageBaseUrl();
// "field", "solution", "field-chart"; empty for any other page type.
QString smartchartPageRoute(int pageType);
// The base address followed by the route; empty without page host or route.
QString smartchartPageUrl(int pageType);
// The page of the chart web shapes (route "webshape").
QString webShapePageUrl();

} // namespace tavio
