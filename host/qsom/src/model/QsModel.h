#pragma once
// The value model of a workbook: plain structs and rules, no COM. Every container is a Qt
// implicitly shared one, so copying a BookState for an undo snapshot costs O(sheets) and
// the copies share storage until one side changes.

#include "CellStore.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>

namespace qsmodel {

// A block of cells, 0-based, inclusive.
struct CellRect
{
  int r1 = 0;
  int c1 = 0;
  int r2 = -1;
  int c2 = -1;

  bool isEmpty() const { return r2 < r1 || c2 < c1; }
  bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
  bool contains(const CellRect& o) const { return o.r1 >= r1 && o.r2 <= r2 && o.c1 >= c1 && o.c2 <= c2; }
  bool intersects(const CellRect& o) const { return !(o.r2 < r1 || o.r1 > r2 || o.c2 < c1 || o.c1 > c2); }
  int rowCount() const { return r2 - r1 + 1; }
  int colCount() const { return c2 - c1 + 1; }
  friend bool operator==(const CellRect& a, const CellRect& b)
  {
    return a.r1 == b.r1 && a.c1 == b.c1 && a.r2 == b.r2 && a.c2 == b.c2;
  }
  friend bool operator!=(const CellRect& a, const CellRect& b) { return !(a == b); }
};

inline CellRect cellAt(int r, int c)
{
  return {r, c, r, c};
}

// One cell's formatting. Interned per workbook in a FormatTable; id 0 is the default.
struct CellFormat
{
  QString numFmt = QStringLiteral("General");
  int hAlign = 0;                // 0 general .. 7 distributed
  int vAlign = 0;                // host code, stored as given
  QString fontName = QStringLiteral("Calibri");
  std::uint16_t fontHeight = 220; // twips
  bool bold = false;
  std::int32_t fontColor = 0;
  int themeColor = 0;
  std::int64_t interiorColor = -1; // -1 = no fill, else the colour
  int borderStyle = 0;
  std::int32_t borderColor = 0;
  bool blockOption = false;

  QString key() const;
  friend bool operator==(const CellFormat& a, const CellFormat& b) { return a.key() == b.key(); }
};

// Append-only, so ids stay valid across undo snapshots.
class FormatTable
{
public:
  FormatTable();
  int intern(const CellFormat& f);
  const CellFormat& at(int id) const;
  int size() const { return m_formats.size(); }

private:
  QVector<CellFormat> m_formats;
  QHash<QString, int> m_ids;
};

inline quint64 cellKey(int r, int c)
{
  return (quint64(quint32(r)) << 32) | quint32(c);
}

// The key of the cell store: the packed position of cellKey() with a hash of its own. Qt's
// hash of a 64-bit integer folds the two halves together (about column ^ 2 * row), which
// puts a dense block of a million cells into a few thousand buckets. It converts to and
// from the packed position, so callers keep using cellKey(), keyRow() and keyCol().
struct CellKey
{
  quint64 packed = 0;

  CellKey() = default;
  CellKey(quint64 position) : packed(position) {}
  operator quint64() const { return packed; }
};

inline uint qHash(CellKey key, uint seed = 0) noexcept
{
  // Multiplicative mixing: every bit of the row and the column reaches the high word.
  const quint64 mixed = key.packed * Q_UINT64_C(0x9E3779B97F4A7C15);
  return uint(mixed >> 32) ^ seed;
}
inline int keyRow(quint64 k)
{
  return int(k >> 32);
}
inline int keyCol(quint64 k)
{
  return int(k & 0xffffffffu);
}

// A filter criterion on one column.
struct FilterCriterion
{
  int op = 1;        // 1 shown text equals, 7 date in a period
  QString text;      // op 1: the text ("" = blanks)
  int period = 0;    // op 7: 0 year .. 4 minute
  double serial = 0; // op 7: the reference date as a serial
};

struct FilterData
{
  int id = 0;
  CellRect area;                        // header row included
  QMap<int, FilterCriterion> criteria;  // by column within the area, 0-based
  QSet<int> hiddenRows;                 // rows hidden by the criteria (absolute)
};

struct ListObjectData
{
  int id = 0;
  QString name;
  CellRect range; // header included
  bool showAutoFilter = true;
  FilterData filter;
};

// Pivot caches and tables (PivotModel.h), shared between snapshots until one changes.
struct SheetPivots;
struct PivotCaches;
// Charts and pictures of a sheet (ChartModel.h), shared the same way.
struct SheetShapes;

struct SheetData
{
  QString name;
  CellStore cells;
  QVector<CellRect> merges;
  QSet<int> hiddenRows; // manual hiding, apart from filters
  QSet<int> hiddenCols;
  QHash<int, double> rowHeights;
  double defaultRowHeight = 15.0; // of every row not in rowHeights
  QHash<int, double> colWidths;
  QVector<CellRect> selection{cellAt(0, 0)};
  int activeRow = 0;
  int activeCol = 0;
  QHash<int, int> selectionOptions;
  bool isProtected = false;
  std::optional<FilterData> autoFilter; // the sheet's AutoFilter outside list objects
  QVector<ListObjectData> lists;
  std::shared_ptr<const SheetPivots> pivots;
  std::shared_ptr<const SheetShapes> shapes;
};

struct SheetState
{
  int id = 0;
  SheetData data;
};

// Everything undo restores.
struct BookState
{
  QVector<SheetState> sheets;
  int activeSheetId = 0;
  std::shared_ptr<const PivotCaches> pivotCaches;

  int indexOf(int sheetId) const;
  SheetState* find(int sheetId);
  const SheetState* find(int sheetId) const;
};

// Sheet name rule: 1..31 characters, none of [ ] : * ? / \.
bool isValidSheetName(const QString& name);

// --- cell store rules (SheetStore.cpp) ---
const Cell* cellAtPos(const SheetData& s, int r, int c);
// Writes value and/or format; a cell left blank is removed.
void setCellValue(SheetData& s, int r, int c, const CellValue& v);
void setCellFormatId(SheetData& s, int r, int c, int formatId);
int cellFormatId(const SheetData& s, int r, int c);
void clearRect(SheetData& s, const CellRect& rect);
// Bounding box of cells with a value or a non-default format; empty rect when none.
CellRect usedArea(const SheetData& s);
// The merged area holding (r, c), if any.
std::optional<CellRect> mergeAt(const SheetData& s, int r, int c);
// The same answer as mergeAt() without walking every area: the areas indexed by the rows
// they cover. It keeps the list it was built from (shared, so a change to the sheet's list
// detaches from it) and rebuilds when handed another one.
class MergeIndex
{
public:
  std::optional<CellRect> find(const QVector<CellRect>& merges, int r, int c);

private:
  void rebuild(const QVector<CellRect>& merges);

  QVector<CellRect> m_merges; // read with at() only: a write would detach it from the sheet's
  QHash<int, QVector<int>> m_byRow; // row -> positions in m_merges, in list order
  QVector<int> m_tall;              // areas of many rows, walked at every lookup
  bool m_built = false;
};
// Adds a merge; fails when it overlaps a merge partly (a merge inside is replaced).
bool addMerge(SheetData& s, const CellRect& rect);
bool isRowFilterHidden(const SheetData& s, int r);
bool isRowHidden(const SheetData& s, int r);

// --- sheet geometry in points (SheetStore.cpp) ---
constexpr double kDefaultColWidth = 48.0;
// From the sheet's left edge to column c's left edge; from its top edge to row r's.
double columnLeft(const SheetData& s, int c);
double rowTop(const SheetData& s, int r);
// The contiguous non-empty block around (r, c), as a host's current region.
CellRect currentRegion(const SheetData& s, int r, int c, int maxRows, int maxCols);
// Removes rows [first, first+count) and shifts the rest up (values, formats, merges,
// hidden rows). Columns likewise.
void deleteRows(SheetData& s, int first, int count);
void deleteColumns(SheetData& s, int first, int count);

} // namespace qsmodel
