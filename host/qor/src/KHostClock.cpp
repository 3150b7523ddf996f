/*
 * Supplies the current time as epoch milliseconds or as an OLE date. One atomic value shared by
 * the readers and the test controls either holds a fixed time or a marker that sends the reader to
 * the system clock.
 */
#include <qor/KHostClock.h>

#include <QDateTime>

#include <atomic>
#include <limits>

namespace {

// The smallest qint64 is reserved as this marker, so it cannot itself be held as a time.
constexpr qint64 FollowsRealTime = std::numeric_limits<qint64>::min();
constexpr double MSecsPerDay = 24.0 * 60 * 60 * 1000;
// 1970-01-01 as an OLE date.
constexpr double EpochDays = 25569.0;

std::atomic<qint64> g_heldTime{FollowsRealTime};

} // namespace

qint64 _XGetCurrentMSecsSinceEpoch()
{
  const qint64 held = g_heldTime.load();
  return held == FollowsRealTime ? QDateTime::currentMSecsSinceEpoch() : held;
}

double _XGetCurrentTime()
{
  // The division is done in floating point and so keeps the time of day: 43200000 ms gives
  // 25569.5.
  return EpochDays + _XGetCurrentMSecsSinceEpoch() / MSecsPerDay;
}

void KHostClock::setTime(qint64 msecsSinceEpoch)
{
  g_heldTime.store(msecsSinceEpoch);
}

void KHostClock::advance(qint64 msecs)
{
  g_heldTime.store(_XGetCurrentMSecsSinceEpoch() + msecs);
}

void KHostClock::followRealTime()
{
  g_heldTime.store(FollowsRealTime);
}

bool KHostClock::followsRealTime()
{
  return g_heldTime.load() == FollowsRealTime;
}
