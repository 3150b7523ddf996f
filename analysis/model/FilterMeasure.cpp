/*
 * Filters the source table to one entry of a field and writes the other fields, measured in that
 * state, as JSON. The outer method finds a filter to work with, from the list object, from the
 * sheet or newly put over the range, and clears its criteria; the inner one applies the entry and
 * measures. Results go into temporary copies, so the table's own fields keep their unfiltered
 * values. Undoing what happens to the filters is left to the caller's transaction.
 */
#include "FilterMeasure.h"

#include "AnalysisTableData.h"
#include "DataFieldTypes.h"
#include "FieldStatistics.h"
#include "FilterInfo.h"
#include "KDateField.h"
#include "KStringField.h"

#include "recognition/identify/RangeRecord.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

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
  // A date field is also a KStringField, so it has to be recognised before the fallback; otherwise
  // its copy would lose the group level and list no groups.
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
    // Starts as shown: if the call leaves the variable untouched, the buttons count as visible and
    // are not changed, neither here nor in the destructor.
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
  // Not owned: the list object must outlive this guard, which is why the caller declares its list
  // pointer first.
  IQsListObject* m_list;
  bool m_wasHidden = false;
};

} // namespace

HRESULT FilterMeasure::filterAndMeasure(KDataField* field, const QString& item, QJsonArray& fieldsOut)
{
  if (!m_table.sourceSheet() || !m_table.sourceRange() || !field)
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
  m_table.sourceRange()->getListObject(list.put());
  if (list) {
    // The buttons have to be on before the filter is asked for, as a list with hidden buttons
    // yields none. The guard ends only after the measurement has returned.
    ListButtonsShown shown(list.get());
    return measureCleared(filterOfListObject(list.get()).get());
  }
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_table.sourceSheet());
  if (QsPtr<IQsFilter> filter = filterOfSheet(sheet.get()))
    return measureCleared(filter.get());
  if (FAILED(putAutoFilter(m_table.sourceRange())))
    return E_FAIL;
  QsPtr<IQsFilter> created = filterOfSheet(sheet.get());
  if (!created)
    return E_FAIL;
  const HRESULT hr = measureUnderFilter(field, item, created.get(), fieldsOut);
  if (SUCCEEDED(hr))
    created->showAll();
  return hr;
}

HRESULT FilterMeasure::measureUnderFilter(KDataField* field, QString item, IQsFilter* filter,
                                              QJsonArray& fieldsOut)
{
  if (!m_table.sourceSheet() || !m_table.sourceRange())
    return E_FAIL;
  if (!field)
    return S_FALSE;
  if (!filter)
    return E_FAIL;
  // The label exists for display only. The cleared text becomes the plain criterion and also keeps
  // the blank entry out of the date-period branch.
  if (item == blankItemLabel())
    item.clear();

  // The column is fetched for its data kind, which is read before the new criteria are applied.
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
  // A key such as a month of a date column gives operator 7 with the pair (1, date text) in the
  // second criteria. A blank entry, a column of another kind or a key without a full date goes as
  // text in the first criteria with operator 1.
  if (!item.isEmpty() && dataKind == kDataKindDate && dateField && dateFilterCriteria(item, dateField, &criteria2))
    op = kOperatorDatePeriod;
  else
    criteria1 = Variant::fromString(item);
  Variant result;
  // Field positions count from 0 here and from 1 in the filter call: index 2 is passed as 3.
  if (FAILED(m_table.sourceRange()->autoFilter(Variant::fromInt(field->index() + 1).get(), criteria1.get(),
                                       Variant::fromInt(op).get(), criteria2.get(), Variant().get(), result.put())))
    return E_FAIL;

  KDataFieldList copies;
  for (const KDataField* other : m_table.fields().pointers()) {
    if (other != field)
      copies.append(emptyCopy(other));
  }
  readFilterItems(filter, &copies);

  QsPtr<IQsCoreSheet> core;
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_table.sourceSheet());
  // Without a core sheet the numeric copies keep their zero statistics and are still written out.
  if (sheet && SUCCEEDED(sheet->getCoreSheet(core.put())) && core) {
    RANGE table = sheetRecord(core->getLimits());
    rangeToRecord(m_table.sourceRange(), table);
    m_table.profileNumberFields(core.get(), &table, &copies);
  }
  for (const KDataField* copy : copies.pointers()) {
    QJsonObject json;
    copy->toJson(json, kFilterViewItems);
    fieldsOut.append(json);
  }
  return S_OK;
}
