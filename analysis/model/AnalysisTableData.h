#pragma once
// The applied recognition result of an analysis: the analysed table's host objects, its
// fields, the analysis sheets and what else the answer held.

#include "AnalysisSheetRecord.h"
#include "KDataFieldList.h"

#include <oleaut/qsptr.h>
#include <qsom/IQsCore.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

struct CleanTableCopy;
struct IQsFilter;
struct IQsPivotTable;
class ISmartAnalysisListener;
class KFieldMap;
class KRecommendUnderstand;

class AnalysisTableData
{
public:
  // Takes a reference on each host object (any may be null).
  AnalysisTableData(IKWorksheet* sourceSheet, IQsRange* sourceRange, IQsWorkbook* workbook);
  ~AnalysisTableData();
  AnalysisTableData(const AnalysisTableData&) = delete;
  AnalysisTableData& operator=(const AnalysisTableData&) = delete;

  IKWorksheet* sourceSheet() const { return m_sourceSheet.get(); }
  IQsRange* sourceRange() const { return m_sourceRange.get(); }
  IQsWorkbook* workbook() const { return m_workbook.get(); }
  // Drops the source sheet and range (their sheet is going away).
  void forgetSource();
  // The analysed table, once it is known; a reference is taken on each.
  void setSource(IKWorksheet* sheet, IQsRange* range);

  // Writes the answer's cleaned table to a new sheet at sheetIndex, named after the origin
  // sheet, as a list object. E_FAIL when there is no workbook or no usable clean table;
  // the caller's undo transaction then removes what was written. copy describes the
  // written table on success; the source is left to the caller.
  HRESULT writeCleanTable(int sheetIndex, const QString& sheetName, const QJsonObject& table,
                          ISmartAnalysisListener* listener, CleanTableCopy& copy);

  KDataFieldList& fields() { return m_fields; }
  const KDataFieldList& fields() const { return m_fields; }

  const std::vector<std::unique_ptr<AnalysisSheetRecord>>& records() const { return m_records; }
  // A record for a sheet, appended; the record is owned here.
  AnalysisSheetRecord* addSheetRecord(IKWorksheet* sheet);
  // A record for an existing pivot table on its own sheet.
  AnalysisSheetRecord* addPivotRecord(IQsPivotTable* table);
  // Destroys every record of the sheet. E_FAIL for a null sheet.
  HRESULT removeSheetRecords(IKWorksheet* sheet);

  int rowCount() const { return m_rowCount; }
  void setRowCount(int count) { m_rowCount = count; }
  int cellCount() const { return m_cellCount; }
  void setCellCount(int count) { m_cellCount = count; }
  int isRecommend() const { return m_isRecommend; }
  void setRecommend(int value) { m_isRecommend = value; }
  KFieldMap* fieldMap() const { return m_fieldMap.get(); }
  void setFieldMap(std::unique_ptr<KFieldMap> fieldMap);
  KRecommendUnderstand* recommendations() const { return m_recommendations.get(); }
  void setRecommendations(std::unique_ptr<KRecommendUnderstand> recommendations);
  const QString& label() const { return m_label; }
  void setLabel(const QString& label) { m_label = label; }

  // Sum, average, maximum and minimum of every numeric field over its column of table, a
  // working record whose column pair is overwritten. The header row is left out. A field
  // column outside the table is skipped with E_FAIL; a column record the sheet cannot
  // hold raises E_INVALIDARG.
  HRESULT profileNumberFields(IQsCoreSheet* coreSheet, RANGE* table, KDataFieldList* fields);
  // Distinct values of every text and date field from the host's filter list, inside an
  // undo transaction that is always rolled back.
  HRESULT profileTextFields();

  // The filter view of one entry of a text or date field: filters the source table to it
  // and writes every other field as measured then. 0 once there is a field and a source.
  HRESULT filterAndMeasure(KDataField* field, const QString& item, QJsonArray& fieldsOut);
  HRESULT measureUnderFilter(KDataField* field, QString item, IQsFilter* filter, QJsonArray& fieldsOut);

private:

  QsPtr<IKWorksheet> m_sourceSheet;
  QsPtr<IQsRange> m_sourceRange;
  QsPtr<IQsWorkbook> m_workbook;
  KDataFieldList m_fields;
  std::vector<std::unique_ptr<AnalysisSheetRecord>> m_records;
  int m_rowCount = 0;
  int m_cellCount = 0;
  int m_isRecommend = 0;
  std::unique_ptr<KFieldMap> m_fieldMap;
  std::unique_ptr<KRecommendUnderstand> m_recommendations;
  QString m_label;
};
