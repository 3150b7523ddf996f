#pragma once
// Measuring the fields of an analysed table: the statistics of its numeric columns and the
// distinct values of its text and date columns. Works on the table data it is handed.

#include <oleaut/qscom.h>

class AnalysisTableData;
class KDataFieldList;
struct IQsCoreSheet;
struct RANGE;

class FieldProfiler
{
public:
  explicit FieldProfiler(AnalysisTableData& table) : m_table(table) {}

  // AnalysisTableData's operations of the same names.
  HRESULT profileNumberFields(IQsCoreSheet* coreSheet, RANGE* table, KDataFieldList* fields);
  HRESULT profileTextFields();

private:
  AnalysisTableData& m_table;
};
