#pragma once
// Day serials of the spreadsheet and their calendar dates.
//
// The 1900 system counts 1900-01-01 as 1 and, as spreadsheets always have, treats 1900 as
// a leap year: serial 60 is the non-existent 1900-02-29 and serial 0 shows as 1900-01-00.
// The 1904 system counts 1904-01-01 as 0; its serial plus 1462 is the same day in the
// 1900 system. OLE dates (VT_DATE) count days from 1899-12-30 without the leap-year quirk,
// so they agree with 1900-system serials from 1900-03-01 on.

#include <QDate>
#include <QDateTime>

namespace qsnf {

constexpr double kDate1904Offset = 1462.0;
// Largest serial a date format can show: 9999-12-31 (1900 system).
constexpr double kMaxSerial1900 = 2958465.0;
constexpr double kMaxSerial1904 = kMaxSerial1900 - kDate1904Offset;

struct DateParts
{
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int dayOfWeek = 0; // 0 Sunday .. 6 Saturday
};

// Splits a serial into calendar parts, rounding the time of day to the second. False for
// serials no date format can show (negative, or after 9999-12-31).
bool serialToParts(double serial, bool date1904, DateParts* out);
// The serial of a calendar day and time; also for 1900-02-29 of the 1900 system. False for
// a day the date system cannot hold.
bool partsToSerial(int year, int month, int day, int hour, int minute, int second, bool date1904,
                   double* out);

// QDate and QDateTime forms; invalid for 1900-01-00 and 1900-02-29, which have no QDate.
QDate serialToDate(double serial, bool date1904);
QDateTime serialToDateTime(double serial, bool date1904);
// NaN for an invalid or unrepresentable date.
double dateToSerial(const QDate& date, bool date1904);
double dateTimeToSerial(const QDateTime& dateTime, bool date1904);

// The OLE date of a stored serial and back (the values VT_DATE carries).
double serialToOleDate(double serial, bool date1904);
double oleDateToSerial(double oleDate, bool date1904);

} // namespace qsnf
