#pragma once
// An understanding report as the pages and the analysis see it: a list of parts addressed by
// their ids ("mountNode1", "mountNode2", ...).
//
// Results: 0 done, 1 nothing to work on (no such part, table cut short), negative on failure.

#include <oleaut/qscom.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class ISmartUnderstand
{
public:
  virtual ~ISmartUnderstand() {}

  // Replaces every part with the parts of reportDictList and writes their page JSON into
  // partsJson. sheet is not used: the parts belong to the report's own sheet.
  virtual HRESULT loadParts(IUnknown* sheet, const QJsonArray& reportDictList, QJsonArray& partsJson) = 0;
  virtual HRESULT toJsonArray(QJsonArray& out) const = 0;
  virtual HRESULT partTableToJson(const QString& partId, QJsonArray& out) const = 0;
  // Writes the part into the workbook; 1 when there is no such part.
  virtual HRESULT insertPart(const QString& partId, const QString& chartType, const QString& insertType,
                             bool isNewSheet, QString* newSheetName, bool selectStart) = 0;
  virtual bool isEmpty() const = 0;
  virtual HRESULT partToJsonForChartType(const QString& chartType, const QString& partId,
                                         QJsonObject& out) const = 0;
  virtual int isFirstInsert() const = 0;
  virtual int partCount() const = 0;
  virtual QString partIdAt(int index) const = 0;
  // Position of the part, -1 when missing; also its chart type and the title for that type.
  virtual int indexOfPart(const QString& partId, QString& chartType, QString& title) const = 0;
  virtual HRESULT setPartLike(const QString& partId, bool like) = 0;
  virtual int isLoaded() const = 0;
  virtual HRESULT setLoaded() = 0;
  virtual HRESULT partToJson(const QString& partId, QJsonObject& out) const = 0;
  // The chart type the page currently shows for the part.
  virtual HRESULT setPartChartType(const QString& partId, const QString& chartType) = 0;
  virtual void pivotLayoutOfPart(const QString& partId, QStringList& rowFields, QStringList& columnFields,
                                 QStringList& dataFields) const = 0;
  virtual QStringList nameListOfPart(const QString& partId) const = 0;
};
