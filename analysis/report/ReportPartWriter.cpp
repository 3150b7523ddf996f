/*
 * Writes the pieces of a report part one below the other into a worksheet. writeToSheet chooses or
 * adds the sheet, opens the undo transaction, finds the start cell and passes a cursor record to
 * writeParts, which picks the writers by insertType. The cursor is what links them: a writer puts
 * its piece there and moves it down, so the order of the calls is the layout on the sheet. A
 * failure code or an HResultException ends in a rollback, and a sheet added for the export is
 * deleted again.
 */
#include "ReportPartWriter.h"

#include "ReportCells.h"
#include "ReportStartCell.h"
#include "analysis/model/SheetNames.h"
#include "analysis/pivot/PivotCreation.h"
#include "analysis/understand/KReportPart.h"
#include "analysis/understand/ReportChartType.h"
#include "pages/KSmartChartWebShape.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IKWebExtension.h>
#include <qsom/IQsFont.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsUndoTransaction.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

namespace {

constexpr std::uint32_t kAccentColour = 0xFFB5752Fu;
constexpr std::uint32_t kBorderColour = 0xFFF4DDCEu;
constexpr float kTitleSize = 13.0f;
constexpr float kConclusionSize = 12.0f;
constexpr float kTableSize = 11.0f;
constexpr int kAlignLeft = -4131;
constexpr int kAlignCentre = -4108;
constexpr int kLineContinuous = 1;
constexpr double kWebShapeOffset = 5.0;
constexpr std::int32_t kWebShapeWidthTwips = 7200;  // 360 points
constexpr std::int32_t kWebShapeHeightTwips = 4320; // 216 points
constexpr int kWebShapeAnchorFlags = 7;

Variant colourArg(std::uint32_t colour)
{
  // Both colours used here have the top bit set, so they travel as negative LONGs with the same 32
  // bits.
  return Variant::fromInt(LONG(colour));
}

// Moves the cursor to the first column of the row below its last row.
void moveBelow(RANGE& at)
{
  // Both values are read before a setter changes the record. After a table in rows 4 to 8 and
  // columns 2 to 5 the cursor goes to row 9, column 2.
  const int row = at.rowLast + 1;
  const int col = at.colFirst;
  RangeSetter::setRow(at, row);
  RangeSetter::setColumn(at, col);
}

// Autofit works on entire rows or columns, so the range is widened first: rows true fits heights,
// false fits widths.
HRESULT fitWholeLines(IQsRange* range, bool rows)
{
  QsPtr<IQsRange> lines;
  const HRESULT hr = rows ? range->getEntireRows(0, lines.put()) : range->getEntireColumns(0, lines.put());
  if (FAILED(hr) || !lines)
    return E_FAIL;
  return lines->autoFit();
}

int sheetIndexOf(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  // The answer is -1 when the sheet gives no core sheet.
  int index = -1;
  if (SUCCEEDED(sheet->getCoreSheet(core.put())) && core)
    core->getSheetIndex(&index);
  return index;
}

// The cursor at A2 of the sheet: the sheet's limits and index, row 1, column 0.
RANGE startCursor(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  // There is no record to return without the core sheet, so this throws; writeToSheet catches it
  // and turns it back into an HRESULT.
  if (FAILED(sheet->getCoreSheet(core.put())) || !core)
    throw HResultException(E_FAIL);
  int index = -1;
  core->getSheetIndex(&index);
  RANGE at = sheetRecord(core->getLimits(), index);
  RangeSetter::setRow(at, 1);
  RangeSetter::setColumn(at, 0);
  return at;
}

// A sheet after the part's sheet, named after the part; null when none can be added.
QsPtr<IQsWorksheet> addReportSheet(IQsWorkbook* book, IQsWorksheet* partSheet, const QString& base,
                                   QString* newSheetName)
{
  QsPtr<IQsSheets> sheets;
  QsPtr<IQsWorksheet> added;
  if (FAILED(book->getWorksheets(sheets.put())) || !sheets
      || FAILED(sheets->add(Variant::fromInt(sheetIndexOf(partSheet) + 1).get(), Variant().get(), Variant().get(),
                            Variant().get(), added.put()))
      || !added)
    return {};
  QString name = base;
  setUniqueSheetName(added.get(), book, name, true);
  // The host may have kept another name: hand back the one the sheet has.
  BStr realName;
  if (newSheetName && SUCCEEDED(added->getName(realName.put())))
    *newSheetName = realName.toQString();
  QsPtr<IQsRangeSelection> selection;
  if (SUCCEEDED(added->getSelectionRanges(selection.put())) && selection)
    selection->setOption(0, 0);
  return added;
}

// The cursor's cells, selected when asked; the range's failure, or E_FAIL without a range.
HRESULT cursorRange(IQsWorksheet* sheet, const RANGE& at, bool selectStart, QsPtr<IQsRange>* out)
{
  const HRESULT hr = rangeFromRecord(sheet, at, out->put());
  if (FAILED(hr) || !*out)
    return FAILED(hr) ? hr : E_FAIL;
  if (selectStart)
    (*out)->select();
  return S_OK;
}

bool hasTable(const std::vector<QStringList>& rows)
{
  return !rows.empty() && !rows.front().isEmpty();
}

} // namespace

HRESULT ReportPartWriter::writeToSheet(const QString& chartType, const QString& insertType, bool isNewSheet,
                                  QString* newSheetName, bool selectStart) const
{
  QsPtr<IQsWorksheet> partSheet = qs_cast<IQsWorksheet>(m_part.hostSheet());
  QsPtr<IQsWorkbook> book;
  if (!partSheet || FAILED(partSheet->getWorkbook(book.put())) || !book)
    return E_FAIL;
  // Nothing to write: no sheet, no undo step.
  if ((insertType == QLatin1String("chart") && !m_part.chartData()) || (insertType == QLatin1String("table") && !hasTable(m_part.tableData())))
    return S_FALSE;
  // The transaction object is fetched before a sheet is added, so a failure here leaves nothing to
  // clean up.
  QsPtr<IQsUndoTransaction> undo;
  if (FAILED(book->getUndoTransaction(undo.put())) || !undo)
    return E_FAIL;

  QsPtr<IQsWorksheet> target = partSheet;
  if (isNewSheet) {
    target = addReportSheet(book.get(), partSheet.get(), m_part.analysisTypeForChart(chartType) + QLatin1Char('_'), newSheetName);
    if (!target)
      return E_FAIL;
  }
  // A failed export leaves no sheet behind and the user on the part's sheet.
  auto dropNewSheet = [&] {
    if (!isNewSheet)
      return;
    target->deleteSheet(0);
    partSheet->activate(0);
    if (newSheetName)
      newSheetName->clear();
  };
  // The new sheet was added before the transaction begins, which is why the failure paths delete
  // it themselves instead of relying on the rollback.
  if (FAILED(undo->begin(1))) {
    dropNewSheet();
    return E_FAIL;
  }

  HRESULT hr = S_OK;
  // Finding the start cell can throw. The exception has to be caught here, or the transaction
  // would be left neither committed nor rolled back.
  try {
    RANGE at = startCursor(target.get());
    // A new sheet is written from A2; on the part's own sheet the cursor is first moved clear of
    // the existing content.
    if (!isNewSheet)
      hr = findReportStartCell(target.get(), at);
    if (SUCCEEDED(hr))
      hr = writeParts(target.get(), chartType, insertType, at, selectStart);
  } catch (const HResultException& e) {
    hr = e.hresult();
  }

  // Drawing a chart makes its sheet active, so the part's sheet is brought back after a successful
  // export as well.
  if (isNewSheet)
    partSheet->activate(0);
  if (FAILED(hr)) {
    // The rollback comes before the sheet is deleted, because the changes it takes back lie on
    // that sheet.
    undo->rollback();
    dropNewSheet();
    return hr;
  }
  undo->commit(nullptr, 0, 0);
  return hr;
}

HRESULT ReportPartWriter::writeParts(IQsWorksheet* sheet, const QString& chartType, const QString& insertType, RANGE& at,
                                bool selectStart) const
{
  if (insertType == QLatin1String("conclusion"))
    return writeConclusion(sheet, chartType, at, true, selectStart);
  // For a chart on its own the full result is returned, so a failed styling rolls the export back;
  // in the export of all parts only the skeleton result decides.
  if (insertType == QLatin1String("chart"))
    return writeChart(sheet, chartType, at, true, selectStart);
  if (insertType == QLatin1String("table"))
    return writeTableBlock(sheet, at, true, false, false, selectStart);

  // Kept because the writers move the cursor. With selectStart they also select their own cells on
  // the way, so the selection is put back on the title line at the end.
  const RANGE first = at;
  writeTitleLine(sheet, chartType, at, selectStart);
  writeConclusion(sheet, chartType, at, false, selectStart);
  HRESULT skeleton = S_OK;
  writeChart(sheet, chartType, at, false, selectStart, &skeleton);
  // A chart that could not be drawn fails the export; its styling does not count here.
  if (FAILED(skeleton))
    return skeleton;
  HRESULT hr = writeTableBlock(sheet, at, false, true, true, selectStart);
  if (hr == S_FALSE)
    hr = S_OK; // the title line is always there
  if (FAILED(hr) || !selectStart)
    return hr;
  QsPtr<IQsRange> cell;
  if (FAILED(rangeFromRecord(sheet, first, cell.put())) || !cell)
    return E_FAIL;
  return cell->select();
}

HRESULT ReportPartWriter::writeConclusion(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone,
                                     bool selectStart) const
{
  QsPtr<IQsRange> cell;
  const HRESULT hr = cursorRange(sheet, at, selectStart, &cell);
  if (FAILED(hr))
    return hr;
  writeCellText(cell.get(), m_part.conclusionForChart(chartType), kConclusionSize, reportFontName(), false);
  // Only a conclusion written on its own has its row height fitted to the text.
  if (alone)
    fitWholeLines(cell.get(), true);
  moveBelow(at);
  return S_OK;
}

HRESULT ReportPartWriter::writeTitleLine(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool selectStart) const
{
  QsPtr<IQsRange> cell;
  const HRESULT hr = cursorRange(sheet, at, selectStart, &cell);
  if (FAILED(hr))
    return hr;
  const QString title = m_part.analysisTypeForChart(chartType);
  // Empty names are left out and the others follow the title without a separator: title T with the
  // names a, an empty one and b gives T “a”“b”.
  QString names;
  for (const QString& name : m_part.nameList())
    if (!name.isEmpty())
      names += QStringLiteral("“") + name + QStringLiteral("”");
  const QString text = names.isEmpty() ? title : title + QLatin1Char(' ') + names;
  writeCellText(cell.get(), text, kTitleSize, reportFontName(), true);
  // Only the title's characters get the accent colour; the names after it keep the cell's.
  // Positions count from 1, and the text must already be in the cell. An empty title has no
  // characters to colour, so the step is skipped.
  QsPtr<IQsCharacters> chars;
  QsPtr<IQsFont> font;
  if (!title.isEmpty()
      && SUCCEEDED(cell->getCharacters(Variant::fromInt(1).get(), Variant::fromInt(title.size()).get(), chars.put()))
      && chars && SUCCEEDED(chars->getFont(font.put())) && font)
    font->setColor(colourArg(kAccentColour).get());
  moveBelow(at);
  return S_OK;
}

HRESULT ReportPartWriter::writeTableBlock(IQsWorksheet* sheet, RANGE& at, bool fitRows, bool fitColumns, bool blockOption,
                                     bool selectStart) const
{
  const std::vector<QStringList>& rows = m_part.tableData();
  if (!hasTable(rows))
    return S_FALSE;
  const int rowCount = int(rows.size());
  // The first row sets the width of the block; what a longer row holds beyond it is not written.
  const int colCount = rows.front().size();
  // Both ends are inclusive: three rows from row 4 are rows 4 to 6.
  RangeSetter::setRows(at, at.rowFirst, at.rowFirst + rowCount - 1);
  RangeSetter::setColumns(at, at.colFirst, at.colFirst + colCount - 1);
  QsPtr<IQsRange> block;
  const HRESULT hr = cursorRange(sheet, at, selectStart, &block);
  if (FAILED(hr))
    return hr;

  for (int i = 0; i < rowCount; ++i) {
    const QStringList& row = rows[size_t(i)];
    // A short row leaves the cells past its end as they are.
    for (int j = 0; j < colCount && j < row.size(); ++j) {
      // Cell positions are relative to the block and count from 1, hence the + 1. A cell that
      // cannot be had is passed over, and setLiteralText turns a null cell away, so one bad cell
      // does not stop the table.
      Variant item;
      if (FAILED(block->getCellItem(Variant::fromInt(i + 1).get(), Variant::fromInt(j + 1).get(), item.put())))
        continue;
      QsPtr<IQsRange> cell = qs_cast<IQsRange>(variantObject(item));
      setLiteralText(cell.get(), row[j]);
    }
  }

  // The font of the whole block goes on before the header's, so that the header's bold and colour
  // come last. Passing false for bold leaves the present weight alone and does not clear it.
  setRangeFont(block.get(), kTableSize, reportFontName(), false);
  block->setHorizontalAlignment(Variant::fromInt(kAlignLeft).get());
  block->setVerticalAlignment(Variant::fromInt(kAlignCentre).get());

  // The header gets its own record: the cursor must keep spanning the whole block, since moveBelow
  // reads its last row.
  RANGE headerRecord = at;
  RangeSetter::setRows(headerRecord, at.rowFirst, at.rowFirst);
  QsPtr<IQsRange> header;
  QsPtr<IQsFont> headerFont;
  QsPtr<IQsInterior> headerFill;
  if (SUCCEEDED(rangeFromRecord(sheet, headerRecord, header.put())) && header) {
    if (SUCCEEDED(header->getFont(headerFont.put())) && headerFont) {
      headerFont->setBold(Variant::fromInt(-1).get());
      // Light text on the accent fill.
      headerFont->setThemeColor(Variant::fromInt(1).get());
    }
    if (SUCCEEDED(header->getInterior(headerFill.put())) && headerFill)
      headerFill->setColor(colourArg(kAccentColour).get());
  }

  QsPtr<IQsBorders> borders;
  if (SUCCEEDED(block->getBorders(borders.put())) && borders) {
    borders->setLineStyle(Variant::fromInt(kLineContinuous).get());
    borders->setColor(colourArg(kBorderColour).get());
  }
  if (blockOption)
    block->setBlockOption(Variant::fromInt(-1).get());
  // Columns come before rows, as the height of wrapped text depends on the column width.
  if (fitColumns)
    fitWholeLines(block.get(), false);
  if (fitRows)
    fitWholeLines(block.get(), true);
  moveBelow(at);
  return S_OK;
}

HRESULT ReportPartWriter::writeChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool alone,
                                bool selectStart, HRESULT* skeleton) const
{
  const KReportChartData* chart = m_part.chartData();
  if (!chart)
    return S_FALSE;
  // A type without a native code goes to the web chart. So does data with several category lists,
  // because the native writer uses only the first one.
  if (chartTypeCode(chartType) == 0 || chart->xValuesList().size() > 1) {
    // A web chart has no separate styling result, so the one result serves as skeleton too.
    const HRESULT hr = insertWebChart(sheet, chartType, at, alone, selectStart);
    if (skeleton)
      *skeleton = hr;
    return hr;
  }
  // The all-parts export writes the conclusion into a cell instead of the title.
  const QString title = alone ? m_part.conclusionForChart(chartType) : QString();
  return chart->writeNativeChart(sheet, chartType, at, title, selectStart, skeleton);
}

HRESULT ReportPartWriter::insertWebChart(IQsWorksheet* sheet, const QString& chartType, RANGE& at, bool showConclusion,
                                    bool) const
{
  // The shape goes onto the active sheet, while its place comes from this sheet's cell.
  if (!sheet)
    return E_FAIL;
  sheet->makeActive();
  QsPtr<IKWebExtension> web =
      QsPtr<IKWebExtension>::adopt(KSmartChartWebShape::instance().insertChartShape(m_part.webShapeText(chartType), showConclusion));
  QsPtr<IKDrawingObject> drawing;
  QsPtr<IKShapeAnchor> anchor;
  // The shape has been requested by now, and a failure from here on does not remove it in this
  // method; writeToSheet answers the failure with a rollback.
  if (!web || FAILED(web->drawingObject(drawing.put())) || !drawing || FAILED(drawing->anchor(anchor.put())) || !anchor)
    return E_FAIL;
  QsPtr<IQsRange> cell;
  double left = 0;
  double top = 0;
  if (FAILED(rangeFromRecord(sheet, at, cell.put())) || !cell || FAILED(cell->getLeft(&left)) || FAILED(cell->getTop(&top)))
    return E_FAIL;
  RECT twips;
  // A twip is a twentieth of a point. A cell 48 points from the left gives (48 + 5) * 20 = 1060,
  // and the right edge is 1060 + 7200 = 8260.
  twips.left = std::int32_t((left + kWebShapeOffset) * 20);
  twips.top = std::int32_t((top + kWebShapeOffset) * 20);
  twips.right = twips.left + kWebShapeWidthTwips;
  twips.bottom = twips.top + kWebShapeHeightTwips;
  if (FAILED(anchor->setRect(drawing.get(), twips, kWebShapeAnchorFlags)))
    return E_FAIL;
  // The covered cells are asked for after the rectangle is set, as they depend on it. A value of
  // 12 in cells[3] moves the cursor to row 13.
  QsPtr<IKCellPosition> position = anchor.query<IKCellPosition>();
  int cells[6] = {0, 0, 0, 0, 0, 0};
  if (!position || FAILED(position->getCellPosition(cells)))
    return E_FAIL;
  RangeSetter::setRow(at, cells[3] + 1); // the row below the last one the shape covers
  return S_OK;
}
