#pragma once
// Test support: workbooks from table literals and CSV files, and a full dump of a
// workbook's state for before/after comparisons.

#include "Impl.h"

namespace qshost {

// Both answer an empty string on success, else what was wrong.
QString loadFixture(BookImpl* book, const QString& literal);
QString loadCsv(BookImpl* book, const QString& path);
QString dumpBook(const BookImpl* book);

} // namespace qshost
