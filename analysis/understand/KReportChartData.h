#pragma once
// The chart of a report part: the chart type the service chose, the one the page shows,
// category lists and series.

#include <oleaut/qsptr.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

struct IQsWorksheet;
struct RANGE;

struct KChartXValues
{
  QString name;
  QStringList values;
};

struct KChartYValues
{
  QString name;
  std::vector<double> values;
};

class KReportChartData
{
public:
  // hostSheet: the sheet of the part; the chart data keeps a reference to it.
  explicit KReportChartData(QsPtr<IUnknown> hostSheet);

  // Reads "chartType", "format", "xValuesList" and "yValuesList"; wrong types read as empty.
  void fromJson(const QJsonObject& chartData);
  HRESULT toJson(QJsonObject& out) const;

  // A native chart at the cursor's cell (NativeChartWriter), made the active sheet
  // first; the cursor moves below the chart. The answer is the styling's; skeleton, when
  // given, receives the result of drawing the chart and its series before styling.
  HRESULT writeNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, const QString& titleText,
                           bool selectStart, HRESULT* skeleton = nullptr) const;
  HRESULT createNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, const QString& titleText,
                            bool selectStart, HRESULT* skeleton = nullptr) const;

  IUnknown* hostSheet() const { return m_hostSheet.get(); }
  // The host code of the service's chart type; 0 when the answer named none.
  int hostChartType() const { return m_hostChartType; }
  const QString& chartType() const { return m_chartType; }
  const QString& curChartType() const { return m_curChartType; }
  void setCurChartType(const QString& chartType) { m_curChartType = chartType; }
  const QString& format() const { return m_format; }
  const std::vector<KChartXValues>& xValuesList() const { return m_xValuesList; }
  const std::vector<KChartYValues>& yValuesList() const { return m_yValuesList; }

private:
  QsPtr<IUnknown> m_hostSheet;
  int m_hostChartType = 0;
  QString m_chartType;
  QString m_curChartType;
  QString m_format;
  std::vector<KChartXValues> m_xValuesList;
  std::vector<KChartYValues> m_yValuesList;
};
