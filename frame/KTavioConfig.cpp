/*
 * Reads each value from the plug-in settings at every call, trims it and checks its form, so a
 * changed setting is seen at the next call. Addresses and keys that fail their check come back
 * empty, which callers must treat as not configured.
 */
#include "frame/KTavioConfig.h"

#include <zazirod/KPluginsSettings.h>

#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr int kKeyBytes = 32;

QString readSetting(const QString& key)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  return settings.value(key).toString().trimmed();
}

// Service and page traffic is TLS only: anything but an https address with a host is refused.
QString httpsAddress(const QString& key)
{
  const QString address = readSetting(key);
  // StrictMode makes a malformed address invalid instead of letting QUrl repair it.
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return QString();
  return address;
}

QString httpsBaseAddress(const QString& key)
{
  QString address = httpsAddress(key);
  while (address.endsWith(QLatin1Char('/')))
    address.chop(1);
  return address;
}

QByteArray keySetting(const QString& key)
{
  static const QRegularExpression hexKey(QStringLiteral("^[0-9A-Fa-f]{%1}$").arg(kKeyBytes * 2));
  const QString text = readSetting(key);
  // Tested before decoding because fromHex skips characters that are not hex digits and would
  // return a shorter key.
  if (!hexKey.match(text).hasMatch())
    return QByteArray();
  return QByteArray::fromHex(text.toLatin1());
}

} // namespace

namespace tavio {

QString serviceUrl()
{
  return httpsBaseAddress(QStringLiteral("serviceUrl"));
}

QString pageHost()
{
  return httpsBaseAddress(QStringLiteral("pageHost"));
}

QString feedbackHost()
{
  return httpsBaseAddress(QStringLiteral("feedbackHost"));
}

QString chartUrl()
{
  return httpsAddress(QStringLiteral("charturl"));
}

QByteArray signingKey()
{
  return keySetting(QStringLiteral("signingKey"));
}

QByteArray payloadKey()
{
  return keySetting(QStringLiteral("payloadKey"));
}

} // namespace tavio
