#pragma once
// Test drivers of the host time. Once set or advanced, the host time stands still until it
// is set, advanced or released again, so tests measure exact periods.

#include <qor/KHostTime.h>

class KHostClock
{
public:
  static void setTime(qint64 msecsSinceEpoch);
  // Moves the host time on from where it is now (real time when it follows it).
  static void advance(qint64 msecs);
  static void followRealTime();
  static bool followsRealTime();
};
