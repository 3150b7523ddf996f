// Worksheets, core sheets and books, selection areas, reference parsing.
#include "ChartImpl.h"
#include "model/RefParser.h"

#include <qsom/IQsPivot.h>
#include <qsom/IQsShapes.h>

#include <algorithm>

namespace qshost {

using qsmodel::CellRect;

// Compares the limits by address, not by their row and column counts, so a record has to carry
// this book's own limits object. A null book gives false.
bool isRecordFor(const RANGE& r, const BookImpl* book)
{
  return book && r.limits == book->limits() && r.isValid();
}

// Converts a record to a zero-based, inclusive rectangle. The pair -1 and -2 stands for the whole
// extent: on a sheet of 100 rows it becomes 0 to 99. Rows and columns are handled apart, so a
// record may be whole in one direction only.
CellRect rectOfRecord(const RANGE& r)
{
  CellRect rect;
  const bool allRows = r.rowFirst == -1 && r.rowLast == -2;
  const bool allCols = r.colFirst == -1 && r.colLast == -2;
  rect.r1 = allRows ? 0 : r.rowFirst;
  rect.r2 = allRows ? (r.limits ? r.limits->rowCount - 1 : 0) : r.rowLast;
  rect.c1 = allCols ? 0 : r.colFirst;
  rect.c2 = allCols ? (r.limits ? r.limits->colCount - 1 : 0) : r.colLast;
  return rect;
}

// Writes a rectangle as a record on a single sheet, with plain bounds even if it covers
// everything. parseReference puts in the -1 and -2 pairs afterwards where it needs them.
RANGE recordOf(const BookImpl* book, int sheetIndex, const CellRect& rect)
{
  RANGE r;
  r.limits = book->limits();
  r.sheetFirst = r.sheetLast = sheetIndex;
  r.rowFirst = rect.r1;
  r.rowLast = rect.r2;
  r.colFirst = rect.c1;
  r.colLast = rect.c2;
  return r;
}

namespace {

// The sheet pair of a record must name this sheet (or the whole extent).
bool recordOnSheet(const RANGE& r, int sheetIndex)
{
  // A span of several sheets is refused even if this one lies inside it: 0 to 2 does not match
  // sheet 1.
  return (r.sheetFirst == -1 && r.sheetLast == -2) || (r.sheetFirst == sheetIndex && r.sheetLast == sheetIndex);
}

// Holds the state as it was when the object was made; a later change of protection needs a new
// object.
class SheetProtectionImpl final : public ComObject<IQsSheetProtection>
{
public:
  explicit SheetProtectionImpl(bool on) : m_on(on) {}
  int isProtected() override { return m_on ? 1 : 0; }

private:
  bool m_on;
};

// The areas are copied when the object is made and do not follow later selection changes. The
// options, in contrast, are read from and written to the sheet on each call, which is why those
// two methods test whether the sheet is gone.
class SelectionImpl final : public ComObject<IQsRangeSelection>
{
public:
  explicit SelectionImpl(SheetImpl* sheet) : m_sheet(QsPtr<SheetImpl>::share(sheet))
  {
    const qsmodel::SheetData* d = sheet->data();
    for (int i = 0; i < d->selection.size(); ++i) {
      m_areas.push_back(recordOf(sheet->book(), sheet->index(), d->selection[i]));
      // One area of the selection can be marked on the sheet as not being a range. It keeps its
      // place in the count, so the indexes of the others do not shift.
      m_isRange.push_back(i != sheet->nonRangeArea);
    }
  }
  HRESULT count(int* out) override
  {
    QS_OP_OUT("IQsRangeSelection::count", out)
    *out = int(m_areas.size());
    return S_OK;
  }
  HRESULT item(int index0, const RANGE** out) override
  {
    QS_OP_OUT("IQsRangeSelection::item", out)
    if (index0 < 0 || index0 >= int(m_areas.size()))
      return DISP_E_BADINDEX;
    // An area that is no range answers S_OK without a record, so callers must look at the pointer
    // as well as the result. The record handed out lives inside this object and goes away with it;
    // the vector does not grow after construction, so the address holds until then.
    if (m_isRange[size_t(index0)])
      *out = &m_areas[size_t(index0)];
    return S_OK;
  }
  HRESULT setOption(int id, int value) override
  {
    QS_OP("IQsRangeSelection::setOption")
    if (m_sheet->opGone())
      return QS_E_DISPOSED;
    m_sheet->edit(0)->selectionOptions.insert(id, value);
    opCore()->log().record(QStringLiteral("selectionOption"), QStringLiteral("%1=%2").arg(id).arg(value));
    return S_OK;
  }
  HRESULT getOption(int id, int* out) override
  {
    QS_OP_OUT("IQsRangeSelection::getOption", out)
    if (m_sheet->opGone())
      return QS_E_DISPOSED;
    *out = m_sheet->data()->selectionOptions.value(id, 1);
    // An option that was not set reads as 1.
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }

private:
  QsPtr<SheetImpl> m_sheet;
  std::vector<RANGE> m_areas;
  std::vector<bool> m_isRange;
};

// Keeps the book and a sheet id instead of a sheet pointer, so a sheet deleted in the meantime
// shows up as a failed lookup.
class CellDataImpl final : public ComObject<IQsCellData>
{
public:
  CellDataImpl(BookImpl* book, int sheetId) : m_book(QsPtr<BookImpl>::share(book)), m_sheetId(sheetId) {}
  // Collects the stored positions in the range, then offers them to the acceptor one by one. Cells
  // stored during the walk are not visited, and positions that had no stored cell at the start are
  // not reported.
  HRESULT enumCells(const RANGE& range, ICellValueAcpt* acceptor) override
  {
    QS_OP("IQsCellData::enumCells")
    const qsmodel::SheetData* d = m_book->sheetData(m_sheetId);
    if (!d)
      return QS_E_DISPOSED;
    if (!isRecordFor(range, m_book.get()) || !acceptor)
      return E_INVALIDARG;
    const CellRect rect = rectOfRecord(range);
    // The positions first: the acceptor may change the sheet, and each cell is read as it is then.
    QVector<QPair<int, int>> positions;
    d->cells.forEachIn(rect.r1, rect.c1, rect.r2, rect.c2,
                       [&](int r, int c, const qsmodel::Cell&) { positions.append({r, c}); });
    const CellTexts texts = m_book->texts();
    for (const QPair<int, int>& at : qAsConst(positions)) {
      const qsmodel::Cell* stored = d->cells.find(at.first, at.second);
      int answer = 0;
      // The cell was stored when the positions were collected but may be removed or emptied by
      // now, or may hold no value at all. The acceptor then gets the position with a null value.
      if (!stored || stored->value.isEmpty()) {
        answer = acceptor->accept(at.first, at.second, nullptr);
      } else {
        VARIANT v;
        VariantInit(&v);
        variantOfCell(texts, stored, true, &v);
        answer = acceptor->accept(at.first, at.second, &v);
        // Releases what the variant holds, such as a string, so an acceptor must copy whatever it
        // wants to keep.
        VariantClear(&v);
      }
      // Only -1 ends the walk early; any other answer goes on. The caller gets S_OK in both cases.
      if (answer == -1)
        break;
      // The old pointer may no longer be the sheet's data after the callback, so it is fetched
      // again before the next find. Null means the sheet is gone, and the walk ends quietly.
      d = m_book->sheetData(m_sheetId); // the acceptor may have changed the sheet
      if (!d)
        break;
    }
    return S_OK;
  }
  HostCore* opCore() const { return m_book->core(); }

private:
  QsPtr<BookImpl> m_book;
  int m_sheetId;
};

// Answers 1 for a hidden row or column and 0 otherwise. A sheet that no longer exists also gives
// 0, so the answer cannot tell the two apart.
class LineStatesImpl final : public ComObject<IQsLineStates>
{
public:
  LineStatesImpl(BookImpl* book, int sheetId) : m_book(QsPtr<BookImpl>::share(book)), m_sheetId(sheetId) {}
  int rowState(int row) override
  {
    const qsmodel::SheetData* d = m_book->sheetData(m_sheetId);
    return d && qsmodel::isRowHidden(*d, row) ? 1 : 0;
  }
  int columnState(int col) override
  {
    const qsmodel::SheetData* d = m_book->sheetData(m_sheetId);
    return d && d->hiddenCols.contains(col) ? 1 : 0;
  }

private:
  QsPtr<BookImpl> m_book;
  int m_sheetId;
};

// The outcome of one parsed reference, one entry per area in the order of the text. Kind 0 is a
// block of cells with a record, kind 1 a name without one.
class RefResultImpl final : public ComObject<IQsRefResult>
{
public:
  struct Area
  {
    int kind;
    RANGE range;
  };
  explicit RefResultImpl(QVector<Area> areas) : m_areas(std::move(areas)) {}
  HRESULT count(int* out) override
  {
    if (!out)
      return E_POINTER;
    *out = m_areas.size();
    return S_OK;
  }
  HRESULT kind(int index, int* out) override
  {
    if (!out)
      return E_POINTER;
    if (index < 0 || index >= m_areas.size())
      return DISP_E_BADINDEX;
    *out = m_areas[index].kind;
    return S_OK;
  }
  HRESULT area(int index, RANGE* out) override;
  HostCore* opCore() const { return m_core; }
  // Set by parseReference right after construction. It is a plain pointer and keeps no reference.
  HostCore* m_core = nullptr;

private:
  QVector<Area> m_areas;
};

// Callers should ask kind first, since a mixed reference can hold names between its blocks.
HRESULT RefResultImpl::area(int index, RANGE* out)
{
  if (!out)
    return E_POINTER;
  QS_OP("IQsRefResult::area")
  if (index < 0 || index >= m_areas.size())
    return DISP_E_BADINDEX;
  if (m_areas[index].kind != 0)
    return E_FAIL; // a name has no block of its own here
  *out = m_areas[index].range;
  return S_OK;
}

// The batch depth lives in the book, not here, so enter and leave may come through different
// objects of the same book.
class BookOpImpl final : public ComObject<IBookOp>
{
public:
  explicit BookOpImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}
  HRESULT enterBatch(int) override
  {
    QS_OP_LIVE("IBookOp::enterBatch")
    ++m_book->batchDepth;
    opCore()->log().record(QStringLiteral("batch"), QStringLiteral("enter"));
    return S_OK;
  }
  HRESULT leaveBatch() override
  {
    // Each leave needs an enter before it. At depth 0 the call fails and the depth stays at 0, so
    // it cannot go negative.
    QS_OP_LIVE("IBookOp::leaveBatch")
    if (m_book->batchDepth <= 0)
      return E_FAIL;
    --m_book->batchDepth;
    opCore()->log().record(QStringLiteral("batch"), QStringLiteral("leave"));
    return S_OK;
  }
  // Turns reference text into areas bound to sheet indexes. It succeeds as a whole or not at all:
  // a text that does not parse, or one unknown sheet name, gives E_INVALIDARG and no result
  // object.
  HRESULT parseReference(BSTR text, QsParseRecord* context, IQsRefResult** out, int) override
  {
    QS_OP_LIVE_OUT("IBookOp::parseReference", out)
    const BookLimits* lim = m_book->limits();
    const auto parsed = qsmodel::parseReference(fromBstr(text), lim->rowCount, lim->colCount);
    if (!parsed)
      return E_INVALIDARG;
    int contextIndex = context ? context->sheetIndex : -1;
    // Areas without a sheet name belong to the context's sheet. With no context, or a negative
    // index in it, they belong to the active sheet.
    if (contextIndex < 0)
      contextIndex = m_book->sheetIndex(m_book->state().activeSheetId);
    QVector<RefResultImpl::Area> areas;
    for (const qsmodel::ParsedArea& a : *parsed) {
      if (a.isName) {
        // A name is kept with an empty record, so entry numbers still match the order in the text.
        areas.append({1, RANGE()});
        continue;
      }
      int sheetIndex = contextIndex;
      if (!a.sheetName.isEmpty()) {
        // Cleared first so that an unknown name is noticed below instead of falling back to the
        // context sheet. The comparison ignores case: sheet2 finds Sheet2.
        sheetIndex = -1;
        const auto& sheets = m_book->state().sheets;
        for (int i = 0; i < sheets.size(); ++i)
          if (sheets[i].data.name.compare(a.sheetName, Qt::CaseInsensitive) == 0)
            sheetIndex = i;
        if (sheetIndex < 0)
          return E_INVALIDARG;
      }
      RANGE r = recordOf(m_book.get(), sheetIndex, a.rect);
      // Whole rows and columns go out as the -1 and -2 pair, which rectOfRecord turns back into
      // the full extent.
      if (a.wholeRows) {
        r.rowFirst = -1;
        r.rowLast = -2;
      }
      if (a.wholeCols) {
        r.colFirst = -1;
        r.colLast = -2;
      }
      areas.append({0, r});
    }
    auto* result = new RefResultImpl(areas);
    result->m_core = opCore();
    *out = result;
    return S_OK;
  }
  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !m_book->isOpen(); }
  BookImpl* book() const { return m_book.get(); }

private:
  QsPtr<BookImpl> m_book;
};

} // namespace

// Gives null for a null pointer or for an IBookOp of another class. The book comes back without an
// added reference, so it must not be used longer than the op keeps it alive.
BookImpl* bookOfBookOp(IBookOp* op)
{
  auto* impl = dynamic_cast<BookOpImpl*>(op);
  return impl ? impl->book() : nullptr;
}

CoreSheetImpl* coreSheetImpl(IQsCoreSheet* sheet)
{
  return dynamic_cast<CoreSheetImpl*>(sheet);
}

QsPtr<IQsRangeSelection> makeSelection(SheetImpl* sheet)
{
  return QsPtr<IQsRangeSelection>::adopt(new SelectionImpl(sheet));
}

QsPtr<IBookOp> makeBookOp(BookImpl* book)
{
  return QsPtr<IBookOp>::adopt(new BookOpImpl(book));
}

// --- SheetImpl ---

SheetImpl::SheetImpl(BookImpl* book, int id) : m_book(QsPtr<BookImpl>::share(book)), m_id(id) {}

// The caller receives a reference of its own and has to release it, hence the AddRef before the
// pointer goes out.
HRESULT SheetImpl::getWorkbook(IQsWorkbook** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getWorkbook", out)
  m_book->AddRef();
  *out = m_book.get();
  return S_OK;
}

HRESULT SheetImpl::getApplication(IUnknown** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getApplication", out)
  IQsApplicationAutomation* app = opCore()->app();
  app->AddRef();
  *out = app;
  return S_OK;
}

// S_OK does not promise an object: with coreSheetAbsent set, the call succeeds without handing one
// out. Otherwise the book supplies the object for this id, and the caller gets a counted
// reference.
HRESULT SheetImpl::getCoreSheet(IQsCoreSheet** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getCoreSheet", out)
  if (coreSheetAbsent)
    return S_OK;
  CoreSheetImpl* c = m_book->coreSheetObject(m_id);
  c->AddRef();
  *out = c;
  return S_OK;
}

HRESULT SheetImpl::getName(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getName", out)
  *out = toBstr(data()->name);
  return S_OK;
}

HRESULT SheetImpl::setName(BSTR name)
{
  QS_OP_LIVE("IQsWorksheet::setName")
  const QString n = fromBstr(name);
  // The sheet's own id goes along with the name, so the book can tell this sheet from the others
  // when it looks for a clash.
  if (!qsmodel::isValidSheetName(n) || m_book->isNameTaken(n, m_id))
    return E_INVALIDARG;
  // Setting the name it already has succeeds without an edit, so no change is raised. A change of
  // case alone does count as a new name.
  if (data()->name != n)
    edit(EvFormatsChanged)->name = n;
  return S_OK;
}

HRESULT SheetImpl::activate(int)
{
  QS_OP_LIVE("IQsWorksheet::activate")
  opCore()->activateSheet(m_book.get(), m_id);
  return S_OK;
}

HRESULT SheetImpl::makeActive()
{
  QS_OP_LIVE("IQsWorksheet::makeActive")
  opCore()->activateSheet(m_book.get(), m_id);
  return S_OK;
}

HRESULT SheetImpl::deleteSheet(int)
{
  QS_OP_LIVE("IQsWorksheet::deleteSheet")
  return m_book->removeSheet(m_id) ? S_OK : E_FAIL;
}

HRESULT SheetImpl::getProtection(IQsSheetProtection** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getProtection", out)
  *out = new SheetProtectionImpl(data()->isProtected);
  return S_OK;
}

// A sheet with nothing in use gives its first cell, since a range has to cover something.
// CoreSheetImpl::getUsedArea reports the same state as an empty area instead.
HRESULT SheetImpl::getUsedRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getUsedRange", out)
  CellRect used = qsmodel::usedArea(*data());
  if (used.isEmpty())
    used = qsmodel::cellAt(0, 0);
  *out = makeRange(this, used).detach();
  return S_OK;
}

HRESULT SheetImpl::getSelectionRanges(IQsRangeSelection** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getSelectionRanges", out)
  *out = makeSelection(this).detach();
  return S_OK;
}

// A sheet without an autofilter gives S_OK and no object, so callers must test the pointer.
HRESULT SheetImpl::getFilter(IQsFilter** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getFilter", out)
  if (!data()->autoFilter)
    return S_OK;
  FilterImpl* f = m_book->filterObject(data()->autoFilter->id, m_id);
  f->AddRef();
  *out = f;
  return S_OK;
}

HRESULT SheetImpl::getListObjects(IQsListObjects** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getListObjects", out)
  *out = makeListObjects(this).detach();
  return S_OK;
}

HRESULT SheetImpl::getPivotTables(VARIANT index, IUnknown** out)
{
  // Only an omitted index is accepted, either as an empty variant or as the error value COM uses
  // for a missing argument. The answer is then the whole collection.
  QS_OP_LIVE_OUT("IQsWorksheet::getPivotTables", out)
  if (index.vt == VT_EMPTY || (index.vt == VT_ERROR && index.scode == DISP_E_PARAMNOTFOUND)) {
    *out = makePivotTables(this).detach();
    return S_OK;
  }
  return DISP_E_BADINDEX;
}

HRESULT SheetImpl::getShapes(int, IQsShapes** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getShapes", out)
  *out = makeShapes(this).detach();
  return S_OK;
}

HRESULT SheetImpl::getCells(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::getCells", out)
  const BookLimits* lim = m_book->limits();
  *out = makeRange(this, CellRect{0, 0, lim->rowCount - 1, lim->colCount - 1}).detach();
  return S_OK;
}

// Any failure to get the record is reported as E_INVALIDARG. Whether it fits this book and sheet
// is left to rangeOfRecord.
HRESULT SheetImpl::rangeFromRef(IQsRangeRef* ref, IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::rangeFromRef", out)
  if (!ref)
    return E_POINTER;
  RANGE r;
  if (FAILED(ref->getRecord(&r)))
    return E_INVALIDARG;
  return rangeOfRecord(r, out);
}

// The record must carry this book's limits and name this sheet or the whole sheet extent. Whole
// rows and columns are turned into plain bounds before the range is made.
HRESULT SheetImpl::rangeOfRecord(const RANGE& record, IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsWorksheet::rangeOfRecord", out)
  if (!isRecordFor(record, m_book.get()) || !recordOnSheet(record, index()))
    return E_INVALIDARG;
  *out = makeRange(this, rectOfRecord(record)).detach();
  return S_OK;
}

// Prepares a record for the caller to complete: the limits and the sheet pair are set, while rows
// and columns stay at the defaults of RANGE. The limits are what lets it pass isRecordFor later.
HRESULT SheetImpl::fillRangeRecord(RANGE* out)
{
  if (!out)
    return E_POINTER;
  QS_OP_LIVE("IQsWorksheet::fillRangeRecord")
  *out = RANGE();
  out->limits = m_book->limits();
  out->sheetFirst = out->sheetLast = index();
  return S_OK;
}

// --- CoreBookImpl ---

HRESULT CoreBookImpl::getCellService(IQsCellService** out)
{
  QS_OP_LIVE_OUT("IQsCoreBook::getCellService", out)
  *out = makeCellService(m_book.get()).detach();
  return S_OK;
}

HRESULT CoreBookImpl::getBookOp(IBookOp** out)
{
  QS_OP_LIVE_OUT("IQsCoreBook::getBookOp", out)
  *out = makeBookOp(m_book.get()).detach();
  return S_OK;
}

// --- CoreSheetImpl ---

HRESULT CoreSheetImpl::getSheetIndex(int* out)
{
  // Looked up by id on each call, because an index can shift when sheets are removed.
  QS_OP_LIVE_OUT("IQsCoreSheet::getSheetIndex", out)
  *out = m_book->sheetIndex(m_sheetId);
  return S_OK;
}

HRESULT CoreSheetImpl::getCoreBook(IQsCoreBook** out)
{
  QS_OP_LIVE_OUT("IQsCoreSheet::getCoreBook", out)
  CoreBookImpl* c = m_book->coreBookObject();
  c->AddRef();
  *out = c;
  return S_OK;
}

// An empty area is reported as 0 to -1 in both directions. These values are written before the
// live check, so a call refused there leaves an empty area rather than stray numbers.
HRESULT CoreSheetImpl::getUsedArea(int* r1, int* c1, int* r2, int* c2)
{
  if (!r1 || !c1 || !r2 || !c2)
    return E_POINTER;
  *r1 = *c1 = 0;
  *r2 = *c2 = -1;
  QS_OP_LIVE("IQsCoreSheet::getUsedArea")
  const CellRect used = qsmodel::usedArea(*m_book->sheetData(m_sheetId));
  if (used.isEmpty())
    return S_OK;
  *r1 = used.r1;
  *c1 = used.c1;
  *r2 = used.r2;
  *c2 = used.c2;
  return S_OK;
}

int CoreSheetImpl::isProtected()
{
  // There is no error code to return here, so a missing book or sheet reads as not protected.
  const qsmodel::SheetData* d = m_book ? m_book->sheetData(m_sheetId) : nullptr;
  return d && d->isProtected ? 1 : 0;
}

HRESULT CoreSheetImpl::getCellData(IQsCellData** out)
{
  QS_OP_LIVE_OUT("IQsCoreSheet::getCellData", out)
  *out = new CellDataImpl(m_book.get(), m_sheetId);
  return S_OK;
}

// Widens a record of one cell to the merged block around it, in place. With rows 2 to 4 and
// columns 1 to 2 merged, a record for row 3, column 1 comes back as that whole block.
HRESULT CoreSheetImpl::expandToMergedArea(RANGE* inout)
{
  if (!inout)
    return E_POINTER;
  QS_OP_LIVE("IQsCoreSheet::expandToMergedArea")
  if (!isRecordFor(*inout, m_book.get()))
    return E_INVALIDARG;
  // Records of more than one cell pass through unchanged with S_OK. So do whole rows and columns,
  // whose -1 and -2 differ.
  if (inout->rowFirst != inout->rowLast || inout->colFirst != inout->colLast || inout->rowFirst < 0)
    return S_OK;
  const auto merge = m_book->caches().mergeAt(m_sheetId, *m_book->sheetData(m_sheetId), inout->rowFirst, inout->colFirst);
  // A cell outside any merge is left as it is, which also counts as success.
  if (!merge)
    return S_OK;
  inout->rowFirst = merge->r1;
  inout->rowLast = merge->r2;
  inout->colFirst = merge->c1;
  inout->colLast = merge->c2;
  return S_OK;
}

HRESULT CoreSheetImpl::getLineStates(IQsLineStates** out)
{
  QS_OP_LIVE_OUT("IQsCoreSheet::getLineStates", out)
  *out = new LineStatesImpl(m_book.get(), m_sheetId);
  return S_OK;
}

} // namespace qshost
