#pragma once
// Where the picked fields go in a pivot table: text and date fields (dimensions) to the
// rows or columns, numeric fields (measures) to the values, so that the table stays readable.

#include <vector>

class KDataField;
class KStringField;

// Splits fields (null entries skipped) into rows, columns and values, appended in order.
// Without a measure the last row field is also counted in the values.
void autoPivotLayout(const std::vector<KDataField*>& fields, std::vector<KDataField*>& rows,
                     std::vector<KDataField*>& columns, std::vector<KDataField*>& values);

// The dimension with the most unrelated partners, the first in the given order among ties.
// Answers false when it chose one, true when none (empty input, or every dimension related
// to every other).
bool pickColumnDimension(const std::vector<KStringField*>& dimensions, KStringField** chosen);

// Measures by column index.
bool lessByIndex(const KDataField* a, const KDataField* b);
// Dimensions by their number of distinct values, then by indexName as UTF-16 text.
bool lessByDistinctCount(const KStringField* a, const KStringField* b);
