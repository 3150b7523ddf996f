#pragma once
// Putting one analysis field into an area of a host pivot table.

#include <oleaut/oleauto.h>

#include <QString>

class KDataField;
struct IQsPivotTable;

// "求和项:" and the like for the five functions; empty for any other code.
QString dataFieldCaptionPrefix(int function);

// A text or date field into the rows or columns at a 1-based position. E_FAIL for a null
// or numeric field or one the table does not know; else the failure of the move.
HRESULT addRowField(IQsPivotTable* table, KDataField* field, int position);
HRESULT addColumnField(IQsPivotTable* table, KDataField* field, int position);
// A data field of the field (its current aggregate, or count for text) at a 1-based
// position (0: at the end), captioned prefix + name, with the field's number format.
// E_FAIL when it cannot be added or shows no value cell.
HRESULT addDataField(IQsPivotTable* table, KDataField* field, int position);
