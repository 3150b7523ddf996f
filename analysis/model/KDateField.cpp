/*
 * Keeps a date column's raw values and, at levels that need it, a second list of their groups.
 * Both are filled by the same addValue calls and sorted in the same direction, so the list that
 * toJson picks agrees with the raw one.
 */
#include "KDateField.h"

KDateField::KDateField(int index, const QJsonObject& columnInfo, const QString& name,
                       int groupLevel)
  : KStringField(index, columnInfo, name), m_groupLevel(groupLevel)
{
  setType(DataFieldDate);
  setDescending(false);
}

KDateField::KDateField(int index, const QString& name, int groupLevel)
  : KStringField(index, name), m_groupLevel(groupLevel)
{
  setType(DataFieldDate);
  setDescending(false);
}

KDateField::~KDateField() = default;

void KDateField::toJson(QJsonObject& out, int maxItems) const
{
  KDataField::toJson(out, maxItems);
  // No groups, whether because of the level or because nothing was added, means the raw values are
  // listed.
  itemListToJson(m_groupItems.isEmpty() ? items() : m_groupItems, out, maxItems);
}

void KDateField::sortDefault()
{
  setDescending(false);
  mutableItems().sort(lessByDate);
  m_groupItems.sort(lessByDate);
}

void KDateField::addValue(const QString& text, int count)
{
  KStringField::addValue(text, count);
  // Several raw values add up under one key: at a month level, two days counted 3 and 4 give a
  // group of 7.
  if (keepsGroups())
    m_groupItems.addCount(groupKey(text), count);
}

void KDateField::sortItems(bool descending)
{
  const auto order = descending ? greaterByDate : lessByDate;
  mutableItems().sort(order);
  m_groupItems.sort(order);
  setDescending(descending);
}

QString KDateField::groupKey(const QString& text) const
{
  return dateGroupKey(text, m_groupLevel);
}

// The raw values are already per day, or per minute: no groups at those two levels.
bool KDateField::keepsGroups() const
{
  return m_groupLevel != DateGroupYearMonthDay && m_groupLevel != DateGroupYearMonthDayHourMinute;
}
