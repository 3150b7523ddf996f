#pragma once
// The understanding request body of one analysis sheet: its pivot table's cells column by
// column and its layout.

#include <oleaut/qscom.h>

class AnalysisSheetRecord;
class QJsonObject;

// At most this many cells go into the body's cell lists.
constexpr int UnderstandCellCap = 30000;

// How many of dataRows rows of columns cells fit under the cap: whole rows only.
int understandRowsSent(int dataRows, int columns);

class UnderstandRequestBuilder
{
public:
  explicit UnderstandRequestBuilder(AnalysisSheetRecord& record) : m_record(record) {}

  // "pivotTable", "pivotTableInfo" and "isRecommendIncludeDim", read inside an undo
  // transaction that is rolled back; E_FAIL without a pivot table.
  HRESULT build(QJsonObject& request);
  // The pivot table's cells column by column; E_FAIL when its cells cannot be read.
  HRESULT pivotTableToJson(QJsonObject& out);

private:
  AnalysisSheetRecord& m_record;
};
