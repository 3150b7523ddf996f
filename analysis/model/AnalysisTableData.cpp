/*
 * Holds the host objects, fields and sheet records of one analysed table, and passes the heavier
 * work on to helpers made for a single call. Profiling and filter measuring get a reference to
 * this object and reach its source and fields through it; the clean-table writer gets only the
 * workbook. The records point back here and at the fields, so both must outlive them.
 */
#include "AnalysisTableData.h"

#include "FieldProfiler.h"
#include "FilterMeasure.h"

#include "analysis/apply/CleanTableWriter.h"
#include "analysis/fieldmap/KFieldMap.h"
#include "analysis/understand/KRecommendUnderstand.h"

AnalysisTableData::AnalysisTableData(IKWorksheet* sourceSheet, IQsRange* sourceRange, IQsWorkbook* workbook)
  : m_sourceSheet(QsPtr<IKWorksheet>::share(sourceSheet)),
    m_sourceRange(QsPtr<IQsRange>::share(sourceRange)),
    m_workbook(QsPtr<IQsWorkbook>::share(workbook))
{
}

// Records first (they point at the fields), then what the answer held, then the fields,
// and the host references last.
AnalysisTableData::~AnalysisTableData()
{
  // Each record is destroyed while the vector still has its slot, so code that walks records()
  // meanwhile finds null entries.
  for (auto& record : m_records)
    record.reset();
  m_fieldMap.reset();
  m_recommendations.reset();
  m_label.clear();
  m_records.clear();
  m_fields.clear();
  m_workbook.reset();
  m_sourceRange.reset();
  m_sourceSheet.reset();
}

void AnalysisTableData::forgetSource()
{
  // The fields, records and workbook stay. profileTextFields then finds no range and returns S_OK
  // without reading.
  m_sourceSheet.reset();
  m_sourceRange.reset();
}

void AnalysisTableData::setSource(IKWorksheet* sheet, IQsRange* range)
{
  m_sourceSheet = QsPtr<IKWorksheet>::share(sheet);
  m_sourceRange = QsPtr<IQsRange>::share(range);
}

AnalysisSheetRecord* AnalysisTableData::addSheetRecord(IKWorksheet* sheet)
{
  m_records.push_back(std::make_unique<AnalysisSheetRecord>(sheet, this));
  // The vector owns the record through a unique_ptr, so this pointer stays valid when the vector
  // grows, until the record is removed.
  return m_records.back().get();
}

AnalysisSheetRecord* AnalysisTableData::addPivotRecord(IQsPivotTable* table)
{
  m_records.push_back(std::make_unique<AnalysisSheetRecord>(nullptr, table, this));
  return m_records.back().get();
}

HRESULT AnalysisTableData::removeSheetRecords(IKWorksheet* sheet)
{
  if (!sheet)
    return E_FAIL;
  // The first pass destroys by sheet pointer and leaves null slots; the second erases them from
  // the back, so the indices still to visit do not shift. No match is S_OK too.
  for (auto& record : m_records) {
    if (record && record->sheet() == sheet)
      record.reset();
  }
  for (size_t i = m_records.size(); i-- > 0;) {
    if (!m_records[i])
      m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return S_OK;
}

void AnalysisTableData::setFieldMap(std::unique_ptr<KFieldMap> fieldMap)
{
  m_fieldMap = std::move(fieldMap);
}

void AnalysisTableData::setRecommendations(std::unique_ptr<KRecommendUnderstand> recommendations)
{
  m_recommendations = std::move(recommendations);
}

HRESULT AnalysisTableData::profileNumberFields(IQsCoreSheet* coreSheet, RANGE* table, KDataFieldList* fields)
{
  return FieldProfiler(*this).profileNumberFields(coreSheet, table, fields);
}

HRESULT AnalysisTableData::profileTextFields()
{
  return FieldProfiler(*this).profileTextFields();
}

HRESULT AnalysisTableData::filterAndMeasure(KDataField* field, const QString& item, QJsonArray& fieldsOut)
{
  return FilterMeasure(*this).filterAndMeasure(field, item, fieldsOut);
}

HRESULT AnalysisTableData::measureUnderFilter(KDataField* field, QString item, IQsFilter* filter, QJsonArray& fieldsOut)
{
  return FilterMeasure(*this).measureUnderFilter(field, item, filter, fieldsOut);
}

HRESULT AnalysisTableData::writeCleanTable(int sheetIndex, const QString& sheetName, const QJsonObject& table,
                                           ISmartAnalysisListener* listener, CleanTableCopy& copy)
{
  return CleanTableWriter(m_workbook.get()).write(sheetIndex, sheetName, table, listener, copy);
}
