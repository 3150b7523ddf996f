#pragma once
// The host clock as the add-on reads it. Every elapsed time the add-on reports (usage-event
// durations, the panes' shown times) is measured here, so tests can drive it from the host.

#include <QString>

namespace tavio {

// Now, in milliseconds since the epoch.
qint64 nowMs();
// Now, in days (the host's OLE date).
double nowDays();
// Seconds from startMs (a value of nowMs) to now.
double secondsSince(qint64 startMs);
// Seconds from startDays (a value of nowDays) to now, to the millisecond: the day fraction
// carries rounding noise below that.
double secondsSinceDays(double startDays);
// Seconds as usage events carry them: the general format with six significant digits.
QString secondsText(double seconds);

} // namespace tavio
