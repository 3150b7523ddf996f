#pragma once
// The filter view of the field-list page: the other fields as they look when the table is
// filtered to one entry of a field.

#include <oleaut/oleholders.h>

#include <QString>

class KDateField;

// The period code of the host's date criteria for a field's group level.
int datePeriodOfLevel(int groupLevel);

// The date criteria for a clicked group key: the pair (period code, normalised date text)
// of the first raw value in that group (at the levels without groups, the first equal to
// the key). False when no raw value is in the group or it is not a full date.
bool dateFilterCriteria(const QString& key, const KDateField* field, Variant* criteria);

// The pivot function a clicked statistic names by its start ("最大值…" max); sum for any
// other entry.
int pivotFunctionOfEntry(const QString& item);
