// The understanding request body of an analysis sheet: the pivot table's cells column by
// column, its layout, read inside an undo transaction that is always rolled back, since
// preparing the table for reading changes it.
#include "analysis/understandrequest/UnderstandRequestBuilder.h"

#include "analysis/model/AnalysisSheetRecord.h"
#include "analysis/model/RolledBackTransaction.h"
#include "analysis/pivot/PivotCreation.h"
#include "recognition/identify/CellReading.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/qsmain.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// Counts the fields on the column axis (orientation 2, the code build also uses for
// "columnFields"). A failed call or a negative count reads as 0, which puts the header on the
// first row of the layout.
int columnFieldCount(IQsPivotTable* table)
{
  QsPtr<IUnknown> unknown;
  if (FAILED(table->fieldsByOrientation(2, Variant().get(), unknown.put())))
    return 0;
  QsPtr<IQsPivotFields> fields = unknown.query<IQsPivotFields>();
  long count = 0;
  if (!fields || FAILED(fields->count(&count)) || count < 0)
    return 0;
  return static_cast<int>(count);
}

// What reading a sheet's cells needs: the shown texts and the stored values.
struct CellReaders
{
  QsPtr<IQsCellTextReader> text;
  QsPtr<IQsCellService> values;
  int sheetIndex = 0;
};

bool openReaders(IQsWorksheet* sheet, IQsCoreBook* book, CellReaders& readers)
{
  QsPtr<IBookOp> bookOp;
  QsPtr<IQsCoreSheet> coreSheet;
  if (FAILED(book->getBookOp(bookOp.put())) || !bookOp || FAILED(book->getCellService(readers.values.put()))
      || !readers.values || FAILED(sheet->getCoreSheet(coreSheet.put())) || !coreSheet)
    return false;
  coreSheet->getSheetIndex(&readers.sheetIndex);
  if (FAILED(_qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), readers.text.putVoid()))
      || !readers.text)
    return false;
  readers.text->bindSheet(coreSheet.get());
  return true;
}

// An empty cell still gives an object, so that list positions keep matching rows. Only cells with
// shown text raise cellCount. "value2" is written only where it adds something: shown "1,234.50"
// with stored "1234.5" gives both keys, shown "abc" with stored "abc" gives "content" alone.
QJsonObject cellJson(const CellReaders& readers, int row, int col, int& cellCount)
{
  QJsonObject cell;
  const QString shown = cellDisplayText(row, col, readers.text.get());
  if (!shown.isEmpty()) {
    cell.insert(QStringLiteral("content"), shown);
    ++cellCount;
  }
  const QString stored = cellValueText(readers.sheetIndex, row, col, readers.values.get());
  if (!stored.isEmpty() && stored != shown)
    cell.insert(QStringLiteral("value2"), stored);
  return cell;
}

} // namespace

int understandRowsSent(int dataRows, int columns)
{
  // Also keeps the division below from a zero column count.
  if (dataRows <= 0 || columns <= 0)
    return 0;
  // The integer division drops the partial row: 7 columns allow 30000 / 7 = 4285 rows, which is
  // 29995 cells. More than 30000 columns allow no row at all.
  return std::min(dataRows, UnderstandCellCap / columns);
}

// Changes the table's subtotals and presentation before reading it, so a caller has to hold a
// transaction that is rolled back, as build does. The keys go into out only at the end, so a
// failure leaves out untouched.
HRESULT UnderstandRequestBuilder::pivotTableToJson(QJsonObject& out)
{
  IQsPivotTable* table = m_record.pivotTable();
  IQsWorkbook* book = m_record.workbook();
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_record.sheet());
  QsPtr<IQsCoreBook> coreBook;
  if (!table || !sheet || !book || FAILED(book->getCoreBook(coreBook.put())) || !coreBook)
    return E_FAIL;

  turnOffSubtotals(table);
  pivotPresentationDefaults(table, 2);

  // Keeps this starting value when the table gives no layout range.
  RANGE layout = sheetRecord(coreBook->getLimits());
  QsPtr<IQsRange> layoutRange;
  if (SUCCEEDED(table->getLayoutRange(layoutRange.put())) && layoutRange)
    rangeToRecord(layoutRange.get(), layout);
  const int columnFields = columnFieldCount(table);

  CellReaders readers;
  if (!openReaders(sheet.get(), coreBook.get(), readers))
    return E_FAIL;

  // The whole extent (no layout range) gives no column.
  const int columns = std::max(0, layout.colLast - layout.colFirst + 1);
  // Each column field takes one row above the header: a layout from row 3 with two column fields
  // has its header in row 5 and its data from row 6.
  const int headerRow = layout.rowFirst + (m_record.columns().empty() ? 0 : columnFields);
  // Whole rows are cut, so the table sent stays rectangular within the cap.
  const int rows = understandRowsSent(layout.rowLast - headerRow, columns);
  // Starts with one name per column, empty or not; cellJson adds the body cells that show text.
  // With 3 columns, 4 rows and one blank cell this ends at 3 + 11 = 14, while "rangeCellCount" is
  // 12.
  int cellCount = columns;
  QJsonArray columnList;
  for (int col = layout.colFirst; col < layout.colFirst + columns; ++col) {
    QJsonArray cellList;
    for (int row = headerRow + 1; row <= headerRow + rows; ++row)
      cellList.append(cellJson(readers, row, col, cellCount));
    columnList.append(QJsonObject{{QStringLiteral("name"), cellDisplayText(headerRow, col, readers.text.get())},
                                  {QStringLiteral("cellList"), cellList}});
  }
  out.insert(QStringLiteral("columnList"), columnList);
  out.insert(QStringLiteral("cellCount"), cellCount);
  out.insert(QStringLiteral("rangeCellCount"), rows * columns);
  return S_OK;
}

HRESULT UnderstandRequestBuilder::build(QJsonObject& request)
{
  if (!m_record.pivotTable())
    return E_FAIL;
  if (!m_record.areasLoaded())
    m_record.loadAreas();
  QJsonObject pivotTable;
  QJsonObject pivotTableInfo;
  {
    // The braces bound the transaction's life, so whatever reads the prepared table has to stay
    // inside them. The two objects are declared outside because they must outlive it.
    RolledBackTransaction transaction(m_record.workbook());
    pivotTableToJson(pivotTable);
    const struct {
      const char* key;
      int orientation;
    } areas[] = {{"rowFields", 1}, {"columnFields", 2}, {"dataFields", 4}};
    for (const auto& area : areas) {
      QJsonArray fields;  // an area without fields gives an empty array
      m_record.areaFieldsJson(area.orientation, fields);
      pivotTableInfo.insert(QLatin1String(area.key), fields);
    }
  }
  request.insert(QStringLiteral("pivotTable"), pivotTable);
  request.insert(QStringLiteral("pivotTableInfo"), pivotTableInfo);
  request.insert(QStringLiteral("isRecommendIncludeDim"), true);
  return S_OK;
}
