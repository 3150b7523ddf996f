#pragma once
// Pivot tables already in the workbook: binding a new analysis to the source of the pivot
// table at its selection, and adopting the workbook's pivot tables over the analysed table
// as analysis sheet records. Works on the analysis it is handed.

class KSmartAnalysis;
struct RANGE;

class ExistingPivotBinder
{
public:
  explicit ExistingPivotBinder(KSmartAnalysis& analysis) : m_analysis(analysis) {}

  // KSmartAnalysis::bindPivotSource and adoptExistingPivots.
  void bindPivotSource();
  void adoptExistingPivots(const RANGE& source);

private:
  KSmartAnalysis& m_analysis;
};
