#pragma once
// A report part's chart data drawn as a native chart: placed at the cursor's cell, emptied
// of the series the host made, given the part's series and styled by the requested type.
// Works on the chart data it is handed.

#include <oleaut/qscom.h>

#include <QString>

class KReportChartData;
struct IQsWorksheet;
struct RANGE;

class NativeChartWriter
{
public:
  explicit NativeChartWriter(const KReportChartData& data) : m_data(data) {}

  // KReportChartData's operations of the same names.
  HRESULT writeNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, const QString& titleText,
                           bool selectStart, HRESULT* skeleton = nullptr) const;
  HRESULT createNativeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, const QString& titleText,
                            bool selectStart, HRESULT* skeleton = nullptr) const;

private:
  const KReportChartData& m_data;
};
