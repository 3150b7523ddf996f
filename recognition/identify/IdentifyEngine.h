#pragma once
// The column scan and the table export, over whatever supplies the cells. The identification
// object supplies them from the host; tests supply them from a small fake.

#include "IdentifyRange.h"
#include "IdentifyRowJson.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class IdentifyLineFilter;
class ISmartAnalysisListener;

class IdentifyCellSource
{
public:
  virtual ~IdentifyCellSource() = default;

  // The text the cell shows; empty for the covered cells of a merged area.
  virtual QString displayText(int row, int col) = 0;
  // Widens a one-cell area to the merged area holding the cell; false when not merged.
  virtual bool expandToMergedArea(int row, int col, IdentifyRange& area) = 0;
  // Fills texts, format and, for a merged cell, the area's rectangle.
  virtual void readCell(int row, int col, IdentifyCells& cell) = 0;
  virtual bool isSheetDisposed() = 0;
  // False once the range the tables come from is disposed or no longer valid.
  virtual bool isSourceRangeUsable() = 0;
  virtual std::uint16_t uiLanguage() = 0;
  // Called after each yield that goes on: whatever the source caches about the sheet's place
  // in its workbook may have changed meanwhile.
  virtual void afterYield() {}
};

// Counts cells and yields to the event loop every 1024 of them; after a yield the work stops
// when the sheet is gone or the listener is cancelled.
class IdentifyYield
{
public:
  static constexpr int CellsPerYield = 1024;

  IdentifyYield(IdentifyCellSource& source, ISmartAnalysisListener* listener);
  void setListener(ISmartAnalysisListener* listener) { m_listener = listener; }
  // False when the work must stop.
  bool countCell();
  // Yields at once, with the same checks.
  bool yieldNow();

private:
  IdentifyCellSource& m_source;
  ISmartAnalysisListener* m_listener;
  int m_count = 0;
};

bool isCellNonEmpty(IdentifyCellSource& source, int row, int col, std::uint16_t uiLanguage);

using ColumnBlock = std::pair<int, int>;

// Occupied columns of the work range cut into blocks of adjacent columns. False, with no
// block, when the scan was stopped.
bool scanColumnBlocks(IdentifyCellSource& source, const IdentifyRange& work, const IdentifyLineFilter* filter,
                      ISmartAnalysisListener* listener, std::vector<ColumnBlock>& blocks);

// The table blocks of a work range: nothing when it is unset or starts beyond the caps, else
// the blocks of the capped range over all its rows. False, with no table, when stopped or
// cancelled.
bool identifyBlocks(IdentifyCellSource& source, const IdentifyRange& work, const IdentifyLineFilter* filter,
                    ISmartAnalysisListener* listener, std::vector<IdentifyRange>& tables);

// Ascending occupied columns into (first, last) runs; a gap of one column starts a new run.
std::vector<ColumnBlock> cutIntoBlocks(const std::vector<int>& occupiedColumns);

// Drops blocks made only of excluded columns, except the last block.
void dropExcludedBlocks(std::vector<ColumnBlock>& blocks, const IdentifyLineFilter& filter);

// One table object as written: its members before "tableInfo", the row members in key order,
// and what follows. It is put together only once, into the document.
struct IdentifyTableJson
{
  QByteArray head;              // {"cellCount":..,"tableEnd":..,"tableIndex":..,"tableInfo":{
  std::vector<QByteArray> rows; // "row":{...}
  QByteArray tail;              // },"tableStart":[..]}

  qint64 size() const;
  void appendTo(QByteArray& out) const;
  QByteArray text() const;
};

// Writes table objects; orders of row and column keys are shared by the tables of one export.
class IdentifyTableExport
{
public:
  // Cells whose row x column product exceeds this are not written.
  static constexpr qint64 MaxCellProduct = 1000000;
  // A merged area taller than this many rows is written only at its top-left cell.
  static constexpr int MaxRepeatedMergeSpan = 10000;

  IdentifyTableExport(IdentifyCellSource& source, const IdentifyLineFilter* filter, IdentifyKeepGoingFn keepGoing);
  ~IdentifyTableExport();
  IdentifyTableExport(const IdentifyTableExport&) = delete;
  IdentifyTableExport& operator=(const IdentifyTableExport&) = delete;

  // The table object of one block; false when stopped (the object is then to be dropped).
  bool writeTable(const IdentifyRange& table, int tableIndex, IdentifyTableJson& out, ISmartAnalysisListener* listener);

private:
  class MergeCache;

  const DecimalKeyOrder& rowOrder(int lastRow);
  const DecimalKeyOrder& columnOrder(int lastColumn);

  IdentifyCellSource& m_source;
  const IdentifyLineFilter* m_filter;
  IdentifyKeepGoingFn m_keepGoing;
  IdentifyYield m_yield;
  std::unique_ptr<DecimalKeyOrder> m_rowOrder;
  std::unique_ptr<DecimalKeyOrder> m_columnOrder;
};

// Appends the table array, "[t0,t1,...]", or each table wrapped as {"sourceTable":t}. The
// tables' texts are freed as they are copied. With a yield, the copy yields after every
// SliceBytes; false, with out incomplete, when it was stopped there.
constexpr int AssemblySliceBytes = 4 << 20;
bool appendTableArray(QByteArray& out, std::vector<IdentifyTableJson>& tables, IdentifyYield* yield,
                      const char* wrapKey = nullptr);
// [rowFirst, colFirst, rowLast, colLast] per area.
QByteArray selectionListJson(const std::vector<IdentifyRange>& areas, const IdentifyLineFilter* filter);
