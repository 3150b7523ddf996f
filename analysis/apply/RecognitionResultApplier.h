#pragma once
// Applying a recognition result to an analysis: the choice of the table, the check whether
// it can be analysed where it stands, the cleaned copy otherwise, and the model. Works on
// the analysis it is handed.

#include <oleaut/qscom.h>

#include <QJsonArray>
#include <QJsonObject>

class KSmartAnalysis;
struct IQsRange;
struct IQsWorkbook;
struct RANGE;

class RecognitionResultApplier
{
public:
  explicit RecognitionResultApplier(KSmartAnalysis& analysis) : m_analysis(analysis) {}

  // KSmartAnalysis::applyRecognizeResult.
  HRESULT apply(const QJsonArray& tables);

private:
  HRESULT applyTable(const QJsonArray& tables, IQsWorkbook* book);
  // The entry holding the origin sheet's selection, else the first well-formed one whose
  // lines are not all hidden, else 0; -1 for none.
  int chooseTable(const QJsonArray& tables);
  // 0 with *range when the recognised area can be analysed where it stands (record then
  // holds the area); 1 otherwise, with the check step reached. 0 without a range when the
  // table has no clean table.
  HRESULT checkTableInPlace(const QJsonObject& table, RANGE* record, IQsRange** range);
  // 0 when the clean table describes a consistent area with a header row above its data;
  // record then holds that area on the origin sheet.
  HRESULT validateCleanTable(const QJsonObject& cleanTable, RANGE* record);
  bool filterRegionIs(IQsRange* range);
  void useTableInPlace(IQsRange* range);
  HRESULT writeCleanCopy(const QJsonObject& table, IQsWorkbook* book);

  KSmartAnalysis& m_analysis;
};
