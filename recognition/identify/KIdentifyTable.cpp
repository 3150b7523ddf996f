/*
 * Turns one host sheet into the identification document. The constructor gathers the host
 * interfaces and the range to work on; runExport then drives identify, tablesToJson and toJson in
 * that order and looks for a stop between them. The engine functions get at the sheet through
 * HostCells, whose calls lead back to the owner's text reader, cell service and core sheet. Work
 * may yield to other code, so the sheet index and the cached format facts hold only until the next
 * yield and are renewed in afterYield. Results are built in locals and handed over at the end, so
 * a stopped export gives its caller no partial document.
 */
#include "KIdentifyTable.h"

#include "CellReading.h"
#include "HResultException.h"
#include "ISmartAnalysisListener.h"
#include "ListenerPtr.h"
#include "RangeRecord.h"

#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/qsmain.h>

#include <QJsonDocument>

#include <algorithm>
#include <limits>

// The cells of the identified sheet, read through the host.
class KIdentifyTable::HostCells : public IdentifyCellSource
{
public:
  explicit HostCells(KIdentifyTable& owner) : m_owner(owner) { refreshSheetIndex(); }

  QString displayText(int row, int col) override { return cellDisplayText(row, col, m_owner.m_textReader.get()); }

  // Fills area and answers true only for a real merge; area is left alone when the answer is
  // false.
  bool expandToMergedArea(int row, int col, IdentifyRange& area) override
  {
    IQsCoreSheet* core = m_owner.m_coreSheet.get();
    if (!core)
      return false;
    RANGE record = cellRecord(core->getLimits(), m_sheetIndex, row, col);
    if (FAILED(core->expandToMergedArea(&record)))
      return false;
    // The host call can succeed and still leave the record at the one cell. Cell (4, 2) coming
    // back as rows 4 to 4, columns 2 to 2 is unmerged, while rows 4 to 5 is a merge.
    if (record.rowFirst == row && record.rowLast == row && record.colFirst == col && record.colLast == col)
      return false;
    area = IdentifyRange(record.rowFirst, record.rowLast, record.colFirst, record.colLast);
    return true;
  }

  void readCell(int row, int col, IdentifyCells& cell) override { m_owner.readCell(m_sheetIndex, row, col, cell); }

  // A sheet that was never obtained counts as disposed, so callers need no separate null check.
  bool isSheetDisposed() override { return !m_owner.m_sheet || m_owner.m_sheet->isDisposed() != 0; }

  bool isSourceRangeUsable() override
  {
    IQsRange* range = m_owner.m_usedRange.get();
    return range && range->isDisposed() == 0 && range->isValid() != 0;
  }

  std::uint16_t uiLanguage() override { return _qor_GetCurrentLanguage(); }

  // Sheets inserted or deleted while identification yielded move this sheet's index, and
  // cells changed meanwhile have other format records.
  void afterYield() override
  {
    refreshSheetIndex();
    m_owner.m_formatFacts.clear();
  }

  // Reads the index anew and validates a record that names only this sheet, which raises
  // HResultException if the index no longer fits the workbook. It runs before each scan or export
  // as well as after a yield, since sheets can also move between two calls on this object.
  void refreshSheetIndex()
  {
    m_sheetIndex = m_owner.sheetIndex();
    RANGE sheetOnly;
    sheetOnly.limits = m_owner.limits();
    sheetOnly.sheetFirst = sheetOnly.sheetLast = m_sheetIndex;
    validateRangeRecord(sheetOnly);
  }

  int sheetIndex() const { return m_sheetIndex; }

private:
  KIdentifyTable& m_owner;
  int m_sheetIndex = 0;
};

// Any host call that fails ends construction quietly, without an exception. The work range is
// assigned only after all the interfaces are there, and identify returns without tables when it is
// not set.
KIdentifyTable::KIdentifyTable(IUnknown* sheet, IdentifyMode mode) : m_mode(mode)
{
  if (!sheet)
    return;
  m_sheet = qs_cast<IQsWorksheet>(sheet);
  if (!m_sheet)
    return;

  QsPtr<IQsWorkbook> book;
  QsPtr<IQsCoreBook> coreBook;
  if (FAILED(m_sheet->getWorkbook(book.put())) || !book || FAILED(book->getCoreBook(coreBook.put())) || !coreBook
      || FAILED(coreBook->getCellService(m_cellService.put())) || !m_cellService)
    return;

  if (FAILED(_qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), m_textReader.putVoid()))
      || !m_textReader)
    return;
  if (FAILED(m_sheet->getCoreSheet(m_coreSheet.put())) || !m_coreSheet)
    return;
  // The reader is bound once here; later text reads pass only row and column, so this binding
  // decides which sheet they come from.
  m_textReader->bindSheet(m_coreSheet.get());

  if (FAILED(m_sheet->getUsedRange(m_usedRange.put())) || !m_usedRange)
    return;
  m_usedRect = rectOfRange(m_usedRange.get());
  m_workRange = m_usedRect;

  // Comes last because the filter is built from m_usedRect and the core sheet.
  if (isLineFilterMode(m_mode))
    buildLineFilter();
}

KIdentifyTable::~KIdentifyTable() = default;

int KIdentifyTable::sheetIndex() const
{
  int index = 0;
  if (m_coreSheet)
    m_coreSheet->getSheetIndex(&index);
  return index;
}

const BookLimits* KIdentifyTable::limits() const
{
  return m_coreSheet ? m_coreSheet->getLimits() : nullptr;
}

// Collects the used rows and columns whose line state is not zero, in ascending order. If the host
// gives no line states, the filter is still made, with both lists empty.
void KIdentifyTable::buildLineFilter()
{
  RANGE used;
  used.limits = limits();
  used.sheetFirst = used.sheetLast = sheetIndex();
  used.rowFirst = m_usedRect.rowFirst;
  used.rowLast = m_usedRect.rowLast;
  used.colFirst = m_usedRect.colFirst;
  used.colLast = m_usedRect.colLast;
  validateRangeRecord(used);

  std::vector<int> rows;
  std::vector<int> columns;
  QsPtr<IQsLineStates> states;
  if (SUCCEEDED(m_coreSheet->getLineStates(states.put())) && states) {
    for (int r = used.rowFirst; r <= used.rowLast; ++r)
      if (states->rowState(r) != 0)
        rows.push_back(r);
    for (int c = used.colFirst; c <= used.colLast; ++c)
      if (states->columnState(c) != 0)
        columns.push_back(c);
  }
  m_lineFilter = std::make_unique<IdentifyLineFilter>(m_usedRect, std::move(rows), std::move(columns));
}

// m_usedRect keeps the sheet's own used area; only the range object, which isSourceRangeUsable
// watches, and the work range change.
void KIdentifyTable::replaceUsedRange(QsPtr<IQsRange> range, const IdentifyRange& rect)
{
  m_usedRange = std::move(range);
  m_workRange = rect;
}

// Gathers the selected areas and the box around them, at most once per object.
void KIdentifyTable::collectSelectionRangeList()
{
  if (m_selectionCollected || !m_selectionAreas.empty() || m_selectionBox.isSet() || !m_sheet)
    return;
  // Set before the host is asked, so a query that fails or finds nothing is not repeated.
  m_selectionCollected = true;
  QsPtr<IQsRangeSelection> selection;
  if (FAILED(m_sheet->getSelectionRanges(selection.put())) || !selection)
    return;
  int count = 0;
  if (const HRESULT hr = selection->count(&count); FAILED(hr))
    throw HResultException(hr);
  for (int i = 0; i < count; ++i) {
    const RANGE* area = nullptr;
    if (const HRESULT hr = selection->item(i, &area); FAILED(hr))
      throw HResultException(hr);
    if (!area)
      continue;
    const IdentifyRange rect(area->rowFirst, area->rowLast, area->colFirst, area->colLast);
    m_selectionAreas.push_back(rect);
    if (m_selectionAreas.size() == 1) {
      m_selectionBox = rect;
    } else {
      // The box grows to cover each area: rows 2 to 4, column 1 together with rows 8 to 9, columns
      // 3 to 5 give rows 2 to 9, columns 1 to 5. It can therefore contain cells that are not
      // selected.
      m_selectionBox.rowFirst = std::min(m_selectionBox.rowFirst, rect.rowFirst);
      m_selectionBox.rowLast = std::max(m_selectionBox.rowLast, rect.rowLast);
      m_selectionBox.colFirst = std::min(m_selectionBox.colFirst, rect.colFirst);
      m_selectionBox.colLast = std::max(m_selectionBox.colLast, rect.colLast);
    }
  }
}

bool KIdentifyTable::scanColumns(std::vector<std::pair<int, int>>& blocks, ISmartAnalysisListener* listener)
{
  blocks.clear();
  if (!m_cells)
    m_cells = std::make_unique<HostCells>(*this);
  // Keeps the listener alive across the yields of the scan, even if its other holders release it
  // meanwhile. A null listener is accepted.
  const auto hold = ListenerPtr<ISmartAnalysisListener>::share(listener);
  m_cells->refreshSheetIndex();
  return scanColumnBlocks(*m_cells, m_workRange, m_lineFilter.get(), listener, blocks);
}

bool KIdentifyTable::isCellNonEmpty(int sheetIndex, int row, int col)
{
  Q_UNUSED(sheetIndex);
  if (!m_cells)
    m_cells = std::make_unique<HostCells>(*this);
  // The leading :: picks the free function; without it the name would resolve to this member,
  // which takes other arguments.
  return ::isCellNonEmpty(*m_cells, row, col, _qor_GetCurrentLanguage());
}

void KIdentifyTable::identify(std::vector<IdentifyRange>& tables, ISmartAnalysisListener* listener)
{
  // The selection is read before the scan can yield, so toJson later writes the areas as they were
  // when identification began.
  collectSelectionRangeList();
  m_scanStopped = false;
  if (!m_workRange.isSet() || !m_sheet)
    return;
  if (!m_cells)
    m_cells = std::make_unique<HostCells>(*this);
  const auto hold = ListenerPtr<ISmartAnalysisListener>::share(listener);
  m_cells->refreshSheetIndex();
  std::vector<IdentifyRange> found;
  if (!identifyBlocks(*m_cells, m_workRange, m_lineFilter.get(), listener, found)) {
    // The function returns nothing, so this flag is how runExport tells a stopped scan from a
    // sheet without tables. The blocks gathered in found are dropped, and tables stays as it was.
    m_scanStopped = true;
    return;
  }
  tables.insert(tables.end(), found.begin(), found.end());
}

// Fills one cell's record: shown text, value text, format and merged area. Fields that do not
// apply are not written, so the caller must pass a fresh cell.
void KIdentifyTable::readCell(int sheetIndex, int row, int col, IdentifyCells& cell)
{
  readCellDisplayText(row, col, m_textReader.get(), cell.content);

  const IQsCellFormat* format = nullptr;
  // A failed lookup goes on as "no format": the value is still read, and the format and merge
  // fields are skipped.
  if (m_cellService && FAILED(m_cellService->getCellFormat(sheetIndex, row, col, &format)))
    format = nullptr;
  const CellFormatFacts& facts = formatFacts(format);
  m_valueText.read(sheetIndex, row, col, m_cellService.get(), facts);
  // Runs after the content is read because the two are compared. value2 is stored only where it
  // adds something: a cell showing 50% with the value text 0.5 gets it, one showing 0.5 does not.
  if (!m_valueText.isEmpty() && !m_valueText.equals(cell.content))
    cell.value2 = m_valueText.toString();
  if (!format)
    return;

  if (facts.hasLocalText && facts.writtenLocal)
    cell.numberFormatLocal = facts.localText;
  // Twips are twentieths of a point, so a height of 220 gives 11.0.
  if (format->font)
    cell.fontSize = float(format->font->heightTwips / 20.0);
  // The alignment sits in bits 2 to 4 of flags0: 0x0C shifted right by two and masked with 7 gives
  // 3.
  cell.alignment = horizontalAlignmentValue((format->flags0 >> 2) & 7);

  if (!m_coreSheet)
    return;
  RANGE record = cellRecord(m_coreSheet->getLimits(), sheetIndex, row, col);
  if (SUCCEEDED(m_coreSheet->expandToMergedArea(&record))
      && (record.rowFirst != row || record.rowLast != row || record.colFirst != col || record.colLast != col)) {
    cell.rowFirst = record.rowFirst;
    cell.rowLast = record.rowLast;
    cell.colFirst = record.colFirst;
    cell.colLast = record.colLast;
  }
}

// Outside an export the returned reference points at m_freshFacts and lasts only until the next
// call. During one it points into the map, where later insertions do not move it, but the clear in
// afterYield ends it. A null record is passed on like any other.
const CellFormatFacts& KIdentifyTable::formatFacts(const IQsCellFormat* record)
{
  // Records are owned by the cell store and stay put while nothing else runs; what is known
  // about them is kept during one table's export and forgotten at every yield.
  if (!m_exporting) {
    m_freshFacts = cellFormatFacts(record);
    return m_freshFacts;
  }
  auto it = m_formatFacts.find(record);
  if (it == m_formatFacts.end())
    it = m_formatFacts.emplace(record, cellFormatFacts(record)).first;
  return it->second;
}

bool KIdentifyTable::tableToJson(const IdentifyRange& table, int tableIndex, IdentifyTableJson& out,
                                 ISmartAnalysisListener* listener)
{
  if (!m_cells)
    m_cells = std::make_unique<HostCells>(*this);
  const auto hold = ListenerPtr<ISmartAnalysisListener>::share(listener);
  m_cells->refreshSheetIndex();
  // The exporter is made once and reused for later tables, so setKeepGoing has to be called before
  // the first table is written.
  if (!m_exporter)
    m_exporter = std::make_unique<IdentifyTableExport>(*m_cells, m_lineFilter.get(), m_keepGoing);
  // Cached facts are keyed by record address, which says nothing once the host has reused it.
  // Clearing here also drops what an export that threw left behind.
  m_formatFacts.clear();
  m_exporting = true;
  bool written = false;
  try {
    written = m_exporter->writeTable(table, tableIndex, out, listener);
  } catch (...) {
    // The flag must fall on this path too, or later readCell calls would keep using the cache
    // outside an export.
    m_exporting = false;
    throw;
  }
  m_exporting = false;
  m_formatFacts.clear();
  return written;
}

// The position in tables becomes the table index. When stopped, out keeps the tables finished
// before that point.
bool KIdentifyTable::tablesToJson(const std::vector<IdentifyRange>& tables, std::vector<IdentifyTableJson>& out,
                                  ISmartAnalysisListener* listener)
{
  for (size_t i = 0; i < tables.size(); ++i) {
    if (m_keepGoing && !m_keepGoing())
      return false;
    IdentifyTableJson table;
    if (!tableToJson(tables[i], int(i), table, listener))
      return false;
    out.push_back(std::move(table));
  }
  return true;
}

bool KIdentifyTable::appendTables(std::vector<IdentifyTableJson>& tables, QByteArray& document,
                                  ISmartAnalysisListener* listener, const char* wrapKey)
{
  // Without m_cells there is no cell source to build a yield on, so the copy runs through in one
  // go.
  if (!m_cells)
    return appendTableArray(document, tables, nullptr, wrapKey);
  const auto hold = ListenerPtr<ISmartAnalysisListener>::share(listener);
  IdentifyYield yield(*m_cells, listener);
  return appendTableArray(document, tables, &yield, wrapKey);
}

bool KIdentifyTable::toJson(std::vector<IdentifyTableJson>& tables, QByteArray& document,
                            ISmartAnalysisListener* listener)
{
  // A keep-going callback that answers false stops the export as a whole: a document
  // without its selection is never handed on.
  for (size_t i = 0; i < m_selectionAreas.size(); ++i)
    if (m_keepGoing && !m_keepGoing())
      return false;
  // Keys are appended in alphabetical order, as Qt's writer sorts them; a new key has to go in its
  // sorted place. If appendTables stops, the document is left cut off, and the caller must discard
  // it.
  document.append("{\"recommendChart\":true,\"selectionRangeList\":");
  document.append(selectionListJson(m_selectionAreas, m_lineFilter.get()));
  document.append(",\"tableList\":");
  if (!appendTables(tables, document, listener))
    return false;
  document.append('}');
  return true;
}

// identify and toJson are virtual, so a derived class changes the blocks or the document's shape
// while the order and the stop checks stay the same.
bool KIdentifyTable::runExport(QByteArray& document, ISmartAnalysisListener* listener)
{
  if (listenerCancelled(listener))
    return false;
  const auto hold = ListenerPtr<ISmartAnalysisListener>::share(listener);
  std::vector<IdentifyRange> tables;
  identify(tables, listener);
  if (m_scanStopped || listenerCancelled(listener))
    return false;
  std::vector<IdentifyTableJson> tableTexts;
  if (!tablesToJson(tables, tableTexts, listener) || listenerCancelled(listener))
    return false;
  return toJson(tableTexts, document, listener);
}

bool KIdentifyTable::exportJsonText(QByteArray& out, ISmartAnalysisListener* listener)
{
  QByteArray document;
  if (!runExport(document, listener))
    return false;
  out = std::move(document);
  return true;
}

// Parses the finished text and merges its top-level keys into out: keys of the same name are
// replaced, others stay.
void KIdentifyTable::exportJson(QJsonObject& out, ISmartAnalysisListener* listener)
{
  QByteArray document;
  if (!runExport(document, listener))
    return;
  const QJsonObject written = QJsonDocument::fromJson(document).object();
  for (auto it = written.begin(); it != written.end(); ++it)
    out.insert(it.key(), it.value());
}

KIdentifyPivotTableSource::KIdentifyPivotTableSource(IUnknown* sheet, IQsRange* sourceRange)
    : KIdentifyTable(sheet, IdentifyModePivotSource)
{
  if (!sourceRange)
    return;
  const IdentifyRange source = rectOfRange(sourceRange);
  const IdentifyRange& used = usedRect();
  // With a source of rows 0 to 9, used rows 2 to 5 lie inside and remain the work range, while
  // used rows 0 to 19 do not, and the source takes over. Columns must lie inside as well.
  const bool usedInsideSource = used.rowFirst >= source.rowFirst && used.colFirst >= source.colFirst
                                && used.rowLast <= source.rowLast && used.colLast <= source.colLast;
  if (!usedInsideSource)
    replaceUsedRange(QsPtr<IQsRange>::share(sourceRange), source);
}

// Writes no selection list, unlike the base version, and passes "sourceTable" as the wrap key for
// the tables.
bool KIdentifyPivotTableSource::toJson(std::vector<IdentifyTableJson>& tables, QByteArray& document,
                                       ISmartAnalysisListener* listener)
{
  document.append("{\"pivotTableList\":");
  if (!appendTables(tables, document, listener, "sourceTable"))
    return false;
  document.append(",\"recommendChart\":true}");
  return true;
}

// Takes the range as it stands, without scanning for blocks.
void KIdentifyPivotTableSource::addSourceRange(std::vector<IdentifyRange>& tables) const
{
  tables.push_back(workRange());
}

// Returns no status: after a stop, out is simply unchanged.
void identifySheetToJson(IUnknown* sheet, IdentifyMode mode, IdentifyKeepGoingFn keepGoing, QJsonObject& out)
{
  KIdentifyTable identification(sheet, mode);
  identification.setKeepGoing(keepGoing);
  identification.exportJson(out, nullptr);
}
