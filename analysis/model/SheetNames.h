#pragma once
// The naming rule of the add-on's new sheets: a base followed by the first free number.

#include <oleaut/qscom.h>

#include <QString>

struct IQsWorkbook;
struct IQsWorksheet;

// Extends name (the base) in place with the smallest number from 1 that no sheet of the
// workbook takes; the bare base takes 1 unless forceNumber. Without forceNumber a chosen 1
// leaves the base alone. With a sheet, the sheet is renamed and that result answered.
HRESULT setUniqueSheetName(IQsWorksheet* sheet, IQsWorkbook* workbook, QString& name, bool forceNumber);
