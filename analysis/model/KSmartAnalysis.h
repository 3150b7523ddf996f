#pragma once
// The analysis of the table on one sheet.

#include "AnalysisTableData.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/identify/ISmartAnalysisListener.h"
#include "recognition/identify/ListenerPtr.h"

#include <oleaut/qsptr.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/qsmain.h>

#include <functional>
#include <memory>
#include <vector>

class KSmartAnalysis : public ISmartAnalysis
{
public:
  // An analysis started on sheet (a reference is taken), pending (state -1), with the
  // host's application logic for the sheet's workbook.
  explicit KSmartAnalysis(IKWorksheet* sheet);
  // Cancels and releases the listener first, then brings back the sheet that was active
  // before the field graph and deletes the field-graph sheet (not while a cell is being
  // edited), then drops the table data and the host references.
  ~KSmartAnalysis() override;
  KSmartAnalysis(const KSmartAnalysis&) = delete;
  KSmartAnalysis& operator=(const KSmartAnalysis&) = delete;

  bool identifyTables(QJsonObject& request) override;
  HRESULT applyRecognizeResult(const QJsonArray& tables) override;
  bool hasAnalysisSheet() override;
  HRESULT selectAnalysisSheet(IKWorksheet* sheet) override;
  HRESULT newAnalysisSheet() override;
  HRESULT refreshPivotTable() override;
  bool isCleanedCopy(int* checkStep) override;
  bool isPivotSource() override;
  HRESULT fieldListJson(QJsonArray& out) override;
  HRESULT fieldJson(const QString& name, QJsonObject& out) override;
  QStringList placedFieldNames() override;
  QStringList pageFieldNames() override;
  void pivotAreaFieldNames(QStringList& rows, QStringList& columns, QStringList& values) override;
  QStringList fieldNames() override;
  QStringList usedFieldNames() override;
  HRESULT addField(const QString& name, bool toPageArea, bool restoreSelection, bool notifyBookChanged) override;
  HRESULT removeField(const QString& name, bool restoreSelection, bool notifyBookChanged) override;
  HRESULT replaceFields(const QStringList& names, bool restoreSelection, bool notifyBookChanged) override;
  HRESULT computeFilterInfo(const QString& field, const QString& item, QJsonArray& out) override;
  HRESULT sortFieldItems(const QString& name, int order, QJsonObject& out) override;
  HRESULT resetFieldOrder() override;
  HRESULT reloadPivotFields(bool* changed) override;
  HRESULT fieldMapJson(QJsonObject& out) override;
  HRESULT fieldMapNodeJson(const QString& name, QJsonObject& out) override;
  HRESULT openFieldGraphSheet() override;
  HRESULT closeFieldGraphSheet() override;
  IKWorksheet* fieldGraphSheet(bool detach) override;
  HRESULT buildUnderstandRequest(QJsonObject& request) override;
  bool isAnalysisEmpty() override;
  bool hasDimensionFields() override;
  bool hasFields() override;
  int fieldCount() override;
  int rowCount() override;
  int cellCount() override;
  int tableCount() override;
  IKWorksheet* analysisSheet() override;
  IKWorksheet* sourceSheet() override;
  IKWorksheet* originSheet() override;
  bool isPivotModified() override;
  HRESULT clearPivotModified() override;
  HRESULT forgetSheet(IKWorksheet* sheet) override;
  void setContentInserted(bool inserted) override;
  bool isContentInserted() override;
  bool isNewSheetPending() override;
  void setNewSheetPending(bool pending) override;
  ISmartUnderstand* sheetUnderstanding() override;
  void deleteSheetUnderstanding() override;
  bool hasSheetUnderstanding() override;
  HRESULT fieldTypeNames(const QString& name, QString& type1, QString& type2) override;
  bool isRecommend(bool forSource) override;
  void setRecommend(int value, bool forSource) override;
  bool isOnlyUsed() override;
  void setOnlyUsed(int value) override;
  QString findField() override;
  void setFindField(const QString& text) override;
  int state() override;
  void setState(int state) override;
  int numFieldUsedTypes(std::vector<std::pair<QString, QString>>& out) override;
  void setListener(ISmartAnalysisListener* listener) override;
  void removeListener(ISmartAnalysisListener* listener) override;
  int fieldItemCount(const QString& name) override;
  bool isFieldGraphShown() override;
  void setFieldGraphShown(bool shown) override;
  void setSpareFlag(int value) override;
  int spareFlag() override;
  void setFieldMapFirstShow(bool first) override;
  bool isFieldMapFirstShow() override;
  void setExited(bool exited) override;
  bool isExited() override;
  int recommendedFieldIndex(const QString& name) override;
  bool isFieldListShown() override;
  void setFieldListShown(bool shown) override;
  bool syncPivotTable() override;
  bool isWriting() override;
  ISmartUnderstand* recommendUnderstanding() override;
  HRESULT applyRecommendedLayout(const QString& chartName) override;
  bool isRecognizeStarted() override;
  void setRecognizeStarted(bool started) override;
  QString tableLabel() override;

  // Not part of the interface: the table data is set once, by applying a recognition result.
  void setTableData(std::unique_ptr<AnalysisTableData> tableData);
  AnalysisTableData* tableData() const { return m_tableData.get(); }
  AnalysisSheetRecord* currentRecord() const { return m_currentRecord; }
  // The sheets of every analysis sheet record, in record order.
  std::vector<IKWorksheet*> analysisSheets() const;
  ISmartAnalysisListener* listener() const { return m_listener.get(); }
  // Brings the current analysis sheet to the front of its workbook.
  void activateAnalysisSheet();
  bool isSheetSwitched() const { return m_sheetSwitched != 0; }

  // Pivot tables already in the workbook (ExistingPivotBinder). Once, at creation: when
  // the origin sheet's selection lies in a pivot table over a plain range of one sheet, the
  // analysis analyses that range.
  void bindPivotSource();
  // Every sheet's pivot table (the one at its selection when it has several) whose cache
  // source is exactly source gets a record.
  void adoptExistingPivots(const RANGE& source);
  IQsPivotTable* pivotTable() const { return m_pivotTable.get(); }

  // Binding (PivotBinding): a table of the current analysis sheet whose cache reads exactly
  // the analysed range, A3 first, then the sheet's tables in order.
  bool findReplacementPivot(IQsPivotTable** out);

private:
  // The helpers that work on this analysis's state.
  friend class ExistingPivotBinder;
  friend class PivotBinding;
  friend class PivotEdits;
  friend class RecognitionResultApplier;

  KDataField* fieldByName(const QString& name) const;
  // Tells the host that the source sheet's workbook changed.
  void notifyBookChanged();
  void notifyBookChangedOf(IKWorksheet* sheet);

  QsPtr<IQsAppLogic> m_appLogic;
  QsPtr<IKWorksheet> m_originSheet;
  QsPtr<IKWorksheet> m_sourceSheet;
  QsPtr<IQsRange> m_sourceRange;
  QsPtr<IQsPivotTable> m_pivotTable;
  ListenerPtr<ISmartAnalysisListener> m_listener;
  int m_cleanedCopy = 0;
  int m_pivotSource = 0;
  int m_newSheetPending = 0;
  int m_contentInserted = 0;
  std::unique_ptr<AnalysisTableData> m_tableData;
  AnalysisSheetRecord* m_currentRecord = nullptr;
  int m_sheetSwitched = 0;
  int m_tableCount = 0;
  int m_state = -1;
  int m_fieldGraphShown = 0;
  int m_spareFlag = 1;
  int m_fieldMapFirstShow = 1;
  int m_exited = 0;
  int m_fieldListShown = 0;
  int m_writing = 0;
  AnalysisSheetRecord* m_fieldGraphRecord = nullptr;
  QsPtr<IQsWorksheet> m_sheetBeforeFieldGraph;
  int m_checkStep = 0;
  int m_recognizeStarted = 0;
};
