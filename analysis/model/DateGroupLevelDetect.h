#pragma once

#include "DateText.h"

struct IQsRange;

// The grouping level that the number formats of a column's cells under the header call
// for; column is 0-based within the range. 0 without a range or data rows.
DateGroupLevel detectDateGroupLevel(IQsRange* sourceRange, int column);
