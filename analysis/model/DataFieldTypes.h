#pragma once
// Codes shared by the data fields and the pivot writers.

#include <QString>

#include <cstdint>

// What a column of the analysed table holds.
enum DataFieldType : std::int32_t
{
  DataFieldString = 0,
  DataFieldNumber = 1,
  DataFieldDate = 2,
};

// The host's codes of data-field functions.
enum PivotFunction : std::int32_t
{
  PivotFunctionSum = -4157,
  PivotFunctionCount = -4112,
  PivotFunctionAverage = -4106,
  PivotFunctionMax = -4136,
  PivotFunctionMin = -4139,
};

// The page's word for a function; count is shown as "sum" on purpose, the pages know no count.
QString aggregateName(int function);
