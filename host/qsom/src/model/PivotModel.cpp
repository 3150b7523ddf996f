// Pivot tables as values: captions, data types and the drawing of a table onto cells.
#include "PivotModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace qsmodel {

namespace {

const QString kValuesName = QStringLiteral("数值");
const QString kGrandTotal = QStringLiteral("总计");
const QString kRowLabels = QStringLiteral("行标签");
const QString kAllItems = QStringLiteral("(全部)");
const QString kBlankItem = QStringLiteral("(空白)");
const QString kSubtotalSuffix = QStringLiteral(" 汇总");

// Sort order of item kinds within a field: numbers first, empty last.
int kindRank(ValueKind k)
{
  switch (k) {
  case ValueKind::Number: return 0;
  case ValueKind::Text: return 1;
  case ValueKind::Bool: return 2;
  case ValueKind::Error: return 3;
  case ValueKind::Empty: return 4;
  }
  return 4;
}

// Items of a field: equal values (text without regard to case) are one item.
QString itemKey(const PivotValue& v)
{
  // The letter prefix keeps kinds apart, so the number 1 ("n1") and the text "1" ("t1") are two
  // items. Seventeen significant digits are enough to tell any two different doubles apart. The
  // empty item has the empty key, which no prefixed key can equal.
  switch (v.value.kind) {
  case ValueKind::Number: return QStringLiteral("n") + QString::number(v.value.number, 'g', 17);
  case ValueKind::Text: return QStringLiteral("t") + v.value.text.toCaseFolded();
  case ValueKind::Bool: return QStringLiteral("b") + QString::number(v.value.number);
  case ValueKind::Error: return QStringLiteral("e") + QString::number(int(v.value.error));
  case ValueKind::Empty: return QString();
  }
  return QString();
}

// Must agree with itemKey on which text is equal, or items would sort inconsistently; both ignore
// case. Two empty values compare as not less, as a strict ordering requires.
bool itemLess(const PivotValue& a, const PivotValue& b)
{
  const int ra = kindRank(a.value.kind);
  const int rb = kindRank(b.value.kind);
  if (ra != rb)
    return ra < rb;
  switch (a.value.kind) {
  case ValueKind::Number:
  case ValueKind::Bool: return a.value.number < b.value.number;
  case ValueKind::Text: return a.value.text.compare(b.value.text, Qt::CaseInsensitive) < 0;
  case ValueKind::Error: return int(a.value.error) < int(b.value.error);
  case ValueKind::Empty: return false;
  }
  return false;
}

// The sorted items of one field and each record's item ordinal.
struct FieldItems
{
  // An ordinal is a position in the sorted items, so comparing ordinals compares items in display
  // order.
  QVector<PivotValue> items;
  QVector<int> ordinalOfRecord;
};

// Works in two passes: number the items by first appearance, then sort a permutation and translate
// each record through its inverse. For records C, A, B the first numbers are 0, 1, 2, order
// becomes [1, 2, 0] and rank [2, 0, 1], so the records end with ordinals 2, 0, 1.
FieldItems itemsOf(const PivotCacheData& cache, int field)
{
  FieldItems out;
  QHash<QString, int> first;
  QVector<int> keyOfRecord(cache.records.size());
  for (int r = 0; r < cache.records.size(); ++r) {
    const PivotValue& v = cache.records[r][field];
    const QString key = itemKey(v);
    auto it = first.find(key);
    // The first record with a key supplies the item's spelling and number format; later ones that
    // differ in case just reuse it.
    if (it == first.end()) {
      it = first.insert(key, out.items.size());
      out.items.append(v);
    }
    keyOfRecord[r] = it.value();
  }
  QVector<int> order(out.items.size());
  for (int i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return itemLess(out.items[a], out.items[b]); });
  QVector<int> rank(order.size());
  QVector<PivotValue> sorted;
  for (int i = 0; i < order.size(); ++i) {
    rank[order[i]] = i;
    sorted.append(out.items[order[i]]);
  }
  out.items = sorted;
  out.ordinalOfRecord.resize(cache.records.size());
  for (int r = 0; r < cache.records.size(); ++r)
    out.ordinalOfRecord[r] = rank[keyOfRecord[r]];
  return out;
}

// Running totals of one data field in one output cell. All functions are fed at once and result()
// picks one. The values 4, "x", empty and 10 give count 3, numbers 2 and sum 14, so the average is
// 7. The infinite start values let the first number replace both max and min.
struct Accumulator
{
  int count = 0;   // non-empty values
  int numbers = 0; // numeric values
  double sum = 0;
  double max = -std::numeric_limits<double>::infinity();
  double min = std::numeric_limits<double>::infinity();

  void add(const CellValue& v)
  {
    if (v.isEmpty())
      return;
    ++count;
    if (v.kind != ValueKind::Number)
      return;
    ++numbers;
    sum += v.number;
    max = std::max(max, v.number);
    min = std::min(min, v.number);
  }
  CellValue result(int function) const
  {
    // Without numbers the average is a division error, while max and min become 0 so that the
    // infinite start values do not leak into a cell.
    switch (function) {
    case PivotCount: return CellValue::makeNumber(count);
    case PivotAverage:
      return numbers ? CellValue::makeNumber(sum / numbers) : CellValue::makeError(CellError::Div0);
    case PivotMax: return CellValue::makeNumber(numbers ? max : 0);
    case PivotMin: return CellValue::makeNumber(numbers ? min : 0);
    default: return CellValue::makeNumber(sum);
    }
  }
};

using Path = QVector<int>;
// Column key of the grand-total columns.
const Path kTotalColumn{-2};

// An empty item still needs a visible label, so it gets the blank caption. The formula is dropped
// because a pivot cell carries a plain value.
CellValue itemCellValue(const PivotValue& v)
{
  if (v.value.isEmpty())
    return CellValue::makeText(kBlankItem);
  CellValue out = v.value;
  out.formula.clear();
  return out;
}

QString itemNumFmt(const PivotValue& v)
{
  return v.value.kind == ValueKind::Number ? v.numFmt : QStringLiteral("General");
}

// One drawn value column: a combination of column items together with a data field. The total
// columns use the path {-2}, which no real path can equal because ordinals start at 0.
struct ValueColumn
{
  Path path;        // column items (kTotalColumn for the totals)
  int dataIndex;    // -1 without data fields
};

// One body row under the header: its labels and the row prefix its values sum up.
struct BodyRow
{
  // The prefix length sets the scope of a row's values: full length for one combination of row
  // items, shorter for a group, empty for the grand total.
  QVector<std::pair<int, PivotCell>> labels; // label column offset, cell
  Path prefix;
  bool hasValues = true;
  bool isItemRow = false; // a row of full row combinations
};

// Turns a cache and a table definition into positioned cells and ranges. Records become paths of
// item ordinals, the distinct paths become rows and columns, and each record's values are summed
// under those same paths for write() to look up. The members fill up as the steps run and are not
// reset, so an object draws once. It keeps references, so the cache and the table must outlive it.
class Drawer
{
public:
  Drawer(const PivotCacheData& cache, const PivotTableData& table) : m_cache(cache), m_table(table) {}

  PivotDrawing draw()
  {
    // The order of steps matters: paths need the item ordinals, rows and value columns need the
    // paths, accumulate() reads the prefix lengths of the body rows, and write() needs all of
    // these and the placement.
    for (int f : m_table.rows)
      m_rowItems.append(itemsOf(m_cache, f));
    // The values field stands for the data fields and has no column in the records, so it gets no
    // items. m_colFields and column paths therefore skip it, and their indexes can differ from
    // positions in the column area.
    for (int f : m_table.columns)
      if (f != kPivotValuesField) {
        m_colFields.append(f);
        m_colItems.append(itemsOf(m_cache, f));
      }
    collectPaths();
    placePageArea();
    buildValueColumns();
    buildRows();
    accumulate();
    write();
    return m_out;
  }

private:
  int nRows() const { return m_table.rows.size(); }
  int nData() const { return m_table.dataFields.size(); }
  bool hasColumnFields() const { return !m_colFields.isEmpty(); }

  Path rowPath(int record) const
  {
    Path p(nRows());
    for (int i = 0; i < nRows(); ++i)
      p[i] = m_rowItems[i].ordinalOfRecord[record];
    return p;
  }
  Path colPath(int record) const
  {
    Path p(m_colFields.size());
    for (int i = 0; i < m_colFields.size(); ++i)
      p[i] = m_colItems[i].ordinalOfRecord[record];
    return p;
  }

  void collectPaths()
  {
    // The maps serve as sorted sets of the combinations that occur in the records; other
    // combinations get no row or column. Their lexicographic order is the display order. Without
    // column fields the one column path is empty.
    for (int r = 0; r < m_cache.records.size(); ++r) {
      m_rowPaths.emplace(rowPath(r), 0);
      m_colPaths.emplace(colPath(r), 0);
    }
  }

  void placePageArea()
  {
    const int pages = m_table.pages.size();
    // Page fields take one row each plus a spacer row above the table. With two pages and anchor
    // row 5 they start at row 2 and the table stays at 5. With anchor row 1 there is no room, so
    // they start at row 0 and the table moves down to 3.
    m_pageTop = pages ? std::max(0, m_table.anchorRow - (pages + 1)) : m_table.anchorRow;
    m_top = pages ? std::max(m_table.anchorRow, m_pageTop + pages + 1) : m_table.anchorRow;
    m_left = m_table.anchorCol;
  }

  void buildValueColumns()
  {
    const QVector<int>& entries = m_table.columns;
    // Without column fields there is one column per data field. Its empty path matches the empty
    // colPath() used in accumulate().
    if (!hasColumnFields()) {
      for (int d = 0; d < nData(); ++d)
        m_valueColumns.append({Path(), d});
      return;
    }
    // With column fields but no data fields, each combination still gets a column for its labels,
    // marked by data index -1.
    const int dataCount = std::max(1, nData());
    for (auto it = m_colPaths.cbegin(); it != m_colPaths.cend(); ++it)
      for (int d = 0; d < dataCount; ++d)
        m_valueColumns.append({it->first, nData() ? d : -1});
    // Nest by the column area's order, the values field included.
    std::stable_sort(m_valueColumns.begin(), m_valueColumns.end(), [&](const ValueColumn& a, const ValueColumn& b) {
      // k walks the path and advances on real fields alone, since the values field has no path
      // element. With the values field first, all columns of data field 0 precede those of data
      // field 1; with it last, the data fields alternate within each item combination.
      int k = 0;
      for (int e : entries) {
        if (e == kPivotValuesField) {
          if (a.dataIndex != b.dataIndex)
            return a.dataIndex < b.dataIndex;
          continue;
        }
        if (a.path[k] != b.path[k])
          return a.path[k] < b.path[k];
        ++k;
      }
      return false;
    });
    // Appended after the sort: the total path has one element, so the comparator could read past
    // its end, and its -2 would sort before the real items.
    for (int d = 0; d < nData(); ++d)
      m_valueColumns.append({kTotalColumn, d});
  }

  int labelColumns() const
  {
    // Without row fields a label column is still needed when the column area has entries, to hold
    // their captions and the grand total label. With data fields alone there is none.
    if (nRows() == 0)
      return m_table.columns.isEmpty() ? 0 : 1;
    return m_table.compact() ? 1 : nRows();
  }

  PivotCell labelCell(const PivotValue& item) const { return {0, 0, itemCellValue(item), itemNumFmt(item)}; }
  PivotCell textCell(const QString& text) const { return {0, 0, CellValue::makeText(text), QStringLiteral("General")}; }

  void buildRows()
  {
    // Without row fields there are no body rows, and the grand total row carries the values.
    if (nRows() == 0)
      return;
    std::vector<Path> paths;
    // Copied to a vector so that groups can be index ranges. The map's order puts paths with a
    // common prefix side by side, which addGroup relies on.
    for (const auto& p : m_rowPaths)
      paths.push_back(p.first);
    addGroup(paths, 0, paths.size(), 0);
  }

  // Rows of the combinations [from, to) that share their first `level` items.
  void addGroup(const std::vector<Path>& paths, size_t from, size_t to, int level)
  {
    // Splits the range into runs with the same item at this level, then recurses into each run.
    // The paths {0,0}, {0,1}, {1,0} form the runs [0,2) and [2,3) at level 0. That gives five rows
    // in compact form, and outside it three rows, or five with subtotals.
    size_t i = from;
    while (i < to) {
      const int item = paths[i][level];
      size_t j = i;
      while (j < to && paths[j][level] == item)
        ++j;
      const PivotValue& value = m_rowItems[level].items[item];
      Path prefix = paths[i].mid(0, level + 1);
      if (level == nRows() - 1) {
        BodyRow row;
        row.prefix = prefix;
        row.isItemRow = true;
        // Compact rows show their own item alone, as the parent has a row above. Otherwise the
        // items of all levels are repeated on each row.
        if (m_table.compact())
          row.labels.append({0, labelCell(value)});
        else
          for (int k = 0; k <= level; ++k)
            row.labels.append({k, labelCell(m_rowItems[k].items[paths[i][k]])});
        m_bodyRows.append(row);
      } else {
        const bool subtotal = m_table.fields[m_table.rows[level]].hasSubtotals();
        if (m_table.compact()) {
          BodyRow row;
          row.prefix = prefix;
          // In compact form the group row stays even without subtotals, because it carries the
          // parent's label; just its values are left out.
          row.hasValues = subtotal;
          row.labels.append({0, labelCell(value)});
          m_bodyRows.append(row);
          addGroup(paths, i, j, level + 1);
        } else {
          // Outside compact form the group's label is already on its item rows, so a group adds a
          // row just for its subtotal, placed after its children.
          addGroup(paths, i, j, level + 1);
          if (subtotal) {
            BodyRow row;
            row.prefix = prefix;
            const QString text = value.value.isEmpty() ? kBlankItem : value.text;
            row.labels.append({level, textCell(text + kSubtotalSuffix)});
            m_bodyRows.append(row);
          }
        }
      }
      i = j;
    }
  }

  void accumulate()
  {
    if (nData() == 0)
      return;
    // Collects the prefix lengths in use, so that totals are not built for levels that have no
    // row. Length 0 is the grand total, which is not among the body rows and must be put in by
    // hand.
    QSet<int> levels{0};
    for (const BodyRow& r : m_bodyRows)
      levels.insert(r.prefix.size());
    for (int r = 0; r < m_cache.records.size(); ++r) {
      const Path rp = rowPath(r);
      const Path cp = colPath(r);
      // Each record feeds every level directly, so subtotal averages, maxima and minima come from
      // the records and not from other subtotals. A record with row path {1,0} and column path
      // {2}, at levels 0, 1 and 2 with one data field, feeds six accumulators: three prefixes,
      // each for its own column and for the total column.
      for (int level : levels) {
        const Path prefix = rp.mid(0, level);
        for (int d = 0; d < nData(); ++d) {
          const CellValue& v = m_cache.records[r][m_table.dataFields[d].source].value;
          m_acc[{prefix, cp, d}].add(v);
          if (hasColumnFields())
            m_acc[{prefix, kTotalColumn, d}].add(v);
        }
      }
    }
  }

  // Cells are built with position 0, 0; the real position is set here.
  void put(int row, int col, const PivotCell& cell)
  {
    PivotCell c = cell;
    c.row = row;
    c.col = col;
    m_out.cells.append(c);
  }

  QString captionOf(int d) const { return d >= 0 ? m_table.dataFields[d].caption : QString(); }

  void write()
  {
    PivotGeometry& g = m_out.geometry;
    // Page area.
    for (int i = 0; i < m_table.pages.size(); ++i) {
      const int row = m_pageTop + i;
      put(row, m_left, textCell(m_cache.fieldNames[m_table.pages[i]]));
      put(row, m_left + 1, textCell(kAllItems));
      // The range recorded for a page field is the cell with its selection, not the one with its
      // caption.
      g.labelRanges.insert(m_table.pages[i], cellAt(row, m_left + 1));
    }
    const int labels = labelColumns();
    const int width = labels + m_valueColumns.size();
    const int entries = m_table.columns.size();
    // Width 0 means there are no row, column or data fields. The table is then just its top-left
    // cell, and no grand total row is drawn.
    if (width == 0) {
      g.table = cellAt(m_top, m_left);
      finishFull();
      return;
    }
    // The header sits below one row per column-area entry, and directly at the table's top when
    // there are none.
    const int header = m_top + entries;
    const int firstValueCol = m_left + labels;
    // Column-area rows.
    for (int e = 0; e < entries; ++e) {
      const int row = m_top + e;
      const int f = m_table.columns[e];
      if (labels > 0)
        put(row, m_left, textCell(f == kPivotValuesField ? kValuesName : m_cache.fieldNames[f]));
      // Paths leave out the values field, so the path index is looked up in m_colFields rather
      // than taken from e.
      const int k = f == kPivotValuesField ? -1 : int(m_colFields.indexOf(f));
      for (int v = 0; v < m_valueColumns.size(); ++v) {
        const ValueColumn& vc = m_valueColumns[v];
        if (f == kPivotValuesField)
          put(row, firstValueCol + v, textCell(captionOf(vc.dataIndex)));
        else if (vc.path == kTotalColumn) {
          // Total columns are handled before the item lookup, because their path {-2} names no
          // item. The caption appears in the first column-area row and is not repeated below it.
          if (e == 0)
            put(row, firstValueCol + v, textCell(kGrandTotal));
        } else
          put(row, firstValueCol + v, labelCell(m_colItems[k].items[vc.path[k]]));
      }
      if (f != kPivotValuesField && !m_valueColumns.isEmpty())
        g.labelRanges.insert(f, CellRect{row, firstValueCol, row, firstValueCol + m_valueColumns.size() - 1});
    }
    // Header row.
    if (nRows() > 0) {
      if (m_table.compact())
        put(header, m_left, textCell(kRowLabels));
      else
        for (int i = 0; i < nRows(); ++i)
          put(header, m_left + i, textCell(m_cache.fieldNames[m_table.rows[i]]));
    }
    for (int v = 0; v < m_valueColumns.size(); ++v)
      if (m_valueColumns[v].dataIndex >= 0)
        put(header, firstValueCol + v, textCell(captionOf(m_valueColumns[v].dataIndex)));
    // Item rows, then the grand total.
    int row = header + 1;
    for (const BodyRow& br : m_bodyRows) {
      for (const auto& l : br.labels)
        put(row, m_left + l.first, l.second);
      // A compact group row without subtotals still takes up its row, so the row counter moves on
      // either way.
      if (br.hasValues)
        putValues(row, br.prefix);
      ++row;
    }
    const int totalRow = row;
    if (labels > 0)
      put(totalRow, m_left, textCell(kGrandTotal));
    // The empty prefix selects the level 0 accumulators, which hold all records.
    putValues(totalRow, Path());
    // Geometry.
    g.table = CellRect{m_top, m_left, totalRow, m_left + width - 1};
    // The data body runs through the grand total row and the total columns.
    if (nData() > 0)
      g.dataBody = CellRect{header + 1, firstValueCol, totalRow, m_left + width - 1};
    for (int d = 0; d < nData(); ++d) {
      const int id = m_table.dataFields[d].id;
      // A single data field owns the whole data body. With several, the range of each is the first
      // drawn column that shows it.
      if (nData() == 1) {
        g.dataRanges.insert(id, g.dataBody);
        continue;
      }
      for (int v = 0; v < m_valueColumns.size(); ++v)
        if (m_valueColumns[v].dataIndex == d) {
          g.dataRanges.insert(id, CellRect{header + 1, firstValueCol + v, totalRow, firstValueCol + v});
          break;
        }
    }
    // Without body rows the range would end above its start, so none is recorded. The grand total
    // row is left out of the label ranges.
    if (nRows() > 0 && totalRow > header + 1)
      for (int i = 0; i < nRows(); ++i) {
        const int col = m_left + (m_table.compact() ? 0 : i);
        g.labelRanges.insert(m_table.rows[i], CellRect{header + 1, col, totalRow - 1, col});
      }
    finishFull();
  }

  void putValues(int row, const Path& prefix)
  {
    const int firstValueCol = m_left + labelColumns();
    for (int v = 0; v < m_valueColumns.size(); ++v) {
      const ValueColumn& vc = m_valueColumns[v];
      if (vc.dataIndex < 0)
        continue;
      // Uses find so that a combination without records stays an absent cell, instead of gaining a
      // new accumulator that would show 0. A combination whose records hold just empty values does
      // get a cell.
      auto it = m_acc.find({prefix, vc.path, vc.dataIndex});
      if (it == m_acc.end())
        continue; // no record in this cell
      const PivotDataFieldData& df = m_table.dataFields[vc.dataIndex];
      put(row, firstValueCol + v, {0, 0, it->second.result(df.function), df.numFmt});
    }
  }

  void finishFull()
  {
    PivotGeometry& g = m_out.geometry;
    // The full range is the table grown to cover the page area, whose caption and selection need
    // two columns even when the table is narrower. g.table must be set before this runs.
    g.full = g.table;
    if (!m_table.pages.isEmpty()) {
      g.full.r1 = std::min(g.full.r1, m_pageTop);
      g.full.c2 = std::max(g.full.c2, m_left + 1);
    }
  }

  const PivotCacheData& m_cache;
  const PivotTableData& m_table;
  QVector<FieldItems> m_rowItems;
  // Column fields without the values field; m_colItems and the column paths use the same indexes.
  QVector<int> m_colFields;
  QVector<FieldItems> m_colItems;
  std::map<Path, int> m_rowPaths;
  std::map<Path, int> m_colPaths;
  QVector<ValueColumn> m_valueColumns;
  QVector<BodyRow> m_bodyRows;
  // Keyed by row prefix, column path and data field index; accumulate() and putValues() must build
  // the key alike.
  std::map<std::tuple<Path, Path, int>, Accumulator> m_acc;
  int m_pageTop = 0;
  int m_top = 0;
  int m_left = 0;
  PivotDrawing m_out;
};

} // namespace

bool PivotFieldState::hasSubtotals() const
{
  return std::any_of(subtotals.begin(), subtotals.end(), [](bool b) { return b; });
}

QVector<int>* PivotTableData::area(int orientation)
{
  // Hidden and unknown orientations have no list, so callers must handle null unless they have
  // checked the range.
  switch (orientation) {
  case PivotRows: return &rows;
  case PivotColumns: return &columns;
  case PivotPage: return &pages;
  default: return nullptr;
  }
}

const QVector<int>* PivotTableData::area(int orientation) const
{
  // The other overload just picks a member and changes nothing, so casting const away is harmless
  // here.
  return const_cast<PivotTableData*>(this)->area(orientation);
}

int PivotTableData::dataFieldIndex(int dataFieldId) const
{
  for (int i = 0; i < dataFields.size(); ++i)
    if (dataFields[i].id == dataFieldId)
      return i;
  return -1;
}

void PivotTableData::syncValuesField()
{
  // Keeps the rule that the values field is in the column area exactly when there are two or more
  // data fields. It has to run after dataFields changes. A new entry becomes the innermost one,
  // and an existing entry keeps its place.
  const bool present = columns.contains(kPivotValuesField);
  if (dataFields.size() >= 2 && !present)
    columns.append(kPivotValuesField);
  else if (dataFields.size() < 2 && present)
    columns.removeAll(kPivotValuesField);
}

QString pivotCaptionPrefix(int function)
{
  switch (function) {
  case PivotSum: return QStringLiteral("求和项:");
  case PivotCount: return QStringLiteral("计数项:");
  case PivotAverage: return QStringLiteral("平均值项:");
  case PivotMax: return QStringLiteral("最大值项:");
  case PivotMin: return QStringLiteral("最小值项:");
  // The empty result marks an unknown function, and isPivotFunction depends on that.
  default: return QString();
  }
}

bool isPivotFunction(int function)
{
  return !pivotCaptionPrefix(function).isEmpty();
}

QString uniqueDataCaption(const PivotTableData& table, const QString& caption, int exceptId)
{
  // The field with exceptId is ignored, so a field can keep its own caption when it is renamed.
  auto taken = [&](const QString& c) {
    return std::any_of(table.dataFields.begin(), table.dataFields.end(), [&](const PivotDataFieldData& d) {
      return d.id != exceptId && d.caption.compare(c, Qt::CaseInsensitive) == 0;
    });
  };
  if (!taken(caption))
    return caption;
  // Numbering starts at 2: if "Total" and "Total2" are taken, the result is "Total3". The loop
  // ends because the captions in use are finite.
  for (int n = 2;; ++n) {
    const QString candidate = caption + QString::number(n);
    if (!taken(candidate))
      return candidate;
  }
}

QString captionAfterFunctionChange(const PivotTableData& table, const PivotDataFieldData& field,
                                   const QString& sourceName, int function)
{
  const QString oldDefault = pivotCaptionPrefix(field.function) + sourceName;
  // Only a default caption (possibly numbered to keep it unique) follows the function.
  if (!field.caption.startsWith(oldDefault))
    return field.caption;
  const QString rest = field.caption.mid(oldDefault.size());
  bool numbered = false;
  rest.toInt(&numbered);
  // With source "Sales", the sum caption "求和项:Sales2" counts as a default and becomes "计数项:Sales"
  // on a change to count, numbered afresh if that is taken. "求和项:Sales total" is the user's own
  // text and stays.
  if (!rest.isEmpty() && !numbered)
    return field.caption;
  return uniqueDataCaption(table, pivotCaptionPrefix(function) + sourceName, field.id);
}

int pivotDataType(const PivotCacheData& cache, int field)
{
  bool any = false;
  bool allNumbers = true;
  bool allDates = true;
  for (const QVector<PivotValue>& rec : cache.records) {
    const PivotValue& v = rec[field];
    // Empty values do not affect the type, so a date column with gaps is still a date column.
    if (v.value.isEmpty())
      continue;
    any = true;
    if (v.value.kind != ValueKind::Number) {
      allNumbers = false;
      allDates = false;
    } else if (!v.isDate) {
      allDates = false;
    }
  }
  if (!any)
    return PivotTypeText;
  // Dates are numbers too, so this test must come before the number test. Dates mixed with plain
  // numbers make a number field.
  if (allDates)
    return PivotTypeDate;
  return allNumbers ? PivotTypeNumber : PivotTypeText;
}

bool movePivotField(PivotTableData& table, int field, int orientation)
{
  if (field < 0 || field >= table.fields.size() || orientation < PivotHidden || orientation > PivotPage)
    return false;
  // Removing the field from all areas first keeps it in at most one of them. Moving it to the area
  // it is already in therefore sends it to the end.
  for (int o = PivotRows; o <= PivotPage; ++o)
    table.area(o)->removeAll(field);
  table.fields[field].orientation = orientation;
  if (orientation != PivotHidden)
    table.area(orientation)->append(field);
  return true;
}

bool movePivotEntry(QVector<int>& area, int entry, int position1)
{
  const int at = area.indexOf(entry);
  // Everything is checked before the move, so a refusal leaves the area unchanged. Positions count
  // from 1: moving entry 9 of {7, 8, 9} to position 1 gives {9, 7, 8}.
  if (at < 0 || position1 < 1 || position1 > area.size())
    return false;
  area.move(at, position1 - 1);
  return true;
}

PivotDrawing drawPivotTable(const PivotCacheData& cache, const PivotTableData& table)
{
  return Drawer(cache, table).draw();
}

} // namespace qsmodel
