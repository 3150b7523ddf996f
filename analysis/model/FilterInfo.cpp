#include "FilterInfo.h"

#include "AnalysisTableData.h"
#include "DataFieldTypes.h"
#include "FieldStatistics.h"
#include "KDateField.h"

#include "recognition/identify/RangeRecord.h"

#include <QJsonArray>

#include <utility>

namespace {

constexpr int kFilterViewItems = 50;
constexpr int kColumnItemFlags = 0x4000;
constexpr int kDataKindDate = 2;
constexpr int kOperatorValues = 1;
constexpr int kOperatorDatePeriod = 7;

// A fresh field of the same kind, position and name, without items or statistics.
std::unique_ptr<KDataField> emptyCopy(const KDataField* field)
{
  if (const auto* number = dynamic_cast<const KNumberField*>(field))
    return std::make_unique<KNumberField>(number->index(), number->name(), number->isPercent(),
                                          number->defaultAggregate());
  if (const auto* date = dynamic_cast<const KDateField*>(field))
    return std::make_unique<KDateField>(date->index(), date->name(), date->groupLevel());
  return std::make_unique<KStringField>(field->index(), field->name());
}

// Turns the table filter on for the measurement and restores the list's buttons after.
class ListButtonsShown
{
public:
  explicit ListButtonsShown(IQsListObject* list) : m_list(list)
  {
    VARIANT_BOOL shown = VARIANT_TRUE;
    m_list->getShowAutoFilter(&shown);
    m_wasHidden = shown == VARIANT_FALSE;
    if (m_wasHidden)
      m_list->setShowAutoFilter(VARIANT_TRUE);
  }
  ~ListButtonsShown()
  {
    if (m_wasHidden)
      m_list->setShowAutoFilter(VARIANT_FALSE);
  }
  ListButtonsShown(const ListButtonsShown&) = delete;
  ListButtonsShown& operator=(const ListButtonsShown&) = delete;

private:
  IQsListObject* m_list;
  bool m_wasHidden = false;
};

} // namespace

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
    if ((rawValues ? text : field->groupKey(text)) != key)
      continue;
    const QString date = normalizeDateText(text);
    if (date.isEmpty())
      return false;
    SAFEARRAY* pair = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    if (!pair)
      return false;
    const Variant period = Variant::fromInt(datePeriodOfLevel(level));
    const Variant dateText = Variant::fromString(date);
    const LONG first = 0;
    const LONG second = 1;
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

HRESULT AnalysisTableData::filterAndMeasure(KDataField* field, const QString& item, QJsonArray& fieldsOut)
{
  if (!m_sourceSheet || !m_sourceRange || !field)
    return E_FAIL;
  // An existing filter's own criteria are cleared for the measurement; the caller's rollback
  // brings them back.
  const auto measureCleared = [&](IQsFilter* filter) -> HRESULT {
    if (!filter || FAILED(filter->showAll()))
      return E_FAIL;
    const HRESULT hr = measureUnderFilter(field, item, filter, fieldsOut);
    if (SUCCEEDED(hr))
      filter->showAll();
    return hr;
  };
  QsPtr<IQsListObject> list;
  m_sourceRange->getListObject(list.put());
  if (list) {
    ListButtonsShown shown(list.get());
    return measureCleared(filterOfListObject(list.get()).get());
  }
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_sourceSheet.get());
  if (QsPtr<IQsFilter> filter = filterOfSheet(sheet.get()))
    return measureCleared(filter.get());
  if (FAILED(putAutoFilter(m_sourceRange.get())))
    return E_FAIL;
  QsPtr<IQsFilter> created = filterOfSheet(sheet.get());
  if (!created)
    return E_FAIL;
  const HRESULT hr = measureUnderFilter(field, item, created.get(), fieldsOut);
  if (SUCCEEDED(hr))
    created->showAll();
  return hr;
}

HRESULT AnalysisTableData::measureUnderFilter(KDataField* field, QString item, IQsFilter* filter,
                                              QJsonArray& fieldsOut)
{
  if (!m_sourceSheet || !m_sourceRange)
    return E_FAIL;
  if (!field)
    return S_FALSE;
  if (!filter)
    return E_FAIL;
  if (item == blankItemLabel())
    item.clear();

  QsPtr<IQsFilterColumn> column;
  const std::vector<IQsFilterItem*>* columnItems = nullptr;
  filter->getColumnItems(field->index(), kColumnItemFlags, 0, 0, column.put(), &columnItems);
  if (!column)
    return E_FAIL;
  const int dataKind = column->dataKind();

  Variant criteria1;
  Variant criteria2;
  int op = kOperatorValues;
  const auto* dateField = dynamic_cast<const KDateField*>(field);
  if (!item.isEmpty() && dataKind == kDataKindDate && dateField && dateFilterCriteria(item, dateField, &criteria2))
    op = kOperatorDatePeriod;
  else
    criteria1 = Variant::fromString(item);
  Variant result;
  if (FAILED(m_sourceRange->autoFilter(Variant::fromInt(field->index() + 1).get(), criteria1.get(),
                                       Variant::fromInt(op).get(), criteria2.get(), Variant().get(), result.put())))
    return E_FAIL;

  KDataFieldList copies;
  for (const KDataField* other : m_fields.pointers()) {
    if (other != field)
      copies.append(emptyCopy(other));
  }
  readFilterItems(filter, &copies);

  QsPtr<IQsCoreSheet> core;
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_sourceSheet.get());
  if (sheet && SUCCEEDED(sheet->getCoreSheet(core.put())) && core) {
    RANGE table = sheetRecord(core->getLimits());
    rangeToRecord(m_sourceRange.get(), table);
    profileNumberFields(core.get(), &table, &copies);
  }
  for (const KDataField* copy : copies.pointers()) {
    QJsonObject json;
    copy->toJson(json, kFilterViewItems);
    fieldsOut.append(json);
  }
  return S_OK;
}
