/*
 * Converts between spreadsheet day serials, calendar parts, Qt dates and OLE dates for both date
 * systems. serialToParts and partsToSerial hold the calendar rules, and the QDate and QDateTime
 * functions are thin wrappers that turn their false result into an invalid date or NaN. The OLE
 * functions work on the bare number and check no range. No state is kept, so calls may come in any
 * order, but each must be given the date system the serial belongs to.
 */
#include "DateSerial.h"

#include <cmath>
#include <limits>

namespace qsnf {

namespace {

constexpr int kFakeLeapDaySerial = 60;

bool validDay(int year, int month, int day, bool date1904)
{
  // QDate rejects this day, so it has to be let through before the Qt check.
  if (!date1904 && year == 1900 && month == 2 && day == 29)
    return true;
  return QDate::isValid(year, month, day);
}

} // namespace

bool serialToParts(double serial, bool date1904, DateParts* out)
{
  const double maxSerial = date1904 ? kMaxSerial1904 : kMaxSerial1900;
  // The bound is one past the last serial so that times within 9999-12-31 still pass.
  if (!out || !std::isfinite(serial) || serial < 0.0 || serial >= maxSerial + 1.0)
    return false;
  qint64 days = static_cast<qint64>(std::floor(serial));
  qint64 seconds = std::llround((serial - double(days)) * 86400.0);
  // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes serial 2 at
  // 00:00:00 instead of hour 24.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  // Checked again because the carry may have moved the last day past the limit.
  if (double(days) > maxSerial)
    return false;

  DateParts parts;
  parts.hour = int(seconds / 3600);
  parts.minute = int((seconds / 60) % 60);
  parts.second = int(seconds % 60);
  if (date1904) {
    const QDate date = QDate(1904, 1, 1).addDays(days);
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    // QDate numbers Sunday 7; the remainder makes it 0.
    parts.dayOfWeek = date.dayOfWeek() % 7;
  } else if (days == 0) {
    parts.year = 1900;
    parts.month = 1;
    parts.day = 0;
    parts.dayOfWeek = 6;
  } else if (days == kFakeLeapDaySerial) {
    parts.year = 1900;
    parts.month = 2;
    parts.day = 29;
    parts.dayOfWeek = 3;
  } else {
    // Before the fake leap day serials run one day ahead of the OLE count.
    const QDate date = QDate(1899, 12, days < kFakeLeapDaySerial ? 31 : 30).addDays(days);
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    // The weekdays of January and February 1900 follow the serial, as the host shows them.
    parts.dayOfWeek = int((days + 6) % 7);
  }
  *out = parts;
  return true;
}

bool partsToSerial(int year, int month, int day, int hour, int minute, int second, bool date1904, double* out)
{
  if (!out || !validDay(year, month, day, date1904) || hour < 0 || minute < 0 || second < 0)
    return false;
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  double days = 0;
  if (date1904) {
    if (year < 1904)
      return false;
    days = double(QDate(1904, 1, 1).daysTo(QDate(year, month, day)));
  } else {
    if (year < 1900)
      return false;
    if (month == 2 && day == 29 && year == 1900)
      days = kFakeLeapDaySerial;
    else {
      // 1900-01-01 is OLE day 2 and becomes serial 1; 1900-02-28 is 60 and becomes 59; 1900-03-01
      // is 61 and stays, leaving 60 to the fake day.
      const qint64 ole = QDate(1899, 12, 30).daysTo(QDate(year, month, day));
      days = double(ole < kFakeLeapDaySerial + 1 ? ole - 1 : ole);
    }
  }
  const double serial = days + time;
  if (serial > (date1904 ? kMaxSerial1904 : kMaxSerial1900) + 1.0)
    return false;
  *out = serial;
  return true;
}

QDate serialToDate(double serial, bool date1904)
{
  DateParts parts;
  if (!serialToParts(serial, date1904, &parts))
    return QDate();
  return QDate(parts.year, parts.month, parts.day);
}

QDateTime serialToDateTime(double serial, bool date1904)
{
  DateParts parts;
  if (!serialToParts(serial, date1904, &parts))
    return QDateTime();
  const QDate date(parts.year, parts.month, parts.day);
  if (!date.isValid())
    return QDateTime();
  return QDateTime(date, QTime(parts.hour, parts.minute, parts.second));
}

double dateToSerial(const QDate& date, bool date1904)
{
  double serial = 0;
  if (!date.isValid() || !partsToSerial(date.year(), date.month(), date.day(), 0, 0, 0, date1904, &serial))
    return std::numeric_limits<double>::quiet_NaN();
  return serial;
}

double dateTimeToSerial(const QDateTime& dateTime, bool date1904)
{
  // A NaN from an invalid day carries through the sum, so the caller still gets NaN.
  const double day = dateToSerial(dateTime.date(), date1904);
  const QTime time = dateTime.time();
  return day + time.msecsSinceStartOfDay() / 86400000.0;
}

double serialToOleDate(double serial, bool date1904)
{
  if (date1904)
    return serial + kDate1904Offset;
  return serial < kFakeLeapDaySerial ? serial + 1.0 : serial;
}

double oleDateToSerial(double oleDate, bool date1904)
{
  if (date1904)
    return oleDate - kDate1904Offset;
  return oleDate < kFakeLeapDaySerial + 1.0 ? oleDate - 1.0 : oleDate;
}

} // namespace qsnf
