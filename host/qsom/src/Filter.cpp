// AutoFilters, filter lists and list objects.
#include "Impl.h"

#include <memory>

namespace qshost {

using qsmodel::CellRect;
using qsmodel::FilterData;
using qsmodel::ListObjectData;
using qsmodel::SheetData;

namespace {

// Applies AutoFilter criteria to sheets and hands out the objects through which callers read
// filters and tables. The filter and table objects hold ids, and each call looks its record up
// again in the workbook's sheet data. Changes go through the sheet's edit call with
// EvFormatsChanged, after the checks that can refuse them. applyAutoFilter picks or creates one
// filter, stores the criterion and recomputes that filter; refilter recomputes a whole sheet. A
// filter's criteria and its hidden rows belong together, so code that clears one clears the other.
bool isMissing(const VARIANT& v)
{
  return v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

FilterData* filterIn(SheetData& d, int filterId)
{
  // The sheet's own filter and the table filters draw their ids from the same workbook counter, so
  // one id is enough to search both places.
  if (d.autoFilter && d.autoFilter->id == filterId)
    return &*d.autoFilter;
  for (ListObjectData& l : d.lists)
    if (l.filter.id == filterId)
      return &l.filter;
  return nullptr;
}

const FilterData* filterIn(const SheetData& d, int filterId)
{
  // Borrows the search of the other overload, which only reads; the result becomes const again on
  // return.
  return filterIn(const_cast<SheetData&>(d), filterId);
}

// A snapshot of one column's filter list; owns its items and their texts.
class FilterColumnImpl final : public ComObject<IQsFilterColumn>
{
public:
  // Copies the whole item tree up front, so the list passed in may go away afterwards.
  explicit FilterColumnImpl(const qsmodel::ColumnItems& items) : m_dataKind(items.dataKind)
  {
    for (const qsmodel::FilterEntry& e : items.entries)
      m_top.push_back(build(e));
  }
  ~FilterColumnImpl() override
  {
    // m_all holds the nodes of every depth, so one flat pass frees each text without walking
    // children. Blank items have a null text, which SysFreeString accepts.
    for (const auto& item : m_all)
      SysFreeString(item->text);
  }
  int dataKind() override { return m_dataKind; }
  // Points into this object, so it is valid only while the caller keeps a reference to the column.
  const std::vector<IQsFilterItem*>* items() const { return &m_top; }

private:
  // Builds children before their parent. An entry with two children adds child, child, parent to
  // m_all, while m_top receives only the parent. Nodes live on the heap, so their addresses hold
  // when m_all grows.
  IQsFilterItem* build(const qsmodel::FilterEntry& e)
  {
    auto item = std::make_unique<IQsFilterItem>();
    item->kind = std::uint8_t(e.kind);
    item->count = e.count;
    item->text = e.blank ? nullptr : toBstr(e.text);
    for (const qsmodel::FilterEntry& child : e.children)
      item->children.push_back(build(child));
    m_all.push_back(std::move(item));
    // The local pointer is empty after the move, so the address is taken from m_all.
    return m_all.back().get();
  }

  int m_dataKind;
  std::vector<std::unique_ptr<IQsFilterItem>> m_all;
  std::vector<IQsFilterItem*> m_top;
};

// A live view of a sheet's tables: count and item read the sheet's current list at every call, so
// an index may mean another table after an edit. The shared pointer keeps the sheet object alive
// as long as the collection.
class ListObjectsImpl final : public ComObject<IQsListObjects>
{
public:
  explicit ListObjectsImpl(SheetImpl* sheet) : m_sheet(QsPtr<SheetImpl>::share(sheet)) {}
  HRESULT count(int* out) override
  {
    QS_OP_LIVE_OUT("IQsListObjects::count", out)
    *out = m_sheet->data()->lists.size();
    return S_OK;
  }
  HRESULT item(int index1, IQsListObject** out) override
  {
    QS_OP_LIVE_OUT("IQsListObjects::item", out)
    const auto& lists = m_sheet->data()->lists;
    // Indexes start at 1: with three tables 1 to 3 pass, and 3 reads lists[2].
    if (index1 < 1 || index1 > lists.size())
      return DISP_E_BADINDEX;
    ListObjectImpl* l = m_sheet->book()->listObject(lists[index1 - 1].id, m_sheet->id());
    // This reference belongs to the caller.
    l->AddRef();
    *out = l;
    return S_OK;
  }
  // Only the source range is read; the unnamed parameters have no effect.
  HRESULT add(int, VARIANT source, VARIANT, int, VARIANT, VARIANT, IQsListObject** out, int) override
  {
    QS_OP_LIVE_OUT("IQsListObjects::add", out)
    SheetImpl* target = nullptr;
    CellRect rect;
    // The variant type is tested before punkVal is read, because the union holds a pointer only
    // for these types. A range on another sheet is refused.
    if ((source.vt != VT_UNKNOWN && source.vt != VT_DISPATCH) || !rangeTarget(source.punkVal, &target, &rect)
        || target != m_sheet.get())
      return E_INVALIDARG;
    if (rect.rowCount() < 1 || rect.colCount() < 1)
      return E_INVALIDARG;
    // Tables may not share a cell. applyAutoFilter relies on this when it looks for the one table
    // that contains a range.
    for (const ListObjectData& l : m_sheet->data()->lists)
      if (l.range.intersects(rect))
        return E_FAIL;
    if (pivotTablesMeet(m_sheet.get(), rect))
      return E_FAIL;
    BookImpl* book = m_sheet->book();
    // Editing starts after the last refusal, so a rejected call leaves the sheet unchanged.
    SheetData* d = m_sheet->edit(EvFormatsChanged);
    // A table takes over the sheet's AutoFilter where they meet.
    if (d->autoFilter && d->autoFilter->area.intersects(rect))
      d->autoFilter.reset();
    ListObjectData list;
    list.id = book->nextEntityId();
    // The name comes from the id: id 7 gives "Table7". The filter takes a further id from the same
    // counter, so table numbers need not be consecutive.
    list.name = QStringLiteral("Table%1").arg(list.id);
    list.range = rect;
    list.filter.id = book->nextEntityId();
    list.filter.area = rect;
    d->lists.append(list);
    book->filterObject(list.filter.id, m_sheet->id());
    ListObjectImpl* obj = book->listObject(list.id, m_sheet->id());
    obj->AddRef();
    *out = obj;
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QsPtr<SheetImpl> m_sheet;
};

} // namespace

QsPtr<IQsListObjects> makeListObjects(SheetImpl* sheet)
{
  return QsPtr<IQsListObjects>::adopt(new ListObjectsImpl(sheet));
}

// Recomputes the sheet's filter and then every table's from the stored criteria. The caller must
// pass data it obtained for editing, since nothing here asks for an edit.
void refilter(BookImpl* book, SheetData& data)
{
  const qsmodel::CellReader reader = book->texts().reader();
  if (data.autoFilter)
    qsmodel::applyCriteria(data, *data.autoFilter, reader);
  for (ListObjectData& l : data.lists)
    qsmodel::applyCriteria(data, l.filter, reader);
}

// The filter used is that of the table containing rect, else the sheet's existing one, else a new
// one. Without a field the call just makes sure the filter is there (and a table's buttons are
// on); it does not switch an existing filter off or touch its criteria.
HRESULT applyAutoFilter(SheetImpl* sheet, const CellRect& rect, const VARIANT& field, const VARIANT& criteria1,
                        const VARIANT& op, const VARIANT& criteria2)
{
  BookImpl* book = sheet->book();
  const SheetData* current = sheet->data();
  int listIndex = -1;
  // The table must contain all of rect; a range that sticks out of it does not count as the
  // table's.
  for (int i = 0; i < current->lists.size(); ++i)
    if (current->lists[i].range.contains(rect))
      listIndex = i;

  // Read the criterion before changing anything, so a bad one changes nothing.
  std::optional<int> column;
  std::optional<qsmodel::FilterCriterion> criterion;
  if (!isMissing(field)) {
    Variant k;
    if (FAILED(VariantChangeType(k.ptr(), &field, 0, VT_I4)) || k.get().lVal < 1)
      return E_INVALIDARG;
    // Fields count from 1 and stored columns from 0, so field 2 becomes column 1. Both are
    // relative to the filter's area, not to the sheet.
    column = k.get().lVal - 1;
    int opCode = 1;
    if (!isMissing(op)) {
      Variant o;
      if (FAILED(VariantChangeType(o.ptr(), &op, 0, VT_I4)))
        return E_INVALIDARG;
      opCode = o.get().lVal;
    }
    if (opCode == 1) {
      // With no first criterion the optional stays empty, which further down removes the column's
      // criterion.
      if (!isMissing(criteria1)) {
        Variant text;
        if (FAILED(VariantChangeType(text.ptr(), &criteria1, 0, VT_BSTR)))
          return E_INVALIDARG;
        criterion = qsmodel::FilterCriterion{1, fromBstr(text.get().bstrVal), 0, 0};
      }
    } else if (opCode == 7) {
      // The type is checked before parray is touched, and parray before its dimensions are asked
      // for. Only a one-dimensional array of variants passes.
      if (criteria2.vt != (VT_ARRAY | VT_VARIANT) || !criteria2.parray || SafeArrayGetDim(criteria2.parray) != 1)
        return E_INVALIDARG;
      // These starting values describe an empty array, so if both bound queries fail the length is
      // 0 and the call is refused.
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(criteria2.parray, 1, &lo);
      SafeArrayGetUBound(criteria2.parray, 1, &hi);
      if (hi - lo + 1 != 2)
        return E_INVALIDARG;
      Variant period, date;
      // Indexing from the lower bound accepts arrays numbered 0 to 1 as well as 1 to 2. The period
      // comes first, the date second.
      LONG i0 = lo, i1 = lo + 1;
      if (FAILED(SafeArrayGetElement(criteria2.parray, &i0, period.ptr()))
          || FAILED(SafeArrayGetElement(criteria2.parray, &i1, date.ptr())))
        return E_INVALIDARG;
      Variant p, t;
      if (FAILED(VariantChangeType(p.ptr(), period.ptr(), 0, VT_I4)) || FAILED(VariantChangeType(t.ptr(), date.ptr(), 0, VT_BSTR)))
        return E_INVALIDARG;
      // The date is taken as text and must be readable by parseCriterionDate, whatever type the
      // caller sent.
      const std::optional<double> serial = qsmodel::parseCriterionDate(fromBstr(t.get().bstrVal));
      if (!serial || p.get().lVal < 0 || p.get().lVal > 4)
        return E_INVALIDARG;
      criterion = qsmodel::FilterCriterion{7, QString(), int(p.get().lVal), *serial};
    } else {
      return E_INVALIDARG;
    }
  }

  CellRect area;
  if (listIndex >= 0) {
    area = current->lists[listIndex].filter.area;
  } else if (current->autoFilter) {
    // An existing sheet filter keeps its area, even when rect names other cells.
    area = current->autoFilter->area;
  } else {
    const BookLimits* lim = book->limits();
    // A single cell stands for the data region around it; a larger range is taken as given.
    area = (rect.rowCount() == 1 && rect.colCount() == 1)
               ? qsmodel::currentRegion(*current, rect.r1, rect.c1, lim->rowCount, lim->colCount)
               : rect;
    // Tests the final area rather than rect, because a region grown from one cell can reach into a
    // table.
    for (const ListObjectData& l : current->lists)
      if (l.range.intersects(area))
        return E_FAIL;
  }
  // An area of three columns accepts fields 1 to 3, which are columns 0 to 2 here.
  if (column && *column >= area.colCount())
    return E_INVALIDARG;

  // Nothing below refuses the call. From here on the code works on d and leaves the pointer read
  // earlier alone.
  SheetData* d = sheet->edit(EvFormatsChanged);
  FilterData* f = nullptr;
  if (listIndex >= 0) {
    d->lists[listIndex].showAutoFilter = true;
    f = &d->lists[listIndex].filter;
  } else {
    if (!d->autoFilter) {
      FilterData created;
      created.id = book->nextEntityId();
      created.area = area;
      d->autoFilter = created;
      book->filterObject(created.id, sheet->id());
    }
    f = &*d->autoFilter;
  }
  if (column) {
    if (criterion)
      f->criteria.insert(*column, *criterion);
    else
      f->criteria.remove(*column);
    // Runs after the insert or removal so that the hidden rows match the new criteria. Criteria on
    // other columns stay in force.
    qsmodel::applyCriteria(*d, *f, book->texts().reader());
  }
  return S_OK;
}

// --- FilterImpl ---

const FilterData* FilterImpl::data() const
{
  // Null when the workbook is closed or the sheet or filter no longer exists. The methods below
  // use the result without a null test, so their QS_OP_LIVE line has to come before the first
  // data() call.
  if (!m_book || !m_book->isOpen())
    return nullptr;
  const SheetData* d = m_book->sheetData(m_sheetId);
  return d ? filterIn(*d, m_filterId) : nullptr;
}

HRESULT FilterImpl::getRangeRecord(RANGE* out)
{
  if (!out)
    return E_POINTER;
  QS_OP_LIVE("IQsFilter::getRangeRecord")
  *out = recordOf(m_book.get(), m_book->sheetIndex(m_sheetId), data()->area);
  return S_OK;
}

HRESULT FilterImpl::showAll()
{
  // With nothing filtered the method returns before editing, so no change is reported.
  QS_OP_LIVE("IQsFilter::showAll")
  if (data()->criteria.isEmpty() && data()->hiddenRows.isEmpty())
    return S_OK;
  FilterData* f = filterIn(*m_book->editSheet(m_sheetId, EvFormatsChanged), m_filterId);
  f->criteria.clear();
  // Clearing the criteria alone would leave the rows hidden, as applyCriteria is not run here.
  f->hiddenRows.clear();
  return S_OK;
}

// The column counts from 0 within the filter's area, and the three unnamed numbers are ignored.
// Both outputs are nulled before the checks that follow. The item list lives inside the returned
// column object.
HRESULT FilterImpl::getColumnItems(int col0, int, int, int, IQsFilterColumn** column,
                                   const std::vector<IQsFilterItem*>** items)
{
  if (!column || !items)
    return E_POINTER;
  *column = nullptr;
  *items = nullptr;
  QS_OP_LIVE("IQsFilter::getColumnItems")
  const FilterData* f = data();
  if (col0 < 0 || col0 >= f->area.colCount())
    return E_INVALIDARG;
  const qsmodel::ColumnItems list =
      qsmodel::columnItems(*m_book->sheetData(m_sheetId), *f, col0, m_book->texts().reader());
  // No AddRef here: the reference the object is created with passes to the caller.
  auto* obj = new FilterColumnImpl(list);
  *items = obj->items();
  *column = obj;
  return S_OK;
}

// One object serves both interfaces, so the filter it answers is itself with one more reference.
HRESULT FilterImpl::getFilter(IQsFilter** out)
{
  QS_OP_LIVE_OUT("IQsAutoFilterCore::getFilter", out)
  AddRef();
  *out = this;
  return S_OK;
}

// --- ListObjectImpl ---

const ListObjectData* ListObjectImpl::data() const
{
  if (!m_book || !m_book->isOpen())
    return nullptr;
  const SheetData* d = m_book->sheetData(m_sheetId);
  if (!d)
    return nullptr;
  // Searches by id, not position, so the object stays tied to its table when others come or go.
  for (const ListObjectData& l : d->lists)
    if (l.id == m_listId)
      return &l;
  return nullptr;
}

HRESULT ListObjectImpl::getRange(IQsRange** out)
{
  QS_OP_LIVE_OUT("IQsListObject::getRange", out)
  *out = makeRange(m_book->sheetObject(m_sheetId), data()->range).detach();
  return S_OK;
}

HRESULT ListObjectImpl::getShowAutoFilter(VARIANT_BOOL* out)
{
  QS_OP_LIVE_OUT("IQsListObject::getShowAutoFilter", out)
  *out = data()->showAutoFilter ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ListObjectImpl::setShowAutoFilter(VARIANT_BOOL show)
{
  QS_OP_LIVE("IQsListObject::setShowAutoFilter")
  const bool on = show != VARIANT_FALSE;
  // Setting the present state again makes no edit. Any value other than VARIANT_FALSE counts as
  // on.
  if (data()->showAutoFilter == on)
    return S_OK;
  for (ListObjectData& l : m_book->editSheet(m_sheetId, EvFormatsChanged)->lists) {
    if (l.id != m_listId)
      continue;
    l.showAutoFilter = on;
    // Hiding the buttons drops the table's criteria and shows its rows.
    if (!on) {
      // The criteria are gone for good: switching the buttons on again starts with an unfiltered
      // table.
      l.filter.criteria.clear();
      l.filter.hiddenRows.clear();
    }
  }
  return S_OK;
}

HRESULT ListObjectImpl::getAutoFilter(IUnknown** out)
{
  QS_OP_LIVE_OUT("IQsListObject::getAutoFilter", out)
  if (!data()->showAutoFilter)
    return S_OK;
  // Reached only while the buttons show; with them off the call succeeds without storing a filter.
  FilterImpl* f = m_book->filterObject(data()->filter.id, m_sheetId);
  f->AddRef();
  *out = static_cast<IQsAutoFilterCore*>(f);
  return S_OK;
}

HRESULT ListObjectImpl::getName(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsListObject::getName", out)
  *out = toBstr(data()->name);
  return S_OK;
}

} // namespace qshost
