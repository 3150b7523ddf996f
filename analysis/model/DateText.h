#pragma once
// Date texts as the host's filter lists write them ("2021年", "3月", "15日", " 10", ":30"),
// the grouping levels of date fields, and the text form of the host's date criteria.

#include <QString>

#include <cstdint>

// How a date field groups its values on the field-list page.
enum DateGroupLevel : std::int32_t
{
  DateGroupYearMonthDay = 0, // raw values, no groups
  DateGroupYearMonth = 1,
  DateGroupMonthDay = 2,
  DateGroupYear = 3,
  DateGroupMonth = 4,
  DateGroupDay = 5,
  DateGroupYearMonthDayHour = 6,
  DateGroupYearMonthDayHourMinute = 7, // raw values, no groups
};

const QString& yearUnit();
const QString& monthUnit();
const QString& dayUnit();
const QString& timeSeparator();

// Sets the flags of the date letters a number format shows; flags are only ever turned on,
// so one set of flags collects the letters of many cells. The hour and minute letters
// count only once year, month and day letters have all been seen.
void formatDateLetters(const QString& numberFormat, bool* year, bool* month, bool* day,
                       bool* hour, bool* minute);

// The level that the collected letters of a column's formats call for.
DateGroupLevel levelFromDateLetters(bool year, bool month, bool day, bool hour, bool minute);

// Cuts a date text at its unit characters and converts the parts it finds; parts that do
// not convert leave their output unchanged. True when at least one part converted.
bool parseDateText(const QString& text, int* year, int* month, int* day, int* hour,
                   int* minute);

// The group a date text belongs to at a level; the text itself when it is no date.
QString dateGroupKey(const QString& text, int level);

// "M/D/Y" or "M/D/Y h:m" from a text with year, month and day units, parts copied as they
// stand; empty when the text is not such a date.
QString normalizeDateText(const QString& text);
