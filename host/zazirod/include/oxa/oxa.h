#pragma once
// Runtime information about the host application.

#include <QString>

namespace oxa {

// The application's name: "qs" for the spreadsheet.
QString appName();

namespace info {
// The host version (the same text as KDcInfoCDetail::getVersion).
QString version();
// The distribution source of this installation; empty unless the host sets one.
QString extraDistSrc();
void setExtraDistSrc(const QString& source);
} // namespace info

} // namespace oxa
