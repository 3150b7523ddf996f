/*
 * Writes a recognised table's cleaned columns to a newly inserted sheet and turns the filled block
 * into a list object. write() clears the result and hands over to writeCopy, which inserts the
 * sheet, sizes a block from the column list, fills it column by column through one grid service
 * and then builds the list object over it. Failures come back as HRESULTs, or as an
 * HResultException from the range setters that write() turns into E_FAIL. The result is filled
 * only at the end, and nothing here removes a half-written sheet: the caller has to undo it.
 */
#include "CleanTableWriter.h"

#include "TableMeasures.h"

#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/SheetNames.h"
#include "analysis/pivot/PivotCreation.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/ISmartAnalysisListener.h"
#include "recognition/identify/ListenerPtr.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsFilter.h>
#include <qsom/IQsWorkbook.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kTextFormat = QStringLiteral("@");

// The columns of a usable clean table and its data row count (the first column's cells).
bool readCleanColumns(const QJsonObject& table, QJsonArray& columns, int& rowCount)
{
  const QJsonValue cleanTable = table.value(QLatin1String("cleanTable"));
  if (!cleanTable.isObject())
    return false;
  // toArray() gives an empty array for a missing or wrongly typed member, so the emptiness check
  // covers those cases too.
  columns = cleanTable.toObject().value(QLatin1String("columnList")).toArray();
  if (columns.isEmpty())
    return false;
  const QJsonObject first = columns.first().toObject();
  const QJsonValue cells = first.value(QLatin1String("cellList"));
  // Only the first column is held to this, since its cell count sets the height of the whole
  // block. Later columns are checked in writeColumn, which skips a bad one instead of failing.
  if (!first.value(QLatin1String("name")).isString() || !cells.isArray() || cells.toArray().isEmpty())
    return false;
  rowCount = cells.toArray().size();
  return true;
}

QsPtr<IQsWorksheet> insertCopySheet(IQsWorkbook* book, int sheetIndex, const QString& originName)
{
  QString name = cleanTableSheetName(originName);
  setUniqueSheetName(nullptr, book, name, false);
  QsPtr<IQsWorksheet> sheet;
  if (FAILED(book->insertSheet(sheetIndex, BStr(name).get(), sheet.put(), 1, 1)))
    return QsPtr<IQsWorksheet>();
  return sheet;
}

// One cell of a column: a text format goes first so that the value stays text, any other
// format after the value. Counts the cell when it gets a value.
HRESULT writeCell(qsGridAreaService& area, int row, int col, const QJsonObject& cell, int& cellCount)
{
  const QJsonValue formatValue = cell.value(QLatin1String("numberFormatLocal"));
  const QString format = formatValue.isString() ? formatValue.toString() : QString();
  HRESULT hr = S_OK;
  if (format == kTextFormat)
    hr = setCellNumberFormat(area, row, col, format);
  const QJsonValue value = cell.value(QLatin1String("value2"));
  // A missing, empty or non-string value enters nothing and is not counted, but the cell still
  // gets its number format.
  if (SUCCEEDED(hr) && value.isString() && !value.toString().isEmpty()) {
    hr = enterServiceText(area, row, col, value.toString());
    // Counted before hr is looked at. A failed entry ends the whole copy, so a count that is one
    // too high never reaches the caller.
    ++cellCount;
  }
  if (SUCCEEDED(hr) && !format.isEmpty() && format != kTextFormat)
    hr = setCellNumberFormat(area, row, col, format);
  return hr;
}

// The header and at most rowCount cells of column col. A column without a name or a
// cell list stays empty.
HRESULT writeColumn(qsGridAreaService& area, int col, const QJsonValue& entry, int rowCount, int& cellCount)
{
  const QJsonObject column = entry.toObject();
  const QJsonValue name = column.value(QLatin1String("name"));
  const QJsonValue cells = column.value(QLatin1String("cellList"));
  if (!entry.isObject() || !name.isString() || !cells.isArray())
    return S_OK;
  // The name takes the same call that enterServiceText keeps for formula-like texts, so a header
  // such as "=Total" is stored as text.
  HRESULT hr = qsContent2::SetCellValue(area, 0, col, name.toString(), 1);
  const QJsonArray list = cells.toArray();
  // A longer list is cut so that it cannot write below the block: with rowCount 3 and five cells,
  // cells 0 to 2 go to rows 1 to 3. A shorter list leaves its last rows empty.
  const int count = std::min(list.size(), rowCount);
  for (int i = 0; i < count && SUCCEEDED(hr); ++i) {
    // An entry that is not an object still uses up its row, so the cells after it stay level with
    // the other columns.
    if (list.at(i).isObject())
      hr = writeCell(area, i + 1, col, list.at(i).toObject(), cellCount);
  }
  return hr;
}

// Success is told by the returned range alone: it stays null when a step fails, and writeCopy
// takes a null range as the failure of the copy.
QsPtr<IQsRange> makeListObject(IQsWorksheet* sheet, const RANGE& block)
{
  QsPtr<IQsListObjects> lists;
  QsPtr<IQsRange> blockRange;
  QsPtr<IQsListObject> list;
  QsPtr<IQsRange> listRange;
  if (FAILED(sheet->getListObjects(lists.put())) || !lists || FAILED(sheet->rangeOfRecord(block, blockRange.put()))
      || !blockRange)
    return listRange;
  const Variant source = Variant::fromUnknown(blockRange.get());
  if (FAILED(lists->add(1, source.get(), Variant().get(), 1, Variant().get(), Variant().get(), list.put(), -1)) || !list)
    return listRange;
  list->getRange(listRange.put());
  return listRange;
}

// The header cell just right of the table; a table reaching the last column has none.
void selectRightOfTable(IQsWorksheet* sheet, RANGE cell, int column)
{
  // Caught here because the copy is already complete: let through, the exception would make
  // write() report a failure for it. The cell is a by-value copy of the block, so narrowing it
  // leaves the caller's record alone.
  try {
    RangeSetter::setRow(cell, 0);
    RangeSetter::setColumn(cell, column);
  } catch (const HResultException&) {
    return;
  }
  QsPtr<IQsRange> range;
  if (SUCCEEDED(rangeFromRecord(sheet, cell, range.put())))
    range->select();
}

void enableViewOption(IQsWorksheet* sheet)
{
  QsPtr<IUnknown> unknown;
  sheet->getApplication(unknown.put());
  QsPtr<IQsApplication> app = unknown.query<IQsApplication>();
  QsPtr<IQsViewOptions> options;
  // Best effort: without an application or its view options nothing is switched on, and the copy
  // still succeeds.
  if (app && SUCCEEDED(app->getViewOptions(options.put())) && options)
    options->enableOption(1);
}

HRESULT writeCopy(IQsWorkbook* book, int sheetIndex, const QString& sheetName, const QJsonObject& table,
                  ISmartAnalysisListener* listener, CleanTableCopy& copy)
{
  // The sheet goes in before the table is checked, so the workbook has already changed when a
  // later step returns E_FAIL.
  QsPtr<IQsWorksheet> sheet = insertCopySheet(book, sheetIndex, sheetName);
  if (!sheet)
    return E_FAIL;
  sheet->activate(0);

  QJsonArray columns;
  int rowCount = 0;
  if (!readCleanColumns(table, columns, rowCount))
    return E_FAIL;

  // The cells go to the index the host really gave the sheet.
  QsPtr<IQsCoreSheet> core;
  int index = -1;
  if (FAILED(sheet->getCoreSheet(core.put())) || !core || FAILED(core->getSheetIndex(&index)))
    return E_FAIL;
  RANGE block = sheetRecord(core->getLimits(), index);
  // Row 0 is the header and rows 1 to rowCount hold the data: 10 cells in 3 columns give rows 0 to
  // 10 and columns 0 to 2.
  RangeSetter::setRows(block, 0, rowCount);
  RangeSetter::setColumns(block, 0, columns.size() - 1);

  QsPtr<IQsCoreBook> coreBook;
  QsPtr<IBookOp> bookOp;
  if (FAILED(book->getCoreBook(coreBook.put())) || !coreBook || FAILED(coreBook->getBookOp(bookOp.put())) || !bookOp)
    return E_FAIL;
  qsGridAreaService area(bookOp.get(), block, 0);
  if (!area.isValid())
    return E_FAIL;

  const auto hold = ListenerPtr<ISmartAnalysisListener>::share(listener);
  int cellCount = 0;
  for (int j = 0; j < columns.size(); ++j) {
    const HRESULT hr = writeColumn(area, j, columns.at(j), rowCount, cellCount);
    if (FAILED(hr))
      return hr;
  }

  QsPtr<IQsRange> listRange = makeListObject(sheet.get(), block);
  if (!listRange)
    return E_FAIL;
  // The column count is also the 0-based index of the first column after the block: three columns
  // fill 0 to 2, so column 3 is selected.
  selectRightOfTable(sheet.get(), block, columns.size());
  enableViewOption(sheet.get());
  copy.rowCount = dataRowCount(listRange.get());
  copy.cellCount = cellCount;
  // The references move out last, as the lines above still use them; neither local may be used
  // after this.
  copy.sheet = std::move(sheet);
  copy.range = std::move(listRange);
  return S_OK;
}

} // namespace

QString cleanTableSheetName(const QString& origin)
{
  return origin + QStringLiteral("（规范后）");
}

void resetFormatColours(std::vector<KXFColour>& colours)
{
  colours.assign(2, KXFColour{0.0, 254, 0, 0.0});
}

HRESULT setCellNumberFormat(qsGridAreaService& area, int row, int col, const QString& numberFormat)
{
  KXF format;
  resetFormatColours(format.colours);
  // At most 255 UTF-16 units are copied, so a format of 300 units keeps its first 255.
  const int length = std::min(numberFormat.size(), 255);
  std::copy_n(reinterpret_cast<const char16_t*>(numberFormat.utf16()), length, format.numFmt);
  format.mask = KXF::MaskNumFmt | KXF::MaskInit;
  return qsFormat::SetCellFormat(area, row, col, format);
}

// Two patterns decide: the text must begin like a formula and must not be a complete signed
// number. "=A1", "-A1" and "@x" give true; "-5%", "+1,234.5" and "-$5" give false, as they match
// the second pattern as well; "5-3" gives false because it begins with a digit.
bool mightEnterAsFormula(const QString& text)
{
  static const QRegularExpression formulaStart(QStringLiteral("^\\s*[=+\\-@]"));
  static const QRegularExpression signedNumber(QStringLiteral(
      "^\\s*[+\\-]\\s*\\p{Sc}?\\s*(?:\\d[\\d,]*(?:\\.\\d*)?|\\.\\d+)(?:[eE][+\\-]?\\d+)?\\s*%?\\s*$"));
  return formulaStart.match(text).hasMatch() && !signedNumber.match(text).hasMatch();
}

HRESULT enterServiceText(qsGridAreaService& area, int row, int col, const QString& text)
{
  if (mightEnterAsFormula(text))
    return qsContent2::SetCellValue(area, row, col, text, 1);
  return qsContent::SetCellValue(area, row, col, text, 0, -1, 0, 0, 0, 0);
}

HRESULT CleanTableWriter::write(int sheetIndex, const QString& sheetName, const QJsonObject& table,
                               ISmartAnalysisListener* listener, CleanTableCopy& copy)
{
  // Reset before the first check, so that a failed call leaves no values of an earlier copy in the
  // caller's object.
  copy = CleanTableCopy();
  if (!m_book || table.isEmpty())
    return E_FAIL;
  try {
    return writeCopy(m_book, sheetIndex, sheetName, table, listener, copy);
  } catch (const HResultException&) {
    // A clean table larger than the sheet: the caller rolls the copy back.
    return E_FAIL;
  }
}
