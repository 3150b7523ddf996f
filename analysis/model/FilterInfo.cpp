#include "FilterInfo.h"

#include "AnalysisTableData.h"
#include "FieldStatistics.h"
#include "KDateField.h"

#include "recognition/identify/RangeRecord.h"

#include <QJsonArray>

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
  const KDataFieldItemList& raw = field->items();
  for (int i = 0; i < raw.size(); ++i) {
    if (!raw.at(i).text.contains(key))
      continue;
    const QString date = normalizeDateText(raw.at(i).text);
    if (date.isEmpty())
      return false;
    SAFEARRAY* pair = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    if (!pair)
      return false;
    const Variant period = Variant::fromInt(datePeriodOfLevel(field->groupLevel()));
    const Variant text = Variant::fromString(date);
    const LONG first = 0;
    const LONG second = 1;
    SafeArrayPutElement(pair, &first, period.ptr());
    SafeArrayPutElement(pair, &second, text.ptr());
    *criteria = Variant::fromArray(VT_VARIANT, pair);
    return true;
  }
  return false;
}

HRESULT AnalysisTableData::filterAndMeasure(KDataField* field, const QString& item, QJsonArray& fieldsOut)
{
  if (!m_sourceSheet || !m_sourceRange || !field)
    return E_FAIL;
  QsPtr<IQsListObject> list;
  m_sourceRange->getListObject(list.put());
  if (list) {
    ListButtonsShown shown(list.get());
    QsPtr<IQsFilter> filter = filterOfListObject(list.get());
    if (filter && SUCCEEDED(filter->showAll()) && SUCCEEDED(measureUnderFilter(field, item, filter.get(), fieldsOut)))
      filter->showAll();
    return S_OK;
  }
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_sourceSheet.get());
  if (QsPtr<IQsFilter> filter = filterOfSheet(sheet.get())) {
    if (SUCCEEDED(filter->showAll()) && SUCCEEDED(measureUnderFilter(field, item, filter.get(), fieldsOut)))
      filter->showAll();
    return S_OK;
  }
  if (SUCCEEDED(putAutoFilter(m_sourceRange.get()))) {
    QsPtr<IQsFilter> created = filterOfSheet(sheet.get());
    if (created && SUCCEEDED(measureUnderFilter(field, item, created.get(), fieldsOut)))
      created->showAll();
  }
  return S_OK;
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
    RANGE table;
    table.limits = core->getLimits();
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
