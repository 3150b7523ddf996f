/*
 * Binds a recognition answer to the analysis: it picks one table, decides whether that can be
 * analysed where it stands or needs a cleaned copy, and records the sheet, range and counts as the
 * analysis source. apply() lets this happen once and turns HResultException into E_FAIL, while
 * applyTable() runs the steps and then reads the fields and announces the change. An analysis that
 * already has a pivot source skips the choice, the check and the copy. The filter probe and the
 * copy each run inside an undo transaction, so that a probe or a failed copy can be taken back.
 */
#include "RecognitionResultApplier.h"

#include "CleanTableWriter.h"
#include "RecordRange.h"
#include "TableMeasures.h"

#include "analysis/datamining/TableAnalysisReader.h"
#include "analysis/model/KSmartAnalysis.h"
#include "analysis/model/RolledBackTransaction.h"
#include "analysis/pivot/PivotCreation.h"
#include "analysis/report/ReportCells.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsFilter.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsUndoTransaction.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A workbook's undo transaction that is rolled back unless it was committed.
class UndoStep
{
public:
  explicit UndoStep(IQsWorkbook* book)
  {
    // A transaction that could not begin is dropped at once, so isOpen() reports false and no
    // rollback is sent to it.
    if (book && SUCCEEDED(book->getUndoTransaction(m_transaction.put())) && m_transaction
        && FAILED(m_transaction->begin(1)))
      m_transaction.reset();
  }
  // Covers the exits without a commit, an exception between begin and commit included.
  ~UndoStep() { rollback(); }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

  bool isOpen() const { return m_transaction != nullptr; }
  HRESULT commit()
  {
    if (!m_transaction)
      return E_FAIL;
    // When the commit fails the pointer is kept, so the transaction can still be rolled back.
    const HRESULT hr = m_transaction->commit(nullptr, 0, 0);
    if (SUCCEEDED(hr))
      m_transaction.reset();
    return hr;
  }
  void rollback()
  {
    // The pointer is moved out of the member first, so a second call finds nothing to do.
    // writeCleanCopy relies on this: it rolls back itself and the destructor calls again.
    if (QsPtr<IQsUndoTransaction> transaction = std::move(m_transaction))
      transaction->rollback();
  }

private:
  QsPtr<IQsUndoTransaction> m_transaction;
};

// The book operation's batch, left on every path.
class BookBatch
{
public:
  explicit BookBatch(IQsWorkbook* book)
  {
    QsPtr<IQsCoreBook> core;
    // A batch that could not be entered is forgotten, so the destructor does not leave it. The
    // failure is not reported, and the caller's work goes on without a batch.
    if (book && SUCCEEDED(book->getCoreBook(core.put())) && core && SUCCEEDED(core->getBookOp(m_bookOp.put()))
        && m_bookOp && FAILED(m_bookOp->enterBatch(0)))
      m_bookOp.reset();
  }
  ~BookBatch()
  {
    if (m_bookOp)
      m_bookOp->leaveBatch();
  }
  BookBatch(const BookBatch&) = delete;
  BookBatch& operator=(const BookBatch&) = delete;

private:
  QsPtr<IBookOp> m_bookOp;
};

QsPtr<IQsApplication> applicationOfBook(IQsWorkbook* book)
{
  QsPtr<IUnknown> app;
  if (book)
    book->getApplication(app.put());
  return app.query<IQsApplication>();
}

// A cell edit or copy mode still running would take the new sheet's writes for its own.
void finishPendingOperation(IQsWorkbook* book)
{
  QsPtr<IQsApplication> app = applicationOfBook(book);
  QsPtr<IQsPendingOperation> pending;
  if (app && SUCCEEDED(app->getPendingOperation(pending.put())) && pending && pending->isPending())
    pending->finish(1, 1, 0, 0, 65535, 0);
}

void notifyWorkbookChanged(IQsWorkbook* book)
{
  QsPtr<IQsApplication> app = applicationOfBook(book);
  QsPtr<IQsBookChangeNotifier> notifier;
  if (app && SUCCEEDED(app->getBookChangeNotifier(notifier.put())) && notifier)
    notifier->bookChanged(book);
}

QsPtr<IQsCoreSheet> coreSheetOf(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  if (sheet && FAILED(sheet->getCoreSheet(core.put())))
    core.reset();
  return core;
}

// The index is 0 on failure as well, which a caller cannot tell from a real index 0.
int sheetIndexOrZero(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core = coreSheetOf(sheet);
  int index = 0;
  if (!core || FAILED(core->getSheetIndex(&index)))
    return 0;
  return index;
}

// "pos" of a cell object: exactly two integers.
bool readPosition(const QJsonValue& cell, qint64& row, qint64& col)
{
  const QJsonArray pos = cell.toObject().value(QLatin1String("pos")).toArray();
  if (pos.size() != 2)
    return false;
  // An element that is not an integer reads as 0, so only the element count is enforced here:
  // ["x", 4] gives row 0, column 4. As a table's first cell that is refused later, because
  // validateCleanTable wants a row above 0.
  row = pos.at(0).toInt(0);
  col = pos.at(1).toInt(0);
  return true;
}

// "cleanTable"."tableRange" of an entry usable for the choice: [first row, last row, first
// column, last column].
bool readChoiceRange(const QJsonValue& entry, int (&area)[4])
{
  const QJsonObject table = entry.toObject();
  const QJsonValue clean = table.value(QLatin1String("cleanTable"));
  const QJsonArray columns = table.value(QLatin1String("columnInfoList")).toArray();
  if (!entry.isObject() || !clean.isObject() || columns.isEmpty())
    return false;
  const QJsonValue rangeValue = clean.toObject().value(QLatin1String("tableRange"));
  const QJsonArray range = rangeValue.toArray();
  if (!rangeValue.isArray() || range.size() != 4)
    return false;
  // The order of each pair is not checked. An area whose first row lies after its last one simply
  // holds no selection.
  for (int i = 0; i < 4; ++i)
    area[i] = range.at(i).toInt(0);
  return true;
}

// All four edges are inclusive and the selection must lie wholly inside: for the area {2, 10, 0,
// 3}, a selection of row 4, columns 1 to 5 is not held, since 5 is beyond 3.
bool holdsSelection(const RANGE& selection, const int (&area)[4])
{
  const auto inside = [](int value, int first, int last) { return value >= first && value <= last; };
  return inside(selection.rowFirst, area[0], area[1]) && inside(selection.rowLast, area[0], area[1])
         && inside(selection.colFirst, area[2], area[3]) && inside(selection.colLast, area[2], area[3]);
}

bool inPivotTable(IQsRange* range)
{
  IQsPivotTable* table = nullptr;
  if (FAILED(range->getPivotTable(&table)) || !table)
    return false;
  // Only the presence of a table matters, so the reference is adopted by a temporary that releases
  // it at once.
  QsPtr<IQsPivotTable>::adopt(table);
  return true;
}

// Every header cell (row 1 of the range, columns 1..count) shows a text.
bool headerCellsFilled(IQsRange* range, int count)
{
  for (int col = 1; col <= count; ++col) {
    Variant cell;
    if (FAILED(range->getCellItem(Variant::fromInt(1).get(), Variant::fromInt(col).get(), cell.put())))
      return false;
    QsPtr<IQsRange> cellRange = qs_cast<IQsRange>(variantObject(cell));
    BStr text;
    // The test reads the cell's text, not its value. A cell that cannot be read counts as empty,
    // which sends the table to the cleaned copy.
    if (!cellRange || FAILED(cellRange->getText(text.put())) || text.toQString().isEmpty())
      return false;
  }
  return true;
}

} // namespace

HRESULT RecognitionResultApplier::apply(const QJsonArray& tables)
{
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_analysis.m_originSheet.get());
  // m_tableData doubles as the mark that a result was applied: once it is set, this check turns
  // further calls away.
  if (m_analysis.m_tableData || !origin || origin->isDisposed())
    return E_FAIL;
  QsPtr<IQsWorkbook> book = workbookOfSheet(origin.get());
  if (!book)
    return E_FAIL;
  // A result is applied once: from here every later application fails, also when this one does.
  m_analysis.m_tableData = std::make_unique<AnalysisTableData>(nullptr, nullptr, book.get());
  // Tested after the table data is set, so an empty answer uses up the one application too.
  if (tables.isEmpty())
    return E_FAIL;
  try {
    return applyTable(tables, book.get());
  } catch (const HResultException&) {
    // Coordinates the sheet cannot hold, or a host query the choice cannot go on without;
    // any transaction begun has been rolled back on the way out.
    return E_FAIL;
  }
}

HRESULT RecognitionResultApplier::applyTable(const QJsonArray& tables, IQsWorkbook* book)
{
  m_analysis.m_tableCount = tables.size();
  // The selection matters only with two or more tables and no pivot source; otherwise the first
  // entry is taken without asking the host.
  const int index = (tables.size() < 2 || m_analysis.m_pivotSource) ? 0 : chooseTable(tables);
  // The max turns the -1 that chooseTable has for an empty list into a valid index.
  const QJsonObject table = tables.at(std::max(index, 0)).toObject();

  QsPtr<IQsCoreBook> coreBook;
  if (FAILED(book->getCoreBook(coreBook.put())) || !coreBook)
    return E_FAIL;
  RANGE record = sheetRecord(coreBook->getLimits());

  if (!m_analysis.m_pivotSource) {
    QsPtr<IQsRange> range;
    // S_OK alone is not enough: a table without a clean table returns it too, but with no range,
    // and must go on to the copy.
    if (checkTableInPlace(table, &record, range.put()) == S_OK && range) {
      useTableInPlace(range.get());
      m_analysis.adoptExistingPivots(record);
    } else {
      const HRESULT hr = writeCleanCopy(table, book);
      if (FAILED(hr))
        return hr;
    }
  } else if (m_analysis.m_sourceSheet && m_analysis.m_sourceRange) {
    // The source was set beforehand, so it is only measured here, and nothing is checked or
    // written.
    m_analysis.m_tableData->setRowCount(dataRowCount(m_analysis.m_sourceRange.get()));
    m_analysis.m_tableData->setCellCount(nonEmptyCellCount(m_analysis.m_sourceSheet.get(), m_analysis.m_sourceRange.get()));
    m_analysis.m_tableData->setSource(m_analysis.m_sourceSheet.get(), m_analysis.m_sourceRange.get());
    if (QsPtr<IQsWorksheet> source = qsWorksheet(m_analysis.m_sourceSheet.get())) {
      // The record is refilled from the source sheet and then narrowed to the source range, so
      // that the pivots are looked up for that range and not for the record built from the book's
      // limits.
      source->fillRangeRecord(&record);
      rangeToRecord(m_analysis.m_sourceRange.get(), record);
    }
    m_analysis.adoptExistingPivots(record);
  }

  if (m_analysis.m_pivotSource && !m_analysis.m_tableData->records().empty())
    m_analysis.selectAnalysisSheet(m_analysis.m_originSheet.get());
  // A table object without columns leaves an analysis without fields; that is no failure.
  readTableAnalysis(*m_analysis.m_tableData, table);
  // Sent last, so that whoever reacts to it finds the source and the fields already in place.
  notifyWorkbookChanged(book);
  return S_OK;
}

// One pass in list order serves both rules. An entry holding the selection ends the search at
// once, even after a usable one was found: if entry 0 is visible and entry 2 holds the selection,
// the result is 2.
int RecognitionResultApplier::chooseTable(const QJsonArray& tables)
{
  if (tables.isEmpty())
    return -1;
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_analysis.m_originSheet.get());
  QsPtr<IQsCoreSheet> core = coreSheetOf(origin.get());
  if (tables.size() == 1 || m_analysis.m_pivotSource || !origin || !core)
    return 0;
  QsPtr<IQsRangeSelection> selection;
  int areas = 0;
  if (FAILED(origin->getSelectionRanges(selection.put())) || !selection)
    return 0;
  const HRESULT hr = selection->count(&areas);
  // A selection whose areas cannot be counted ends the application with E_FAIL through apply(),
  // while a missing or empty selection just falls back to entry 0.
  if (FAILED(hr))
    throw HResultException(hr);
  const RANGE* first = nullptr;
  if (areas <= 0 || FAILED(selection->item(0, &first)) || !first)
    return 0;
  // Only the first area of a multiple selection counts. It is copied, since item() hands out a
  // mere pointer to the record.
  const RANGE selected = *first;

  const RANGE wholeSheet = sheetRecord(core->getLimits(), sheetIndexOrZero(origin.get()));
  int firstUsable = -1;
  for (int i = 0; i < tables.size(); ++i) {
    int area[4] = {0, 0, 0, 0};
    if (!readChoiceRange(tables.at(i), area))
      continue;
    if (holdsSelection(selected, area))
      return i;
    // With a candidate at hand the host is no longer asked about hidden lines, but the loop goes
    // on, as a later entry may hold the selection.
    if (firstUsable >= 0)
      continue;
    try {
      RANGE table = wholeSheet;
      RangeSetter::setRows(table, area[0], area[1]);
      RangeSetter::setColumns(table, area[2], area[3]);
      // hasFlaggedLines is also false when the host gives no range for the area, so such an entry
      // counts as usable.
      if (!hasFlaggedLines(origin.get(), table))
        firstUsable = i;
    } catch (const HResultException&) {
      // An area outside the sheet is no candidate.
    }
  }
  return firstUsable >= 0 ? firstUsable : 0;
}

HRESULT RecognitionResultApplier::checkTableInPlace(const QJsonObject& table, RANGE* record, IQsRange** range)
{
  const QJsonValue cleanValue = table.value(QLatin1String("cleanTable"));
  if (!cleanValue.isObject())
    return S_OK;
  const QJsonObject clean = cleanValue.toObject();

  // m_checkStep is set before each check, so after S_FALSE it names the check that declined. It is
  // 0 after a full pass and stays untouched for a table without a clean table.
  m_analysis.m_checkStep = 1;
  const QJsonValue errors = clean.value(QLatin1String("proofErrorCount"));
  // The count must be present. A value that is not an integer reads as 0 and passes; 1 or more
  // declines.
  if (errors.isUndefined() || errors.toInt(0) >= 1)
    return S_FALSE;

  m_analysis.m_checkStep = 2;
  // Has to come before the remaining checks, because it fills the record from which their range is
  // made.
  if (validateCleanTable(clean, record) != S_OK)
    return S_FALSE;

  m_analysis.m_checkStep = 3;
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_analysis.m_originSheet.get());
  if (!origin || !range)
    return S_FALSE;
  QsPtr<IQsRange> area;
  Variant merged;
  // Only a Boolean false passes; a failed query or a value of another type declines the area.
  if (FAILED(rangeFromRecord(origin.get(), *record, area.put())) || FAILED(area->getBlockFlag(merged.put())) || merged.vt() != VT_BOOL
      || merged.get().boolVal != VARIANT_FALSE)
    return S_FALSE;

  m_analysis.m_checkStep = 4;
  if (inPivotTable(area.get()))
    return S_FALSE;

  m_analysis.m_checkStep = 5;
  // Both column bounds are inclusive, hence the 1: columns 2 to 5 make four header cells.
  if (!headerCellsFilled(area.get(), record->colLast - record->colFirst + 1))
    return S_FALSE;

  m_analysis.m_checkStep = 6;
  // The only check that changes the workbook, so the read-only ones before it get to decline
  // first.
  if (!filterRegionIs(area.get()))
    return S_FALSE;

  // Back to 0 only now that each check has passed. The range is detached, so its reference passes
  // to the caller.
  m_analysis.m_checkStep = 0;
  *range = area.detach();
  return S_OK;
}

// The filter region the area would have (its list object's, else the sheet's AutoFilter,
// made on the area when the sheet has none) is the area itself. Nothing of the probe stays.
bool RecognitionResultApplier::filterRegionIs(IQsRange* range)
{
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_analysis.m_originSheet.get());
  QsPtr<IQsCoreSheet> core = coreSheetOf(origin.get());
  QsPtr<IQsWorkbook> book = workbookOfSheet(origin.get());
  // Declared before the filter and list pointers: locals are destroyed in reverse order, so those
  // are released before the probe ends.
  RolledBackTransaction probe(book.get());
  // Without an open transaction the AutoFilter changes below would stay in the workbook, so the
  // answer is false and the table gets copied.
  if (!core || !probe.isOpen())
    return false;

  QsPtr<IQsFilter> filter;
  QsPtr<IQsListObject> list;
  if (SUCCEEDED(range->getListObject(list.put())) && list) {
    QsPtr<IUnknown> autoFilter;
    list->setShowAutoFilter(VARIANT_TRUE);
    list->getAutoFilter(autoFilter.put());
    if (QsPtr<IQsAutoFilterCore> filterCore = autoFilter.query<IQsAutoFilterCore>())
      filterCore->getFilter(filter.put());
  } else {
    origin->getFilter(filter.put());
    if (!filter) {
      Variant result;
      range->autoFilter(Variant().get(), Variant().get(), Variant::fromInt(1).get(), Variant().get(), Variant().get(),
                        result.put());
      origin->getFilter(filter.put());
    }
  }
  if (!filter)
    return false;
  // Both records start from the same limits because sameRecord compares the limits and sheet
  // fields as well as the rows and columns.
  RANGE filtered = sheetRecord(core->getLimits());
  RANGE own = filtered;
  if (FAILED(filter->getRangeRecord(&filtered)))
    return false;
  rangeToRecord(range, own);
  return sameRecord(filtered, own);
}

// Two corner cells describe the area: (a, b) is the first cell of the first column and (c, d) the
// last cell of the last. With three columns of ten cells from (1, 0) to (10, 2), 3 equals 2 - 0 +
// 1 and 10 equals 10 - 1 + 1, so the area is rows 0 to 10, columns 0 to 2.
HRESULT RecognitionResultApplier::validateCleanTable(const QJsonObject& cleanTable, RANGE* record)
{
  const QJsonArray columns = cleanTable.value(QLatin1String("columnList")).toArray();
  if (columns.isEmpty() || !record)
    return S_FALSE;
  const QJsonArray firstCells = columns.first().toObject().value(QLatin1String("cellList")).toArray();
  const QJsonArray lastCells = columns.last().toObject().value(QLatin1String("cellList")).toArray();
  qint64 a = 0, b = 0, c = 0, d = 0;
  if (firstCells.isEmpty() || lastCells.isEmpty() || !readPosition(firstCells.first(), a, b)
      || !readPosition(lastCells.last(), c, d))
    return S_FALSE;
  // Row a is the first data row, so it must be at least 1 to leave room for the header above it.
  if (columns.size() != d - b + 1 || firstCells.size() != c - a + 1 || a <= 0)
    return S_FALSE;
  const QJsonArray tableRange = cleanTable.value(QLatin1String("tableRange")).toArray();
  // Only the first element, the header row, is compared; the other three merely have to be there.
  if (tableRange.size() != 4 || tableRange.at(0).toInt(0) != a - 1)
    return S_FALSE;
  try {
    // The setters work on a copy, so one that raises leaves the caller's record unchanged.
    RANGE area = *record;
    RangeSetter::setSheet(area, sheetIndexOrZero(qsWorksheet(m_analysis.m_originSheet.get()).get()));
    RangeSetter::setRows(area, int(a - 1), int(c));
    RangeSetter::setColumns(area, int(b), int(d));
    *record = area;
  } catch (const HResultException&) {
    // A described area outside the sheet is not consistent with it.
    return S_FALSE;
  }
  return S_OK;
}

void RecognitionResultApplier::useTableInPlace(IQsRange* range)
{
  // Measured before any member changes: nonEmptyCellCount can raise, and the analysis would
  // otherwise be left with a source but no counts.
  const int rows = dataRowCount(range);
  const int cells = nonEmptyCellCount(m_analysis.m_originSheet.get(), range);
  m_analysis.m_sourceSheet = m_analysis.m_originSheet;
  m_analysis.m_sourceRange = QsPtr<IQsRange>::share(range);
  m_analysis.m_tableData->setSource(m_analysis.m_originSheet.get(), range);
  m_analysis.m_tableData->setRowCount(rows);
  m_analysis.m_tableData->setCellCount(cells);
}

HRESULT RecognitionResultApplier::writeCleanCopy(const QJsonObject& table, IQsWorkbook* book)
{
  // Done before the undo step opens, so that a rollback of the copy does not also take back the
  // edit finished here.
  finishPendingOperation(book);
  QsPtr<IQsWorksheet> origin = qsWorksheet(m_analysis.m_originSheet.get());
  const int index = sheetIndexOrZero(origin.get());
  BStr name;
  origin->getName(name.put());

  UndoStep transaction(book);
  if (!transaction.isOpen())
    return E_FAIL;
  const int pendingBefore = m_analysis.m_newSheetPending;
  // Raised while the copy is made. A failed copy puts the old value back; after success it stays
  // 1.
  m_analysis.m_newSheetPending = 1;
  CleanTableCopy copy;
  HRESULT hr = S_OK;
  {
    // The inner scope makes the batch end before the transaction is committed or rolled back.
    BookBatch batch(book);
    hr = m_analysis.m_tableData->writeCleanTable(index, name.toQString(), table, m_analysis.m_listener.get(), copy);
  }
  // The user left meanwhile: the copy would belong to no analysis.
  if (SUCCEEDED(hr) && m_analysis.m_exited)
    hr = E_ABORT;
  // Comes after the exit check, so an abandoned copy is not committed. A failed commit takes the
  // same way out as a failed write.
  if (SUCCEEDED(hr))
    hr = transaction.commit();
  if (FAILED(hr)) {
    transaction.rollback();
    m_analysis.m_newSheetPending = pendingBefore;
    return hr;
  }
  // The source moves to the copy only after the commit, so it cannot point at a sheet that was
  // rolled back.
  m_analysis.m_sourceSheet = QsPtr<IKWorksheet>::share(copy.sheet.get());
  m_analysis.m_sourceRange = copy.range;
  m_analysis.m_tableData->setSource(copy.sheet.get(), copy.range.get());
  m_analysis.m_tableData->setRowCount(copy.rowCount);
  m_analysis.m_tableData->setCellCount(copy.cellCount);
  m_analysis.m_cleanedCopy = 1;
  return S_OK;
}
