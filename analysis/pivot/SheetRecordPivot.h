#pragma once
// The pivot side of an analysis sheet record: the bound pivot table, its four areas as last
// read back from the host, the used-field order, removal of the table, and the pivot field
// JSON.

#include <oleaut/qsptr.h>

#include <vector>

class AnalysisTableData;
class KDataField;
class QJsonArray;
class QJsonObject;
struct IQsPivotField;
struct IQsPivotTable;

class SheetRecordPivot
{
public:
  // adopted: a table the user already had, or null; fields are looked up in owner's.
  SheetRecordPivot(IQsPivotTable* adopted, AnalysisTableData* owner);
  ~SheetRecordPivot();
  SheetRecordPivot(const SheetRecordPivot&) = delete;
  SheetRecordPivot& operator=(const SheetRecordPivot&) = delete;

  IQsPivotTable* table() const { return m_table.get(); }
  bool isAdopted() const { return m_adopted; }
  bool areasLoaded() const { return m_areasLoaded != 0; }
  const std::vector<KDataField*>& rows() const { return m_rows; }
  const std::vector<KDataField*>& columns() const { return m_columns; }
  const std::vector<KDataField*>& values() const { return m_values; }
  const std::vector<KDataField*>& filters() const { return m_filters; }
  const std::vector<KDataField*>& usedFields() const { return m_usedFields; }

  // Binds a table (a reference is taken) whose areas are then still to be read.
  void bind(IQsPivotTable* table);
  // Binds a table (or none) and reads its areas at once.
  void rebind(IQsPivotTable* table);
  // Reads rows, columns, values and filters, then the used fields; loadAreas also marks
  // them read. Without a table nothing changes.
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
  HRESULT deleteTable();
  void syncUsedFields();
  // The pivot field JSON of every field of an area; E_FAIL for an area without fields.
  HRESULT areaFieldsJson(int orientation, QJsonArray& out);
  HRESULT pivotFieldJson(IQsPivotField* field, QJsonObject& out);

private:
  AnalysisTableData* m_owner = nullptr;
  std::vector<KDataField*> m_rows;
  std::vector<KDataField*> m_columns;
  std::vector<KDataField*> m_values;
  std::vector<KDataField*> m_filters;
  int m_areasLoaded = 0;
  QsPtr<IQsPivotTable> m_table;
  bool m_adopted = false;
  std::vector<KDataField*> m_usedFields;
};
