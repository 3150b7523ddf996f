/*
 * Reads the areas of a host pivot table back into lists of analysis fields, matching each pivot
 * field to the owner's field by source name. The area readers share one walk over the host
 * collection, and reloadAreas stores their results before syncUsedFields merges them into the
 * used-field order. After bind the lists still describe the previous table until loadAreas or
 * reloadAreas runs, while rebind and deleteTable refresh them at once. The JSON methods ask the
 * host directly and leave the lists alone.
 */
#include "SheetRecordPivot.h"

#include "PivotArea.h"
#include "PivotFieldAccess.h"

#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/KDataField.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>

namespace {

bool contains(const std::vector<KDataField*>& fields, const KDataField* field)
{
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

} // namespace

// m_adopted is settled here for good: a later bind or rebind swaps the table but not this flag.
SheetRecordPivot::SheetRecordPivot(IQsPivotTable* adopted, AnalysisTableData* owner)
  : m_owner(owner), m_table(QsPtr<IQsPivotTable>::share(adopted)), m_adopted(adopted != nullptr)
{
}

SheetRecordPivot::~SheetRecordPivot() = default;

void SheetRecordPivot::bind(IQsPivotTable* table)
{
  m_table = QsPtr<IQsPivotTable>::share(table);
  // The lists keep their old contents; the cleared flag tells callers that loadAreas is due.
  m_areasLoaded = 0;
}

void SheetRecordPivot::rebind(IQsPivotTable* table)
{
  m_table = QsPtr<IQsPivotTable>::share(table);
  // With a null table the reads empty all four lists and the used fields. The loaded flag stays as
  // it was, since loadAreas alone sets it.
  reloadAreas();
}

namespace {

// Calls visit for every field of an area with the analysis field of its source name (or
// null); E_FAIL when the area cannot be had.
HRESULT forEachAreaField(IQsPivotTable* table, int orientation, const AnalysisTableData* owner, long* count,
                         const std::function<void(IQsPivotField*, KDataField*)>& visit)
{
  HRESULT hr = S_OK;
  QsPtr<IQsPivotFields> fields = areaFields(table, orientation, &hr);
  *count = 0;
  // The count is written before the first visit, because readAxisFields sizes its slots from it
  // inside the callback.
  if (FAILED(hr) || !fields || FAILED(fields->count(count)))
    return E_FAIL;
  // Host collections count from 1. An item that cannot be had is skipped but still included in
  // count.
  for (long i = 1; i <= *count; ++i) {
    QsPtr<IQsPivotField> field;
    if (FAILED(fields->item(Variant::fromInt(i).get(), field.put())) || !field)
      continue;
    visit(field.get(), owner ? owner->fields().findByName(sourceNameOf(field.get())) : nullptr);
  }
  return S_OK;
}

} // namespace

// Sorts by dropping each field into the slot of its position and then closing the gaps. With three
// fields where a number holds position 1, the slots are null, B, C and out becomes B, C. On
// failure out is left empty.
HRESULT SheetRecordPivot::readAxisFields(int orientation, std::vector<KDataField*>& out)
{
  out.clear();
  if (!m_table)
    return S_OK;
  // Slots by position: a field goes where the table shows it.
  std::vector<KDataField*> bySlot;
  long count = 0;
  const HRESULT hr = forEachAreaField(m_table.get(), orientation, m_owner, &count,
                                      [&](IQsPivotField* field, KDataField* data) {
                                        if (bySlot.empty())
                                          bySlot.assign(static_cast<size_t>(count), nullptr);
                                        if (!data || data->isNumber())
                                          return;
                                        Variant position;
                                        // The range check keeps the slot index inside bySlot; a
                                        // field whose position is unreadable, not a VT_I4 or out
                                        // of range is left out of the result.
                                        if (SUCCEEDED(field->getPosition(position.put())) && position.vt() == VT_I4
                                            && position.get().lVal >= 1 && position.get().lVal <= count)
                                          bySlot[static_cast<size_t>(position.get().lVal - 1)] = data;
                                      });
  if (FAILED(hr))
    return hr;
  std::copy_if(bySlot.begin(), bySlot.end(), std::back_inserter(out), [](KDataField* f) { return f != nullptr; });
  return S_OK;
}

// A source field placed twice in the values area appears twice in out, and as both entries are the
// same object, the later one's function stays as its current aggregate.
HRESULT SheetRecordPivot::readAreaFields(int orientation, std::vector<KDataField*>& out)
{
  out.clear();
  if (!m_table)
    return S_OK;
  long count = 0;
  return forEachAreaField(m_table.get(), orientation, m_owner, &count, [&](IQsPivotField* field, KDataField* data) {
    if (!data)
      return;
    if (auto* number = dynamic_cast<KNumberField*>(data); number && orientation == PivotAreaValues) {
      // Sum stands when the host does not give a function.
      int function = PivotFunctionSum;
      field->getFunction(&function);
      number->setCurrentAggregate(function);
    }
    out.push_back(data);
  });
}

// Read results are not checked: each reader clears its list first, so an area that fails ends up
// empty. syncUsedFields has to come last, as it works from the fresh lists.
void SheetRecordPivot::reloadAreas()
{
  readAxisFields(PivotAreaRows, m_rows);
  readAxisFields(PivotAreaColumns, m_columns);
  readAreaFields(PivotAreaValues, m_values);
  readAreaFields(PivotAreaFilters, m_filters);
  syncUsedFields();
}

void SheetRecordPivot::loadAreas()
{
  if (!m_table)
    return;
  reloadAreas();
  m_areasLoaded = 1;
}

// Adds to out without clearing it, so fields the caller already put there stay in front and are
// not repeated. The four lists are refreshed on the way, but the used-field order is not.
void SheetRecordPivot::placedFields(std::vector<KDataField*>& out)
{
  readAxisFields(PivotAreaRows, m_rows);
  readAxisFields(PivotAreaColumns, m_columns);
  readAreaFields(PivotAreaValues, m_values);
  readAreaFields(PivotAreaFilters, m_filters);
  std::vector<KDataField*> all = m_rows;
  all.insert(all.end(), m_columns.begin(), m_columns.end());
  // Text and date fields in the values area are left out here, though one that also sits on an
  // axis still comes in through that axis.
  for (KDataField* field : m_values)
    if (field->isNumber())
      all.push_back(field);
  for (KDataField* field : all)
    if (!contains(out, field))
      out.push_back(field);
}

// Keeps the order in which fields came into use: departed ones go, new ones are appended in the
// order rows, columns, values. With A, B, C in use and C in rows, D in columns and A in values,
// the result is A, C, D. Filter fields do not count as used.
void SheetRecordPivot::syncUsedFields()
{
  std::vector<KDataField*> placed = m_rows;
  placed.insert(placed.end(), m_columns.begin(), m_columns.end());
  placed.insert(placed.end(), m_values.begin(), m_values.end());
  // Walks backwards so that an erase shifts just the entries already checked.
  for (size_t i = m_usedFields.size(); i-- > 0;)
    if (!contains(placed, m_usedFields[i]))
      m_usedFields.erase(m_usedFields.begin() + static_cast<std::ptrdiff_t>(i));
  for (KDataField* field : placed)
    if (!contains(m_usedFields, field))
      m_usedFields.push_back(field);
}

// Makes no distinction for an adopted table, so a caller that wants to spare one must ask
// isAdopted first.
HRESULT SheetRecordPivot::deleteTable()
{
  if (!m_table)
    return S_FALSE;
  QsPtr<IQsRange> full;
  HRESULT hr = m_table->getFullTableRange(full.put());
  if (full)
    hr = full->clear();
  // Dropped before the reload, and even when the clear failed: without a table the readers empty
  // every list and the used fields go with them.
  m_table.reset();
  reloadAreas();
  return hr;
}

// Name and source name are required; position is optional. A failed data type read is returned as
// the result although the other keys are already in out, so use out only on success.
HRESULT SheetRecordPivot::pivotFieldJson(IQsPivotField* field, QJsonObject& out)
{
  if (!field)
    return E_FAIL;
  BStr name, sourceName;
  HRESULT hr = field->getName(name.put());
  if (FAILED(hr))
    return hr;
  if (FAILED(hr = field->getSourceName(sourceName.put())))
    return hr;
  const KDataField* data = m_owner ? m_owner->fields().findByName(sourceName.toQString()) : nullptr;
  out.insert(QStringLiteral("name"), name.toQString());
  out.insert(QStringLiteral("sourceName"), sourceName.toQString());
  // A pivot field with no matching analysis field gets 0 as its predicted value.
  out.insert(QStringLiteral("predValue"), data ? data->predValue() : 0.0);
  Variant position;
  if (SUCCEEDED(field->getPosition(position.put())) && position.vt() == VT_I4)
    out.insert(QStringLiteral("position"), static_cast<int>(position.get().lVal));
  int type = -4158;
  hr = field->getDataType(&type);
  if (SUCCEEDED(hr)) {
    // A type code outside these three leaves the dataType key out and still succeeds.
    if (type == -4158)
      out.insert(QStringLiteral("dataType"), QStringLiteral("text"));
    else if (type == -4145)
      out.insert(QStringLiteral("dataType"), QStringLiteral("number"));
    else if (type == 2)
      out.insert(QStringLiteral("dataType"), QStringLiteral("date"));
  }
  return hr;
}

// Appends to out without clearing it. Fields that cannot be read or described are skipped, so S_OK
// may come with fewer entries than the area has fields.
HRESULT SheetRecordPivot::areaFieldsJson(int orientation, QJsonArray& out)
{
  if (!m_table)
    return E_FAIL;
  HRESULT hr = S_OK;
  QsPtr<IQsPivotFields> fields = areaFields(m_table.get(), orientation, &hr);
  long count = 0;
  if (FAILED(hr) || !fields || FAILED(fields->count(&count)) || count < 1)
    return E_FAIL;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotField> field;
    if (FAILED(fields->item(Variant::fromInt(i).get(), field.put())) || !field)
      continue;
    QJsonObject json;
    if (SUCCEEDED(pivotFieldJson(field.get(), json)))
      out.append(json);
  }
  return S_OK;
}
