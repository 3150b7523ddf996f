/*
 * Converts between the host's date texts, number formats and the grouping levels of date fields.
 * Texts are cut at the first occurrence of each unit character, and the parts become numbers for
 * group keys or are copied into the M/D/Y form. Separately, format letters are gathered in flags
 * over many cells and then turned into one level. Nothing is kept between calls but the constant
 * unit strings.
 */
#include "DateText.h"

namespace {

// The text strictly between two positions; empty when they are out of order, so texts with
// their units in an unusual order never produce a negative length.
QString textBetween(const QString& text, int after, int before)
{
  const int from = after + 1;
  if (after < 0 || before <= from)
    return QString();
  return text.mid(from, before - from);
}

QString textBefore(const QString& text, int pos)
{
  return pos > 0 ? text.left(pos) : QString();
}

QString textAfter(const QString& text, int pos)
{
  return pos >= 0 ? text.mid(pos + 1) : QString();
}

// The whole trimmed part must be a decimal number: " 10" gives 10, while "10a" or an empty part
// returns false and leaves out as it was.
bool convertPart(const QString& part, int* out)
{
  if (part.isEmpty())
    return false;
  bool ok = false;
  const int value = part.trimmed().toInt(&ok, 10);
  if (ok)
    *out = value;
  return ok;
}

struct DateParts
{
  QString year;
  QString month;
  QString day;
  QString hour;
  QString minute;
};

// Only the listed combinations of units are cut, and a unit at position 0 has no number before it.
// "2021年3月15日 10:30" has its units at 4, 6, 9 and 13, which gives "2021", "3", "15", " 10" and
// "30". A year and day without a month match no branch, so all parts stay empty.
DateParts cutDateText(const QString& text)
{
  const int y = text.indexOf(yearUnit());
  const int m = text.indexOf(monthUnit());
  const int d = text.indexOf(dayUnit());
  const int c = text.indexOf(timeSeparator());
  DateParts parts;
  if (y < 0 && m < 0 && d < 0 && c < 0) {
    parts.year = text;
  } else if (y >= 1 && m >= 1 && d >= 1) {
    parts.year = textBefore(text, y);
    parts.month = textBetween(text, y, m);
    parts.day = textBetween(text, m, d);
    if (c >= 1) {
      parts.hour = textBetween(text, d, c);
      parts.minute = textAfter(text, c);
    } else if (d != text.size() - 1) {
      // Text after the day unit without a separator is an hour alone, as in "15日 10".
      parts.hour = textAfter(text, d);
    }
  } else if (y >= 1 && m >= 1 && d < 0) {
    parts.year = textBefore(text, y);
    parts.month = textBetween(text, y, m);
  } else if (y < 0 && m >= 1 && d >= 1) {
    parts.month = textBefore(text, m);
    parts.day = textBetween(text, m, d);
  } else if (y >= 1 && m < 0 && d < 0) {
    parts.year = textBefore(text, y);
  } else if (y < 0 && m >= 1 && d < 0) {
    parts.month = textBefore(text, m);
  } else if (y < 0 && m < 0 && d >= 1) {
    parts.day = textBefore(text, d);
  }
  return parts;
}

} // namespace

const QString& yearUnit()
{
  static const QString unit = QStringLiteral("年");
  return unit;
}

const QString& monthUnit()
{
  static const QString unit = QStringLiteral("月");
  return unit;
}

const QString& dayUnit()
{
  static const QString unit = QStringLiteral("日");
  return unit;
}

const QString& timeSeparator()
{
  static const QString unit = QStringLiteral(":");
  return unit;
}

void formatDateLetters(const QString& numberFormat, bool* year, bool* month, bool* day,
                       bool* hour, bool* minute)
{
  if (numberFormat.contains(QLatin1String("yy")))
    *year = true;
  if (numberFormat.contains(QLatin1Char('m')))
    *month = true;
  if (numberFormat.contains(QLatin1Char('d')))
    *day = true;
  // The flags may come from earlier cells, so this cell's own format can still lack a day letter,
  // which the next test handles.
  if (!(*year && *month && *day))
    return;
  const int firstDay = numberFormat.indexOf(QLatin1Char('d'));
  if (firstDay < 0)
    return;
  // An "m" counts as minutes only after the first "d": "yyyy-mm-dd hh:mm" turns on both flags,
  // while "d/m/yyyy" turns on minute alone, which levelFromDateLetters ignores without an hour.
  const QString afterDay = numberFormat.mid(firstDay + 1);
  if (afterDay.contains(QLatin1Char('h')))
    *hour = true;
  if (afterDay.contains(QLatin1Char('m')))
    *minute = true;
}

DateGroupLevel levelFromDateLetters(bool year, bool month, bool day, bool hour, bool minute)
{
  if (hour && day)
    return minute ? DateGroupYearMonthDayHourMinute : DateGroupYearMonthDayHour;
  if (year) {
    // A year without a month gives the year level even when a day was seen.
    if (!month)
      return DateGroupYear;
    return day ? DateGroupYearMonthDay : DateGroupYearMonth;
  }
  if (month)
    return day ? DateGroupMonthDay : DateGroupMonth;
  if (day)
    return DateGroupDay;
  // Without a year, month or day the column keeps its raw values.
  return DateGroupYearMonthDay;
}

bool parseDateText(const QString& text, int* year, int* month, int* day, int* hour,
                   int* minute)
{
  const DateParts parts = cutDateText(text);
  bool any = false;
  any |= convertPart(parts.year, year);
  any |= convertPart(parts.month, month);
  any |= convertPart(parts.day, day);
  any |= convertPart(parts.hour, hour);
  any |= convertPart(parts.minute, minute);
  return any;
}

QString dateGroupKey(const QString& text, int level)
{
  int y = 0, m = 0, d = 0, h = 0, mi = 0;
  if (!parseDateText(text, &y, &m, &d, &h, &mi) || (y == 0 && m == 0 && d == 0 && h == 0 && mi == 0))
    return text;
  // The key is written from the numbers, so "03月" and "3月" share the key "3月" at the month level;
  // a part the text lacks is written as 0.
  const QString ys = QString::number(y) + yearUnit();
  const QString ms = QString::number(m) + monthUnit();
  const QString ds = QString::number(d) + dayUnit();
  switch (level) {
  case DateGroupYearMonthDay:
    return ys + ms + ds;
  case DateGroupYearMonth:
    return ys + ms;
  case DateGroupMonthDay:
    return ms + ds;
  case DateGroupYear:
    return ys;
  case DateGroupMonth:
    return ms;
  case DateGroupDay:
    return ds;
  case DateGroupYearMonthDayHour:
    return ys + ms + ds + QString::number(h);
  case DateGroupYearMonthDayHourMinute:
    return ys + ms + ds + QString::number(h) + timeSeparator() + QString::number(mi);
  default:
    return text;
  }
}

QString normalizeDateText(const QString& text)
{
  const int y = text.indexOf(yearUnit());
  const int m = text.indexOf(monthUnit());
  const int d = text.indexOf(dayUnit());
  if (y < 0 || m < 0 || d < 0)
    return QString();
  const int c = text.indexOf(timeSeparator());
  const QString year = text.left(y);
  const QString month = textBetween(text, y, m);
  const QString day = textBetween(text, m, d);
  QString hour;
  QString minute;
  if (c >= 0) {
    hour = textBetween(text, d, c);
    minute = textAfter(text, c);
  }
  int ignored = 0;
  // The numbers are thrown away: conversion only checks the parts, and the result copies the
  // texts, so "2021年03月15日" gives "03/15/2021".
  if (!convertPart(year, &ignored) || !convertPart(month, &ignored) || !convertPart(day, &ignored))
    return QString();
  const QString date = month + QLatin1Char('/') + day + QLatin1Char('/') + year;
  // A time is added only when both hour and minute convert; otherwise the date stands alone.
  if (convertPart(hour, &ignored) && convertPart(minute, &ignored))
    return date + QLatin1Char(' ') + hour + timeSeparator() + minute;
  return date;
}
