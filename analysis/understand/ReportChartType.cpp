/*
 * Resolves chart type names to host codes by linear search of one fixed table, so both lookups
 * follow a change to its rows.
 */
#include "ReportChartType.h"

const std::array<ReportChartType, 7>& reportChartTypes()
{
  static const std::array<ReportChartType, 7> types{{
      {"bar", HostChartType::ColumnClustered},
      {"rowBar", HostChartType::BarClustered},
      {"line", HostChartType::LineMarkers},
      {"pie", HostChartType::Pie},
      {"radar", HostChartType::Radar},
      {"doughnut", HostChartType::Doughnut},
      {"point", HostChartType::XYScatter},
  }};
  return types;
}

// 0 can mean "not found" because no row of the table has code 0.
int chartTypeCode(const QString& name)
{
  for (const ReportChartType& type : reportChartTypes()) {
    if (name == QLatin1String(type.name))
      return type.hostCode;
  }
  return 0;
}

int chartTypeCodeOrBar(const QString& name)
{
  const int code = chartTypeCode(name);
  return code == 0 ? HostChartType::ColumnClustered : code;
}
