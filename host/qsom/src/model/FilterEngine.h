#pragma once
// AutoFilter rules: which rows a criterion hides, and the distinct entries of a column as
// the filter list shows them (values, one blank entry, dates as a year/month/day tree).

#include "QsModel.h"

#include <functional>

namespace qsmodel {

// How the filter reads cells; the caller binds the workbook's number formats.
struct CellReader
{
  std::function<QString(const Cell&)> shownText;
  // The date of a cell shown under a date format, as a serial of the 1900 system.
  std::function<std::optional<double>(const Cell&)> dateSerial;
};

// Entry kinds of a filter list.
enum FilterEntryKind
{
  FilterEntryText = 3,
  FilterEntryDateNode = 4,
  FilterEntryNumber = 5,
  FilterEntryBool = 6,
  FilterEntryError = 7,
};

struct FilterEntry
{
  int kind = FilterEntryText;
  QString text;
  bool blank = false;
  int count = 0;
  QVector<FilterEntry> children;
};

struct ColumnItems
{
  int dataKind = 1; // 2 when every non-blank cell is a date
  QVector<FilterEntry> entries;
};

// Parses "M/D/Y[ h:m[:s]]" (blanks tolerated) into a serial; nullopt when it is no date.
std::optional<double> parseCriterionDate(const QString& text);

// Recomputes the rows the criteria hide.
void applyCriteria(const SheetData& s, FilterData& f, const CellReader& reader);
// Distinct entries of column col0 (within the area) among the rows that pass the other
// columns' criteria, ascending.
ColumnItems columnItems(const SheetData& s, const FilterData& f, int col0, const CellReader& reader);

} // namespace qsmodel
