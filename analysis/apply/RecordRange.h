#pragma once
// Range records built from the service's coordinates, and the host ranges they stand for.
// Every setter validates at once: a coordinate the sheet cannot hold is raised as
// HResultException(E_INVALIDARG) before it reaches the host.

#include <oleaut/qsptr.h>
#include <qsom/IQsCore.h>

struct IQsRange;
struct IQsWorksheet;

void setRecordSheet(RANGE& record, int sheetIndex);
void setRecordRows(RANGE& record, int first, int last);
void setRecordColumns(RANGE& record, int first, int last);

// All seven words equal, the limits pointer included.
bool sameRecord(const RANGE& a, const RANGE& b);

// The host range of a record on a sheet, made through a range reference object; null
// when the sheet is null or the host refuses the record.
QsPtr<IQsRange> rangeOfSheetRecord(IQsWorksheet* sheet, const RANGE& record);

// A value read as a Boolean: empty, null and values that do not convert are false.
bool variantIsTrue(const VARIANT& value);
