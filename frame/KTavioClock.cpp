/*
 * Reads the host's clock in milliseconds or days and turns differences into seconds.
 */
#include "frame/KTavioClock.h"

#include <qor/KHostTime.h>

#include <QtMath>

namespace tavio {

qint64 nowMs()
{
  return _XGetCurrentMSecsSinceEpoch();
}

double nowDays()
{
  return _XGetCurrentTime();
}

double secondsSince(qint64 startMs)
{
  return (nowMs() - startMs) / 1000.0;
}

double secondsSinceDays(double startDays)
{
  // Rounds to whole milliseconds before dividing: 1234.4 ms becomes 1234, then 1.234 s.
  return qRound64((nowDays() - startDays) * 24 * 60 * 60 * 1000) / 1000.0;
}

QString secondsText(double seconds)
{
  // Large values switch to exponent form: 1234567 gives "1.23457e+06".
  return QString::number(seconds, 'g', 6);
}

} // namespace tavio
