/*
 * Maps a host function code to the pages' word; codes without a case, sum among them, give "sum".
 */
#include "DataFieldTypes.h"

QString aggregateName(int function)
{
  switch (function) {
  case PivotFunctionMin:
    return QStringLiteral("min");
  case PivotFunctionMax:
    return QStringLiteral("max");
  case PivotFunctionAverage:
    return QStringLiteral("average");
  default:
    return QStringLiteral("sum");
  }
}
