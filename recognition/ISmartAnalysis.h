#pragma once
// The analysis of one table: what every other part of the add-on holds of it. It sits with
// the runners, below the analysis model that implements it, so that they work for an
// analysis without including the model.
//
// Results: 0 done, 1 nothing to work on (no table data yet), negative on failure.
// Sheets are handed out as plain host pointers without an added reference.

#include <oleaut/qscom.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct IKWorksheet;
class ISmartUnderstand;
class ISmartAnalysisListener;

class ISmartAnalysis
{
public:
  virtual ~ISmartAnalysis() {}

  // Fills the identification JSON of the analysed table; true for a pivot table's source.
  virtual bool identifyTables(QJsonObject& request) = 0;
  virtual HRESULT applyRecognizeResult(const QJsonArray& tables) = 0;
  virtual bool hasAnalysisSheet() = 0;
  virtual HRESULT selectAnalysisSheet(IKWorksheet* sheet) = 0;
  virtual HRESULT newAnalysisSheet() = 0;
  virtual HRESULT refreshPivotTable() = 0;
  // The cleaned-copy flag; with the flag set, *checkStep receives how far the in-place
  // check got.
  virtual bool isCleanedCopy(int* checkStep) = 0;
  virtual bool isPivotSource() = 0;
  virtual HRESULT fieldListJson(QJsonArray& out) = 0;
  virtual HRESULT fieldJson(const QString& name, QJsonObject& out) = 0;
  virtual QStringList placedFieldNames() = 0;
  virtual QStringList pageFieldNames() = 0;
  virtual void pivotAreaFieldNames(QStringList& rows, QStringList& columns, QStringList& values) = 0;
  virtual QStringList fieldNames() = 0;
  virtual QStringList usedFieldNames() = 0;
  virtual HRESULT addField(const QString& name, bool toPageArea, bool restoreSelection,
                           bool notifyBookChanged) = 0;
  virtual HRESULT removeField(const QString& name, bool restoreSelection, bool notifyBookChanged) = 0;
  virtual HRESULT replaceFields(const QStringList& names, bool restoreSelection, bool notifyBookChanged) = 0;
  virtual HRESULT computeFilterInfo(const QString& field, const QString& item, QJsonArray& out) = 0;
  virtual HRESULT sortFieldItems(const QString& name, int order, QJsonObject& out) = 0;
  virtual HRESULT resetFieldOrder() = 0;
  virtual HRESULT reloadPivotFields(bool* changed) = 0;
  virtual HRESULT fieldMapJson(QJsonObject& out) = 0;
  virtual HRESULT fieldMapNodeJson(const QString& name, QJsonObject& out) = 0;
  virtual HRESULT openFieldGraphSheet() = 0;
  virtual HRESULT closeFieldGraphSheet() = 0;
  virtual IKWorksheet* fieldGraphSheet(bool detach) = 0;
  virtual HRESULT buildUnderstandRequest(QJsonObject& request) = 0;
  virtual bool isAnalysisEmpty() = 0;
  virtual bool hasDimensionFields() = 0;
  // Table data exists and has fields: the analysis is ready.
  virtual bool hasFields() = 0;
  virtual int fieldCount() = 0;
  virtual int rowCount() = 0;
  virtual int cellCount() = 0;
  virtual int tableCount() = 0;
  virtual IKWorksheet* analysisSheet() = 0;
  virtual IKWorksheet* sourceSheet() = 0;
  virtual IKWorksheet* originSheet() = 0;
  virtual bool isPivotModified() = 0;
  virtual HRESULT clearPivotModified() = 0;
  virtual HRESULT forgetSheet(IKWorksheet* sheet) = 0;
  virtual void setContentInserted(bool inserted) = 0;
  virtual bool isContentInserted() = 0;
  virtual bool isNewSheetPending() = 0;
  virtual void setNewSheetPending(bool pending) = 0;
  virtual ISmartUnderstand* sheetUnderstanding() = 0;
  virtual void deleteSheetUnderstanding() = 0;
  virtual bool hasSheetUnderstanding() = 0;
  virtual HRESULT fieldTypeNames(const QString& name, QString& type1, QString& type2) = 0;
  virtual bool isRecommend(bool forSource) = 0;
  virtual void setRecommend(int value, bool forSource) = 0;
  virtual bool isOnlyUsed() = 0;
  virtual void setOnlyUsed(int value) = 0;
  // The field-list page's search text of the current analysis sheet.
  virtual QString findField() = 0;
  virtual void setFindField(const QString& text) = 0;
  virtual int state() = 0;
  virtual void setState(int state) = 0;
  virtual int numFieldUsedTypes(std::vector<std::pair<QString, QString>>& out) = 0;
  virtual void setListener(ISmartAnalysisListener* listener) = 0;
  virtual void removeListener(ISmartAnalysisListener* listener) = 0;
  virtual int fieldItemCount(const QString& name) = 0;
  virtual bool isFieldGraphShown() = 0;
  virtual void setFieldGraphShown(bool shown) = 0;
  virtual void setSpareFlag(int value) = 0;
  virtual int spareFlag() = 0;
  virtual void setFieldMapFirstShow(bool first) = 0;
  virtual bool isFieldMapFirstShow() = 0;
  virtual void setExited(bool exited) = 0;
  virtual bool isExited() = 0;
  virtual int recommendedFieldIndex(const QString& name) = 0;
  virtual bool isFieldListShown() = 0;
  virtual void setFieldListShown(bool shown) = 0;
  virtual bool syncPivotTable() = 0;
  virtual bool isWriting() = 0;
  virtual ISmartUnderstand* recommendUnderstanding() = 0;
  virtual HRESULT applyRecommendedLayout(const QString& chartName) = 0;
  virtual bool isRecognizeStarted() = 0;
  virtual void setRecognizeStarted(bool started) = 0;
  virtual QString tableLabel() = 0;
};
