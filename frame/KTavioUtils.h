#pragma once
// Shared helpers of the add-on: usage events, the add-on's identity and module directory,
// the client headers of service requests, request ids.

#include <QByteArray>
#include <QHash>
#include <QString>

class QNetworkRequest;

// Sends a usage event through the host's data-collection service (dropped when the host
// has none). Sets "plugin_version" to pluginVersion() when that is known, replacing the
// caller's value.
void postUsageEvent(const QString& eventName, QHash<QString, QString>& props);

// {key: value}, or an empty map when value is empty.
QHash<QString, QString> makeUsageProps(const QString& key, const QString& value);
// The pairs whose value is not empty.
QHash<QString, QString> makeUsageProps2(const QString& key1, const QString& value1, const QString& key2,
                                        const QString& value2);
// props["plugin_version"] = pluginVersion() when that is known.
void addPluginVersion(QHash<QString, QString>& props);

// The add-on version: the first four dot-separated numbers in the module directory path
// (the installation folder is named after the version); empty when there are none.
QString pluginVersion();
// The "version" of the host's plug-in record "tavio"; empty when the host has none.
QString hostPluginVersion();
// Full path of the module file, with forward slashes.
QString moduleFilePath();
// Absolute directory of the module file, forward slashes, no trailing slash.
QString moduleDir();
// The directory part of moduleFilePath().
QString moduleDirFromPath();

// The client identification headers of every request to the cloud analysis service.
void setClientHeaders(QNetworkRequest& request, const QString& entrance);

// "qs_" + (prefix + "_" when prefix is not empty) + 32 lowercase hex digits (the MD5 of a
// new GUID's text); empty when no GUID can be made.
QString makeRequestId(const QString& prefix);
// Lowercase hexadecimal MD5 digest of data.
QByteArray md5Hex(const QByteArray& data);
