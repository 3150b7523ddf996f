#include "IdentifyEngine.h"

#include "HeaderText.h"
#include "ISmartAnalysisListener.h"
#include "IdentifyLineFilter.h"
#include "JsonText.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

IdentifyYield::IdentifyYield(IdentifyCellSource& source, ISmartAnalysisListener* listener)
    : m_source(source), m_listener(listener)
{
}

bool IdentifyYield::countCell()
{
  if (++m_count < CellsPerYield)
    return true;
  return yieldNow();
}

bool IdentifyYield::yieldNow()
{
  m_count = 0;
  QCoreApplication::processEvents();
  // Anything may have run meanwhile, including the deletion of the sheet.
  if (m_source.isSheetDisposed() || listenerCancelled(m_listener))
    return false;
  if (m_listener)
    m_listener->onProgress();
  m_source.afterYield();
  return true;
}

bool isCellNonEmpty(IdentifyCellSource& source, int row, int col, std::uint16_t uiLanguage)
{
  QString text = source.displayText(row, col);
  if (text.isEmpty()) {
    IdentifyRange area(row, row, col, col);
    if (!source.expandToMergedArea(row, col, area))
      return false;
    text = source.displayText(area.rowFirst, area.colFirst);
    if (text.isEmpty())
      return false;
  }
  QString normalized;
  normalizeHeaderText(text, normalized, uiLanguage);
  return !normalized.isEmpty();
}

std::vector<ColumnBlock> cutIntoBlocks(const std::vector<int>& occupiedColumns)
{
  std::vector<ColumnBlock> blocks;
  for (int col : occupiedColumns) {
    if (!blocks.empty() && col - blocks.back().second < 2)
      blocks.back().second = col;
    else
      blocks.emplace_back(col, col);
  }
  return blocks;
}

void dropExcludedBlocks(std::vector<ColumnBlock>& blocks, const IdentifyLineFilter& filter)
{
  if (blocks.empty())
    return;
  auto onlyExcluded = [&filter](const ColumnBlock& block) {
    for (int col = block.first; col <= block.second; ++col)
      if (!filter.isColumnExcluded(col))
        return false;
    return true;
  };
  const ColumnBlock last = blocks.back();
  blocks.pop_back();
  blocks.erase(std::remove_if(blocks.begin(), blocks.end(), onlyExcluded), blocks.end());
  blocks.push_back(last);
}

bool scanColumnBlocks(IdentifyCellSource& source, const IdentifyRange& work, const IdentifyLineFilter* filter,
                      ISmartAnalysisListener* listener, std::vector<ColumnBlock>& blocks)
{
  blocks.clear();
  const std::uint16_t language = source.uiLanguage();
  IdentifyYield yield(source, listener);
  std::vector<int> occupied;
  for (int col = work.colFirst; col <= work.colLast; ++col) {
    if (filter && filter->isColumnExcluded(col)) {
      occupied.push_back(col);
      continue;
    }
    for (int row = work.rowFirst; row <= work.rowLast; ++row) {
      if (isCellNonEmpty(source, row, col, language)) {
        occupied.push_back(col);
        break;
      }
      if (!yield.countCell())
        return false;
    }
  }
  blocks = cutIntoBlocks(occupied);
  if (filter)
    dropExcludedBlocks(blocks, *filter);
  return true;
}

bool identifyBlocks(IdentifyCellSource& source, const IdentifyRange& work, const IdentifyLineFilter* filter,
                    ISmartAnalysisListener* listener, std::vector<IdentifyRange>& tables)
{
  if (!work.isSet() || work.colFirst >= IdentifyMaxColumns || work.rowFirst >= IdentifyMaxRows)
    return true;
  IdentifyRange capped = work;
  capped.colLast = std::min(capped.colLast, IdentifyMaxColumns - 1);
  capped.rowLast = std::min(capped.rowLast, IdentifyMaxRows - 1);

  std::vector<ColumnBlock> blocks;
  if (!scanColumnBlocks(source, capped, filter, listener, blocks))
    return false;
  if (listenerCancelled(listener))
    return false;
  for (const ColumnBlock& block : blocks)
    tables.emplace_back(capped.rowFirst, capped.rowLast, block.first, block.second);
  return true;
}

// Merged areas met while writing one table. Lookups are per cell, so the areas covering the
// current row are spread over a per-column index instead of searched; the first area read
// still wins where two would contain a cell.
class IdentifyTableExport::MergeCache
{
public:
  MergeCache(int colFirst, int colLast) : m_colFirst(colFirst), m_covering(size_t(colLast - colFirst + 1), -1) {}

  void startRow(int row)
  {
    m_row = row;
    std::fill(m_covering.begin(), m_covering.end(), -1);
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [this, row](int i) { return m_areas[size_t(i)].rowLast < row; }),
                   m_active.end());
    for (int i : m_active)
      cover(i);
  }

  const IdentifyCells* find(int col) const
  {
    const int i = m_covering[size_t(col - m_colFirst)];
    return i < 0 ? nullptr : &m_areas[size_t(i)];
  }

  void add(const IdentifyCells& area)
  {
    m_areas.push_back(area);
    const int i = int(m_areas.size()) - 1;
    if (area.rowFirst <= m_row && area.rowLast >= m_row) {
      m_active.push_back(i);
      cover(i);
    }
  }

private:
  void cover(int i)
  {
    const IdentifyCells& a = m_areas[size_t(i)];
    const int from = std::max(a.colFirst, m_colFirst);
    const int to = std::min(a.colLast, m_colFirst + int(m_covering.size()) - 1);
    for (int col = from; col <= to; ++col) {
      int& slot = m_covering[size_t(col - m_colFirst)];
      if (slot < 0)
        slot = i;
    }
  }

  int m_colFirst;
  int m_row = -1;
  std::vector<IdentifyCells> m_areas;  // in the order they were read
  std::vector<int> m_active;           // areas reaching the current row, ascending
  std::vector<int> m_covering;         // per column of the table: the area covering it, or -1
};

IdentifyTableExport::IdentifyTableExport(IdentifyCellSource& source, const IdentifyLineFilter* filter,
                                         IdentifyKeepGoingFn keepGoing)
    : m_source(source), m_filter(filter), m_keepGoing(keepGoing), m_yield(source, nullptr)
{
}

IdentifyTableExport::~IdentifyTableExport() = default;

const DecimalKeyOrder& IdentifyTableExport::rowOrder(int lastRow)
{
  if (!m_rowOrder || m_rowOrder->size() < lastRow + 1)
    m_rowOrder = std::make_unique<DecimalKeyOrder>(lastRow);
  return *m_rowOrder;
}

const DecimalKeyOrder& IdentifyTableExport::columnOrder(int lastColumn)
{
  if (!m_columnOrder || m_columnOrder->size() < lastColumn + 1)
    m_columnOrder = std::make_unique<DecimalKeyOrder>(lastColumn);
  return *m_columnOrder;
}

bool IdentifyTableExport::writeTable(const IdentifyRange& table, int tableIndex, IdentifyTableJson& out,
                                     ISmartAnalysisListener* listener)
{
  m_yield.setListener(listener);
  MergeCache merges(table.colFirst, table.colLast);
  IdentifyRowJson row(columnOrder(table.colLast));
  const DecimalKeyOrder& rows = rowOrder(table.rowLast);
  std::vector<QByteArray> rowTexts(size_t(rows.size()));
  qint64 cellCount = 0;
  IdentifyCells fresh;

  for (int r = table.rowFirst; r <= table.rowLast; ++r) {
    if (m_filter && m_filter->isRowExcluded(r))
      continue;
    row.clear();
    merges.startRow(r);
    bool rowHasContent = false;
    for (int c = table.colFirst; c <= table.colLast; ++c) {
      if (m_keepGoing && !m_keepGoing())
        return false;
      if (!m_yield.countCell())
        return false;
      if (!m_source.isSourceRangeUsable())
        return false;
      if (m_filter && m_filter->isColumnExcluded(c))
        continue;
      if (qint64(r) * c > MaxCellProduct)
        continue;

      const IdentifyCells* cell = merges.find(c);
      if (!cell) {
        fresh.reset(r, c);
        m_source.readCell(r, c, fresh);
        if (!fresh.isSingleCell()) {
          // An area that does not hold the cell is no area of it.
          if (fresh.contains(r, c))
            merges.add(fresh);
          else
            static_cast<IdentifyRange&>(fresh) = IdentifyRange(r, r, c, c);
        }
        cell = &fresh;
      }
      const bool write = cell->isSingleCell() || cell->rowLast - cell->rowFirst <= MaxRepeatedMergeSpan ||
                         (r == cell->rowFirst && c == cell->colFirst);
      if (!write)
        continue;
      cell->toJson(row, m_filter);
      if (!cell->content.isEmpty()) {
        ++cellCount;
        rowHasContent = true;
      }
    }
    if (!row.isEmpty() && rowHasContent) {
      const int key = writtenFirstRow(m_filter, r);
      QByteArray& text = rowTexts[size_t(key)];
      text.clear();
      text.append('"');
      jsontext::appendInt(text, key);
      text.append("\":", 2);
      row.appendTo(text);
    }
  }

  // Members in sorted key order: cellCount, tableEnd, tableIndex, tableInfo, tableStart.
  QByteArray& head = out.head;
  head.clear();
  head.append("{\"cellCount\":");
  jsontext::appendInt(head, cellCount);
  head.append(",\"tableEnd\":[");
  jsontext::appendInt(head, writtenLastRow(m_filter, table.rowLast));
  head.append(',');
  jsontext::appendInt(head, writtenLastColumn(m_filter, table.colLast));
  head.append("],\"tableIndex\":");
  jsontext::appendString(head, QString::number(tableIndex));
  head.append(",\"tableInfo\":{");
  out.rows.clear();
  for (int key : rows.keys())
    if (!rowTexts[size_t(key)].isEmpty())
      out.rows.push_back(std::move(rowTexts[size_t(key)]));
  QByteArray& tail = out.tail;
  tail.clear();
  tail.append("},\"tableStart\":[");
  jsontext::appendInt(tail, writtenFirstRow(m_filter, table.rowFirst));
  tail.append(',');
  jsontext::appendInt(tail, writtenFirstColumn(m_filter, table.colFirst));
  tail.append("]}");
  return true;
}

qint64 IdentifyTableJson::size() const
{
  qint64 n = head.size() + tail.size();
  for (const QByteArray& r : rows)
    n += r.size() + 1;
  return n;
}

void IdentifyTableJson::appendTo(QByteArray& out) const
{
  out.append(head);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i)
      out.append(',');
    out.append(rows[i]);
  }
  out.append(tail);
}

QByteArray IdentifyTableJson::text() const
{
  QByteArray out;
  out.reserve(int(size()));
  appendTo(out);
  return out;
}

bool appendTableArray(QByteArray& out, std::vector<IdentifyTableJson>& tables, IdentifyYield* yield,
                      const char* wrapKey)
{
  // One allocation for the whole array: it can be tens of megabytes.
  qint64 size = out.size() + 2;
  for (const IdentifyTableJson& t : tables)
    size += t.size() + 24;
  out.reserve(int(std::min<qint64>(size, std::numeric_limits<int>::max() / 2)));
  // The copy of a large document is work like any other: it yields between slices.
  int sliceEnd = out.size() + AssemblySliceBytes;
  auto append = [&](QByteArray& piece) {
    out.append(piece);
    piece = QByteArray();
    if (!yield || out.size() < sliceEnd)
      return true;
    sliceEnd = out.size() + AssemblySliceBytes;
    return yield->yieldNow();
  };
  out.append('[');
  for (size_t i = 0; i < tables.size(); ++i) {
    IdentifyTableJson& table = tables[i];
    if (i)
      out.append(',');
    if (wrapKey) {
      out.append('{');
      jsontext::appendKey(out, wrapKey);
    }
    out.append(table.head);
    for (size_t r = 0; r < table.rows.size(); ++r) {
      if (r)
        out.append(',');
      if (!append(table.rows[r]))
        return false;
    }
    out.append(table.tail);
    if (wrapKey)
      out.append('}');
  }
  out.append(']');
  return true;
}

QByteArray selectionListJson(const std::vector<IdentifyRange>& areas, const IdentifyLineFilter* filter)
{
  QByteArray out("[");
  for (size_t i = 0; i < areas.size(); ++i) {
    const IdentifyRange& a = areas[i];
    if (i)
      out.append(',');
    out.append('[');
    jsontext::appendInt(out, writtenFirstRow(filter, a.rowFirst));
    out.append(',');
    jsontext::appendInt(out, writtenFirstColumn(filter, a.colFirst));
    out.append(',');
    jsontext::appendInt(out, writtenLastRow(filter, a.rowLast));
    out.append(',');
    jsontext::appendInt(out, writtenLastColumn(filter, a.colLast));
    out.append(']');
  }
  out.append(']');
  return out;
}
