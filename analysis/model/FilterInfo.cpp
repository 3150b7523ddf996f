/*
 * Turns a clicked entry of the field list into terms the host takes: a date group key becomes a
 * period code with a date text, the label of a statistic becomes a pivot function. No state is
 * kept between calls. The date path scans the field's raw items in list order and takes the code
 * for its group level from the period lookup.
 */
#include "FilterInfo.h"

#include "DataFieldTypes.h"
#include "FieldStatistics.h"
#include "KDateField.h"

#include "recognition/identify/RangeRecord.h"

#include <QJsonArray>

#include <utility>

int datePeriodOfLevel(int groupLevel)
{
  switch (groupLevel) {
  case DateGroupYear:
    return 0;
  case DateGroupYearMonth:
  case DateGroupMonth:
    return 1;
  case DateGroupYearMonthDayHour:
    return 3;
  case DateGroupYearMonthDayHourMinute:
    return 4;
  default:
    return 2;
  }
}

bool dateFilterCriteria(const QString& key, const KDateField* field, Variant* criteria)
{
  if (!field || !criteria)
    return false;
  // The levels without groups list the raw values themselves.
  const int level = field->groupLevel();
  const bool rawValues = level == DateGroupYearMonthDay || level == DateGroupYearMonthDayHourMinute;
  const KDataFieldItemList& raw = field->items();
  for (int i = 0; i < raw.size(); ++i) {
    const QString& text = raw.at(i).text;
    // At a month level, all raw days of one month share the key, so the first of them stands for
    // the whole group.
    if ((rawValues ? text : field->groupKey(text)) != key)
      continue;
    const QString date = normalizeDateText(text);
    // The first match decides: when its text does not normalise, later items of the same group are
    // not tried.
    if (date.isEmpty())
      return false;
    SAFEARRAY* pair = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    if (!pair)
      return false;
    const Variant period = Variant::fromInt(datePeriodOfLevel(level));
    const Variant dateText = Variant::fromString(date);
    const LONG first = 0;
    const LONG second = 1;
    // SafeArrayPutElement copies the variant, so both locals may end with this scope.
    SafeArrayPutElement(pair, &first, period.ptr());
    SafeArrayPutElement(pair, &second, dateText.ptr());
    *criteria = Variant::fromArray(VT_VARIANT, pair);
    return true;
  }
  return false;
}

int pivotFunctionOfEntry(const QString& item)
{
  static const std::pair<QString, int> kLabels[] = {
    {QStringLiteral("求和"), PivotFunctionSum},
    {QStringLiteral("平均值"), PivotFunctionAverage},
    {QStringLiteral("最大值"), PivotFunctionMax},
    {QStringLiteral("最小值"), PivotFunctionMin},
  };
  for (const auto& [label, function] : kLabels) {
    if (item.startsWith(label))
      return function;
  }
  return PivotFunctionSum;
}
