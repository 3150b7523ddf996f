/*
 * Implements the rules of the workbook's value model: cell values and errors, interned formats,
 * sheet lookup, merges, hidden rows, line positions and the removal of rows or columns. Cell reads
 * and writes go through the sheet's CellStore, and a cell's format is an id into a FormatTable.
 * Merge lookups either walk the sheet's list or use a MergeIndex, which must give the same answer.
 * Deletion sends cells, merges, hidden lines and filter areas through the same index arithmetic,
 * so that they stay aligned.
 */
#include "QsModel.h"

#include <algorithm>
#include <limits>

namespace qsmodel {

QString errorText(CellError e)
{
  switch (e) {
  case CellError::Null: return QStringLiteral("#NULL!");
  case CellError::Div0: return QStringLiteral("#DIV/0!");
  case CellError::Value: return QStringLiteral("#VALUE!");
  case CellError::Ref: return QStringLiteral("#REF!");
  case CellError::Name: return QStringLiteral("#NAME?");
  case CellError::Num: return QStringLiteral("#NUM!");
  case CellError::NA: return QStringLiteral("#N/A");
  }
  return QStringLiteral("#VALUE!");
}

std::optional<CellError> errorFromText(const QString& text)
{
  // Matching against errorText() keeps both directions in step, but a new error code has to be
  // added to this list as well as to the switch.
  for (CellError e : {CellError::Null, CellError::Div0, CellError::Value, CellError::Ref, CellError::Name,
                      CellError::Num, CellError::NA}) {
    if (text.compare(errorText(e), Qt::CaseInsensitive) == 0)
      return e;
  }
  return std::nullopt;
}

CellValue CellValue::makeNumber(double v)
{
  CellValue c;
  c.kind = ValueKind::Number;
  c.number = v;
  return c;
}

CellValue CellValue::makeText(const QString& t)
{
  CellValue c;
  c.kind = ValueKind::Text;
  c.text = t;
  return c;
}

CellValue CellValue::makeBool(bool b)
{
  CellValue c;
  c.kind = ValueKind::Bool;
  c.number = b ? 1 : 0;
  return c;
}

CellValue CellValue::makeError(CellError e)
{
  CellValue c;
  c.kind = ValueKind::Error;
  c.error = e;
  return c;
}

bool operator==(const CellValue& a, const CellValue& b)
{
  // The formula counts too: two cells showing 5 from different formulas are unequal, so
  // setCellValue() treats the change as a new value.
  if (a.kind != b.kind || a.formula != b.formula)
    return false;
  switch (a.kind) {
  case ValueKind::Empty: return true;
  case ValueKind::Number:
  case ValueKind::Bool: return a.number == b.number;
  case ValueKind::Text: return a.text == b.text;
  case ValueKind::Error: return a.error == b.error;
  }
  return false;
}

// Equality and interning both rest on this key. A field added to CellFormat must be added here
// too, or formats differing only in it would compare equal and share one id.
QString CellFormat::key() const
{
  return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5\x1f%6\x1f%7\x1f%8\x1f%9\x1f%10\x1f%11\x1f%12")
      .arg(numFmt)
      .arg(hAlign)
      .arg(vAlign)
      .arg(fontName)
      .arg(fontHeight)
      .arg(bold ? 1 : 0)
      .arg(fontColor)
      .arg(themeColor)
      .arg(interiorColor)
      .arg(borderStyle)
      .arg(borderColor)
      .arg(blockOption ? 1 : 0);
}

FormatTable::FormatTable()
{
  // The default format must go in first: it takes id 0, which cellFormatId() reports for absent
  // cells and at() falls back to for ids out of range.
  intern(CellFormat());
}

int FormatTable::intern(const CellFormat& f)
{
  const QString k = f.key();
  auto it = m_ids.constFind(k);
  if (it != m_ids.constEnd())
    return it.value();
  m_formats.append(f);
  const int id = m_formats.size() - 1;
  m_ids.insert(k, id);
  return id;
}

const CellFormat& FormatTable::at(int id) const
{
  return (id >= 0 && id < m_formats.size()) ? m_formats[id] : m_formats[0];
}

int BookState::indexOf(int sheetId) const
{
  for (int i = 0; i < sheets.size(); ++i)
    if (sheets[i].id == sheetId)
      return i;
  return -1;
}

SheetState* BookState::find(int sheetId)
{
  const int i = indexOf(sheetId);
  // The non-const access detaches the list from any snapshot sharing it, so writes through the
  // pointer stay in this state. The pointer holds only until the list is changed or copied and
  // detached again.
  return i < 0 ? nullptr : &sheets[i];
}

const SheetState* BookState::find(int sheetId) const
{
  const int i = indexOf(sheetId);
  return i < 0 ? nullptr : &sheets[i];
}

bool isValidSheetName(const QString& name)
{
  if (name.isEmpty() || name.size() > 31)
    return false;
  static const QString forbidden = QStringLiteral("[]:*?/\\");
  return std::none_of(name.cbegin(), name.cend(), [](QChar ch) { return forbidden.contains(ch); });
}

const Cell* cellAtPos(const SheetData& s, int r, int c)
{
  return s.cells.find(r, c);
}

void setCellValue(SheetData& s, int r, int c, const CellValue& v)
{
  const Cell* stored = s.cells.find(r, c);
  Cell cell = stored ? *stored : Cell();
  // Runs and shown text belong to the old value, so they are dropped when it changes. Writing an
  // equal value keeps them, and the format id is kept either way.
  if (cell.value != v) {
    cell.runs.clear();
    cell.shown.clear();
    cell.shownUnder = 0;
  }
  cell.value = v;
  s.cells.put(r, c, cell);
}

void setCellFormatId(SheetData& s, int r, int c, int formatId)
{
  const Cell* stored = s.cells.find(r, c);
  Cell cell = stored ? *stored : Cell();
  cell.formatId = formatId;
  s.cells.put(r, c, cell);
}

int cellFormatId(const SheetData& s, int r, int c)
{
  const Cell* cell = cellAtPos(s, r, c);
  return cell ? cell->formatId : 0;
}

void clearRect(SheetData& s, const CellRect& rect)
{
  s.cells.removeIn(rect.r1, rect.c1, rect.r2, rect.c2);
}

CellRect usedArea(const SheetData& s)
{
  if (s.cells.isEmpty())
    return CellRect{0, 0, -1, -1};
  // The column bounds start inverted so that the first filled row sets both. Each row's first and
  // last entries serve as its extremes, which relies on rows being ordered by column. Cells at (2,
  // 5) and (4, 1) give {2, 1, 4, 5}.
  CellRect box{s.cells.firstRow(), std::numeric_limits<int>::max(), s.cells.lastRow(), -1};
  for (int r = box.r1; r <= box.r2; ++r) {
    const CellStore::Row& row = s.cells.row(r);
    if (row.isEmpty())
      continue;
    box.c1 = std::min(box.c1, row.first().col);
    box.c2 = std::max(box.c2, row.last().col);
  }
  return box;
}

std::optional<CellRect> mergeAt(const SheetData& s, int r, int c)
{
  for (const CellRect& m : s.merges)
    if (m.contains(r, c))
      return m;
  return std::nullopt;
}

std::optional<CellRect> MergeIndex::find(const QVector<CellRect>& merges, int r, int c)
{
  // A short list is quicker to walk than to index.
  constexpr int kWalkUpTo = 8;
  if (merges.size() <= kWalkUpTo) {
    for (const CellRect& m : merges)
      if (m.contains(r, c))
        return m;
    return std::nullopt;
  }
  // Equal data pointers mean an unchanged list: m_merges shares the storage, so a write on the
  // sheet's side has to detach and move to another address. Holding the share also keeps that
  // address from being reused.
  if (!m_built || merges.constData() != m_merges.constData()) {
    if (m_built && merges == m_merges)
      m_merges = merges; // the same areas in another copy (an undo step): share it
    else
      rebuild(merges);
  }
  // The first area of the list that holds the cell, as mergeAt() answers.
  int first = -1;
  const auto row = m_byRow.constFind(r);
  if (row != m_byRow.constEnd())
    for (int i : row.value())
      if (m_merges.at(i).contains(r, c)) {
        first = i;
        break;
      }
  // Tall positions are in ascending order, so the walk can stop once past the row hit. With a hit
  // at 9 and tall areas 4 and 12, area 4 is tested and wins if it holds the cell; 12 is not
  // tested.
  for (int i : qAsConst(m_tall)) {
    if (first >= 0 && i > first)
      break;
    if (m_merges.at(i).contains(r, c)) {
      first = i;
      break;
    }
  }
  if (first < 0)
    return std::nullopt;
  return m_merges.at(first);
}

void MergeIndex::rebuild(const QVector<CellRect>& merges)
{
  // Areas taller than this are listed once rather than under each of their rows.
  constexpr int kRowsIndexed = 64;
  m_merges = merges;
  m_byRow.clear();
  m_tall.clear();
  for (int i = 0; i < m_merges.size(); ++i) {
    const CellRect& m = m_merges.at(i);
    if (m.isEmpty())
      continue;
    // An area of 64 rows is still entered under each row; one of 65 goes to the tall list. This
    // bounds the index entries a single whole-column merge can cause.
    if (m.rowCount() > kRowsIndexed) {
      m_tall.append(i);
      continue;
    }
    for (int row = m.r1; row <= m.r2; ++row)
      m_byRow[row].append(i);
  }
  m_built = true;
}

bool addMerge(SheetData& s, const CellRect& rect)
{
  if (rect.isEmpty() || (rect.rowCount() == 1 && rect.colCount() == 1))
    return false;
  // The new list is built aside, so a refusal leaves the sheet's merges untouched. With B2:C3
  // merged, adding A1:B2 fails, while adding A1:C3 replaces it.
  QVector<CellRect> kept;
  for (const CellRect& m : s.merges) {
    if (!m.intersects(rect)) {
      kept.append(m);
      continue;
    }
    if (!rect.contains(m))
      return false;
  }
  kept.append(rect);
  s.merges = kept;
  return true;
}

bool isRowFilterHidden(const SheetData& s, int r)
{
  if (s.autoFilter && s.autoFilter->hiddenRows.contains(r))
    return true;
  return std::any_of(s.lists.cbegin(), s.lists.cend(),
                     [r](const ListObjectData& l) { return l.filter.hiddenRows.contains(r); });
}

bool isRowHidden(const SheetData& s, int r)
{
  return s.hiddenRows.contains(r) || isRowFilterHidden(s, r);
}

namespace {

// The default extent of every line before `line`, corrected by the lines that have their own.
double lineStart(const QHash<int, double>& own, double defaultExtent, int line)
{
  // The cost depends on the number of lines with their own size, not on the line's index. With a
  // default of 15 and row 2 at 20, row 5 starts at 75 + 5 = 80.
  double start = defaultExtent * line;
  for (auto it = own.constBegin(); it != own.constEnd(); ++it)
    if (it.key() < line)
      start += it.value() - defaultExtent;
  return start;
}

} // namespace

double columnLeft(const SheetData& s, int c)
{
  return lineStart(s.colWidths, kDefaultColWidth, c);
}

double rowTop(const SheetData& s, int r)
{
  return lineStart(s.rowHeights, s.defaultRowHeight, r);
}

namespace {

bool rowHasValue(const SheetData& s, int r, int c1, int c2)
{
  for (int c = c1; c <= c2; ++c) {
    const Cell* cell = cellAtPos(s, r, c);
    if (cell && !cell->value.isEmpty())
      return true;
  }
  return false;
}

bool colHasValue(const SheetData& s, int c, int r1, int r2)
{
  for (int r = r1; r <= r2; ++r) {
    const Cell* cell = cellAtPos(s, r, c);
    if (cell && !cell->value.isEmpty())
      return true;
  }
  return false;
}

} // namespace

CellRect currentRegion(const SheetData& s, int r, int c, int maxRows, int maxCols)
{
  CellRect box = cellAt(r, c);
  bool grown = true;
  // Each side is probed one cell wider than the box, so diagonal neighbours join: from A1 with a
  // value in B2, the row below is taken and then the column to the right. Growth on one side can
  // expose cells on another, so passes repeat until one adds nothing.
  while (grown) {
    grown = false;
    const int c1 = std::max(0, box.c1 - 1);
    const int c2 = std::min(maxCols - 1, box.c2 + 1);
    if (box.r1 > 0 && rowHasValue(s, box.r1 - 1, c1, c2)) {
      --box.r1;
      grown = true;
    }
    if (box.r2 + 1 < maxRows && rowHasValue(s, box.r2 + 1, c1, c2)) {
      ++box.r2;
      grown = true;
    }
    // Computed after the row steps, so the column probes cover rows just added.
    const int r1 = std::max(0, box.r1 - 1);
    const int r2 = std::min(maxRows - 1, box.r2 + 1);
    if (box.c1 > 0 && colHasValue(s, box.c1 - 1, r1, r2)) {
      --box.c1;
      grown = true;
    }
    if (box.c2 + 1 < maxCols && colHasValue(s, box.c2 + 1, r1, r2)) {
      ++box.c2;
      grown = true;
    }
  }
  return box;
}

namespace {

// Maps an index after removing [first, first+count); -1 when it was removed.
int shifted(int index, int first, int count)
{
  // Removing 2 lines from 3 on: 2 stays, 4 gives -1, 7 becomes 5.
  if (index < first)
    return index;
  if (index < first + count)
    return -1;
  return index - count;
}

QSet<int> shiftedSet(const QSet<int>& in, int first, int count)
{
  QSet<int> out;
  for (int v : in) {
    const int n = shifted(v, first, count);
    if (n >= 0)
      out.insert(n);
  }
  return out;
}

// Shrinks a span [a, b] by a removal; false when nothing of it is left.
bool shrinkSpan(int& a, int& b, int first, int count)
{
  const int last = first + count - 1;
  if (b < first) return true;
  if (a > last) {
    a -= count;
    b -= count;
    return true;
  }
  // What survives on either side closes up into one span. Removing 4..5 from [2, 6] keeps 2 before
  // and 1 after, giving [2, 4]; removing 3..6 from [5, 9] keeps 3 after, giving [3, 5]. When false
  // is returned, a and b are unchanged.
  const int keptBefore = std::max(0, first - a);
  const int keptAfter = std::max(0, b - last);
  if (keptBefore + keptAfter == 0)
    return false;
  a = std::min(a, first);
  b = a + keptBefore + keptAfter - 1;
  return true;
}

void shiftFilter(FilterData& f, int first, int count, bool rows)
{
  if (rows) {
    shrinkSpan(f.area.r1, f.area.r2, first, count);
    f.hiddenRows = shiftedSet(f.hiddenRows, first, count);
  } else {
    // Hidden rows are row positions, so removing columns leaves them alone.
    shrinkSpan(f.area.c1, f.area.c2, first, count);
  }
}

template <class Fn>
void remapCells(SheetData& s, Fn map)
{
  s.cells = s.cells.moved(map);
}

} // namespace

void deleteRows(SheetData& s, int first, int count)
{
  // The callback rewrites the position in place and returns false for a cell in the removed rows.
  remapCells(s, [&](int& r, int&) {
    r = shifted(r, first, count);
    return r >= 0;
  });
  QVector<CellRect> merges;
  // Each merge is taken by value because shrinkSpan() edits it. One cut down to a single cell is
  // dropped, matching addMerge(): A1:A2 vanishes when row 2 is removed.
  for (CellRect m : s.merges)
    if (shrinkSpan(m.r1, m.r2, first, count) && !(m.rowCount() == 1 && m.colCount() == 1))
      merges.append(m);
  s.merges = merges;
  s.hiddenRows = shiftedSet(s.hiddenRows, first, count);
  if (s.autoFilter)
    shiftFilter(*s.autoFilter, first, count, true);
  for (ListObjectData& l : s.lists) {
    shrinkSpan(l.range.r1, l.range.r2, first, count);
    shiftFilter(l.filter, first, count, true);
  }
}

// Mirrors deleteRows() along the other axis: a merge narrowed to one column survives if it still
// spans several rows.
void deleteColumns(SheetData& s, int first, int count)
{
  remapCells(s, [&](int&, int& c) {
    c = shifted(c, first, count);
    return c >= 0;
  });
  QVector<CellRect> merges;
  for (CellRect m : s.merges)
    if (shrinkSpan(m.c1, m.c2, first, count) && !(m.rowCount() == 1 && m.colCount() == 1))
      merges.append(m);
  s.merges = merges;
  s.hiddenCols = shiftedSet(s.hiddenCols, first, count);
  if (s.autoFilter)
    shiftFilter(*s.autoFilter, first, count, false);
  for (ListObjectData& l : s.lists) {
    shrinkSpan(l.range.c1, l.range.c2, first, count);
    shiftFilter(l.filter, first, count, false);
  }
}

} // namespace qsmodel
