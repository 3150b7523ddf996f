#pragma once
// Reaching the fields of a host pivot table: an area's collection, one field by name or
// position, and a field's source name.

#include <oleaut/qsptr.h>
#include <qsom/IQsPivot.h>

#include <QString>

#include <vector>

// The fields of an area (orientation 1 to 4); *hr gets the host's result.
QsPtr<IQsPivotFields> areaFields(IQsPivotTable* table, int orientation, HRESULT* hr);
// The field at a 1-based position of an area, or null.
QsPtr<IQsPivotField> areaFieldAt(IQsPivotTable* table, int orientation, int position);
// Every field of a collection from position 1 to count, those that cannot be had left out.
// Hiding a field renumbers the live collection, so a walk that hides takes them first.
std::vector<QsPtr<IQsPivotField>> takeFields(IQsPivotFields* fields, long count);
// Every field of an area, taken before any is changed. The result of the host call that
// failed (E_FAIL without a collection), else 0.
HRESULT takeAreaFields(IQsPivotTable* table, int orientation, std::vector<QsPtr<IQsPivotField>>& out);
// The source field of that name, or the data field of that caption; null when none.
QsPtr<IQsPivotField> pivotFieldNamed(IQsPivotTable* table, const QString& name);
// Empty when the field has none (the values field).
QString sourceNameOf(IQsPivotField* field);
