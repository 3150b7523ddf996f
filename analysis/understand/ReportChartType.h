#pragma once
// Chart type names of report parts and the host chart type codes they stand for.

#include <QString>

#include <array>

// Host chart type codes used by the report's charts.
namespace HostChartType {
constexpr int ColumnClustered = 51; // vertical columns
constexpr int BarClustered = 57;    // horizontal bars
constexpr int LineMarkers = 65;
constexpr int Line = 4;             // line without markers, for long series
constexpr int Pie = 5;
constexpr int Radar = -4151;
constexpr int Doughnut = -4120;
constexpr int XYScatter = -4169;
} // namespace HostChartType

// One chart type name that report parts and the pages carry, with its host code.
struct ReportChartType
{
  const char* name;
  int hostCode;
};

// The seven chart types that can be drawn natively, in the order the pages list them.
const std::array<ReportChartType, 7>& reportChartTypes();

// Host code of a chart type name (exact, case-sensitive); 0 for an empty or unknown name,
// which cannot be drawn natively.
int chartTypeCode(const QString& name);

// As chartTypeCode, with unknown names drawn as vertical columns.
int chartTypeCodeOrBar(const QString& name);
