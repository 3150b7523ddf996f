#pragma once
// One analysis sheet of an analysis (or the sheet of an adopted pivot table) with the
// field-list page's state for it and its understanding report.

#include "analysis/pivot/SheetRecordPivot.h"

#include <oleaut/qsptr.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QString>

#include <memory>
#include <vector>

class AnalysisTableData;
class KDataField;
struct KRecommendDataField;
class KUnderstand;
class QJsonArray;
class QJsonObject;
struct IQsPivotField;
struct IQsPivotTable;

class AnalysisSheetRecord
{
public:
  // Takes a reference on the sheet and on its workbook.
  AnalysisSheetRecord(IKWorksheet* sheet, AnalysisTableData* owner);
  // With a pivot table and no sheet, the sheet is the table's own; the table is adopted.
  AnalysisSheetRecord(IKWorksheet* sheet, IQsPivotTable* pivot, AnalysisTableData* owner);
  ~AnalysisSheetRecord();
  AnalysisSheetRecord(const AnalysisSheetRecord&) = delete;
  AnalysisSheetRecord& operator=(const AnalysisSheetRecord&) = delete;

  IKWorksheet* sheet() const { return m_sheet.get(); }
  IQsWorkbook* workbook() const { return m_workbook.get(); }
  AnalysisTableData* owner() const { return m_owner; }

  // The four pivot areas as last read; empty while no pivot table is bound.
  const std::vector<KDataField*>& rows() const { return m_pivot.rows(); }
  const std::vector<KDataField*>& columns() const { return m_pivot.columns(); }
  const std::vector<KDataField*>& values() const { return m_pivot.values(); }
  const std::vector<KDataField*>& filters() const { return m_pivot.filters(); }
  const std::vector<KDataField*>& usedFields() const { return m_pivot.usedFields(); }

  // These three read the areas from the bound pivot table first when not read yet.
  bool isEmpty();
  // A field of that name is in the rows, columns or values.
  bool isFieldPlaced(const QString& name);
  void areaFieldNames(QStringList& rows, QStringList& columns, QStringList& values);

  // --- the bound pivot table (SheetRecordPivot) ---
  IQsPivotTable* pivotTable() const { return m_pivot.table(); }
  // Binds a table (a reference is taken) whose areas are then still to be read.
  void bindPivotTable(IQsPivotTable* table);
  // Binds a table (or none) and reads its areas at once; with none the sheet's report loses
  // its parts.
  void rebindPivotTable(IQsPivotTable* table);
  bool areasLoaded() const { return m_pivot.areasLoaded(); }
  // Reads rows, columns, values and filters, then the used fields; loadAreas also marks
  // them read. Without a pivot table nothing changes.
  void loadAreas();
  void reloadAreas();
  // Text and date fields of the row (1) or column (2) area in position order.
  HRESULT readAxisFields(int orientation, std::vector<KDataField*>& out);
  // Fields of the filter (3) or values (4) area in the table's order; a numeric value
  // field takes the data field's function as its current aggregate.
  HRESULT readAreaFields(int orientation, std::vector<KDataField*>& out);
  // Rows, columns and numeric values read again, each field once.
  void placedFields(std::vector<KDataField*>& out);
  // Clears the table's full range (which removes it) and forgets it; 1 without a table.
  HRESULT deletePivotTable();
  void syncUsedFields();
  // The pivot field JSON of every field of an area; E_FAIL for an area without fields.
  HRESULT areaFieldsJson(int orientation, QJsonArray& out);
  HRESULT pivotFieldJson(IQsPivotField* field, QJsonObject& out);
  // Made over a pivot table the user already had; the add-on never deletes that table.
  bool isAdopted() const { return m_pivot.isAdopted(); }

  // --- field placement and layouts (SheetRecordLayout) ---
  // The ones that may create the pivot table throw HResultException(E_INVALIDARG) when the
  // book cannot hold A3.
  // One picked field: into the filter area, or re-laid out with the placed fields.
  HRESULT placeField(KDataField* field, bool toPageArea, bool restoreSelection);
  HRESULT applyAutoLayout(const std::vector<KDataField*>& fields);
  // Rewrites rows, columns and values (the filter area stays); E_FAIL without a table, or
  // the first failure. A null entry among rows or columns fails the write.
  HRESULT writeLayout(const std::vector<KDataField*>& rows, const std::vector<KDataField*>& columns,
                      const std::vector<KDataField*>& values);
  // Hides the fields of an area; in the columns only analysis fields, so "数值" stays.
  HRESULT clearArea(int area);
  // The numeric field's data field, found by its current aggregate's caption, gets function.
  HRESULT setDataFieldFunction(KDataField* field, int function);
  HRESULT removeFieldFromPivot(KDataField* field, bool restoreSelection);
  HRESULT removePageField(KDataField* field);
  // Exactly these fields in rows, columns and values; the table is made when missing.
  HRESULT layOutFields(const std::vector<KDataField*>& fields, bool restoreSelection);
  HRESULT writeRecommendedLayout(const QStringList& rows, const QStringList& columns,
                                 const std::vector<KRecommendDataField>& values);
  // After a rolled-back edit: binds again the table bound before it (null: none), since
  // the one the edit made is gone, and reads the areas of what is bound.
  void restoreBinding(IQsPivotTable* before);

  // --- the understanding request body (UnderstandRequestBuilder) ---
  // "pivotTable", "pivotTableInfo" and "isRecommendIncludeDim", read inside an undo
  // transaction that is rolled back; E_FAIL without a pivot table.
  HRESULT buildUnderstandRequest(QJsonObject& request);
  // The pivot table's cells column by column; E_FAIL when its cells cannot be read.
  HRESULT pivotTableToJson(QJsonObject& out);

  KUnderstand* understanding() const { return m_understanding.get(); }
  void setUnderstanding(std::unique_ptr<KUnderstand> report);
  void deleteUnderstanding();

  int recommend() const { return m_recommend; }
  void setRecommend(int value) { m_recommend = value; }
  int onlyUsed() const { return m_onlyUsed; }
  void setOnlyUsed(int value) { m_onlyUsed = value; }
  const QString& searchText() const { return m_searchText; }
  void setSearchText(const QString& text) { m_searchText = text; }

private:
  QsPtr<IQsWorkbook> m_workbook;
  QsPtr<IKWorksheet> m_sheet;
  AnalysisTableData* m_owner = nullptr;
  SheetRecordPivot m_pivot;
  std::unique_ptr<KUnderstand> m_understanding;
  int m_recommend = 0;
  int m_onlyUsed = 0;
  QString m_searchText;
};

// Same length and the same fields at every position.
bool sameFieldOrder(const std::vector<KDataField*>& a, const std::vector<KDataField*>& b);

// The sheet as IQsWorksheet (the same object); null for null.
QsPtr<IQsWorksheet> qsWorksheet(IKWorksheet* sheet);
// The sheet's workbook, or null.
QsPtr<IQsWorkbook> workbookOfSheet(IKWorksheet* sheet);
