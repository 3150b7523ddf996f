#pragma once
// Comparing range records and reading host flags.

#include <qsom/IQsCore.h>

// All seven words equal, the limits pointer included.
bool sameRecord(const RANGE& a, const RANGE& b);

// A value read as a Boolean: empty, null and values that do not convert are false.
bool variantIsTrue(const VARIANT& value);
