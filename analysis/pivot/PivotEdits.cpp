/*
 * Carries out the pages' pivot edits on the analysis's current sheet record. Adding and removing a
 * field share editField, which finds the field, makes a sheet where that is allowed and passes the
 * work to writeInTransaction. A recommended layout makes its own sheet and uses the same
 * transaction, while replacing and refreshing run without one. The public operations turn an
 * HResultException into a failure code, and some answer S_FALSE when there is nothing to work on.
 */
#include "PivotEdits.h"

#include "analysis/model/KSmartAnalysis.h"
#include "analysis/understand/KRecommendChart.h"
#include "analysis/understand/KRecommendUnderstand.h"
#include "recognition/identify/HResultException.h"

#include <qsom/IQsUndoTransaction.h>

namespace {

// A work status of the host that is rolled back like a failure.
constexpr HRESULT kRolledBackStatus = 0x20001;

HRESULT failureOf(const HResultException& error)
{
  // An exception that carries a success code still becomes a failure; otherwise writeInTransaction
  // would commit the broken edit.
  return FAILED(error.hresult()) ? error.hresult() : E_FAIL;
}

} // namespace

HRESULT PivotEdits::writeInTransaction(const std::function<HRESULT(AnalysisSheetRecord&)>& work)
{
  AnalysisSheetRecord* record = m_analysis.m_currentRecord;
  QsPtr<IQsWorkbook> book = record ? workbookOfSheet(record->sheet()) : QsPtr<IQsWorkbook>();
  QsPtr<IQsUndoTransaction> transaction;
  // Without a transaction a failed edit could not be taken back: write nothing.
  if (!book || FAILED(book->getUndoTransaction(transaction.put())) || !transaction || FAILED(transaction->begin(1)))
    return E_FAIL;
  // The work may bind another table or delete this one, so the earlier binding is held here for
  // restoreBinding to put back.
  QsPtr<IQsPivotTable> before = QsPtr<IQsPivotTable>::share(record->pivotTable());
  m_analysis.m_writing = 1;
  HRESULT hr = E_FAIL;
  // Caught here and not left to the callers' handlers, so that the writing flag is cleared and the
  // transaction ended before the failure travels on.
  try {
    hr = work(*record);
  } catch (const HResultException& error) {
    hr = failureOf(error);
  }
  m_analysis.m_writing = 0;
  // 0x20001 has its severity bit clear, so FAILED does not see it and it needs a comparison of its
  // own. The rollback comes before restoreBinding because that reloads the record's areas, which
  // should be read from the table in its earlier state.
  if (FAILED(hr) || hr == kRolledBackStatus) {
    transaction->rollback();
    record->restoreBinding(before.get());
  } else {
    transaction->commit(nullptr, 0, 0);
  }
  return hr;
}

HRESULT PivotEdits::editField(const QString& name, bool makesSheet, bool restoreSelection, bool notifyBookChanged,
                                  const FieldEdit& work)
{
  if (!m_analysis.m_tableData)
    return S_FALSE;
  m_analysis.activateAnalysisSheet();
  KDataField* field = m_analysis.fieldByName(name);
  if (!field)
    return E_FAIL;
  // Without a sheet a removal has nothing to remove and answers S_FALSE; a pick makes the sheet
  // first.
  if (!m_analysis.m_currentRecord) {
    if (!makesSheet)
      return S_FALSE;
    const HRESULT made = m_analysis.newAnalysisSheet();
    // The page shows 1 as success: a pick without its sheet is a failure.
    if (!m_analysis.m_currentRecord)
      return FAILED(made) ? made : E_FAIL;
  }
  const bool keepSelection = restoreSelection && !m_analysis.isFieldGraphShown();
  // writeInTransaction runs the lambda before it returns, so capturing the locals by reference
  // holds.
  const HRESULT hr =
    writeInTransaction([&](AnalysisSheetRecord& record) { return work(record, field, keepSelection); });
  // Sent after a failed edit too, unlike in replaceFields, which notifies on success only.
  if (notifyBookChanged)
    m_analysis.notifyBookChangedOf(m_analysis.analysisSheet());
  return hr;
}

HRESULT PivotEdits::addField(const QString& name, bool toPageArea, bool restoreSelection, bool notifyBookChanged)
{
  try {
    return editField(name, true, restoreSelection, notifyBookChanged,
                     [&](AnalysisSheetRecord& record, KDataField* field, bool keepSelection) {
                       return record.placeField(field, toPageArea, keepSelection);
                     });
  } catch (const HResultException& error) {
    return failureOf(error);
  }
}

HRESULT PivotEdits::removeField(const QString& name, bool restoreSelection, bool notifyBookChanged)
{
  try {
    return editField(name, false, restoreSelection, notifyBookChanged,
                     [](AnalysisSheetRecord& record, KDataField* field, bool keepSelection) {
                       return record.removeFieldFromPivot(field, keepSelection);
                     });
  } catch (const HResultException& error) {
    return failureOf(error);
  }
}

HRESULT PivotEdits::replaceFields(const QStringList& names, bool restoreSelection, bool notifyBookChanged)
{
  if (!m_analysis.m_tableData)
    return S_FALSE;
  try {
    m_analysis.activateAnalysisSheet();
    if (!m_analysis.m_currentRecord)
      return S_FALSE;
    // Names the analysis does not know are dropped, so the list may be shorter than names, or
    // empty. It replaces the fields now in rows, columns and values; page filters are not touched.
    std::vector<KDataField*> fields;
    for (const QString& name : names)
      if (KDataField* field = m_analysis.fieldByName(name))
        fields.push_back(field);
    // Replacing runs outside an undo transaction of its own.
    const HRESULT hr = m_analysis.m_currentRecord->layOutFields(fields, restoreSelection);
    if (notifyBookChanged && SUCCEEDED(hr))
      m_analysis.notifyBookChangedOf(m_analysis.analysisSheet());
    return hr;
  } catch (const HResultException& error) {
    return failureOf(error);
  }
}

HRESULT PivotEdits::applyRecommendedLayout(const QString& chartName)
{
  KRecommendUnderstand* recommendations = m_analysis.m_tableData ? m_analysis.m_tableData->recommendations() : nullptr;
  if (!recommendations)
    return E_FAIL;
  try {
    // The layout with its functions: the interface's layout of a part drops them.
    const KRecommendChart* part = recommendations->findRecommendation(chartName);
    // The recommendation is looked up before the sheet is made, so an unknown chart name leaves no
    // empty sheet behind.
    if (!part)
      return E_FAIL;
    if (FAILED(m_analysis.newAnalysisSheet()) || !m_analysis.m_currentRecord)
      return E_FAIL;
    QStringList rows, columns;
    std::vector<KRecommendDataField> values;
    part->pivotLayout(rows, columns, values);
    const HRESULT hr = writeInTransaction(
      [&](AnalysisSheetRecord& record) { return record.writeRecommendedLayout(rows, columns, values); });
    m_analysis.notifyBookChangedOf(m_analysis.analysisSheet());
    return hr;
  } catch (const HResultException& error) {
    return failureOf(error);
  }
}

HRESULT PivotEdits::refreshPivotTable()
{
  // No current sheet is a harmless S_FALSE, while a sheet record without a table is a failure.
  if (!m_analysis.m_currentRecord)
    return S_FALSE;
  IQsPivotTable* table = m_analysis.m_currentRecord->pivotTable();
  if (!table)
    return E_FAIL;
  try {
    if (!m_analysis.m_currentRecord->areasLoaded())
      m_analysis.m_currentRecord->loadAreas();
    QsPtr<IQsPivotCache> cache;
    HRESULT hr = table->getPivotCache(cache.put());
    if (FAILED(hr) || !cache)
      return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = cache->refresh()))
      return hr;
    // The refreshed cache may have changed what the table holds, so the record's lists are read
    // again.
    m_analysis.m_currentRecord->reloadAreas();
    return S_OK;
  } catch (const HResultException& error) {
    return failureOf(error);
  }
}
