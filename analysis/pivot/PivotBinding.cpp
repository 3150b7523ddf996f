#include "PivotBinding.h"

#include "PivotCacheSource.h"
#include "PivotCreation.h"

#include "analysis/model/KSmartAnalysis.h"
#include "analysis/understand/KUnderstand.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsAppLogic.h>

namespace {

QsPtr<IQsPivotState> stateOf(IQsAppLogic* logic, IQsPivotTable* table)
{
  QsPtr<IQsPivotState> state;
  if (logic && table)
    logic->pivotState(table, state.put());
  return state;
}

bool listsState(IQsAppLogic* logic, IQsWorksheet* sheet, IQsPivotState* state)
{
  QsPtr<IQsPivotStates> states;
  int count = 0;
  if (!sheet || FAILED(logic->pivotStatesOfSheet(sheet, states.put())) || !states || FAILED(states->count(&count)))
    return false;
  for (int i = 0; i < count; ++i) {
    QsPtr<IQsPivotState> listed;
    if (SUCCEEDED(states->item(i, listed.put())) && listed.get() == state)
      return true;
  }
  return false;
}

bool isDisposedSheet(IKWorksheet* sheet)
{
  QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet);
  return !qsSheet || qsSheet->isDisposed() != 0;
}

} // namespace

bool sameFieldOrder(const std::vector<KDataField*>& a, const std::vector<KDataField*>& b)
{
  return a == b;
}

bool PivotBinding::syncPivotTable()
{
  if (!m_analysis.m_tableData || !m_analysis.m_currentRecord || !m_analysis.m_appLogic)
    return false;
  AnalysisSheetRecord* record = m_analysis.m_currentRecord;
  if (IQsPivotTable* table = record->pivotTable()) {
    QsPtr<IQsPivotState> state = stateOf(m_analysis.m_appLogic.get(), table);
    if (state && state->isValid() != 0
        && listsState(m_analysis.m_appLogic.get(), qsWorksheet(record->sheet()).get(), state.get()))
      return false;
    record->rebindPivotTable(nullptr);
  }
  QsPtr<IQsPivotTable> replacement;
  if (findReplacementPivot(replacement.put()))
    record->rebindPivotTable(replacement.get());
  return true;
}

bool PivotBinding::findReplacementPivot(IQsPivotTable** out)
{
  if (!out)
    return false;
  *out = nullptr;
  QsPtr<IQsWorksheet> sheet = m_analysis.m_currentRecord ? qsWorksheet(m_analysis.m_currentRecord->sheet()) : QsPtr<IQsWorksheet>();
  if (!sheet || sheet->isDisposed() != 0 || !m_analysis.m_tableData || isDisposedSheet(m_analysis.m_tableData->sourceSheet())
      || !m_analysis.m_tableData->sourceRange())
    return false;
  const BookLimits* limits = limitsOfSheet(sheet.get());
  if (!limits)
    return false;
  RANGE source = sheetRecord(limits);
  try {
    rangeToRecord(m_analysis.m_tableData->sourceRange(), source);
  } catch (const HResultException&) {
    return false;
  }
  const auto isOwn = [&](IQsPivotTable* table) {
    RANGE cached;
    return table && cacheSourceRecord(m_analysis.m_appLogic.get(), table, limits, cached) && sameRange(cached, source);
  };
  // The add-on's own place first; a book too small for A3 only skips it.
  try {
    QsPtr<IQsRange> anchor;
    QsPtr<IQsPivotTable> atAnchor;
    if (SUCCEEDED(pivotAnchorCell(sheet.get(), anchor.put())) && SUCCEEDED(anchor->getPivotTable(atAnchor.put()))
        && isOwn(atAnchor.get())) {
      *out = atAnchor.detach();
      return true;
    }
  } catch (const HResultException&) {
  }
  QsPtr<IUnknown> unknown;
  QsPtr<IQsPivotTables> tables;
  long count = 0;
  if (FAILED(sheet->getPivotTables(Variant().get(), unknown.put())) || !(tables = unknown.query<IQsPivotTables>())
      || FAILED(tables->count(&count)))
    return false;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotTable> table;
    if (SUCCEEDED(tables->item(Variant::fromInt(i).get(), table.put())) && isOwn(table.get())) {
      *out = table.detach();
      return true;
    }
  }
  return false;
}

HRESULT PivotBinding::reloadPivotFields(bool* changed)
{
  if (!m_analysis.m_currentRecord) {
    if (changed)
      *changed = true;
    return S_FALSE;
  }
  if (syncPivotTable()) {
    if (changed)
      *changed = true;
    return S_OK;
  }
  AnalysisSheetRecord* record = m_analysis.m_currentRecord;
  const std::vector<KDataField*> rows = record->rows(), columns = record->columns(), values = record->values(),
                                 filters = record->filters();
  record->reloadAreas();
  if (changed)
    *changed = !sameFieldOrder(rows, record->rows()) || !sameFieldOrder(columns, record->columns())
               || !sameFieldOrder(values, record->values()) || !sameFieldOrder(filters, record->filters());
  // Another sheet's lists may look the same: the switch itself is the change.
  if (m_analysis.m_sheetSwitched && changed)
    *changed = true;
  m_analysis.m_sheetSwitched = 0;
  return S_OK;
}

bool PivotBinding::isPivotModified()
{
  QsPtr<IQsPivotState> state = m_analysis.m_currentRecord ? stateOf(m_analysis.m_appLogic.get(), m_analysis.m_currentRecord->pivotTable())
                                               : QsPtr<IQsPivotState>();
  return state && state->isModified(1);
}

HRESULT PivotBinding::clearPivotModified()
{
  QsPtr<IQsPivotState> state = m_analysis.m_currentRecord ? stateOf(m_analysis.m_appLogic.get(), m_analysis.m_currentRecord->pivotTable())
                                               : QsPtr<IQsPivotState>();
  if (!state)
    return E_FAIL;
  state->clearModified(1);
  return S_OK;
}
