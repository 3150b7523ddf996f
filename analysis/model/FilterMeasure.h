#pragma once
// The filter view of one entry of a text or date field: the source table filtered to it and
// every other field measured then. Works on the table data it is handed.

#include <oleaut/qscom.h>

#include <QString>

class AnalysisTableData;
class KDataField;
class QJsonArray;
struct IQsFilter;

class FilterMeasure
{
public:
  explicit FilterMeasure(AnalysisTableData& table) : m_table(table) {}

  // AnalysisTableData's operations of the same names.
  HRESULT filterAndMeasure(KDataField* field, const QString& item, QJsonArray& fieldsOut);
  HRESULT measureUnderFilter(KDataField* field, QString item, IQsFilter* filter, QJsonArray& fieldsOut);

private:
  AnalysisTableData& m_table;
};
