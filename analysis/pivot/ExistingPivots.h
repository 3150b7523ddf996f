#pragma once
// Pivot tables already in the workbook: the one at a sheet's selection.

#include <qsom/IKCoreObject.h>

struct IKWorksheet;
struct IQsPivotTable;

// The sheet's only pivot table, or among several the first (in the host's order) whose
// full range holds the sheet's selection; false when there is none (*out is then null).
bool pivotTableAtSelection(IKWorksheet* sheet, IQsPivotTable** out);
