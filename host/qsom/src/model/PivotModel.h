#pragma once
// The value model of pivot caches and tables, and the rules that draw a table onto
// cells. Plain structs: a workbook's caches and a sheet's tables are parts of the undo
// snapshots. The drawing rules are described in qsom/IQsPivot.h.

#include "QsModel.h"

#include <array>
#include <map>

namespace qsmodel {

// Marks the values field ("数值") in a table's column area.
constexpr int kPivotValuesField = -1;
constexpr int kPivotSubtotalCount = 12;

enum PivotCode : int
{
  PivotHidden = 0,
  PivotRows = 1,
  PivotColumns = 2,
  PivotPage = 3,
  PivotData = 4,
  PivotSum = -4157,
  PivotCount = -4112,
  PivotAverage = -4106,
  PivotMax = -4136,
  PivotMin = -4139,
  PivotTypeText = -4158,
  PivotTypeNumber = -4145,
  PivotTypeDate = 2,
};

// One source cell as the cache keeps it.
struct PivotValue
{
  CellValue value;
  QString text;   // as the source cell showed it
  QString numFmt; // the source cell's number format
  bool isDate = false;
};

struct PivotCacheData
{
  int id = 0;
  int sourceSheetId = 0;
  CellRect source; // header row included
  QStringList fieldNames;
  QVector<int> fieldIds; // stable across refreshes, by name
  QVector<QVector<PivotValue>> records; // per source row below the header, per field
  // How the source is described (a test can make it look external or named).
  int sourceKind = 1;
  QString sourceText2;
  std::array<int, 4> sourceNumbers{{0, 0, 0, 0}};
};

struct PivotFieldState
{
  int orientation = PivotHidden;
  std::array<bool, kPivotSubtotalCount> subtotals{{true, false, false, false, false, false, false, false, false, false,
                                                   false, false}};
  QString numFmt = QStringLiteral("General");

  bool hasSubtotals() const;
};

struct PivotDataFieldData
{
  int id = 0;
  int source = 0; // cache field index
  QString caption;
  int function = PivotSum;
  QString numFmt = QStringLiteral("General");
};

// Where a drawn table lies.
struct PivotGeometry
{
  CellRect full;     // body and page area
  CellRect table;    // body
  CellRect dataBody; // value cells; empty when none
  QHash<int, CellRect> dataRanges;  // by data field id
  QHash<int, CellRect> labelRanges; // by source field index
};

struct PivotTableData
{
  int id = 0;
  QString name;
  int cacheId = 0;
  int anchorRow = 0;
  int anchorCol = 0;
  QVector<PivotFieldState> fields; // per cache field
  QVector<int> rows;               // cache field indexes in position order
  QVector<int> columns;            // may hold kPivotValuesField
  QVector<int> pages;
  QVector<PivotDataFieldData> dataFields;
  std::array<int, 6> settings{{0, 1, 0, 0, 0, 0}};
  QString style = QStringLiteral("PivotStyleLight16");
  int serial = 0; // changes with every change of the table (for the modified mark)
  PivotGeometry geometry;

  bool compact() const { return settings[1] != 2; }
  // The area list of an orientation (1..3).
  QVector<int>* area(int orientation);
  const QVector<int>* area(int orientation) const;
  int dataFieldIndex(int dataFieldId) const;
  // The values field enters the column area with the second data field and leaves it
  // below two.
  void syncValuesField();
};

struct SheetPivots
{
  QVector<PivotTableData> tables;
};

struct PivotCaches
{
  QVector<PivotCacheData> caches;
};

// The default caption prefix of a function ("求和项:"), empty for other codes.
QString pivotCaptionPrefix(int function);
bool isPivotFunction(int function);
// A caption that no other data field of the table carries (a number appended when needed).
QString uniqueDataCaption(const PivotTableData& table, const QString& caption, int exceptId);
// The caption after a function change: a default caption follows the function.
QString captionAfterFunctionChange(const PivotTableData& table, const PivotDataFieldData& field,
                                   const QString& sourceName, int function);
// -4145 all numbers, 2 all dates, else -4158 (blanks do not count).
int pivotDataType(const PivotCacheData& cache, int field);

// One cell of a drawn table.
struct PivotCell
{
  int row = 0;
  int col = 0;
  CellValue value;
  QString numFmt; // empty: keep the cell's format
};

struct PivotDrawing
{
  PivotGeometry geometry;
  QVector<PivotCell> cells;
};

// Takes a source field out of its area and, for 1..3, appends it to that area.
bool movePivotField(PivotTableData& table, int field, int orientation);
// Moves an entry of an area to a 1-based position; the others renumber.
bool movePivotEntry(QVector<int>& area, int entry, int position1);

PivotDrawing drawPivotTable(const PivotCacheData& cache, const PivotTableData& table);

} // namespace qsmodel
