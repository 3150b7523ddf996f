/*
 * Decides which rows of a filtered area stay visible and builds the entry list offered for one
 * column. Both jobs run each data row through the same test, in which a row must satisfy the
 * criteria of all filtered columns; the list leaves out its own column's criterion, so values that
 * column hides can still be chosen. Cell text and dates come through the CellReader callbacks, so
 * matching works on what is shown, not on the raw value. The area's first row is its header and is
 * neither tested nor listed.
 */
#include "FilterEngine.h"

#include <DateSerial.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qsmodel {

namespace {

// Calendar parts of a serial of the 1900 system (second precision).
struct DateParts : qsnf::DateParts
{
  // A time of exactly midnight counts as no time, so such a date ends at its day node in the tree.
  bool hasTime() const { return hour || minute || second; }
};

DateParts datePartsOf(double serial)
{
  DateParts p;
  qsnf::serialToParts(serial, false, &p);
  return p;
}

} // namespace

std::optional<double> parseCriterionDate(const QString& text)
{
  // Groups 4 to 6 are optional; a missing one captures an empty string, which toInt turns into 0.
  // "3/15/2024 9" therefore means 9:00:00.
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(\d{1,2})\s*/\s*(\d{1,2})\s*/\s*(\d{1,4})(?:\s+(\d{1,2})(?:\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?)?)?\s*$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch())
    return std::nullopt;
  const int hour = m.captured(4).toInt();
  const int minute = m.captured(5).toInt();
  const int second = m.captured(6).toInt();
  double serial = 0;
  // The pattern admits values such as hour 99, so the time is range-checked here. partsToSerial
  // takes year, month, day, hence the group order 3, 1, 2, and its refusal becomes nullopt.
  if (hour > 23 || minute > 59 || second > 59
      || !qsnf::partsToSerial(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt(), hour, minute, second,
                              false, &serial))
    return std::nullopt;
  return serial;
}

namespace {

bool samePeriod(const DateParts& a, const DateParts& b, int period)
{
  if (a.year != b.year)
    return false;
  // Each step up in period adds a finer part to the comparison: 0 compares the year alone, 1 adds
  // the month, 2 the day.
  if (period >= 1 && a.month != b.month)
    return false;
  if (period >= 2 && a.day != b.day)
    return false;
  if (period >= 3 && a.hour != b.hour)
    return false;
  if (period >= 4 && a.minute != b.minute)
    return false;
  return true;
}

bool passes(const SheetData& s, int row, int col, const FilterCriterion& crit, const CellReader& reader)
{
  const Cell* cell = cellAtPos(s, row, col);
  // Op 7 is the date-period test; a cell without a date fails it. Other ops compare the shown text
  // without regard to case.
  if (crit.op == 7) {
    if (!cell)
      return false;
    const std::optional<double> serial = reader.dateSerial(*cell);
    return serial && samePeriod(datePartsOf(*serial), datePartsOf(crit.serial), crit.period);
  }
  const QString shown = cell ? reader.shownText(*cell) : QString();
  // An empty criterion text selects blanks: missing cells and cells that show nothing.
  if (crit.text.isEmpty())
    return shown.isEmpty();
  return shown.compare(crit.text, Qt::CaseInsensitive) == 0;
}

bool rowPassesOthers(const SheetData& s, const FilterData& f, int row, int exceptCol, const CellReader& reader)
{
  // Criteria are keyed by column offset from the area's left edge, so c1 is added to reach the
  // sheet column.
  for (auto it = f.criteria.constBegin(); it != f.criteria.constEnd(); ++it) {
    if (it.key() == exceptCol)
      continue;
    if (!passes(s, row, f.area.c1 + it.key(), it.value(), reader))
      return false;
  }
  return true;
}

QString twoDigits(int v)
{
  return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Dates arrive in ascending order, so a node's new child is either its last one or new.
FilterEntry& nodeFor(QVector<FilterEntry>& nodes, const QString& text)
{
  // Looking at the last node alone is enough while dates are sorted; unsorted input would give a
  // repeated year or month a second node.
  if (nodes.isEmpty() || nodes.last().text != text)
    nodes.append(FilterEntry{FilterEntryDateNode, text, false, 0, {}});
  FilterEntry& node = nodes.last();
  ++node.count;
  return node;
}

void addToDateTree(QVector<FilterEntry>& years, const DateParts& p)
{
  // Each level appends to a different vector, so the references taken for the upper levels stay
  // valid.
  FilterEntry& y = nodeFor(years, QStringLiteral("%1年").arg(p.year));
  FilterEntry& m = nodeFor(y.children, QStringLiteral("%1月").arg(p.month));
  FilterEntry& d = nodeFor(m.children, QStringLiteral("%1日").arg(p.day));
  // The day's count includes dates without a time, so it can exceed the sum of its hour children.
  if (!p.hasTime())
    return;
  FilterEntry& h = nodeFor(d.children, QStringLiteral(" %1").arg(p.hour));
  FilterEntry& mi = nodeFor(h.children, QLatin1Char(':') + twoDigits(p.minute));
  nodeFor(mi.children, QLatin1Char(':') + twoDigits(p.second));
}

int kindOrder(int kind)
{
  // The enum values cannot serve as the order, since Text (3) is below Number (5) but is listed
  // after it.
  switch (kind) {
  case FilterEntryNumber: return 0;
  case FilterEntryText: return 1;
  case FilterEntryBool: return 2;
  case FilterEntryError: return 3;
  default: return 4;
  }
}

} // namespace

void applyCriteria(const SheetData& s, FilterData& f, const CellReader& reader)
{
  f.hiddenRows.clear();
  // Passing -1 as the excepted column excludes none, so all criteria apply.
  for (int r = f.area.r1 + 1; r <= f.area.r2; ++r)
    if (!rowPassesOthers(s, f, r, -1, reader))
      f.hiddenRows.insert(r);
}

ColumnItems columnItems(const SheetData& s, const FilterData& f, int col0, const CellReader& reader)
{
  ColumnItems out;
  const int col = f.area.c1 + col0;
  struct Flat
  {
    FilterEntry entry;
    double number = 0;
  };
  QVector<Flat> flat;
  QHash<QString, int> flatIndex; // by kind and folded text
  QVector<double> dates;
  int blanks = 0;
  // Starts true and survives blanks, so an all-blank column must be told apart by the dates list
  // being empty.
  bool allDates = true;
  for (int r = f.area.r1 + 1; r <= f.area.r2; ++r) {
    if (!rowPassesOthers(s, f, r, col0, reader))
      continue;
    const Cell* cell = cellAtPos(s, r, col);
    if (!cell || cell->value.isEmpty()) {
      ++blanks;
      continue;
    }
    const std::optional<double> serial = reader.dateSerial(*cell);
    if (serial)
      dates.append(*serial);
    else
      allDates = false;
    int kind = FilterEntryText;
    switch (cell->value.kind) {
    case ValueKind::Number: kind = FilterEntryNumber; break;
    case ValueKind::Bool: kind = FilterEntryBool; break;
    case ValueKind::Error: kind = FilterEntryError; break;
    default: break;
    }
    const QString text = reader.shownText(*cell);
    // The kind in the key keeps the number 1 and the text "1" apart. Numbers that show alike merge
    // into one entry, which keeps the first one's text and sort value.
    const QString key = QString::number(kind) + QLatin1Char(':') + text.toCaseFolded();
    auto it = flatIndex.constFind(key);
    if (it != flatIndex.constEnd()) {
      ++flat[it.value()].entry.count;
      continue;
    }
    flatIndex.insert(key, flat.size());
    flat.append(Flat{FilterEntry{kind, text, false, 1, {}}, cell->value.number});
  }

  const bool dateColumn = allDates && !dates.isEmpty();
  out.dataKind = dateColumn ? 2 : 1;
  if (dateColumn) {
    std::sort(dates.begin(), dates.end());
    for (double d : dates)
      addToDateTree(out.entries, datePartsOf(d));
  } else {
    // Numbers sort by value rather than by shown text, so 9 precedes 10.
    std::stable_sort(flat.begin(), flat.end(), [](const Flat& a, const Flat& b) {
      if (a.entry.kind != b.entry.kind)
        return kindOrder(a.entry.kind) < kindOrder(b.entry.kind);
      if (a.entry.kind == FilterEntryNumber || a.entry.kind == FilterEntryBool)
        return a.number < b.number;
      return a.entry.text.compare(b.entry.text, Qt::CaseInsensitive) < 0;
    });
    for (const Flat& e : flat)
      out.entries.append(e.entry);
  }
  // The blank entry goes last for both kinds of list, after sorting.
  if (blanks > 0)
    out.entries.append(FilterEntry{FilterEntryText, QString(), true, blanks, {}});
  return out;
}

} // namespace qsmodel
