/*
 * Implements both interfaces completely and without any state, so that a fake derived from them
 * overrides just the questions its test is about. Setters drop their value and output parameters
 * are left as the caller passed them. S_FALSE is a success code, so a caller that checks only with
 * FAILED carries on with output nobody wrote. The methods do not depend on each other and can be
 * called in any order.
 */
#pragma once
// Analyses and reports that answer every question with nothing (S_FALSE, false, 0, null,
// empty): the base of the fakes the page tests give their bridges.

#include "analysis/understand/ISmartUnderstand.h"
#include "recognition/ISmartAnalysis.h"

// Nothing is remembered between calls: after setState(3), state() still answers 0. A fake that
// needs a value to come back must override the setter and the getter together.
class NullSmartAnalysis : public ISmartAnalysis
{
public:
  bool identifyTables(QJsonObject&) override { return false; }
  // S_FALSE differs from S_OK yet passes SUCCEEDED, so code comparing with S_OK and code using
  // SUCCEEDED take different branches here. To test an error path, a fake has to return a failure
  // code itself.
  HRESULT applyRecognizeResult(const QJsonArray&) override { return S_FALSE; }
  bool hasAnalysisSheet() override { return false; }
  HRESULT selectAnalysisSheet(IKWorksheet*) override { return S_FALSE; }
  HRESULT newAnalysisSheet() override { return S_FALSE; }
  HRESULT refreshPivotTable() override { return S_FALSE; }
  // The number behind the pointer is not written, so the caller's own starting value is what it
  // reads afterwards.
  bool isCleanedCopy(int*) override { return false; }
  bool isPivotSource() override { return false; }
  HRESULT fieldListJson(QJsonArray&) override { return S_FALSE; }
  HRESULT fieldJson(const QString&, QJsonObject&) override { return S_FALSE; }
  QStringList placedFieldNames() override { return {}; }
  QStringList pageFieldNames() override { return {}; }
  // The lists are not cleared: names a caller already had in them stay there.
  void pivotAreaFieldNames(QStringList&, QStringList&, QStringList&) override {}
  QStringList fieldNames() override { return {}; }
  QStringList usedFieldNames() override { return {}; }
  HRESULT addField(const QString&, bool, bool, bool) override { return S_FALSE; }
  HRESULT removeField(const QString&, bool, bool) override { return S_FALSE; }
  HRESULT replaceFields(const QStringList&, bool, bool) override { return S_FALSE; }
  HRESULT computeFilterInfo(const QString&, const QString&, QJsonArray&) override { return S_FALSE; }
  HRESULT sortFieldItems(const QString&, int, QJsonObject&) override { return S_FALSE; }
  HRESULT resetFieldOrder() override { return S_FALSE; }
  HRESULT reloadPivotFields(bool*) override { return S_FALSE; }
  HRESULT fieldMapJson(QJsonObject&) override { return S_FALSE; }
  HRESULT fieldMapNodeJson(const QString&, QJsonObject&) override { return S_FALSE; }
  HRESULT openFieldGraphSheet() override { return S_FALSE; }
  HRESULT closeFieldGraphSheet() override { return S_FALSE; }
  IKWorksheet* fieldGraphSheet(bool) override { return nullptr; }
  HRESULT buildUnderstandRequest(QJsonObject&) override { return S_FALSE; }
  // Answers false even though hasFields() is false and fieldCount() is 0. The defaults do not add
  // up to one consistent analysis, so a test about an empty one must override this as well.
  bool isAnalysisEmpty() override { return false; }
  bool hasDimensionFields() override { return false; }
  bool hasFields() override { return false; }
  int fieldCount() override { return 0; }
  int rowCount() override { return 0; }
  int cellCount() override { return 0; }
  int tableCount() override { return 0; }
  // The sheet getters answer null, so a bridge that reaches for a sheet needs either a null check
  // or a fake that supplies one.
  IKWorksheet* analysisSheet() override { return nullptr; }
  IKWorksheet* sourceSheet() override { return nullptr; }
  IKWorksheet* originSheet() override { return nullptr; }
  bool isPivotModified() override { return false; }
  HRESULT clearPivotModified() override { return S_FALSE; }
  HRESULT forgetSheet(IKWorksheet*) override { return S_FALSE; }
  void setContentInserted(bool) override {}
  bool isContentInserted() override { return false; }
  bool isNewSheetPending() override { return false; }
  void setNewSheetPending(bool) override {}
  // Null matches hasSheetUnderstanding() being false. A fake that hands out a report should
  // override both, and deleteSheetUnderstanding() if the report is meant to go away.
  ISmartUnderstand* sheetUnderstanding() override { return nullptr; }
  void deleteSheetUnderstanding() override {}
  bool hasSheetUnderstanding() override { return false; }
  HRESULT fieldTypeNames(const QString&, QString&, QString&) override { return S_FALSE; }
  bool isRecommend(bool) override { return false; }
  void setRecommend(int, bool) override {}
  bool isOnlyUsed() override { return false; }
  void setOnlyUsed(int) override {}
  QString findField() override { return {}; }
  void setFindField(const QString&) override {}
  int state() override { return 0; }
  void setState(int) override {}
  // The vector keeps its entries, so only the returned 0 says that nothing was found.
  int numFieldUsedTypes(std::vector<std::pair<QString, QString>>&) override { return 0; }
  // The listener is not stored, so it gets no notifications through this base, and its lifetime
  // does not matter here.
  void setListener(ISmartAnalysisListener*) override {}
  void removeListener(ISmartAnalysisListener*) override {}
  int fieldItemCount(const QString&) override { return 0; }
  bool isFieldGraphShown() override { return false; }
  void setFieldGraphShown(bool) override {}
  void setSpareFlag(int) override {}
  int spareFlag() override { return 0; }
  void setFieldMapFirstShow(bool) override {}
  bool isFieldMapFirstShow() override { return false; }
  void setExited(bool) override {}
  bool isExited() override { return false; }
  // 0 reads like a first position, not like "none"; FakeSmartAnalysis answers -1 for names it does
  // not know.
  int recommendedFieldIndex(const QString&) override { return 0; }
  bool isFieldListShown() override { return false; }
  void setFieldListShown(bool) override {}
  bool syncPivotTable() override { return false; }
  bool isWriting() override { return false; }
  ISmartUnderstand* recommendUnderstanding() override { return nullptr; }
  HRESULT applyRecommendedLayout(const QString&) override { return S_FALSE; }
  bool isRecognizeStarted() override { return false; }
  void setRecognizeStarted(bool) override {}
  QString tableLabel() override { return {}; }
};

// As with the analysis, the answers stand alone: isEmpty() is false while partCount() is 0.
// Overriding one of them usually calls for the other.
class NullSmartUnderstand : public ISmartUnderstand
{
public:
  HRESULT loadParts(IUnknown*, const QJsonArray&, QJsonArray&) override { return S_FALSE; }
  HRESULT toJsonArray(QJsonArray&) const override { return S_FALSE; }
  HRESULT partTableToJson(const QString&, QJsonArray&) const override { return S_FALSE; }
  // The QString behind the pointer stays as it was, so no new part id can be read from it.
  HRESULT insertPart(const QString&, const QString&, const QString&, bool, QString*, bool) override { return S_FALSE; }
  bool isEmpty() const override { return false; }
  HRESULT partToJsonForChartType(const QString&, const QString&, QJsonObject&) const override { return S_FALSE; }
  int isFirstInsert() const override { return 0; }
  int partCount() const override { return 0; }
  QString partIdAt(int) const override { return {}; }
  // Answers index 0 for every id, although there are no parts, and leaves the chart type and title
  // alone. A fake with parts must override this together with partCount() and partIdAt(), or each
  // unknown id looks like a hit on the first part.
  int indexOfPart(const QString&, QString&, QString&) const override { return 0; }
  HRESULT setPartLike(const QString&, bool) override { return S_FALSE; }
  int isLoaded() const override { return 0; }
  HRESULT setLoaded() override { return S_FALSE; }
  HRESULT partToJson(const QString&, QJsonObject&) const override { return S_FALSE; }
  HRESULT setPartChartType(const QString&, const QString&) override { return S_FALSE; }
  void pivotLayoutOfPart(const QString&, QStringList&, QStringList&, QStringList&) const override {}
  QStringList nameListOfPart(const QString&) const override { return {}; }
};
