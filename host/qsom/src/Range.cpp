// Transient range objects over a sheet's cells.
#include "CellFormat.h"
#include "VariantArgs.h"
#include "model/SheetGeometry.h"

#include <algorithm>
#include <cmath>

namespace qshost {

using qsmodel::CellRect;

namespace {

// Writes cell by cell are refused beyond this many cells (a whole-sheet value write).
constexpr qint64 kMaxCellWrite = 4 * 1024 * 1024;

// A rectangle on one sheet, with 0-based inclusive corners that stay fixed for the object's life.
// It holds no cell contents: reads go to the sheet's current data and writes through its edit call
// with a flag for what changed, so two ranges over the same cells see each other's writes. Several
// getters, such as getText and getNumberFormat, answer for the top-left cell alone.
class RangeImpl final : public ComObject<IQsRange>
{
public:
  // The sheet's structure epoch is noted at creation so that isValid can tell later deletions from
  // earlier ones.
  RangeImpl(SheetImpl* sheet, const CellRect& rect, RangeKind kind)
      : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_rect(rect), m_kind(kind), m_epoch(sheet->structureEpoch)
  {
  }

  HRESULT row(long* out) override
  {
    // Stored rows count from 0 and callers count from 1: r1 = 0 is row 1.
    QS_OP_LIVE_OUT("IQsRange::row", out)
    *out = m_rect.r1 + 1;
    return S_OK;
  }
  HRESULT column(long* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::column", out)
    *out = m_rect.c1 + 1;
    return S_OK;
  }
  HRESULT rows(IQsRange** out) override
  {
    // The rectangle stays the same; the kind changes what count returns and which lines
    // getLineFlag looks at.
    QS_OP_LIVE_OUT("IQsRange::rows", out)
    *out = makeRange(m_sheet.get(), m_rect, RangeKind::Rows).detach();
    return S_OK;
  }
  HRESULT columns(IQsRange** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::columns", out)
    *out = makeRange(m_sheet.get(), m_rect, RangeKind::Columns).detach();
    return S_OK;
  }
  HRESULT count(long* out) override
  {
    // For 4 rows by 3 columns the answer is 4 as Rows, 3 as Columns and 12 as Cells.
    QS_OP_LIVE_OUT("IQsRange::count", out)
    switch (m_kind) {
    case RangeKind::Rows: *out = m_rect.rowCount(); break;
    case RangeKind::Columns: *out = m_rect.colCount(); break;
    case RangeKind::Cells: *out = long(m_rect.rowCount()) * m_rect.colCount(); break;
    }
    return S_OK;
  }
  HRESULT worksheet(IQsWorksheet** out) override
  {
    // The caller receives a reference of its own, so it is added before the raw pointer goes out.
    QS_OP_LIVE_OUT("IQsRange::worksheet", out)
    m_sheet->AddRef();
    *out = m_sheet.get();
    return S_OK;
  }
  int isDisposed() override { return m_sheet->opGone() ? 1 : 0; }
  int isValid() override
  {
    if (m_sheet->opGone())
      return 0;
    for (const SheetImpl::Deletion& d : m_sheet->deletions) {
      // Deletions older than this range were already in effect when it was made. One with an equal
      // epoch counts as later.
      if (d.epoch < m_epoch)
        continue;
      const int lo = d.rows ? m_rect.r1 : m_rect.c1;
      const int hi = d.rows ? m_rect.r2 : m_rect.c2;
      // Overlap of two inclusive spans. For rows 4 to 6, a deletion of 2 rows from 6 covers 6 to 7
      // and ends the range; one from 7 does not touch it. Deletions wholly before or after the
      // rectangle do not count.
      if (d.first <= hi && d.first + d.count - 1 >= lo)
        return 0;
    }
    return 1;
  }
  HRESULT getCellItem(VARIANT rowIndex, VARIANT colIndex, VARIANT* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getCellItem", out)
    Variant r, c;
    // Conversion lets doubles and numeric text serve as an index, not just integers.
    if (FAILED(VariantChangeType(r.ptr(), &rowIndex, 0, VT_I4)))
      return DISP_E_TYPEMISMATCH;
    // Without a column argument the item is taken from the rectangle's first column.
    int colNumber = 1;
    if (!isMissingArg(colIndex)) {
      if (FAILED(VariantChangeType(c.ptr(), &colIndex, 0, VT_I4)))
        return DISP_E_TYPEMISMATCH;
      colNumber = c.get().lVal;
    }
    // Indexes count from 1 at the top-left cell and may leave the rectangle: with r1 = 4, index 1
    // gives row 4 and index 0 the row above it.
    const int rr = m_rect.r1 + r.get().lVal - 1;
    const int cc = m_rect.c1 + colNumber - 1;
    const BookLimits* lim = m_sheet->book()->limits();
    // The sheet's limits are the bound here, not the rectangle.
    if (rr < 0 || cc < 0 || rr >= lim->rowCount || cc >= lim->colCount)
      return E_INVALIDARG;
    // The variant takes over the detached reference, so clearing it releases the range.
    out->vt = VT_DISPATCH;
    out->pdispVal = makeRange(m_sheet.get(), qsmodel::cellAt(rr, cc)).detach();
    return S_OK;
  }
  HRESULT getText(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getText", out)
    *out = toBstr(texts().cachedShownText(topLeft()));
    return S_OK;
  }
  HRESULT getValue(VARIANT* out) override
  {
    // Differs from getValue2 just in the asDate flag passed on to variantOfCell.
    QS_OP_LIVE_OUT("IQsRange::getValue", out)
    return values(true, out);
  }
  HRESULT getValue2(VARIANT* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getValue2", out)
    return values(false, out);
  }
  HRESULT setValue(VARIANT value) override
  {
    // The cell count is taken in 64 bits, so the size of a very large rectangle is measured
    // without int overflow before it is refused.
    QS_OP_LIVE("IQsRange::setValue")
    if (qint64(m_rect.rowCount()) * m_rect.colCount() > kMaxCellWrite)
      return E_INVALIDARG;
    // An array is spread over the cells by setArray; any other value goes into all cells of the
    // rectangle.
    if (value.vt == (VT_ARRAY | VT_VARIANT))
      return setArray(value.parray);
    const qsmodel::CellValue v = valueOfVariant(value);
    // An empty result is expected for VT_EMPTY, and text takes its own path in setCell. From
    // another type it means the value could not be converted, which is refused before a cell is
    // touched.
    if (value.vt != VT_EMPTY && value.vt != VT_BSTR && v.isEmpty())
      return DISP_E_TYPEMISMATCH;
    for (int r = m_rect.r1; r <= m_rect.r2; ++r)
      for (int c = m_rect.c1; c <= m_rect.c2; ++c)
        setCell(r, c, value, v);
    return S_OK;
  }
  HRESULT getNumberFormat(BSTR* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getNumberFormat", out)
    const int id = qsmodel::cellFormatId(*m_sheet->data(), m_rect.r1, m_rect.c1);
    *out = toBstr(book()->formats().at(id).numFmt);
    return S_OK;
  }
  HRESULT setNumberFormat(BSTR format) override
  {
    QS_OP_LIVE("IQsRange::setNumberFormat")
    if (qint64(m_rect.rowCount()) * m_rect.colCount() > kMaxCellWrite)
      return E_INVALIDARG;
    const QString fmt = fromBstr(format);
    qsmodel::SheetData* d = m_sheet->edit(EvFormatsChanged);
    for (int r = m_rect.r1; r <= m_rect.r2; ++r)
      for (int c = m_rect.c1; c <= m_rect.c2; ++c) {
        // Each cell's format is copied and just its number format replaced, so cells with
        // different fonts or borders keep them. intern then gives the id for the changed
        // combination.
        qsmodel::CellFormat f = book()->formats().at(qsmodel::cellFormatId(*d, r, c));
        f.numFmt = fmt;
        qsmodel::setCellFormatId(*d, r, c, book()->formats().intern(f));
      }
    return S_OK;
  }
  HRESULT select() override
  {
    QS_OP_LIVE("IQsRange::select")
    qsmodel::SheetData* d = m_sheet->edit(0);
    // Selection, active cell and nonRangeArea are set together so that none still describes the
    // previous selection.
    d->selection = {m_rect};
    d->activeRow = m_rect.r1;
    d->activeCol = m_rect.c1;
    m_sheet->nonRangeArea = -1;
    return S_OK;
  }
  HRESULT clear() override
  {
    // Pivot tables go first: if they cannot be dropped, the call fails before any cell is cleared.
    QS_OP_LIVE("IQsRange::clear")
    if (FAILED(dropPivotTablesIn(m_sheet.get(), m_rect)))
      return E_FAIL;
    // Fetched after the pivot tables are dropped, so the clearing works on the state that step
    // left behind.
    qsmodel::SheetData* d = m_sheet->edit(EvCellValuesChanged);
    // Raises the formats flag as well; merge() reports changes to the merge list under the same
    // flag.
    book()->editSheet(m_sheet->id(), EvFormatsChanged);
    qsmodel::clearRect(*d, m_rect);
    // Merges wholly inside the rectangle are removed. Clearing A1:B2 keeps a merge over B2:C3,
    // which reaches outside.
    d->merges.erase(std::remove_if(d->merges.begin(), d->merges.end(),
                                   [this](const CellRect& m) { return m_rect.contains(m); }),
                    d->merges.end());
    return S_OK;
  }
  // Tells whether the lines are hidden: true for all of them, false for none, Null for a mixture.
  HRESULT getLineFlag(VARIANT* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getLineFlag", out)
    const qsmodel::SheetData* d = m_sheet->data();
    // Just the Columns kind looks at columns; a plain block of cells is judged by its rows.
    const bool cols = (m_kind == RangeKind::Columns);
    const int lo = cols ? m_rect.c1 : m_rect.r1;
    const int hi = cols ? m_rect.c2 : m_rect.r2;
    int hidden = 0;
    // Count the hidden lines that exist, so a whole-sheet collection stays cheap.
    QSet<int> all = cols ? d->hiddenCols : d->hiddenRows;
    // Rows can also be hidden by the sheet's filter or by a list's filter. Uniting the sets counts
    // a row once even if several of them hide it.
    if (!cols) {
      if (d->autoFilter)
        all.unite(d->autoFilter->hiddenRows);
      for (const qsmodel::ListObjectData& l : d->lists)
        all.unite(l.filter.hiddenRows);
    }
    for (int v : all)
      if (v >= lo && v <= hi)
        ++hidden;
    const int lines = hi - lo + 1;
    // For rows 3 to 6 there are 4 lines: 0 hidden gives false, 4 give true and 2 give Null.
    if (hidden == 0 || hidden == lines) {
      out->vt = VT_BOOL;
      out->boolVal = hidden ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      out->vt = VT_NULL;
    }
    return S_OK;
  }
  // The same three-way answer as getLineFlag, for cells covered by merges.
  HRESULT getBlockFlag(VARIANT* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getBlockFlag", out)
    qint64 covered = 0;
    for (const CellRect& m : m_sheet->data()->merges) {
      if (!m.intersects(m_rect))
        continue;
      // The part of the merge inside this range: a merge over rows 0 to 3 and a range over rows 2
      // to 5 share rows 2 to 3. Each cell is counted once as long as merges do not overlap one
      // another.
      const CellRect part{std::max(m.r1, m_rect.r1), std::max(m.c1, m_rect.c1), std::min(m.r2, m_rect.r2),
                          std::min(m.c2, m_rect.c2)};
      covered += qint64(part.rowCount()) * part.colCount();
    }
    const qint64 cells = qint64(m_rect.rowCount()) * m_rect.colCount();
    // In a range of 2 by 3 cells, a 2 by 2 merge covers 4 of 6 and gives Null; 6 covered cells
    // give true.
    if (covered == 0 || covered == cells) {
      out->vt = VT_BOOL;
      out->boolVal = covered ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      out->vt = VT_NULL;
    }
    return S_OK;
  }
  HRESULT getMergeArea(IQsRange** out) override
  {
    // The top-left cell decides; when it is in no merge, the answer is that single cell.
    QS_OP_LIVE_OUT("IQsRange::getMergeArea", out)
    const auto m = qsmodel::mergeAt(*m_sheet->data(), m_rect.r1, m_rect.c1);
    *out = makeRange(m_sheet.get(), m ? *m : qsmodel::cellAt(m_rect.r1, m_rect.c1)).detach();
    return S_OK;
  }
  HRESULT merge() override
  {
    QS_OP_LIVE("IQsRange::merge")
    qsmodel::SheetData probe = *m_sheet->data();
    // The merge is tried on a copy of the sheet's data, so a refused one makes no edit at all.
    if (!qsmodel::addMerge(probe, m_rect))
      return E_FAIL;
    m_sheet->edit(EvFormatsChanged)->merges = probe.merges;
    return S_OK;
  }
  HRESULT getPivotTable(IQsPivotTable** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getPivotTable", out)
    *out = pivotTableAtCell(m_sheet.get(), m_rect.r1, m_rect.c1).detach();
    return S_OK;
  }
  HRESULT getListObject(IQsListObject** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getListObject", out)
    for (const qsmodel::ListObjectData& l : m_sheet->data()->lists) {
      // The list must hold the whole rectangle; a partial overlap finds nothing, and the call
      // still returns S_OK.
      if (!l.range.contains(m_rect))
        continue;
      ListObjectImpl* obj = book()->listObject(l.id, m_sheet->id());
      // The reference added here is the caller's, separate from the workbook's hold on the object.
      obj->AddRef();
      *out = obj;
      break;
    }
    return S_OK;
  }
  HRESULT autoFilter(VARIANT field, VARIANT criteria1, VARIANT op, VARIANT criteria2, VARIANT, VARIANT* result) override
  {
    // The result is optional. It is initialised before anything can fail, so after a failure it is
    // a valid empty variant.
    if (result)
      VariantInit(result);
    QS_OP_LIVE("IQsRange::autoFilter")
    const HRESULT hr = applyAutoFilter(m_sheet.get(), m_rect, field, criteria1, op, criteria2);
    if (SUCCEEDED(hr) && result) {
      result->vt = VT_BOOL;
      result->boolVal = VARIANT_TRUE;
    }
    return hr;
  }
  HRESULT getEntireRows(int, IQsRange** out) override
  {
    // Keeps the rows and widens the columns to the sheet's full width, from 0 to colCount - 1.
    QS_OP_LIVE_OUT("IQsRange::getEntireRows", out)
    *out = makeRange(m_sheet.get(), CellRect{m_rect.r1, 0, m_rect.r2, book()->limits()->colCount - 1}).detach();
    return S_OK;
  }
  HRESULT getEntireColumns(int, IQsRange** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getEntireColumns", out)
    *out = makeRange(m_sheet.get(), CellRect{0, m_rect.c1, book()->limits()->rowCount - 1, m_rect.c2}).detach();
    return S_OK;
  }
  HRESULT getFont(IQsFont** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getFont", out)
    *out = makeFont(m_sheet.get(), m_rect).detach();
    return S_OK;
  }
  HRESULT setRowHeight(VARIANT height) override
  {
    QS_OP_LIVE("IQsRange::setRowHeight")
    Variant h;
    // Accepts whatever converts to a number from 0 to 409, both ends included.
    if (FAILED(VariantChangeType(h.ptr(), &height, 0, VT_R8)) || h.get().dblVal < 0 || h.get().dblVal > 409)
      return E_INVALIDARG;
    // Rows are counted here, not cells, because the loop below stores one height per row.
    if (m_rect.rowCount() > kMaxCellWrite)
      return E_INVALIDARG;
    qsmodel::SheetData* d = m_sheet->edit(EvFormatsChanged);
    // All rows of the sheet: one height for the sheet, not one entry per row.
    if (m_rect.r1 == 0 && m_rect.r2 == book()->limits()->rowCount - 1) {
      d->defaultRowHeight = h.get().dblVal;
      // Heights set earlier for single rows are dropped along with the change of default, so the
      // new height holds for them too.
      d->rowHeights.clear();
      return S_OK;
    }
    for (int r = m_rect.r1; r <= m_rect.r2; ++r)
      d->rowHeights.insert(r, h.get().dblVal);
    return S_OK;
  }
  HRESULT getLeft(double* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getLeft", out)
    *out = qsmodel::columnLeft(*m_sheet->data(), m_rect.c1);
    return S_OK;
  }
  HRESULT getTop(double* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getTop", out)
    *out = qsmodel::rowTop(*m_sheet->data(), m_rect.r1);
    return S_OK;
  }
  HRESULT getCharacters(VARIANT start, VARIANT length, IQsCharacters** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getCharacters", out)
    int first = 1;
    int count = 0;
    // The start counts from 1, so 0 is refused, while a length of 0 is accepted.
    if (!intArg(start, &first) || !intArg(length, &count) || first < 1 || count < 0)
      return E_INVALIDARG;
    *out = makeCharacters(m_sheet.get(), m_rect.r1, m_rect.c1, first, count).detach();
    return S_OK;
  }
  HRESULT getInterior(IQsInterior** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getInterior", out)
    *out = makeInterior(m_sheet.get(), m_rect).detach();
    return S_OK;
  }
  HRESULT getBorders(IQsBorders** out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getBorders", out)
    *out = makeBorders(m_sheet.get(), m_rect).detach();
    return S_OK;
  }
  HRESULT setHorizontalAlignment(VARIANT alignment) override
  {
    // The qualifier is needed: inside the class the plain name finds this method, not the
    // namespace function that does the work.
    QS_OP_LIVE("IQsRange::setHorizontalAlignment")
    return qshost::setHorizontalAlignment(m_sheet.get(), m_rect, alignment);
  }
  HRESULT getHorizontalAlignment(int* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getHorizontalAlignment", out)
    *out = horizontalAlignment(m_sheet.get(), m_rect.r1, m_rect.c1);
    return S_OK;
  }
  HRESULT setVerticalAlignment(VARIANT alignment) override
  {
    QS_OP_LIVE("IQsRange::setVerticalAlignment")
    return qshost::setVerticalAlignment(m_sheet.get(), m_rect, alignment);
  }
  HRESULT getVerticalAlignment(int* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getVerticalAlignment", out)
    *out = cellFormatAt(m_sheet.get(), m_rect.r1, m_rect.c1).vAlign;
    return S_OK;
  }
  HRESULT setBlockOption(VARIANT on) override
  {
    QS_OP_LIVE("IQsRange::setBlockOption")
    return qshost::setBlockOption(m_sheet.get(), m_rect, on);
  }
  HRESULT getBlockOption(int* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getBlockOption", out)
    *out = cellFormatAt(m_sheet.get(), m_rect.r1, m_rect.c1).blockOption ? -1 : 0;
    // On is reported as -1, the numeric value of VARIANT_TRUE.
    return S_OK;
  }
  HRESULT autoFit() override
  {
    QS_OP_LIVE("IQsRange::autoFit")
    return qshost::autoFit(m_sheet.get(), m_rect);
  }
  HRESULT getColumnWidth(double* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getColumnWidth", out)
    *out = qsmodel::columnWidth(*m_sheet->data(), m_rect.c1);
    return S_OK;
  }
  HRESULT getRowHeight(double* out) override
  {
    QS_OP_LIVE_OUT("IQsRange::getRowHeight", out)
    *out = qsmodel::rowHeight(*m_sheet->data(), m_rect.r1);
    return S_OK;
  }

  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }
  SheetImpl* sheet() const { return m_sheet.get(); }
  const CellRect& rect() const { return m_rect; }

private:
  // Writes one cell. Text goes through enterText, where the host's valueParsesText setting is
  // passed along; other types store the value the caller already converted.
  void setCell(int r, int c, const VARIANT& value, const qsmodel::CellValue& v)
  {
    if (value.vt == VT_BSTR)
      enterText(book(), m_sheet->id(), r, c, fromBstr(value.bstrVal), opCore()->valueParsesText);
    else
      qsmodel::setCellValue(*m_sheet->edit(EvCellValuesChanged), r, c, v);
  }

  // A rows x columns array fills the block from its top-left; cells beyond the array stay.
  HRESULT setArray(SAFEARRAY* array)
  {
    // One or two dimensions can be mapped to rows and columns; a null array or more dimensions are
    // refused before any write.
    if (!array || SafeArrayGetDim(array) < 1 || SafeArrayGetDim(array) > 2)
      return E_INVALIDARG;
    const bool twoDims = SafeArrayGetDim(array) == 2;
    LONG lo1 = 0, hi1 = -1, lo2 = 0, hi2 = 0;
    SafeArrayGetLBound(array, 1, &lo1);
    SafeArrayGetUBound(array, 1, &hi1);
    if (twoDims) {
      SafeArrayGetLBound(array, 2, &lo2);
      SafeArrayGetUBound(array, 2, &hi2);
    }
    // A one-dimensional array is one row.
    const int rows = twoDims ? hi1 - lo1 + 1 : 1;
    // Array bounds are inclusive and need not start at 0: bounds 1 to 3 give 3 - 1 + 1 = 3
    // columns.
    const int cols = twoDims ? hi2 - lo2 + 1 : hi1 - lo1 + 1;
    // The smaller of array and rectangle wins, so a 5 by 5 array written to 2 by 2 cells is cut to
    // its top-left 4 elements.
    for (int i = 0; i < std::min(rows, m_rect.rowCount()); ++i)
      for (int j = 0; j < std::min(cols, m_rect.colCount()); ++j) {
        // With one dimension the first index walks along the row, and the second is not used.
        const LONG index[2] = {twoDims ? lo1 + i : lo1 + j, lo2 + j};
        Variant element;
        if (FAILED(SafeArrayGetElement(array, index, element.ptr())))
          return E_INVALIDARG;
        setCell(m_rect.r1 + i, m_rect.c1 + j, element.get(), valueOfVariant(element.get()));
      }
    return S_OK;
  }

  // One cell gives its value; a block gives a rows x columns array (1-based) of values.
  HRESULT values(bool asDate, VARIANT* out) const
  {
    const qsmodel::SheetData* d = m_sheet->data();
    // A single cell yields a bare value, so callers must be ready for both a value and an array.
    if (m_rect.rowCount() == 1 && m_rect.colCount() == 1) {
      variantOfCell(texts(), topLeft(), asDate, out);
      return S_OK;
    }
    // The write limit holds for block reads too and is tested before the array is allocated.
    if (qint64(m_rect.rowCount()) * m_rect.colCount() > kMaxCellWrite)
      return E_OUTOFMEMORY;
    const SAFEARRAYBOUND bounds[2] = {{ULONG(m_rect.rowCount()), 1}, {ULONG(m_rect.colCount()), 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!array)
      return E_OUTOFMEMORY;
    for (int r = m_rect.r1; r <= m_rect.r2; ++r)
      for (int c = m_rect.c1; c <= m_rect.c2; ++c) {
        // Cells that were never stored are skipped; a new VT_VARIANT array starts out with empty
        // elements, so they read as VT_EMPTY.
        const qsmodel::Cell* cell = qsmodel::cellAtPos(*d, r, c);
        if (!cell)
          continue;
        Variant v;
        variantOfCell(texts(), cell, asDate, v.ptr());
        // Moves sheet positions to the array's 1-based ones: with r1 = 4, row 4 is index 1 and row
        // 6 is index 3.
        const LONG index[2] = {r - m_rect.r1 + 1, c - m_rect.c1 + 1};
        // The array stores its own copy of the value, so v can go away at the end of the pass.
        SafeArrayPutElement(array, index, v.ptr());
      }
    // The array now belongs to the caller's variant and is freed when that is cleared.
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = array;
    return S_OK;
  }

  BookImpl* book() const { return m_sheet->book(); }
  CellTexts texts() const { return book()->texts(); }
  // Null when the cell has no stored entry.
  const qsmodel::Cell* topLeft() const { return qsmodel::cellAtPos(*m_sheet->data(), m_rect.r1, m_rect.c1); }

  QsPtr<SheetImpl> m_sheet;
  CellRect m_rect;
  RangeKind m_kind;
  int m_epoch;
};

} // namespace

// adopt takes over the new object's first reference; callers that need a raw pointer detach it.
QsPtr<IQsRange> makeRange(SheetImpl* sheet, const CellRect& rect, RangeKind kind)
{
  return QsPtr<IQsRange>::adopt(new RangeImpl(sheet, rect, kind));
}

// Gives other sources the sheet and rectangle behind a range, as RangeImpl is not visible outside
// this one. Both outputs are written on success only.
bool rangeTarget(IUnknown* range, SheetImpl** sheet, CellRect* rect)
{
  QsPtr<IQsRange> r = qs_cast<IQsRange>(range);
  // Null for a null pointer, for another interface and for a different IQsRange implementation,
  // none of which has a rectangle to give.
  auto* impl = dynamic_cast<RangeImpl*>(r.get());
  if (!impl || impl->opGone())
    return false;
  *sheet = impl->sheet();
  *rect = impl->rect();
  // No reference is added to the sheet, so the caller must keep the range or the sheet alive while
  // using it.
  return true;
}

} // namespace qshost
