#pragma once
// Keeping an analysis's current sheet record bound to a living pivot table: the binding
// check with its replacement search, the reload the pages ask for, and the host's modified
// mark. Works on the analysis it is handed.

#include <oleaut/qscom.h>

class KSmartAnalysis;
struct IQsPivotTable;

class PivotBinding
{
public:
  explicit PivotBinding(KSmartAnalysis& analysis) : m_analysis(analysis) {}

  // KSmartAnalysis's operations of the same names.
  bool syncPivotTable();
  bool findReplacementPivot(IQsPivotTable** out);
  HRESULT reloadPivotFields(bool* changed);
  bool isPivotModified();
  HRESULT clearPivotModified();

private:
  KSmartAnalysis& m_analysis;
};
