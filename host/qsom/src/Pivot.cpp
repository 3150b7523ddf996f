// Pivot caches, tables and fields: the COM objects over the value model, the drawing of
// tables into their sheets' cells, and the identity map.
#include "PivotImpl.h"
#include "model/RefParser.h"

#include <algorithm>

namespace qshost {

using qsmodel::CellRect;
using qsmodel::PivotCacheData;
using qsmodel::PivotCaches;
using qsmodel::PivotDataFieldData;
using qsmodel::PivotTableData;
using qsmodel::SheetPivots;

namespace {

// An optional argument that a COM caller leaves out arrives as VT_ERROR with DISP_E_PARAMNOTFOUND;
// empty and null variants count as left out too. An empty string does not, so callers that treat
// "" as a default test for it separately.
bool isMissing(const VARIANT& v)
{
  return v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

// Converts through VariantChangeType, so a double or a numeric string such as "2" is accepted as
// well as an integer. On failure *out keeps its old value, which lets a caller preload a default.
bool toInt(const VARIANT& v, int* out)
{
  Variant i4;
  if (FAILED(VariantChangeType(i4.ptr(), &v, 0, VT_I4)))
    return false;
  *out = i4.get().lVal;
  return true;
}

// Null means that no table list was ever stored for the sheet, while an emptied list is still
// non-null, so callers check both the pointer and the size. The pointer stops being current once
// storeTable swaps the list.
const SheetPivots* pivotsOf(const qsmodel::SheetData& d)
{
  return d.pivots.get();
}

// Replaces one table of a sheet's list (or appends it, or removes it with erase).
void storeTable(qsmodel::SheetData& d, const PivotTableData& table, bool erase = false)
{
  // The list is copied, changed and swapped in as a whole, because the old one may be shared with
  // other holders of the pointer. Changing it in place would alter what they see.
  auto list = std::make_shared<SheetPivots>(d.pivots ? *d.pivots : SheetPivots());
  auto it = std::find_if(list->tables.begin(), list->tables.end(), [&](const PivotTableData& t) { return t.id == table.id; });
  // Erasing an id that is not in the list changes nothing. Replacing keeps the table's place in
  // the list, so its number in IQsPivotTables stays the same after a redraw.
  if (erase) {
    if (it != list->tables.end())
      list->tables.erase(it);
  } else if (it != list->tables.end()) {
    *it = table;
  } else {
    list->tables.append(table);
  }
  d.pivots = list;
}

// Adds a cache or replaces the one with the same id, by the same copy and swap as storeTable.
// Pointers taken earlier from findPivotCache belong to the former list, so look the cache up again
// after this call.
void storeCache(BookImpl* book, const PivotCacheData& cache)
{
  qsmodel::BookState& st = book->editState(EvPivotLayoutChanged);
  auto list = std::make_shared<PivotCaches>(st.pivotCaches ? *st.pivotCaches : PivotCaches());
  auto it = std::find_if(list->caches.begin(), list->caches.end(), [&](const PivotCacheData& c) { return c.id == cache.id; });
  if (it != list->caches.end())
    *it = cache;
  else
    list->caches.append(cache);
  st.pivotCaches = list;
}

// Reads a source block: its header row names the fields, the rows below are records.
HRESULT readSource(BookImpl* book, int sheetId, CellRect rect, PivotCacheData* out)
{
  // Every failing return comes before the first write to out, so a failed read leaves the caller's
  // cache data as it was. The field ids are not set here: create and refresh assign them, in the
  // order of fieldNames.
  const qsmodel::SheetData* d = book->sheetData(sheetId);
  if (!d)
    return E_FAIL;
  // A whole-column source ends with the sheet's used rows.
  const CellRect used = qsmodel::usedArea(*d);
  if (used.isEmpty() || rect.r1 > used.r2)
    return E_FAIL;
  // Rows and columns are zero-based and both ends are included. With a source of rows 0 to 1048575
  // and a last used row of 9, r2 becomes 9: row 0 gives the names and rows 1 to 9 give nine
  // records.
  rect.r2 = std::min(rect.r2, used.r2);
  rect.c2 = std::min(rect.c2, used.c2);
  if (rect.isEmpty())
    return E_FAIL;
  const CellTexts texts = book->texts();
  QStringList names;
  for (int c = rect.c1; c <= rect.c2; ++c) {
    const QString name = texts.cachedShownText(qsmodel::cellAtPos(*d, rect.r1, c)).trimmed();
    // Names must be present and differ by more than case, because refresh and the lookups by name
    // match fields through sourceFieldOf, which stops at the first hit.
    const bool duplicate = std::any_of(names.begin(), names.end(),
                                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    if (name.isEmpty() || duplicate)
      return E_FAIL;
    names << name;
  }
  out->sourceSheetId = sheetId;
  out->source = rect;
  out->fieldNames = names;
  // refresh passes in a copy of the old cache, so its records have to go before the new ones are
  // appended. A source with only a header row is accepted and yields no records.
  out->records.clear();
  for (int r = rect.r1 + 1; r <= rect.r2; ++r) {
    QVector<qsmodel::PivotValue> rec;
    rec.reserve(names.size());
    for (int c = rect.c1; c <= rect.c2; ++c) {
      // A position without a cell still adds a default value, so each record has exactly one entry
      // per field and can be indexed by field position.
      qsmodel::PivotValue v;
      if (const qsmodel::Cell* cell = qsmodel::cellAtPos(*d, r, c)) {
        v.value = cell->value;
        v.text = texts.cachedShownText(*cell);
        v.numFmt = book->formats().at(cell->formatId).numFmt;
        v.isDate = texts.isDateCell(*cell);
      }
      rec.append(v);
    }
    out->records.append(rec);
  }
  return S_OK;
}

// True when a drawing over `full` would hit what it may not: a non-empty cell outside the
// table's former place, another pivot table, or a list object.
bool drawingCollides(const qsmodel::SheetData& d, int tableId, const CellRect& oldFull, const CellRect& full)
{
  // Lists and other tables are tested by rectangle alone, so even their blank cells block a
  // drawing. The table's own entry is skipped by id, otherwise it would collide with itself on
  // each redraw.
  for (const qsmodel::ListObjectData& l : d.lists)
    if (l.range.intersects(full))
      return true;
  if (const SheetPivots* p = pivotsOf(d))
    for (const PivotTableData& t : p->tables)
      if (t.id != tableId && t.geometry.full.intersects(full))
        return true;
  for (int r = full.r1; r <= full.r2; ++r)
    for (int c = full.c1; c <= full.c2; ++c) {
      // Cells of the former drawing are about to be erased by redraw, so their contents do not
      // count. If a table grows from rows 0 to 4 to rows 0 to 6, only rows 5 and 6 are examined in
      // its old columns.
      if (!oldFull.isEmpty() && oldFull.contains(r, c))
        continue;
      const qsmodel::Cell* cell = qsmodel::cellAtPos(d, r, c);
      // Only a value blocks the drawing; a cell that merely carries a format does not.
      if (cell && !cell->value.isEmpty())
        return true;
    }
  return false;
}

// Clears values and leaves formats in place. Positions that have no cell are passed over, so
// erasing a large sparse area does not write to each of them.
void eraseValues(qsmodel::SheetData& d, const CellRect& rect)
{
  if (rect.isEmpty())
    return;
  for (int r = rect.r1; r <= rect.r2; ++r)
    for (int c = rect.c1; c <= rect.c2; ++c)
      if (qsmodel::cellAtPos(d, r, c))
        qsmodel::setCellValue(d, r, c, qsmodel::CellValue());
}

// Puts the computed cells into the sheet. A cell without a number format of its own keeps the one
// already there, so formatting applied to the sheet survives where the drawing has no say.
void writeDrawing(BookImpl* book, qsmodel::SheetData& d, const qsmodel::PivotDrawing& drawing)
{
  for (const qsmodel::PivotCell& cell : drawing.cells) {
    qsmodel::setCellValue(d, cell.row, cell.col, cell.value);
    if (cell.numFmt.isEmpty())
      continue;
    // The whole format is copied and only its number format changed, then interned to get an id.
    // Fonts, fills and whatever else the format holds are thus carried over.
    qsmodel::CellFormat f = book->formats().at(qsmodel::cellFormatId(d, cell.row, cell.col));
    if (f.numFmt == cell.numFmt)
      continue;
    f.numFmt = cell.numFmt;
    qsmodel::setCellFormatId(d, cell.row, cell.col, book->formats().intern(f));
  }
}

// Draws a table into its sheet in place of its former drawing (E_FAIL when it collides).
HRESULT redraw(BookImpl* book, int sheetId, PivotTableData table, const CellRect& oldFull)
{
  const PivotCacheData* cache = findPivotCache(book, table.cacheId);
  const qsmodel::SheetData* current = book->sheetData(sheetId);
  if (!cache || !current)
    return E_FAIL;
  // The drawing is computed and checked in memory before the first edit, so a table that does not
  // fit leaves both the sheet and the stored table untouched.
  const qsmodel::PivotDrawing drawing = qsmodel::drawPivotTable(*cache, table);
  const BookLimits* lim = book->limits();
  const CellRect& full = drawing.geometry.full;
  // The limits are counts while r2 and c2 are zero-based last positions, hence >=. With 100 rows,
  // a drawing that ends in row 99 fits and one that ends in row 100 does not.
  if (full.r2 >= lim->rowCount || full.c2 >= lim->colCount || drawingCollides(*current, table.id, oldFull, full))
    return E_FAIL;
  // Two edits mark two kinds of change, layout and cell values. All writing below goes through the
  // pointer from the second call and no longer through current.
  book->editSheet(sheetId, EvPivotLayoutChanged);
  qsmodel::SheetData* d = book->editSheet(sheetId, EvCellValuesChanged);
  // Erasing must come before writing, because the old and new areas usually overlap and the other
  // order would wipe cells just drawn.
  eraseValues(*d, oldFull);
  writeDrawing(book, *d, drawing);
  // The table came in by value, so geometry and serial are filled in on this copy and reach the
  // model only through storeTable. Later redraws, hit tests and range getters read the stored
  // geometry.
  table.geometry = drawing.geometry;
  table.serial = book->nextEntityId();
  storeTable(*d, table);
  return S_OK;
}

// Builds the map key of a field object. The kind is part of it because source and data fields use
// different ids and the values field uses 0; the slashes keep table 1 with key 23 apart from table
// 12 with key 3.
QString fieldKey(int tableId, PivotFieldKind kind, int key)
{
  return QStringLiteral("%1/%2/%3").arg(tableId).arg(int(kind)).arg(key);
}

// The source field of a name (case-insensitive), or -1.
int sourceFieldOf(const PivotCacheData& cache, const QString& name)
{
  for (int i = 0; i < cache.fieldNames.size(); ++i)
    if (cache.fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// A live view of a table's fields. It stores the table's id instead of a pointer into the model,
// and each call reads the list anew, so a count taken earlier may not match a later item call if
// the layout changed in between.
class PivotFieldsImpl final : public ComObject<IQsPivotFields>
{
public:
  // orientation 0: every source field; 1..4: that area.
  PivotFieldsImpl(BookImpl* book, int tableId, int orientation)
      : m_book(QsPtr<BookImpl>::share(book)), m_tableId(tableId), m_orientation(orientation)
  {
  }
  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsPivotFields::count", out)
    *out = long(entries().size());
    return S_OK;
  }
  HRESULT item(VARIANT index, IQsPivotField** out) override
  {
    QS_OP_LIVE_OUT("IQsPivotFields::item", out)
    int i = 0;
    if (!toInt(index, &i))
      return DISP_E_TYPEMISMATCH;
    const auto list = entries();
    // Indexes start at 1, so index 1 is list[0] and an index equal to the size is the last valid
    // one.
    if (i < 1 || i > list.size())
      return DISP_E_BADINDEX;
    // The identity map returns a borrowed pointer, so a reference is added before it goes to the
    // caller. Repeated calls for one field yield the same object.
    PivotFieldImpl* f = m_book->pivotObjects().field(m_tableId, list[i - 1].first, list[i - 1].second);
    f->AddRef();
    *out = f;
    return S_OK;
  }
  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !m_book->isOpen() || !findPivotTable(m_book.get(), m_tableId); }

  // The fields in position order, read now.
  QVector<std::pair<PivotFieldKind, int>> entries() const
  {
    QVector<std::pair<PivotFieldKind, int>> out;
    const PivotTableData* t = findPivotTable(m_book.get(), m_tableId);
    const PivotCacheData* cache = t ? findPivotCache(m_book.get(), t->cacheId) : nullptr;
    if (!t || !cache)
      return out;
    if (m_orientation == 0) {
      // Fields are handed out by id rather than by column index, so an object a client holds still
      // means the same field after refresh has moved its column.
      for (int i = 0; i < t->fields.size(); ++i)
        out.append({PivotFieldKind::Source, cache->fieldIds[i]});
    } else if (m_orientation == qsmodel::PivotData) {
      for (const PivotDataFieldData& d : t->dataFields)
        out.append({PivotFieldKind::Data, d.id});
    } else {
      // The values entry is a marker and not a column number, so it has to be recognised before f
      // is used as an index into fieldIds.
      for (int f : *t->area(m_orientation))
        out.append(f == qsmodel::kPivotValuesField ? std::make_pair(PivotFieldKind::Values, 0)
                                                   : std::make_pair(PivotFieldKind::Source, cache->fieldIds[f]));
    }
    return out;
  }

private:
  QsPtr<BookImpl> m_book;
  int m_tableId;
  int m_orientation;
};

// The tables of one sheet, read from the model on each call. Numbers follow the stored list, where
// new tables go to the end, so they run in order of creation.
class PivotTablesImpl final : public ComObject<IQsPivotTables>
{
public:
  explicit PivotTablesImpl(SheetImpl* sheet) : m_sheet(QsPtr<SheetImpl>::share(sheet)) {}
  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsPivotTables::count", out)
    const SheetPivots* p = pivotsOf(*m_sheet->data());
    *out = p ? long(p->tables.size()) : 0;
    return S_OK;
  }
  HRESULT item(VARIANT index, IQsPivotTable** out) override
  {
    QS_OP_LIVE_OUT("IQsPivotTables::item", out)
    int i = 0;
    if (!toInt(index, &i))
      return DISP_E_TYPEMISMATCH;
    const SheetPivots* p = pivotsOf(*m_sheet->data());
    if (!p || i < 1 || i > p->tables.size())
      return DISP_E_BADINDEX;
    PivotTableImpl* t = m_sheet->book()->pivotObjects().table(p->tables[i - 1].id);
    t->AddRef();
    *out = t;
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QsPtr<SheetImpl> m_sheet;
};

// The workbook's caches. Each successful create makes a new one, even for a source that another
// cache already uses.
class PivotCachesImpl final : public ComObject<IQsPivotCaches>
{
public:
  explicit PivotCachesImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}
  HRESULT create(int sourceType, VARIANT source, VARIANT, IQsPivotCache** out) override
  {
    QS_OP_LIVE_OUT("IQsPivotCaches::create", out)
    SheetImpl* sheet = nullptr;
    CellRect rect;
    // The variant type is checked first because punkVal holds an object only for these two types.
    // The range must also belong to this workbook, since a cache stores its source as a sheet id,
    // which means something only within one book.
    if (sourceType != 1 || (source.vt != VT_UNKNOWN && source.vt != VT_DISPATCH)
        || !rangeTarget(source.punkVal, &sheet, &rect) || sheet->book() != m_book.get())
      return E_INVALIDARG;
    PivotCacheData cache;
    if (FAILED(readSource(m_book.get(), sheet->id(), rect, &cache)))
      return E_FAIL;
    // Ids are drawn only after the source was read, so a bad source leaves no trace in the book.
    // fieldIds runs parallel to fieldNames: entry i of one belongs to entry i of the other.
    cache.id = m_book->nextEntityId();
    for (int i = 0; i < cache.fieldNames.size(); ++i)
      cache.fieldIds.append(m_book->nextEntityId());
    // The cache must be in the model before its object is handed out, because the object holds
    // just the id and looks its data up there.
    storeCache(m_book.get(), cache);
    PivotCacheImpl* c = m_book->pivotObjects().cache(cache.id);
    c->AddRef();
    *out = c;
    return S_OK;
  }
  HRESULT count(long* out) override
  {
    QS_OP_LIVE_OUT("IQsPivotCaches::count", out)
    const auto& caches = m_book->state().pivotCaches;
    *out = caches ? long(caches->caches.size()) : 0;
    return S_OK;
  }
  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !m_book->isOpen(); }

private:
  QsPtr<BookImpl> m_book;
};

} // namespace

// --- model access ---

const PivotCacheData* findPivotCache(const BookImpl* book, int cacheId)
{
  // The result points into the current list, so use it before the next storeCache and do not keep
  // it.
  if (!book || !book->state().pivotCaches)
    return nullptr;
  for (const PivotCacheData& c : book->state().pivotCaches->caches)
    if (c.id == cacheId)
      return &c;
  return nullptr;
}

// Searches all sheets, as a table's id does not tell where it lies. sheetId may be left null and
// is written only on a hit. A closed book has no tables as far as callers can see.
const PivotTableData* findPivotTable(const BookImpl* book, int tableId, int* sheetId)
{
  if (!book || !book->isOpen())
    return nullptr;
  for (const qsmodel::SheetState& s : book->state().sheets) {
    if (!s.data.pivots)
      continue;
    for (const PivotTableData& t : s.data.pivots->tables)
      if (t.id == tableId) {
        if (sheetId)
          *sheetId = s.id;
        return &t;
      }
  }
  return nullptr;
}

// The shared path for changing an existing table: copy it, let the callback edit the copy, then
// redraw. A failing callback or a drawing that does not fit leaves the model as it was, so even a
// plain setter can return E_FAIL for lack of room.
HRESULT changePivotTable(BookImpl* book, int tableId, const std::function<HRESULT(PivotTableData&)>& change)
{
  int sheetId = 0;
  const PivotTableData* current = findPivotTable(book, tableId, &sheetId);
  if (!current)
    return QS_E_DISPOSED;
  PivotTableData copy = *current;
  const HRESULT hr = change(copy);
  if (FAILED(hr))
    return hr;
  // Callbacks may add, drop or move fields freely; the values entry is brought in line once they
  // are done, and it must be so before drawing because the drawing reads the areas.
  copy.syncValuesField();
  return redraw(book, sheetId, copy, current->geometry.full);
}

QString pivotSourceAddress(const BookImpl* book, const PivotCacheData& cache)
{
  // If the source sheet no longer exists, its name is empty and the address starts with the
  // exclamation mark.
  const qsmodel::SheetData* d = book->sheetData(cache.sourceSheetId);
  const QString sheet = d ? d->name : QString();
  return sheet + QLatin1Char('!') + qsmodel::addressOf(cache.source, true);
}

// --- identity map ---

PivotCacheImpl* PivotObjects::cache(int cacheId)
{
  // Each id has one object, so clients that compare interface pointers see the same cache as the
  // same object. The map owns one reference and the pointer returned is borrowed: add a reference
  // before giving it out. Whether the id exists in the model is not checked here.
  auto it = m_caches.find(cacheId);
  if (it == m_caches.end())
    it = m_caches.insert(cacheId, QsPtr<PivotCacheImpl>::adopt(new PivotCacheImpl(m_book, cacheId)));
  return it->get();
}

PivotTableImpl* PivotObjects::table(int tableId)
{
  auto it = m_tables.find(tableId);
  if (it == m_tables.end())
    it = m_tables.insert(tableId, QsPtr<PivotTableImpl>::adopt(new PivotTableImpl(m_book, tableId)));
  return it->get();
}

PivotFieldImpl* PivotObjects::field(int tableId, PivotFieldKind kind, int key)
{
  const QString k = fieldKey(tableId, kind, key);
  auto it = m_fields.find(k);
  if (it == m_fields.end())
    it = m_fields.insert(k, QsPtr<PivotFieldImpl>::adopt(new PivotFieldImpl(m_book, tableId, kind, key)));
  return it->get();
}

// Brings the maps in line with the model in two steps: drop the objects whose data is gone, then
// make sure that each cache, table and field now present has one.
void PivotObjects::prune()
{
  auto cacheOf = [this](const PivotTableData& t) { return findPivotCache(m_book, t.cacheId); };
  auto drop = [](auto& map, auto present) {
    for (auto it = map.begin(); it != map.end();) {
      // A count of 1 means that only the map holds the object. One that a client still holds
      // stays, so if its id turns up in the model again, the client's pointer and the map's still
      // agree. erase returns the next entry, so the iterator advances by hand only in the other
      // branch.
      if (!present(it.value().get()) && it.value()->refCount() == 1)
        it = map.erase(it);
      else
        ++it;
    }
  };
  drop(m_caches, [](PivotCacheImpl* c) { return !c->opGone(); });
  drop(m_tables, [](PivotTableImpl* t) { return !t->opGone(); });
  drop(m_fields, [](PivotFieldImpl* f) { return !f->opGone(); });
  const qsmodel::BookState& st = m_book->state();
  if (st.pivotCaches)
    for (const PivotCacheData& c : st.pivotCaches->caches)
      cache(c.id);
  for (const qsmodel::SheetState& s : st.sheets) {
    if (!s.data.pivots)
      continue;
    for (const PivotTableData& t : s.data.pivots->tables) {
      table(t.id);
      // This relies on two rules: a table's cache is present in the book, and the table has as
      // many field states as the cache has field ids. createPivotTable and refresh both size the
      // states from fieldNames.
      for (int i = 0; i < t.fields.size(); ++i)
        field(t.id, PivotFieldKind::Source, cacheOf(t)->fieldIds[i]);
      for (const PivotDataFieldData& d : t.dataFields)
        field(t.id, PivotFieldKind::Data, d.id);
      // The values field has an object only while the marker is among the columns, the same test
      // that opGone uses for it.
      if (t.columns.contains(qsmodel::kPivotValuesField))
        field(t.id, PivotFieldKind::Values, 0);
    }
  }
}

// Clients can hold objects beyond the life of the maps, so each object is told to let go of the
// book first. Clearing the maps alone would drop only the maps' own references.
void PivotObjects::shutdown()
{
  for (auto& c : m_caches)
    c->releaseBook();
  for (auto& t : m_tables)
    t->releaseBook();
  for (auto& f : m_fields)
    f->releaseBook();
  m_caches.clear();
  m_tables.clear();
  m_fields.clear();
}

// The maps are made on first use. Closing a book that never needed them skips the work, as
// shutdownPivotObjects tests the pointer itself and does not call this.
PivotObjects& BookImpl::pivotObjects()
{
  if (!m_pivotObjects)
    m_pivotObjects = std::make_shared<PivotObjects>(this);
  return *m_pivotObjects;
}

void BookImpl::prunePivotObjects()
{
  pivotObjects().prune();
}

void BookImpl::shutdownPivotObjects()
{
  if (m_pivotObjects)
    m_pivotObjects->shutdown();
}

// --- hooks for the rest of the model ---

QsPtr<IQsPivotCaches> makePivotCaches(BookImpl* book)
{
  return QsPtr<IQsPivotCaches>::adopt(new PivotCachesImpl(book));
}

QsPtr<IQsPivotTables> makePivotTables(SheetImpl* sheet)
{
  return QsPtr<IQsPivotTables>::adopt(new PivotTablesImpl(sheet));
}

QsPtr<IQsPivotTable> pivotTableAtCell(SheetImpl* sheet, int r, int c)
{
  const SheetPivots* p = sheet->data() ? pivotsOf(*sheet->data()) : nullptr;
  if (!p)
    return {};
  // drawingCollides keeps the full areas of tables on a sheet apart, so the first table that
  // contains the cell is taken as the only one. The result carries its own reference, unlike the
  // pointer from the identity map.
  for (const PivotTableData& t : p->tables)
    if (t.geometry.full.contains(r, c))
      return QsPtr<IQsPivotTable>::share(sheet->book()->pivotObjects().table(t.id));
  return {};
}

// Touching a single cell of a table is enough; dropPivotTablesIn is the one that asks for full
// cover.
bool pivotTablesMeet(SheetImpl* sheet, const CellRect& rect)
{
  const SheetPivots* p = sheet->data() ? pivotsOf(*sheet->data()) : nullptr;
  return p && std::any_of(p->tables.begin(), p->tables.end(),
                          [&](const PivotTableData& t) { return t.geometry.full.intersects(rect); });
}

HRESULT dropPivotTablesIn(SheetImpl* sheet, const CellRect& rect)
{
  const SheetPivots* p = pivotsOf(*sheet->data());
  if (!p)
    return S_OK;
  // Tables are gathered first and removed afterwards. If rect covers one table and cuts through
  // another, the call fails and both remain. They are gathered as copies because storeTable
  // replaces the list that p points into.
  QVector<PivotTableData> covered;
  for (const PivotTableData& t : p->tables) {
    if (!t.geometry.full.intersects(rect))
      continue;
    // Part of a pivot table cannot be cleared.
    if (!rect.contains(t.geometry.full))
      return E_FAIL;
    covered.append(t);
  }
  if (covered.isEmpty())
    return S_OK;
  sheet->book()->editSheet(sheet->id(), EvPivotLayoutChanged);
  qsmodel::SheetData* d = sheet->edit(EvCellValuesChanged);
  // Only the table records go. The cells they were drawn in and the caches they used are left as
  // they are.
  for (const PivotTableData& t : covered)
    storeTable(*d, t, true);
  return S_OK;
}

// Writes the pivot state as text, one line per cache and then one per table, in model order. Row,
// column and page entries are source column indexes, with the values marker printed as its plain
// number.
QString dumpPivots(const BookImpl* book)
{
  QStringList out;
  if (book->state().pivotCaches)
    for (const PivotCacheData& c : book->state().pivotCaches->caches)
      out << QStringLiteral("pivot cache %1 %2 fields=[%3] records=%4")
                 .arg(c.id)
                 .arg(pivotSourceAddress(book, c), c.fieldNames.join(QLatin1Char(',')))
                 .arg(c.records.size());
  for (const qsmodel::SheetState& s : book->state().sheets) {
    if (!s.data.pivots)
      continue;
    for (const PivotTableData& t : s.data.pivots->tables) {
      auto ints = [](const QVector<int>& v) {
        QStringList l;
        for (int i : v)
          l << QString::number(i);
        return l.join(QLatin1Char(','));
      };
      QStringList data;
      for (const PivotDataFieldData& d : t.dataFields)
        data << QStringLiteral("%1:%2:%3:%4").arg(d.source).arg(d.caption).arg(d.function).arg(d.numFmt);
      QStringList subtotals;
      for (const qsmodel::PivotFieldState& f : t.fields) {
        // Each subtotal switch becomes one digit in stored order, so a field with only its first
        // switch on reads as 1 followed by zeros.
        QString bits;
        for (bool b : f.subtotals)
          bits += b ? QLatin1Char('1') : QLatin1Char('0');
        subtotals << bits;
      }
      QStringList settings;
      for (int v : t.settings)
        settings << QString::number(v);
      out << QStringLiteral("pivot table %1 \"%2\" sheet %3 cache %4 rows=[%5] cols=[%6] pages=[%7] data=[%8] "
                            "subtotals=[%9] settings=[%10] style=%11 full=%12")
                 .arg(t.id)
                 .arg(t.name)
                 .arg(s.id)
                 .arg(t.cacheId)
                 .arg(ints(t.rows), ints(t.columns), ints(t.pages), data.join(QLatin1Char(';')),
                      subtotals.join(QLatin1Char(',')), settings.join(QLatin1Char(',')), t.style,
                      qsmodel::addressOf(t.geometry.full, false));
    }
  }
  return out.join(QLatin1Char('\n'));
}

// --- PivotCacheImpl ---

HRESULT PivotCacheImpl::createPivotTable(VARIANT dest, VARIANT name, VARIANT, VARIANT, IQsPivotTable** out)
{
  QS_OP_LIVE_OUT("IQsPivotCache::createPivotTable", out)
  SheetImpl* sheet = nullptr;
  CellRect rect;
  // Only the top left cell of the destination matters: it becomes the anchor, and the size comes
  // from the drawing.
  if ((dest.vt != VT_UNKNOWN && dest.vt != VT_DISPATCH) || !rangeTarget(dest.punkVal, &sheet, &rect)
      || sheet->book() != m_book.get())
    return E_INVALIDARG;
  QString tableName;
  if (!isMissing(name)) {
    if (name.vt != VT_BSTR)
      return DISP_E_TYPEMISMATCH;
    tableName = fromBstr(name.bstrVal);
  }
  // Names are unique in the workbook; "" takes the first free "数据透视表N".
  auto taken = [&](const QString& n) {
    for (const qsmodel::SheetState& s : m_book->state().sheets)
      if (s.data.pivots)
        for (const PivotTableData& t : s.data.pivots->tables)
          if (t.name.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
  };
  if (tableName.isEmpty()) {
    // Numbers are tried from 1 upwards, so with 1 and 2 in use the new table gets 3, and a number
    // freed by a dropped table is used again.
    for (int n = 1; tableName.isEmpty(); ++n)
      if (!taken(QStringLiteral("数据透视表%1").arg(n)))
        tableName = QStringLiteral("数据透视表%1").arg(n);
  } else if (taken(tableName)) {
    return E_INVALIDARG;
  }
  const PivotCacheData* cache = findPivotCache(m_book.get(), m_id);
  PivotTableData table;
  table.id = m_book->nextEntityId();
  table.name = tableName;
  table.cacheId = m_id;
  table.anchorRow = rect.r1;
  table.anchorCol = rect.c1;
  // One default state per source field, so a column index is valid in both the cache and the
  // table. The rest of the code indexes the two side by side.
  table.fields.resize(cache->fieldNames.size());
  // An empty former area means that nothing is excused: any value inside the new area makes this
  // fail. The table enters the model inside redraw, so on failure just an id has been used up.
  const HRESULT hr = redraw(m_book.get(), sheet->id(), table, CellRect());
  if (FAILED(hr))
    return hr;
  PivotTableImpl* t = m_book->pivotObjects().table(table.id);
  t->AddRef();
  *out = t;
  return S_OK;
}

HRESULT PivotCacheImpl::refresh()
{
  QS_OP_LIVE("IQsPivotCache::refresh")
  const PivotCacheData old = *findPivotCache(m_book.get(), m_id);
  // fresh starts as a copy so that it keeps the cache's id; storeCache then replaces the old entry
  // instead of adding another.
  PivotCacheData fresh = old;
  if (!m_book->sheetData(old.sourceSheetId) || FAILED(readSource(m_book.get(), old.sourceSheetId, old.source, &fresh)))
    return E_FAIL;
  // Fields keep their places by name; fields that left the source leave the tables.
  QVector<int> newIndex(old.fieldNames.size(), -1);
  // newIndex maps an old column to its new one, or to -1 if its name is gone. With old names
  // Region, Year, Sales and new names Sales, Region, Cost it becomes 1, -1, 0.
  for (int i = 0; i < old.fieldNames.size(); ++i)
    newIndex[i] = sourceFieldOf(fresh, old.fieldNames[i]);
  // A field keeps its identity by name; a new column is a new field.
  fresh.fieldIds = QVector<int>(fresh.fieldNames.size(), 0);
  // Continuing that example, old ids 11, 12, 13 give 13, 11, 0, and the 0, which marks a slot
  // without an owner, is then filled with a new id for Cost.
  for (int i = 0; i < old.fieldNames.size(); ++i)
    if (newIndex[i] >= 0)
      fresh.fieldIds[newIndex[i]] = old.fieldIds[i];
  for (int& id : fresh.fieldIds)
    if (id == 0)
      id = m_book->nextEntityId();
  // A table already converted to the new columns but not yet stored, together with the area it
  // occupies now.
  struct Pending
  {
    int sheetId;
    PivotTableData table;
    CellRect oldFull;
  };
  QVector<Pending> pending;
  for (const qsmodel::SheetState& s : m_book->state().sheets) {
    if (!s.data.pivots)
      continue;
    for (const PivotTableData& t : s.data.pivots->tables) {
      if (t.cacheId != m_id)
        continue;
      PivotTableData nt = t;
      nt.fields = QVector<qsmodel::PivotFieldState>(fresh.fieldNames.size());
      // Settings of a field travel with its name; a new column keeps the default state it was
      // built with.
      for (int i = 0; i < t.fields.size(); ++i)
        if (newIndex[i] >= 0)
          nt.fields[newIndex[i]] = t.fields[i];
      for (int o = qsmodel::PivotRows; o <= qsmodel::PivotPage; ++o) {
        QVector<int>& area = *nt.area(o);
        QVector<int> mapped;
        // The marker is tested first because it is no valid index into newIndex. With the mapping
        // 1, -1, 0, an area of columns 0 and 1 ends up as column 1 alone, and the order of the
        // entries that remain is kept.
        for (int f : area)
          if (f == qsmodel::kPivotValuesField || newIndex[f] >= 0)
            mapped.append(f == qsmodel::kPivotValuesField ? f : newIndex[f]);
        area = mapped;
      }
      QVector<PivotDataFieldData> data;
      // d is a copy, so changing its source leaves the model alone. Its id and caption stay, which
      // keeps data field objects held by clients valid; those whose column vanished are left out.
      for (PivotDataFieldData d : t.dataFields)
        if (newIndex[d.source] >= 0) {
          d.source = newIndex[d.source];
          data.append(d);
        }
      nt.dataFields = data;
      nt.syncValuesField();
      pending.append({s.id, nt, t.geometry.full});
    }
  }
  // A table that no longer fits fails the whole refresh.
  for (const Pending& p : pending) {
    const qsmodel::PivotDrawing drawing = qsmodel::drawPivotTable(fresh, p.table);
    if (drawingCollides(*m_book->sheetData(p.sheetId), p.table.id, p.oldFull, drawing.geometry.full))
      return E_FAIL;
  }
  // The cache has to be stored before the tables are redrawn, because redraw finds it by id and
  // would otherwise draw the old records with the new column indexes.
  storeCache(m_book.get(), fresh);
  for (const Pending& p : pending)
    redraw(m_book.get(), p.sheetId, p.table, p.oldFull);
  return S_OK;
}

// --- PivotTableImpl ---

HRESULT PivotTableImpl::rangeOut(const CellRect& rect, IQsRange** out)
{
  int sheetId = 0;
  data(&sheetId);
  // A table without such an area is not an error: the call returns S_OK and out is not written
  // here.
  if (rect.isEmpty())
    return S_OK;
  *out = makeRange(m_book->sheetObject(sheetId), rect).detach();
  return S_OK;
}

HRESULT PivotTableImpl::getName(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getName", out)
  *out = toBstr(data()->name);
  return S_OK;
}

HRESULT PivotTableImpl::pivotFields(VARIANT index, IUnknown** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::pivotFields", out)
  PivotObjects& objects = m_book->pivotObjects();
  // The caller gets one of two interfaces through IUnknown: the collection when no index is given,
  // otherwise a single field.
  if (isMissing(index)) {
    *out = static_cast<IQsPivotFields*>(new PivotFieldsImpl(m_book.get(), m_id, 0));
    return S_OK;
  }
  const PivotTableData* t = data();
  const PivotCacheData* cache = findPivotCache(m_book.get(), t->cacheId);
  PivotFieldImpl* f = nullptr;
  // A string is taken as a name even if it looks like a number, so "2" looks for a field called 2.
  // Source names are tried first, then data captions, then the values field, and the first hit
  // wins.
  if (index.vt == VT_BSTR) {
    const QString name = fromBstr(index.bstrVal);
    const int source = sourceFieldOf(*cache, name);
    if (source >= 0)
      f = objects.field(m_id, PivotFieldKind::Source, cache->fieldIds[source]);
    for (const PivotDataFieldData& d : t->dataFields)
      if (!f && d.caption.compare(name, Qt::CaseInsensitive) == 0)
        f = objects.field(m_id, PivotFieldKind::Data, d.id);
    if (!f && t->columns.contains(qsmodel::kPivotValuesField) && name == QStringLiteral("数值"))
      f = objects.field(m_id, PivotFieldKind::Values, 0);
  } else {
    int k = 0;
    if (!toInt(index, &k))
      return DISP_E_TYPEMISMATCH;
    // A numeric index counts source fields only, from 1. An index out of range leaves f null and
    // ends in E_INVALIDARG below.
    if (k >= 1 && k <= t->fields.size())
      f = objects.field(m_id, PivotFieldKind::Source, cache->fieldIds[k - 1]);
  }
  if (!f)
    return E_INVALIDARG;
  f->AddRef();
  *out = static_cast<IQsPivotField*>(f);
  return S_OK;
}

HRESULT PivotTableImpl::fieldsByOrientation(int orientation, VARIANT index, IUnknown** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::fieldsByOrientation", out)
  if (orientation < qsmodel::PivotRows || orientation > qsmodel::PivotData)
    return E_INVALIDARG;
  // The smart pointer owns the collection, so the early returns free it; detach passes that
  // ownership to the caller when the whole collection is wanted.
  QsPtr<PivotFieldsImpl> fields = QsPtr<PivotFieldsImpl>::adopt(new PivotFieldsImpl(m_book.get(), m_id, orientation));
  if (isMissing(index)) {
    *out = static_cast<IQsPivotFields*>(fields.detach());
    return S_OK;
  }
  int k = 0;
  if (!toInt(index, &k))
    return DISP_E_TYPEMISMATCH;
  const auto list = fields->entries();
  if (k < 1 || k > list.size())
    return DISP_E_BADINDEX;
  PivotFieldImpl* f = m_book->pivotObjects().field(m_id, list[k - 1].first, list[k - 1].second);
  f->AddRef();
  *out = static_cast<IQsPivotField*>(f);
  return S_OK;
}

HRESULT PivotTableImpl::addDataField(IQsPivotField* source, VARIANT caption, VARIANT function, IQsPivotField** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::addDataField", out)
  auto* src = dynamic_cast<PivotFieldImpl*>(source);
  // The argument may be any implementation of the interface, hence the cast, which also turns null
  // into null. The field must be a source field of this very table, as its column index means
  // nothing for another one.
  if (!src || src->tableId() != m_id || src->kind() != PivotFieldKind::Source || src->opGone())
    return E_INVALIDARG;
  const PivotTableData* t = data();
  const PivotCacheData* cache = findPivotCache(m_book.get(), t->cacheId);
  const QString sourceName = cache->fieldNames[src->srcIndex()];
  // Numeric columns are summed by default and others counted.
  int fn = qsmodel::pivotDataType(*cache, src->srcIndex()) == qsmodel::PivotTypeNumber ? qsmodel::PivotSum
                                                                                   : qsmodel::PivotCount;
  // toInt leaves fn alone when it fails, and a missing argument skips the conversion, so the
  // default above holds unless a valid function was given.
  if (!isMissing(function) && (!toInt(function, &fn) || !qsmodel::isPivotFunction(fn)))
    return E_INVALIDARG;
  QString text;
  if (!isMissing(caption)) {
    if (caption.vt != VT_BSTR)
      return DISP_E_TYPEMISMATCH;
    text = fromBstr(caption.bstrVal);
  }
  const bool defaultCaption = text.isEmpty();
  if (defaultCaption)
    text = qsmodel::uniqueDataCaption(*t, qsmodel::pivotCaptionPrefix(fn) + sourceName, 0);
  // A caption names one field of the table only.
  const bool clash = sourceFieldOf(*cache, text) >= 0
                     || std::any_of(t->dataFields.begin(), t->dataFields.end(), [&](const PivotDataFieldData& d) {
                          return d.caption.compare(text, Qt::CaseInsensitive) == 0;
                        });
  if (clash)
    return E_INVALIDARG;
  PivotDataFieldData df;
  df.id = m_book->nextEntityId();
  df.source = src->srcIndex();
  df.caption = text;
  df.function = fn;
  // t points into the list that this call replaces, so everything needed from it has been worked
  // out above. The new object is fetched afterwards by id.
  const HRESULT hr = changePivotTable(m_book.get(), m_id, [&](PivotTableData& table) {
    table.dataFields.append(df);
    return S_OK;
  });
  if (FAILED(hr))
    return hr;
  PivotFieldImpl* f = m_book->pivotObjects().field(m_id, PivotFieldKind::Data, df.id);
  f->AddRef();
  *out = f;
  return S_OK;
}

HRESULT PivotTableImpl::getTableRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getTableRange", out)
  return rangeOut(data()->geometry.table, out);
}

HRESULT PivotTableImpl::getFullTableRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getFullTableRange", out)
  return rangeOut(data()->geometry.full, out);
}

// Returns the same area as getTableRange.
HRESULT PivotTableImpl::getLayoutRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getLayoutRange", out)
  return rangeOut(data()->geometry.table, out);
}

HRESULT PivotTableImpl::getDataBodyRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getDataBodyRange", out)
  return rangeOut(data()->geometry.dataBody, out);
}

HRESULT PivotTableImpl::setTableStyle(VARIANT style)
{
  // SysStringLen gives 0 for a null string, so null and "" are both refused.
  QS_OP_LIVE("IQsPivotTable::setTableStyle")
  if (style.vt != VT_BSTR || SysStringLen(style.bstrVal) == 0)
    return E_INVALIDARG;
  const QString s = fromBstr(style.bstrVal);
  // The style is stored by way of a full redraw, so the table gets a new serial even though its
  // cells come out the same.
  return changePivotTable(m_book.get(), m_id, [&](PivotTableData& t) {
    t.style = s;
    return S_OK;
  });
}

HRESULT PivotTableImpl::getTableStyle(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getTableStyle", out)
  *out = toBstr(data()->style);
  return S_OK;
}

HRESULT PivotTableImpl::getWorksheet(IQsWorksheet** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getWorksheet", out)
  int sheetId = 0;
  data(&sheetId);
  SheetImpl* s = m_book->sheetObject(sheetId);
  s->AddRef();
  *out = s;
  return S_OK;
}

HRESULT PivotTableImpl::getPivotCache(IQsPivotCache** out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getPivotCache", out)
  PivotCacheImpl* c = m_book->pivotObjects().cache(data()->cacheId);
  c->AddRef();
  *out = c;
  return S_OK;
}

HRESULT PivotTableImpl::setLayoutSetting(int k, int value)
{
  QS_OP_LIVE("IQsPivotTable::setLayoutSetting")
  if (k < 1 || k > 6 || (k == 2 && value != 1 && value != 2))
    return E_INVALIDARG;
  return changePivotTable(m_book.get(), m_id, [&](PivotTableData& t) {
    t.settings[size_t(k - 1)] = value;
    return S_OK;
  });
}

HRESULT PivotTableImpl::getLayoutSetting(int k, int* out)
{
  QS_OP_LIVE_OUT("IQsPivotTable::getLayoutSetting", out)
  if (k < 1 || k > 6)
    return E_INVALIDARG;
  *out = data()->settings[size_t(k - 1)];
  return S_OK;
}

// --- PivotFieldImpl ---

bool PivotFieldImpl::opGone() const
{
  // When this is false, the table, the cache entry and the column or data field behind the object
  // can be found, which is why the methods below use table(), srcIndex() and dataField() without
  // testing them.
  const PivotTableData* t = table();
  if (!t)
    return true;
  switch (m_kind) {
  case PivotFieldKind::Source: return srcIndex() < 0 || srcIndex() >= t->fields.size();
  case PivotFieldKind::Data: return t->dataFieldIndex(m_key) < 0;
  case PivotFieldKind::Values: return !t->columns.contains(qsmodel::kPivotValuesField);
  }
  return true;
}

// Turns the field's lasting id into its present column index, or -1. Refresh can move columns, so
// ask again after a change instead of keeping the number.
int PivotFieldImpl::srcIndex() const
{
  const PivotTableData* t = table();
  const PivotCacheData* cache = t ? findPivotCache(m_book.get(), t->cacheId) : nullptr;
  return m_kind == PivotFieldKind::Source && cache ? cache->fieldIds.indexOf(m_key) : -1;
}

// Null for other kinds and for a data field that was removed. The pointer leads into the stored
// table and is outdated by the next change to it.
const PivotDataFieldData* PivotFieldImpl::dataField() const
{
  const PivotTableData* t = table();
  const int i = t && m_kind == PivotFieldKind::Data ? t->dataFieldIndex(m_key) : -1;
  return i >= 0 ? &t->dataFields[i] : nullptr;
}

int PivotFieldImpl::orientation() const
{
  switch (m_kind) {
  case PivotFieldKind::Source: return table()->fields[srcIndex()].orientation;
  case PivotFieldKind::Data: return qsmodel::PivotData;
  case PivotFieldKind::Values: return qsmodel::PivotColumns;
  }
  return 0;
}

HRESULT PivotFieldImpl::getName(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getName", out)
  switch (m_kind) {
  case PivotFieldKind::Source: *out = toBstr(findPivotCache(m_book.get(), table()->cacheId)->fieldNames[srcIndex()]); break;
  case PivotFieldKind::Data: *out = toBstr(dataField()->caption); break;
  case PivotFieldKind::Values: *out = toBstr(QStringLiteral("数值")); break;
  }
  return S_OK;
}

HRESULT PivotFieldImpl::getSourceName(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getSourceName", out)
  if (m_kind == PivotFieldKind::Values)
    return E_FAIL;
  // For a data field this is the column it summarises, not its caption, which getName returns.
  const int source = m_kind == PivotFieldKind::Source ? srcIndex() : dataField()->source;
  *out = toBstr(findPivotCache(m_book.get(), table()->cacheId)->fieldNames[source]);
  return S_OK;
}

HRESULT PivotFieldImpl::getOrientation(int* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getOrientation", out)
  *out = orientation();
  return S_OK;
}

HRESULT PivotFieldImpl::setOrientation(int o)
{
  QS_OP_LIVE("IQsPivotField::setOrientation")
  if (o < qsmodel::PivotHidden || o > qsmodel::PivotData)
    return E_INVALIDARG;
  switch (m_kind) {
  case PivotFieldKind::Values:
    // The values field lives among the columns only. Asking for that place again is still a
    // change: the marker moves behind all other column fields.
    if (o != qsmodel::PivotColumns)
      return E_FAIL;
    return changePivotTable(m_book.get(), m_tableId, [](PivotTableData& t) {
      t.columns.removeAll(qsmodel::kPivotValuesField);
      t.columns.append(qsmodel::kPivotValuesField);
      return S_OK;
    });
  case PivotFieldKind::Data:
    // A data field can stay where it is or be removed by hiding it. Removal drops this one entry
    // and leaves the source field's own placement to itself.
    if (o == qsmodel::PivotData)
      return S_OK;
    if (o != qsmodel::PivotHidden)
      return E_FAIL;
    return changePivotTable(m_book.get(), m_tableId, [this](PivotTableData& t) {
      t.dataFields.remove(t.dataFieldIndex(m_key));
      return S_OK;
    });
  case PivotFieldKind::Source:
    break;
  }
  // Placing a source field in the data area adds a data field and does not move the source field.
  // Empty variants select the default function and caption. The reference in added is released on
  // return, while the identity map keeps the new object.
  if (o == qsmodel::PivotData) {
    QsPtr<IQsPivotField> added;
    return table() ? m_book->pivotObjects().table(m_tableId)->addDataField(this, Variant().get(), Variant().get(),
                                                                            added.put())
                   : E_FAIL;
  }
  return changePivotTable(m_book.get(), m_tableId, [&](PivotTableData& t) {
    return qsmodel::movePivotField(t, srcIndex(), o) ? S_OK : E_INVALIDARG;
  });
}

HRESULT PivotFieldImpl::getPosition(VARIANT* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getPosition", out)
  const PivotTableData* t = table();
  int position = 0;
  if (m_kind == PivotFieldKind::Data) {
    // dataFieldIndex starts at 0 and positions at 1.
    position = t->dataFieldIndex(m_key) + 1;
  } else {
    const int o = orientation();
    if (o == qsmodel::PivotHidden)
      return E_FAIL;
    // The values marker takes up a position like any field. If the columns hold column 2, the
    // marker and column 0, their positions are 1, 2 and 3. Hidden fields are in no area, so they
    // have been turned away above.
    position = t->area(o)->indexOf(m_kind == PivotFieldKind::Values ? qsmodel::kPivotValuesField : srcIndex()) + 1;
  }
  out->vt = VT_I4;
  out->lVal = position;
  return S_OK;
}

HRESULT PivotFieldImpl::setPosition(VARIANT position)
{
  QS_OP_LIVE("IQsPivotField::setPosition")
  int p = 0;
  if (!toInt(position, &p))
    return DISP_E_TYPEMISMATCH;
  if (m_kind == PivotFieldKind::Data) {
    return changePivotTable(m_book.get(), m_tableId, [&](PivotTableData& t) {
      const int at = t.dataFieldIndex(m_key);
      if (p < 1 || p > t.dataFields.size())
        return E_INVALIDARG;
      // The entry is taken out and put back at the target, and those between shift by one. Moving
      // A to position 3 in A, B, C gives B, C, A.
      t.dataFields.move(at, p - 1);
      return S_OK;
    });
  }
  const int o = orientation();
  if (o == qsmodel::PivotHidden)
    return E_FAIL;
  const int entry = m_kind == PivotFieldKind::Values ? qsmodel::kPivotValuesField : srcIndex();
  return changePivotTable(m_book.get(), m_tableId, [&](PivotTableData& t) {
    return qsmodel::movePivotEntry(*t.area(o), entry, p) ? S_OK : E_INVALIDARG;
  });
}

HRESULT PivotFieldImpl::getFunction(int* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getFunction", out)
  if (m_kind != PivotFieldKind::Data)
    return E_FAIL;
  *out = dataField()->function;
  return S_OK;
}

HRESULT PivotFieldImpl::setFunction(int function)
{
  QS_OP_LIVE("IQsPivotField::setFunction")
  if (m_kind != PivotFieldKind::Data)
    return E_FAIL;
  if (!qsmodel::isPivotFunction(function))
    return E_INVALIDARG;
  // The name is copied before the change, so the callback does not depend on a pointer into the
  // model.
  const QString sourceName = findPivotCache(m_book.get(), table()->cacheId)->fieldNames[dataField()->source];
  return changePivotTable(m_book.get(), m_tableId, [&](PivotTableData& t) {
    PivotDataFieldData& d = t.dataFields[t.dataFieldIndex(m_key)];
    // The caption is worked out while d still holds its old function; setting the function first
    // would hide from the helper what the caption was based on.
    d.caption = qsmodel::captionAfterFunctionChange(t, d, sourceName, function);
    d.function = function;
    return S_OK;
  });
}

HRESULT PivotFieldImpl::getSubtotals(VARIANT index, VARIANT* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getSubtotals", out)
  if (m_kind != PivotFieldKind::Source)
    return E_FAIL;
  const auto& subtotals = table()->fields[srcIndex()].subtotals;
  if (!isMissing(index)) {
    int k = 0;
    if (!toInt(index, &k) || k < 1 || k > qsmodel::kPivotSubtotalCount)
      return E_INVALIDARG;
    out->vt = VT_BOOL;
    out->boolVal = subtotals[size_t(k - 1)] ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // Without an index the caller gets all switches in a one-dimensional array with lower bound 1,
  // so element k matches what index k returns, namely subtotals[k - 1]. Ownership passes to the
  // caller with the variant.
  SAFEARRAY* array = SafeArrayCreateVector(VT_BOOL, 1, qsmodel::kPivotSubtotalCount);
  if (!array)
    return E_OUTOFMEMORY;
  for (LONG i = 0; i < qsmodel::kPivotSubtotalCount; ++i) {
    const LONG at = i + 1;
    VARIANT_BOOL b = subtotals[size_t(i)] ? VARIANT_TRUE : VARIANT_FALSE;
    SafeArrayPutElement(array, &at, &b);
  }
  out->vt = VT_ARRAY | VT_BOOL;
  out->parray = array;
  return S_OK;
}

HRESULT PivotFieldImpl::setSubtotals(VARIANT index, VARIANT value)
{
  QS_OP_LIVE("IQsPivotField::setSubtotals")
  if (m_kind != PivotFieldKind::Source)
    return E_FAIL;
  // Starts from the present switches, so setting one by index keeps the others. The table is
  // changed only at the end, after the whole input has been converted.
  std::array<bool, qsmodel::kPivotSubtotalCount> next = table()->fields[srcIndex()].subtotals;
  auto asBool = [](const VARIANT& v, bool* b) {
    Variant out;
    if (FAILED(VariantChangeType(out.ptr(), &v, 0, VT_BOOL)))
      return false;
    *b = out.get().boolVal != VARIANT_FALSE;
    return true;
  };
  if (!isMissing(index)) {
    int k = 0;
    bool b = false;
    if (!toInt(index, &k) || k < 1 || k > qsmodel::kPivotSubtotalCount || !asBool(value, &b))
      return E_INVALIDARG;
    next[size_t(k - 1)] = b;
  } else {
    // The preset bounds describe an empty array. The tests run in order and stop at the first
    // failure, so no array function is called without an array.
    SAFEARRAY* array = (value.vt & VT_ARRAY) ? value.parray : nullptr;
    LONG lo = 0, hi = -1;
    VARTYPE type = VT_EMPTY;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lo))
        || FAILED(SafeArrayGetUBound(array, 1, &hi)) || hi - lo + 1 != qsmodel::kPivotSubtotalCount
        || FAILED(SafeArrayGetVartype(array, &type)))
      return E_INVALIDARG;
    for (LONG i = 0; i < qsmodel::kPivotSubtotalCount; ++i) {
      // Any lower bound is fine as long as the length matches: element lo sets the first switch,
      // whether lo is 0 or 1.
      const LONG at = lo + i;
      bool b = false;
      // A boolean array stores bare VARIANT_BOOL values, while a variant array holds elements that
      // each need converting. The buffer passed to SafeArrayGetElement must match the element
      // type, so other types are refused.
      if (type == VT_BOOL) {
        VARIANT_BOOL vb = VARIANT_FALSE;
        SafeArrayGetElement(array, &at, &vb);
        b = vb != VARIANT_FALSE;
      } else if (type == VT_VARIANT) {
        Variant element;
        if (FAILED(SafeArrayGetElement(array, &at, element.ptr())) || !asBool(element.get(), &b))
          return E_INVALIDARG;
      } else {
        return E_INVALIDARG;
      }
      next[size_t(i)] = b;
    }
  }
  return changePivotTable(m_book.get(), m_tableId, [&](PivotTableData& t) {
    t.fields[srcIndex()].subtotals = next;
    return S_OK;
  });
}

HRESULT PivotFieldImpl::getDataType(int* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getDataType", out)
  if (m_kind == PivotFieldKind::Values)
    return E_FAIL;
  // The type is judged by the source column, so a data field that counts a text column reports the
  // type of that column and not of its results.
  const int source = m_kind == PivotFieldKind::Source ? srcIndex() : dataField()->source;
  *out = qsmodel::pivotDataType(*findPivotCache(m_book.get(), table()->cacheId), source);
  return S_OK;
}

HRESULT PivotFieldImpl::getNumberFormat(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getNumberFormat", out)
  if (m_kind == PivotFieldKind::Values)
    return E_FAIL;
  *out = toBstr(m_kind == PivotFieldKind::Data ? dataField()->numFmt : table()->fields[srcIndex()].numFmt);
  return S_OK;
}

HRESULT PivotFieldImpl::setNumberFormat(BSTR format)
{
  QS_OP_LIVE("IQsPivotField::setNumberFormat")
  if (m_kind == PivotFieldKind::Values)
    return E_FAIL;
  const QString f = fromBstr(format);
  // The limit counts UTF-16 units. An empty format is refused, as writeDrawing reads an empty one
  // as having no format to apply.
  if (f.isEmpty() || f.size() > 255)
    return E_INVALIDARG;
  return changePivotTable(m_book.get(), m_tableId, [&](PivotTableData& t) {
    if (m_kind == PivotFieldKind::Data)
      t.dataFields[t.dataFieldIndex(m_key)].numFmt = f;
    else
      t.fields[srcIndex()].numFmt = f;
    return S_OK;
  });
}

HRESULT PivotFieldImpl::getDataRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsPivotField::getDataRange", out)
  int sheetId = 0;
  const PivotTableData* t = findPivotTable(m_book.get(), m_tableId, &sheetId);
  CellRect rect;
  // Data ranges are keyed by the data field's id and label ranges by column index. A field that is
  // not drawn has no entry and falls back to an empty area, and the values field looks nothing up,
  // so both cases end in E_FAIL.
  if (m_kind == PivotFieldKind::Data)
    rect = t->geometry.dataRanges.value(m_key, CellRect());
  else if (m_kind == PivotFieldKind::Source)
    rect = t->geometry.labelRanges.value(srcIndex(), CellRect());
  if (rect.isEmpty())
    return E_FAIL;
  *out = makeRange(m_book->sheetObject(sheetId), rect).detach();
  return S_OK;
}

} // namespace qshost
