#pragma once
// One part of an understanding report: a conclusion under a title, with optional chart data,
// table rows and alternative texts for other chart types.

#include "KChartTypeConclusion.h"
#include "KReportChartData.h"

#include <oleaut/qsptr.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct IQsWorksheet;
struct RANGE;

// The id of the part at a 0-based position of its source list: "mountNode" and the 1-based number.
QString reportPartId(int index);

class KReportPart
{
public:
  // hostSheet: the report's sheet; the part keeps a reference to it.
  KReportPart(QsPtr<IUnknown> hostSheet, QString partId);
  virtual ~KReportPart();
  KReportPart(const KReportPart&) = delete;
  KReportPart& operator=(const KReportPart&) = delete;

  // The part's JSON for the pages. A non-empty chartType replaces the chart data's "chartType".
  virtual HRESULT toJson(QJsonObject& out, const QString& chartType) const;
  // Plain report parts cannot be liked; recommendations keep the flag.
  virtual void setLike(bool like);
  // Reads a part object of the service; missing or mistyped keys leave their member empty.
  virtual void fromJson(const QJsonObject& part);

  // The rows as arrays of texts, stopping at an empty row or one whose width differs from the
  // first row's: 0 when every row was written, 1 when it stopped early.
  HRESULT tableDataToJson(QJsonArray& out) const;

  // The compact JSON text a chart web shape carries: the page form with the shown chart type.
  QString webShapeText(const QString& chartType) const;

  // Title and conclusion for the page's chart type, from the alternatives when one lists it.
  QString analysisTypeForChart(const QString& chartType) const;
  QString conclusionForChart(const QString& chartType) const;

  // Writing into the workbook (ReportPartWriter). The cursor `at` starts as one cell; each
  // writer leaves it where the next one starts.
  //
  // insertType "conclusion", "chart" or "table"; anything else writes everything. One undo
  // step; a new sheet is added before it and removed again when the export fails. 1 when
  // there was nothing to write.
  HRESULT writeToSheet(const QString& chartType, const QString& insertType, bool isNewSheet, QString* newSheetName,
                       bool selectStart) const;
  HRESULT writeConclusion(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone,
                          bool selectStart) const;
  HRESULT writeTitleLine(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool selectStart) const;
  // 1 without table rows.
  HRESULT writeTableBlock(IQsWorksheet* sheet, RANGE& at, bool fitRows, bool fitColumns, bool blockOption,
                          bool selectStart) const;
  // A native chart, or a web shape for a type that cannot be drawn natively; 1 without chart
  // data. skeleton, when given, receives the result of drawing the chart before styling.
  HRESULT writeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone, bool selectStart,
                     HRESULT* skeleton = nullptr) const;
  HRESULT insertWebChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool showConclusion,
                         bool selectStart) const;

  IUnknown* hostSheet() const { return m_hostSheet.get(); }
  const QString& partId() const { return m_partId; }
  const QString& conclusion() const { return m_conclusion; }
  const QStringList& views() const { return m_views; }
  const std::vector<QStringList>& tableData() const { return m_tableData; }
  const KReportChartData* chartData() const { return m_chartData.get(); }
  KReportChartData* chartData() { return m_chartData.get(); }
  const QString& analysisType() const { return m_analysisType; }
  const QStringList& nameList() const { return m_nameList; }
  const std::vector<KChartTypeConclusion>& chartTypeConclusions() const { return m_chartTypeConclusions; }

private:
  const KChartTypeConclusion* alternativeFor(const QString& chartType) const;

  QsPtr<IUnknown> m_hostSheet;
  QString m_partId;
  QString m_conclusion;
  QStringList m_views;
  std::vector<QStringList> m_tableData;
  std::unique_ptr<KReportChartData> m_chartData;
  QString m_analysisType;
  QStringList m_nameList;
  std::vector<KChartTypeConclusion> m_chartTypeConclusions;
};
