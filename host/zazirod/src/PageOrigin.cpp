#include "zazirod/PageOrigin.h"

#include <QUrl>

namespace zazirod {

namespace {

constexpr int kHttpsPort = 443;

bool isHttpsWithHost(const QUrl& url)
{
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

bool isPageUnderOrigin(const QString& pageUrl, const QString& origin)
{
  const QUrl page(pageUrl, QUrl::StrictMode);
  const QUrl allowed(origin, QUrl::StrictMode);
  if (!isHttpsWithHost(page) || !isHttpsWithHost(allowed))
    return false;
  return page.host() == allowed.host() && page.port(kHttpsPort) == allowed.port(kHttpsPort);
}

} // namespace zazirod
