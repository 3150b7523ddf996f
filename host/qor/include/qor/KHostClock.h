#pragma once
// The host's clocks. Both read one host time, which follows real time until a test driver
// sets or advances it.

#include <QtGlobal>

// The host time as an OLE date: days since 1899-12-30 00:00 UTC.
double _XGetCurrentTime();
// The host time in milliseconds since 1970-01-01 00:00 UTC.
qint64 _XGetCurrentMSecsSinceEpoch();

// Host side: test drivers of the host time. Once set or advanced, the host time stands
// still until it is set, advanced or released again, so tests measure exact periods.
class KHostClock
{
public:
  static void setTime(qint64 msecsSinceEpoch);
  // Moves the host time on from where it is now (real time when it follows it).
  static void advance(qint64 msecs);
  static void followRealTime();
  static bool followsRealTime();
};
