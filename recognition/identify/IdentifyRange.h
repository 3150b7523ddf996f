#pragma once
// Rectangles found by table identification and the cells read for its export.

#include <QString>

#include <cstdint>

// A cell rectangle, 0-based and inclusive. -1 everywhere means unset.
struct IdentifyRange
{
  std::int32_t rowFirst = -1;
  std::int32_t rowLast = -1;
  std::int32_t colFirst = -1;
  std::int32_t colLast = -1;

  IdentifyRange() = default;
  IdentifyRange(std::int32_t r1, std::int32_t r2, std::int32_t c1, std::int32_t c2)
      : rowFirst(r1), rowLast(r2), colFirst(c1), colLast(c2)
  {
  }
  IdentifyRange(const IdentifyRange&) = default;
  IdentifyRange& operator=(const IdentifyRange&) = default;
  virtual ~IdentifyRange() = default;

  bool isSet() const { return rowFirst >= 0 && colFirst >= 0; }
  bool isSingleCell() const { return rowFirst == rowLast && colFirst == colLast; }
  bool contains(int row, int col) const
  {
    return row >= rowFirst && row <= rowLast && col >= colFirst && col <= colLast;
  }
  bool sameRect(const IdentifyRange& o) const
  {
    return rowFirst == o.rowFirst && rowLast == o.rowLast && colFirst == o.colFirst && colLast == o.colLast;
  }
};

class IdentifyLineFilter;
class IdentifyRowJson;

// Empties text; a string of its own keeps its capacity for the next text.
inline void clearKeepingCapacity(QString& text)
{
  if (text.isEmpty())
    return;
  if (text.isDetached())
    text.resize(0);
  else
    text.clear();
}

// One cell, or one merged area, as read for export.
struct IdentifyCells : IdentifyRange
{
  QString content;
  QString value2;
  QString numberFormatLocal;
  float fontSize = 11.0f;
  std::int32_t alignment = 1;

  IdentifyCells() = default;
  IdentifyCells(int row, int col) : IdentifyRange(row, row, col, col) {}

  // As a fresh record of the cell, keeping what the texts had allocated: the export reads
  // every cell into one record.
  void reset(int row, int col)
  {
    static_cast<IdentifyRange&>(*this) = IdentifyRange(row, row, col, col);
    clearKeepingCapacity(content);
    clearKeepingCapacity(value2);
    numberFormatLocal = QString();
    fontSize = 11.0f;
    alignment = 1;
  }

  // Writes this cell's object into the row object (coordinates compacted by the filter).
  void toJson(IdentifyRowJson& row, const IdentifyLineFilter* filter) const;
};

// How an identification object was made.
using IdentifyMode = int;
constexpr IdentifyMode IdentifyModeLineFilterA = 0;
constexpr IdentifyMode IdentifyModeLineFilterB = 1;
constexpr IdentifyMode IdentifyModeSheet = 2;
constexpr IdentifyMode IdentifyModePivotSource = 3;

inline bool isLineFilterMode(IdentifyMode mode)
{
  return mode == IdentifyModeLineFilterA || mode == IdentifyModeLineFilterB;
}

// When set, identification and export stop as soon as it answers false.
using IdentifyKeepGoingFn = bool (*)();

// Work-range caps: columns and rows at or beyond these are never examined.
constexpr int IdentifyMaxColumns = 500;
constexpr int IdentifyMaxRows = 60000;
