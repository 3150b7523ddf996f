#pragma once
// The understanding report of an analysis sheet: the parts of the service's data-understand
// answer, in answer order.

#include "ISmartUnderstand.h"
#include "KReportPart.h"

#include <oleaut/qsptr.h>

#include <memory>
#include <vector>

class IReportPartWriter;

class KUnderstand : public ISmartUnderstand
{
public:
  // hostSheet: the sheet the report belongs to; the report and each part keep a reference.
  // A new report waits for its first insert and is not loaded yet.
  explicit KUnderstand(QsPtr<IUnknown> hostSheet);
  ~KUnderstand() override;
  KUnderstand(const KUnderstand&) = delete;
  KUnderstand& operator=(const KUnderstand&) = delete;

  HRESULT loadParts(IUnknown* sheet, const QJsonArray& reportDictList, QJsonArray& partsJson) override;
  HRESULT toJsonArray(QJsonArray& out) const override;
  HRESULT partTableToJson(const QString& partId, QJsonArray& out) const override;
  HRESULT insertPart(const QString& partId, const QString& chartType, const QString& insertType,
                     bool isNewSheet, QString* newSheetName, bool selectStart) override;
  bool isEmpty() const override;
  HRESULT partToJsonForChartType(const QString& chartType, const QString& partId,
                                 QJsonObject& out) const override;
  int isFirstInsert() const override;
  int partCount() const override;
  QString partIdAt(int index) const override;
  int indexOfPart(const QString& partId, QString& chartType, QString& title) const override;
  HRESULT setPartLike(const QString& partId, bool like) override;
  int isLoaded() const override;
  HRESULT setLoaded() override;
  HRESULT partToJson(const QString& partId, QJsonObject& out) const override;
  HRESULT setPartChartType(const QString& partId, const QString& chartType) override;
  // A sheet report has no pivot layouts: the lists stay as they are.
  void pivotLayoutOfPart(const QString& partId, QStringList& rowFields, QStringList& columnFields,
                         QStringList& dataFields) const override;
  QStringList nameListOfPart(const QString& partId) const override;

  virtual void clearParts();

  // Appends one part per element (a non-object gives an empty part that still takes its
  // position and id) and marks the report loaded, also for an empty list.
  void partsFromJson(const QJsonArray& reportDictList);

  // The first part with that id (exact comparison), or null.
  KReportPart* findPart(const QString& partId) const;

  IUnknown* hostSheet() const { return m_hostSheet.get(); }

  // The writer that insertPart hands parts to instead of writing them into the workbook.
  void setPartWriter(std::shared_ptr<IReportPartWriter> writer);

protected:
  KUnderstand(QsPtr<IUnknown> hostSheet, int loaded);

  // Makes the part for the element at index of a loaded list.
  virtual std::unique_ptr<KReportPart> createPart(int index, const QJsonObject& part) const;

  const QsPtr<IUnknown>& hostSheetRef() const { return m_hostSheet; }

private:
  std::vector<std::unique_ptr<KReportPart>> m_parts;
  QsPtr<IUnknown> m_hostSheet;
  int m_firstInsert = 1;
  int m_loaded = 0;
  std::shared_ptr<IReportPartWriter> m_writer;
};
