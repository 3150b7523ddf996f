#include <oxa/oxa.h>

#include <qor/KDcInfoC.h>

namespace {

QString& distributionSource()
{
  static QString source;
  return source;
}

} // namespace

namespace oxa {

QString appName()
{
  return QStringLiteral("qs");
}

namespace info {

QString version()
{
  return KDcInfoCDetail::getVersion();
}

QString extraDistSrc()
{
  return distributionSource();
}

void setExtraDistSrc(const QString& source)
{
  distributionSource() = source;
}

} // namespace info
} // namespace oxa
