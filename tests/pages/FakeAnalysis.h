/*
 * Answers come from plain public members: a test assigns them, hands the fake to the code under
 * test, and afterwards reads what that code wrote back. The two fakes build on the null bases, so
 * a question without an override here still gets the null answer. The manager fake looks analyses
 * up by sheet, and InstalledManager puts it into the global smartAnalysisManager pointer for one
 * scope, which is how code that reads that global reaches the fakes.
 */
#pragma once
// Analyses, reports and a manager whose answers a test sets, for the bridges and the
// usage events of the pages.

#include "NullAnalysis.h"

#include "recognition/ISmartAnalysisManager.h"

#include <QHash>
#include <QPair>

#include <memory>
#include <vector>

class FakeSmartAnalysis : public NullSmartAnalysis
{
public:
  int stateValue = -1;
  bool fields = false;
  bool fieldGraphShown = false;
  IKWorksheet* source = nullptr;
  QStringList rows, columns, values, placed;
  // A name that is not entered counts as 0 items.
  QHash<QString, int> itemCounts;
  // name -> (type text, field-map group)
  QHash<QString, QPair<QString, QString>> typeNames;
  QHash<QString, int> recommendedIndex;
  QString label;
  // What applying a recognition result answers, and the tables it was given.
  HRESULT applyResult = S_OK;
  // Grows by one entry per call, including the calls that applyResult makes fail.
  QList<QJsonArray> applied;
  bool exited = false;

  HRESULT applyRecognizeResult(const QJsonArray& tables) override
  {
    applied << tables;
    // SUCCEEDED also holds for S_FALSE, so only a failure code such as E_FAIL leaves fields as it
    // was.
    if (SUCCEEDED(applyResult))
      fields = true;
    return applyResult;
  }
  void setExited(bool value) override { exited = value; }
  bool isExited() override { return exited; }
  int state() override { return stateValue; }
  void setState(int state) override { stateValue = state; }
  bool hasFields() override { return fields; }
  bool isFieldGraphShown() override { return fieldGraphShown; }
  IKWorksheet* sourceSheet() override { return source; }
  void pivotAreaFieldNames(QStringList& r, QStringList& c, QStringList& v) override
  {
    r = rows;
    c = columns;
    v = values;
  }
  QStringList placedFieldNames() override { return placed; }
  int fieldItemCount(const QString& name) override { return itemCounts.value(name); }
  HRESULT fieldTypeNames(const QString& name, QString& type1, QString& type2) override
  {
    // An unknown name is a real failure here and leaves both texts untouched, whereas the base
    // answers S_FALSE, which passes a SUCCEEDED check.
    if (!typeNames.contains(name))
      return E_FAIL;
    type1 = typeNames.value(name).first;
    type2 = typeNames.value(name).second;
    return S_OK;
  }
  // A name without an entry answers -1, not the 0 of the base.
  int recommendedFieldIndex(const QString& name) override { return recommendedIndex.value(name, -1); }
  QString tableLabel() override { return label; }
};

class FakeUnderstand : public NullSmartUnderstand
{
public:
  // The empty defaults let a test write only the leading members in braces, for example id, title
  // and chart type.
  struct Part
  {
    QString id;
    QString title;
    QString chartType;
    QStringList rows = {};
    QStringList columns = {};
    QStringList data = {};
    QStringList nameList = {};
    QJsonObject json = {};
  };
  QList<Part> parts;

  int partCount() const override { return parts.size(); }
  // QList::value gives a default Part for an index out of range, so -1 or partCount() answers an
  // empty id instead of asserting.
  QString partIdAt(int index) const override { return parts.value(index).id; }
  // The first part with the id wins. The chart type and title are written only on a hit, so a
  // caller that gets -1 still holds its old texts.
  int indexOfPart(const QString& partId, QString& chartType, QString& title) const override
  {
    for (int i = 0; i < parts.size(); ++i) {
      if (parts[i].id == partId) {
        chartType = parts[i].chartType;
        title = parts[i].title;
        return i;
      }
    }
    return -1;
  }
  // An unknown id empties all three lists, because find() then answers a default Part.
  void pivotLayoutOfPart(const QString& partId, QStringList& r, QStringList& c, QStringList& d) const override
  {
    const Part part = find(partId);
    r = part.rows;
    c = part.columns;
    d = part.data;
  }
  QStringList nameListOfPart(const QString& partId) const override { return find(partId).nameList; }
  // Answers S_OK for an unknown id too, with an empty object; a test of the failure path needs its
  // own override.
  HRESULT partToJson(const QString& partId, QJsonObject& out) const override
  {
    out = find(partId).json;
    return S_OK;
  }

private:
  Part find(const QString& partId) const
  {
    for (const Part& part : parts) {
      if (part.id == partId)
        return part;
    }
    return Part();
  }
};

// Analyses by sheet; the test owns the analyses it enters.
class FakeAnalysisManager : public ISmartAnalysisManager
{
public:
  QHash<IKWorksheet*, ISmartAnalysis*> bySheet;
  ISmartAnalysis* current = nullptr;

  ISmartAnalysis* currentAnalysis() override { return current; }
  void setCurrentAnalysis(ISmartAnalysis* analysis) override { current = analysis; }
  HRESULT selectAnalysisForSheet(IKWorksheet*) override { return S_FALSE; }
  HRESULT createAnalysis(IKWorksheet*) override { return E_NOTIMPL; }
  HRESULT removeAnalysesOfBook(IQsWorkbook*) override { return S_FALSE; }
  HRESULT removeAnalysesOfSheet(IKWorksheet*) override { return S_FALSE; }
  HRESULT removeAnalysis(ISmartAnalysis*) override { return S_FALSE; }
  ISmartAnalysis* findAnalysis(IKWorksheet* sheet) override { return bySheet.value(sheet); }
  bool isAnalysisSheet(IKWorksheet*) override { return false; }
  bool isSourceSheet(IKWorksheet*) override { return false; }
  int analysisCountOfBook(IQsWorkbook*) override { return 0; }
  bool containsAnalysis(ISmartAnalysis* analysis) override
  {
    // The reverse lookup walks the whole hash and answers the sheet, or null when the analysis is
    // not entered. It therefore relies on the keys being real sheets.
    return analysis == current || bySheet.key(analysis) != nullptr;
  }
  HRESULT removeAllAnalyses() override { return S_OK; }
};

// Makes the fake the process's analysis manager for as long as it lives.
class InstalledManager
{
public:
  // The old pointer is saved before the body overwrites it, so nested installs restore correctly
  // as long as they end in reverse order.
  InstalledManager() : m_previous(smartAnalysisManager) { smartAnalysisManager = &manager; }
  ~InstalledManager() { smartAnalysisManager = m_previous; }
  // A copy would put the old manager back when it died, while the first object still counts on its
  // own being installed.
  InstalledManager(const InstalledManager&) = delete;
  InstalledManager& operator=(const InstalledManager&) = delete;

  FakeAnalysisManager manager;

private:
  ISmartAnalysisManager* m_previous;
};
