#pragma once

#include <QString>

namespace zazirod {

// Whether pageUrl is an https address on the host and port of origin ("https://host[:port]").
// Anything else (another scheme, host or port, no host, an empty or non-https origin) is
// foreign.
bool isPageUnderOrigin(const QString& pageUrl, const QString& origin);

} // namespace zazirod
