#pragma once
// Where a pivot table's cache reads from, as the host's application logic describes it, and
// the comparison that tells a table over the analysed range.

#include <oleaut/qsptr.h>
#include <qsom/IQsAppLogic.h>
#include <qsom/IQsCore.h>

struct IQsPivotTable;
struct IQsWorkbook;
struct IQsWorksheet;

// All seven words equal, the limits pointer included (the host has one per workbook).
bool sameRange(const RANGE& a, const RANGE& b);
const BookLimits* limitsOfSheet(IQsWorksheet* sheet);
const BookLimits* limitsOfBook(IQsWorkbook* book);
QsPtr<IQsPivotSource> describeCache(IQsPivotCacheInfo* info);
// The table's cache source as a record over limits (the whole extent before it is filled);
// false when a host object on the way cannot be had.
bool cacheSourceRecord(IQsAppLogic* logic, IQsPivotTable* table, const BookLimits* limits, RANGE& out);
