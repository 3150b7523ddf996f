/*
 * Gathers what the add-on tells others about itself: usage events, client headers and request ids.
 * The version in usage events is read from the module's own directory path, whereas the plug-in
 * version header asks the host's plug-in record. Paths and versions sit in function-local statics
 * filled on first use through cachedValue, and pluginVersion builds on moduleDir, which builds on
 * moduleFilePath.
 */
#include "frame/KTavioUtils.h"

#include <qor/KCoreApplication.h>
#include <qor/KDcInfoC.h>
#include <qor/KPluginManager.h>
#include <winshim/winshim.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

// No namespace-scope QString objects here: the module's load-time objects call these
// helpers before other translation units are initialised.
QString pluginVersionKey()
{
  return QStringLiteral("plugin_version");
}

KCoreApplication* hostApplication()
{
  return qobject_cast<KCoreApplication*>(QCoreApplication::instance());
}

// The values below are cached once known and looked up again while still empty.
template <class Compute>
QString cachedValue(QString& cache, Compute compute)
{
  if (cache.isEmpty())
    cache = compute();
  return cache;
}

} // namespace

void postUsageEvent(const QString& eventName, QHash<QString, QString>& props)
{
  KCoreApplication* app = hostApplication();
  KDcInfoC* dcInfo = app ? app->getDcInfo() : nullptr;
  if (!dcInfo)
    return;
  // Adds the version to the caller's own hash, so it is still there after the call; without a host
  // or its collector the hash stays untouched.
  addPluginVersion(props);
  dcInfo->postGeneralEvent(eventName, props, 0, 0, KDcProbability(1), true);
}

QHash<QString, QString> makeUsageProps(const QString& key, const QString& value)
{
  QHash<QString, QString> props;
  // An empty value leaves its key out altogether, so a missing property means there was nothing to
  // report.
  if (!value.isEmpty())
    props.insert(key, value);
  return props;
}

QHash<QString, QString> makeUsageProps2(const QString& key1, const QString& value1, const QString& key2,
                                        const QString& value2)
{
  QHash<QString, QString> props = makeUsageProps(key1, value1);
  if (!value2.isEmpty())
    props.insert(key2, value2);
  return props;
}

void addPluginVersion(QHash<QString, QString>& props)
{
  const QString version = pluginVersion();
  if (!version.isEmpty())
    props.insert(pluginVersionKey(), version);
}

QString pluginVersion()
{
  static QString cache;
  return cachedValue(cache, [] {
    static const QRegularExpression versionPattern(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"));
    return versionPattern.match(moduleDir()).captured(0);
  });
}

QString hostPluginVersion()
{
  static QString cache;
  return cachedValue(cache, [] {
    KCoreApplication* app = hostApplication();
    KPluginManager* plugins = app ? app->getPluginMgr() : nullptr;
    KPlugin* plugin = plugins ? plugins->getPlugin(QStringLiteral("tavio")) : nullptr;
    return plugin ? plugin->getProp(QStringLiteral("version")).toString() : QString();
  });
}

QString moduleFilePath()
{
  static QString cache;
  return cachedValue(cache, [] {
    // Any function of this module tells the loader which file it came from.
    return qsModuleFilePath(reinterpret_cast<const void*>(&moduleFilePath)).replace(QLatin1Char('\\'), QLatin1Char('/'));
  });
}

QString moduleDir()
{
  static QString cache;
  return cachedValue(cache, [] {
    const QString file = moduleFilePath();
    if (file.isEmpty())
      return QString();
    QString dir = QFileInfo(file).absoluteDir().absolutePath().replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The size test keeps a bare "/" from being cut down to an empty path.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
      dir.chop(1);
    return dir;
  });
}

QString moduleDirFromPath()
{
  static QString cache;
  return cachedValue(cache, [] {
    const QString file = moduleFilePath();
    // Unlike moduleDir, the directory is taken as the loader's path has it, without being made
    // absolute.
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
  });
}

void setClientHeaders(QNetworkRequest& request, const QString& entrance)
{
  const QString hostVersion = KDcInfoCDetail::getVersion();
  const QString pluginRecordVersion = hostPluginVersion();
  request.setRawHeader("Xo-Client-Type", "personal");
  request.setRawHeader("Xo-Client-Version", hostVersion.toUtf8());
  // When the host has no version for the plug-in, the host's own version is sent, so the header is
  // set in either case.
  request.setRawHeader("Xo-Client-Plugin-Version",
                       (pluginRecordVersion.isEmpty() ? hostVersion : pluginRecordVersion).toUtf8());
  if (!entrance.isEmpty())
    request.setRawHeader("Xo-Client-Entrance", entrance.toUtf8());
}

QString makeRequestId(const QString& prefix)
{
  GUID guid;
  // COM is initialised just for the GUID call and released before the result is tested, so the
  // failing path is balanced too.
  _XCoInitialize(0);
  const HRESULT hr = CoCreateGuid(&guid);
  _XCoUninitialize();
  if (FAILED(hr))
    return QString();
  // Prefix "chart" gives "qs_chart_" and 32 hex digits; an empty prefix gives "qs_" and the
  // digits. A failed GUID gives an empty id, not a bare prefix.
  QString id = QStringLiteral("qs_");
  if (!prefix.isEmpty())
    id += prefix + QLatin1Char('_');
  return id + QString::fromLatin1(md5Hex(guid.toString().toUtf8()));
}

QByteArray md5Hex(const QByteArray& data)
{
  // The 16-byte digest becomes 32 lowercase hex digits.
  return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}
