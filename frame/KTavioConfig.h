#pragma once
// The add-on's configuration: service addresses and secrets. They are not built in; the
// host's plug-in settings (user scope, group "tavio") provide them.

#include <QByteArray>
#include <QString>

namespace tavio {

// Base addresses, "https://host[:port]" without a trailing slash; empty when the setting
// is missing or is not an https address.
QString serviceUrl();
QString pageHost();
QString feedbackHost();
// The page address of chart web shapes (setting "charturl"), kept whole; empty when missing
// or not an https address.
QString chartUrl();

// The request-signing key and the payload key: exactly 32 bytes, or empty when the
// setting is missing or is not 64 hex digits.
QByteArray signingKey();
QByteArray payloadKey();

} // namespace tavio
