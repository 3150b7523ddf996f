/*
 * Writes lists of analysis fields into the rows, columns and values of a record's pivot table and
 * keeps the record's own lists in step. A page edit makes the table if it is missing, works out an
 * automatic layout from the fields to be placed and writes it whole through writeLayout, then puts
 * the selection back. Nothing here undoes a half-written layout: edits run in a transaction rely
 * on its rollback followed by restoreBinding, and layOutFields rereads the table instead.
 */
#include "SheetRecordLayout.h"

#include "AutoPivotLayout.h"
#include "KeptSelection.h"
#include "PivotArea.h"
#include "PivotCreation.h"
#include "PivotFieldAccess.h"
#include "PivotFieldWriters.h"

#include "analysis/model/AnalysisSheetRecord.h"
#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/KDataField.h"
#include "analysis/understand/KRecommendChart.h"

#include <qsom/IQsRange.h>

#include <algorithm>

namespace {

bool contains(const std::vector<KDataField*>& fields, const KDataField* field)
{
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// A field that is not placed comes back with its default function: another sheet's table
// may have changed the one it has now.
void resetAggregate(KDataField* field)
{
  // Fields without a function fail the cast and are left alone.
  if (auto* number = dynamic_cast<KNumberField*>(field); number && number->currentAggregate() != number->defaultAggregate())
    number->setCurrentAggregate(number->defaultAggregate());
}

void clearTableCells(IQsPivotTable* table)
{
  QsPtr<IQsRange> full;
  if (SUCCEEDED(table->getFullTableRange(full.put())) && full)
    full->clear();
}

} // namespace

HRESULT SheetRecordLayout::createOwnPivotTable()
{
  if (!m_record.owner())
    return E_FAIL;
  QsPtr<IQsPivotTable> table;
  // createPivotTable can fail and still hand over a table, so the result and the pointer are both
  // looked at.
  const HRESULT hr = createPivotTable(qsWorksheet(m_record.sheet()).get(), m_record.owner()->sourceRange(), table.put());
  if (FAILED(hr) || !table) {
    // A table whose styling failed would block A3 for every later pick.
    if (table)
      clearTableCells(table.get());
    return E_FAIL;
  }
  // Bound only after creation and styling have succeeded, so the record never points at a table
  // that was just cleared.
  m_record.bindPivotTable(table.get());
  return S_OK;
}

HRESULT SheetRecordLayout::prepareLayout(bool restoreSelection, KeptSelection& selection, bool& created)
{
  // Noted before the table is made, because afterwards pivotTable() no longer tells a new table
  // from an old one.
  created = !m_record.pivotTable();
  if (created && FAILED(createOwnPivotTable()))
    return E_FAIL;
  if (restoreSelection && !created)
    selection.remember(m_record.workbook());
  if (!m_record.areasLoaded())
    m_record.loadAreas();
  return S_OK;
}

void SheetRecordLayout::finishLayout(bool created, KeptSelection& selection)
{
  // For a new table no selection was remembered, so A1 is selected instead.
  if (created)
    selectFirstCell(qsWorksheet(m_record.sheet()).get());
  selection.restore();
}

HRESULT SheetRecordLayout::placeField(KDataField* field, bool toPageArea, bool restoreSelection)
{
  if (!field)
    return E_FAIL;
  KeptSelection selection;
  bool created = false;
  HRESULT hr = prepareLayout(restoreSelection, selection, created);
  if (FAILED(hr))
    return hr;
  // A page filter moves this one field and leaves the automatic layout alone; a pick for the other
  // areas has the whole layout worked out again.
  if (toPageArea) {
    hr = placeInFilterArea(field);
  } else {
    std::vector<KDataField*> placed;
    m_record.placedFields(placed);
    // A field already placed is not added twice and keeps its function, but the layout is still
    // rewritten. Since the layout is computed from the full list, one pick can also move fields
    // placed earlier.
    if (!contains(placed, field)) {
      resetAggregate(field);
      placed.push_back(field);
    }
    hr = applyAutoLayout(placed);
  }
  if (FAILED(hr))
    return hr;
  finishLayout(created, selection);
  return S_OK;
}

HRESULT SheetRecordLayout::placeInFilterArea(KDataField* field)
{
  QsPtr<IQsPivotField> pivotField = pivotFieldNamed(m_record.pivotTable(), field->name());
  if (!pivotField)
    return E_FAIL;
  const HRESULT hr = pivotField->setOrientation(PivotAreaFilters);
  if (FAILED(hr))
    return hr;
  m_record.reloadAreas();
  return S_OK;
}

HRESULT SheetRecordLayout::applyAutoLayout(const std::vector<KDataField*>& fields)
{
  std::vector<KDataField*> rows, columns, values;
  autoPivotLayout(fields, rows, columns, values);
  return writeLayout(rows, columns, values);
}

HRESULT SheetRecordLayout::writeLayout(const std::vector<KDataField*>& rows, const std::vector<KDataField*>& columns,
                                         const std::vector<KDataField*>& values)
{
  if (!m_record.pivotTable())
    return E_FAIL;
  // Both axes are emptied before either is filled, so a field that changes from one to the other
  // is not hidden again after being placed. The fields then go in from position 1: for rows {A,
  // B}, A gets 1 and B gets 2.
  HRESULT hr = clearArea(PivotAreaRows);
  if (FAILED(hr) || FAILED(hr = clearArea(PivotAreaColumns)))
    return hr;
  for (size_t i = 0; i < rows.size(); ++i)
    if (FAILED(hr = addRowField(m_record.pivotTable(), rows[i], static_cast<int>(i) + 1)))
      return hr;
  for (size_t i = 0; i < columns.size(); ++i)
    if (FAILED(hr = addColumnField(m_record.pivotTable(), columns[i], static_cast<int>(i) + 1)))
      return hr;
  // Only a layout of values without any axis field takes the swap. Three empty lists go to
  // rewriteValues, which clears the values and adds nothing.
  hr = rows.empty() && columns.empty() && !values.empty() ? swapInValues(values) : rewriteValues(rows, columns, values);
  if (FAILED(hr))
    return hr;
  // Reached only when every write succeeded; after a failure the record's lists are left to the
  // caller.
  m_record.reloadAreas();
  return S_OK;
}

// Values only: a table left without a data field would collapse, so one is always kept.
HRESULT SheetRecordLayout::swapInValues(const std::vector<KDataField*>& values)
{
  // One old data field stays throughout. With A and B in the table and {B, C} wanted, B matches:
  // kept is 1, A is hidden and C is added at position 2. Without a match kept stays 0, and the
  // first old field holds the table up until the new ones are in.
  std::vector<QsPtr<IQsPivotField>> existing;
  HRESULT hr = takeAreaFields(m_record.pivotTable(), PivotAreaValues, existing);
  if (FAILED(hr))
    return hr;
  size_t kept = 0;
  const KDataField* present = nullptr;
  for (size_t i = 0; i < existing.size() && !present; ++i) {
    // A data field's caption carries the function prefix, so the match goes by source name.
    const QString name = sourceNameOf(existing[i].get());
    for (const KDataField* value : values) {
      if (value && value->name() == name) {
        kept = i;
        present = value;
        break;
      }
    }
  }
  // kept is an index into the list taken above, so it stays right while hiding renumbers the
  // host's collection.
  for (size_t i = 0; i < existing.size(); ++i)
    if (i != kept && FAILED(hr = existing[i]->setOrientation(PivotAreaHidden)))
      return hr;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] != present && FAILED(hr = addDataField(m_record.pivotTable(), values[i], static_cast<int>(i) + 1)))
      return hr;
  // The old data field goes last, now that the new ones stand in front of it.
  if (!present && !existing.empty()) {
    // With old field X and {A, B} wanted, A went to position 1 and B to 2, so X now stands at 3,
    // the number of values plus 1.
    QsPtr<IQsPivotField> old = areaFieldAt(m_record.pivotTable(), PivotAreaValues, static_cast<int>(values.size()) + 1);
    if (!old)
      return E_FAIL;
    if (FAILED(hr = old->setOrientation(PivotAreaHidden)))
      return hr;
  }
  return S_OK;
}

// Serves layouts with an axis field, where the values can be cleared at once, and the entirely
// empty one. Without values, rows take precedence for the field to count: rows {A, B} and columns
// {C} give a data field on B, and C is used only when there are no rows.
HRESULT SheetRecordLayout::rewriteValues(const std::vector<KDataField*>& rows, const std::vector<KDataField*>& columns,
                                           const std::vector<KDataField*>& values)
{
  HRESULT hr = clearArea(PivotAreaValues);
  if (FAILED(hr))
    return hr;
  for (size_t i = 0; i < values.size(); ++i)
    if (FAILED(hr = addDataField(m_record.pivotTable(), values[i], static_cast<int>(i) + 1)))
      return hr;
  // A layout without values counts its last axis field, so that the table shows something.
  if (values.empty() && (!rows.empty() || !columns.empty()))
    return addDataField(m_record.pivotTable(), rows.empty() ? columns.back() : rows.back(), 1);
  return S_OK;
}

HRESULT SheetRecordLayout::clearArea(int area)
{
  if (!m_record.pivotTable())
    return E_FAIL;
  std::vector<QsPtr<IQsPivotField>> fields;
  HRESULT hr = takeAreaFields(m_record.pivotTable(), area, fields);
  if (FAILED(hr))
    return hr;
  // A column whose source name the owner does not know stays in place; without an owner that is
  // every column.
  for (const QsPtr<IQsPivotField>& field : fields) {
    // The host's own values field sits among the columns and is not the add-on's to hide.
    if (area == PivotAreaColumns && !(m_record.owner() && m_record.owner()->fields().findByName(sourceNameOf(field.get()))))
      continue;
    // The walk stops at the first failure, and the fields hidden before it stay hidden.
    if (FAILED(hr = field->setOrientation(PivotAreaHidden)))
      break;
  }
  return hr;
}

HRESULT SheetRecordLayout::setDataFieldFunction(KDataField* field, int function)
{
  const auto* number = dynamic_cast<const KNumberField*>(field);
  if (!number || !m_record.pivotTable())
    return E_FAIL;
  // The data field is found by the caption addDataField gave it, built from the aggregate the
  // field has now. This must therefore run before the field's current aggregate is changed to the
  // new function, which is not done here.
  QsPtr<IQsPivotField> dataField =
    pivotFieldNamed(m_record.pivotTable(), dataFieldCaptionPrefix(number->currentAggregate()) + number->name());
  if (!dataField)
    return E_FAIL;
  return dataField->setFunction(function);
}

HRESULT SheetRecordLayout::removeFieldFromPivot(KDataField* field, bool restoreSelection)
{
  if (!field || !m_record.pivotTable())
    return E_FAIL;
  KeptSelection selection;
  if (restoreSelection)
    selection.remember(m_record.workbook());
  if (!m_record.areasLoaded())
    m_record.loadAreas();
  std::vector<KDataField*> placed;
  m_record.placedFields(placed);
  HRESULT hr = S_OK;
  // The field is either in the automatic layout, among the page filters, or not in the table. The
  // last case changes nothing and is a success.
  if (contains(placed, field)) {
    resetAggregate(field);
    placed.erase(std::find(placed.begin(), placed.end(), field));
    // Taking the last field out of an own table deletes the table instead of writing an empty
    // layout. An adopted table, or one that still has page filters, is kept and rewritten with
    // whatever is left, even an empty list.
    if (placed.empty() && m_record.filters().empty() && !m_record.isAdopted())
      hr = m_record.deletePivotTable();
    else
      hr = applyAutoLayout(placed);
  } else if (contains(m_record.filters(), field)) {
    // The other areas do not depend on a page filter, so no new layout is worked out.
    if (SUCCEEDED(hr = removePageField(field)))
      m_record.reloadAreas();
  } else {
    return S_OK;
  }
  if (FAILED(hr))
    return hr;
  selection.restore();
  // Covers the case where the removed page filter was the last field in the table.
  return deleteIfEmpty();
}

HRESULT SheetRecordLayout::removePageField(KDataField* field)
{
  if (!field || !m_record.pivotTable())
    return E_FAIL;
  std::vector<QsPtr<IQsPivotField>> filters;
  if (FAILED(takeAreaFields(m_record.pivotTable(), PivotAreaFilters, filters)))
    return E_FAIL;
  for (const QsPtr<IQsPivotField>& filter : filters) {
    const QString name = sourceNameOf(filter.get());
    // Fields without a source name are passed over. The walk ends at the first match, so hiding
    // cannot disturb it.
    if (!name.isEmpty() && name == field->name())
      return filter->setOrientation(PivotAreaHidden);
  }
  return E_FAIL;
}

HRESULT SheetRecordLayout::layOutFields(const std::vector<KDataField*>& fields, bool restoreSelection)
{
  KeptSelection selection;
  bool created = false;
  HRESULT hr = prepareLayout(restoreSelection, selection, created);
  if (FAILED(hr))
    return hr;
  // The given fields replace the placed ones, and unlike a pick this leaves their functions as
  // they are. Page filters stay, since writeLayout clears only rows, columns and values.
  if (FAILED(hr = applyAutoLayout(fields))) {
    // No rollback follows: the lists are to show what the table holds now.
    m_record.reloadAreas();
    return hr;
  }
  finishLayout(created, selection);
  if (!m_record.areasLoaded())
    m_record.loadAreas();
  return deleteIfEmpty();
}

HRESULT SheetRecordLayout::writeRecommendedLayout(const QStringList& rows, const QStringList& columns,
                                                    const std::vector<KRecommendDataField>& values)
{
  if (!m_record.owner())
    return E_FAIL;
  // The table is made here without prepareLayout, so this path neither remembers a selection nor
  // selects A1.
  if (!m_record.pivotTable() && FAILED(createOwnPivotTable()))
    return E_FAIL;
  // An unknown row or column name keeps its place as an empty entry and fails the write.
  std::vector<KDataField*> rowFields, columnFields, valueFields;
  for (const QString& name : rows)
    rowFields.push_back(m_record.owner()->fields().findByName(name));
  for (const QString& name : columns)
    columnFields.push_back(m_record.owner()->fields().findByName(name));
  // Unlike a row or column name, an unknown value name is dropped and the rest of the layout is
  // still written.
  for (const KRecommendDataField& entry : values) {
    KDataField* field = m_record.owner()->fields().findByName(entry.name);
    if (!field)
      continue;
    // Set before the write, because addDataField reads the current aggregate for both the function
    // and the caption.
    if (auto* number = dynamic_cast<KNumberField*>(field))
      number->setCurrentAggregate(entry.aggregate);
    valueFields.push_back(field);
  }
  return writeLayout(rowFields, columnFields, valueFields);
}

HRESULT SheetRecordLayout::deleteIfEmpty()
{
  // An adopted table is kept even when it is empty.
  if (m_record.isAdopted() || !m_record.pivotTable() || !m_record.isEmpty())
    return S_OK;
  const HRESULT hr = m_record.deletePivotTable();
  // Success codes other than S_OK are not passed on, so writeInTransaction cannot mistake one for
  // its rollback status.
  return FAILED(hr) ? hr : S_OK;
}

// Undoing the host's changes does not change which table the record points at, so the earlier
// binding is put back here and the lists are reread. before is null when the edit itself made the
// table, and the record then ends up without one again.
void SheetRecordLayout::restoreBinding(IQsPivotTable* before)
{
  if (m_record.pivotTable() == before)
    return;
  m_record.bindPivotTable(before);
  m_record.reloadAreas();
}
