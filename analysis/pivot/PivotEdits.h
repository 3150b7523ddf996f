#pragma once
// The pivot edits the pages and the refresh command ask of an analysis: each page edit that
// writes is one undo step of the analysis sheet's workbook. Works on the analysis it is
// handed.

#include <oleaut/qscom.h>

#include <QString>
#include <QStringList>

#include <functional>

class AnalysisSheetRecord;
class KDataField;
class KSmartAnalysis;

class PivotEdits
{
public:
  explicit PivotEdits(KSmartAnalysis& analysis) : m_analysis(analysis) {}

  // KSmartAnalysis's operations of the same names.
  HRESULT addField(const QString& name, bool toPageArea, bool restoreSelection, bool notifyBookChanged);
  HRESULT removeField(const QString& name, bool restoreSelection, bool notifyBookChanged);
  HRESULT replaceFields(const QStringList& names, bool restoreSelection, bool notifyBookChanged);
  HRESULT applyRecommendedLayout(const QString& chartName);
  HRESULT refreshPivotTable();

private:
  // Runs work on the current record inside one undo transaction of its workbook with the
  // writing flag set; a failure (or the host's status 0x20001) is rolled back. E_FAIL,
  // with nothing written, when no transaction can be begun.
  HRESULT writeInTransaction(const std::function<HRESULT(AnalysisSheetRecord&)>& work);
  // A pick or removal of the named field: the analysis sheet to the front, the field found,
  // a sheet made first when makesSheet, the edit in its transaction (the selection is kept
  // only while the field graph is not shown), then the notification when asked for.
  using FieldEdit = std::function<HRESULT(AnalysisSheetRecord& record, KDataField* field, bool keepSelection)>;
  HRESULT editField(const QString& name, bool makesSheet, bool restoreSelection, bool notifyBookChanged,
                    const FieldEdit& work);

  KSmartAnalysis& m_analysis;
};
