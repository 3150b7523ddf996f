#pragma once
// Measuring fields on the sheet: the host's statistics evaluator for numeric columns, the
// host's filter lists for the distinct values of text and date columns.

#include <oleaut/oleholders.h>
#include <qsom/IQsCore.h>
#include <qsom/IQsFilter.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>
#include <oleaut/qsptr.h>

#include <QString>

#include <vector>

class KDataFieldList;
class KStringField;

// The label of the entry of empty cells.
const QString& blankItemLabel();

// Sum, count, maximum and minimum of one column's numeric cells through the evaluator.
// Cells holding an error split the column into separate references and are left out.
// values and missing have six entries: 0 average, 2 count, 3 max, 4 min, 5 sum.
HRESULT computeColumnStatistics(IQsCoreSheet* coreSheet, RANGE column, std::vector<double>& values,
                                std::vector<bool>& missing);

// Distinct values with their counts of every text and date field, from one filter's lists;
// each field is then sorted (text by count, dates latest first). E_FAIL for a null filter.
HRESULT readFilterItems(IQsFilter* filter, KDataFieldList* fields);

// Adds the leaves of a date-tree node as values, their keys joined from the node texts
// along the path (stopping at the time-of-day texts); rows of a node that none of its date
// children holds are a value of the node itself.
void addDateGroupItems(KStringField* field, const IQsFilterItem* node, const QString& prefix);

// The filter object of a list object's AutoFilter; null while its buttons are hidden.
QsPtr<IQsFilter> filterOfListObject(IQsListObject* list);
// The sheet's AutoFilter outside list objects, or null.
QsPtr<IQsFilter> filterOfSheet(IQsWorksheet* sheet);
// Puts an AutoFilter over the range: every argument empty, operator 1.
HRESULT putAutoFilter(IQsRange* range);

// The value as a boolean; fallback when it is empty, null, omitted or not convertible.
bool variantToBool(const Variant& value, bool fallback);
