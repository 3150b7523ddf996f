// Workbooks: the model state, identity maps, sheets, and snapshot undo.
#include "Impl.h"

#include <algorithm>

namespace qshost {

using qsmodel::BookState;
using qsmodel::SheetState;

namespace {
// Each step keeps two states; a long session keeps only the latest steps, as hosts do.
constexpr int kMaxUndoSteps = 100;
} // namespace

// The book owns this object through m_undoObject while m_book holds the book, so neither can go
// away until BookImpl::shutdown calls releaseBook. A caller may keep the object longer than that,
// which is why opCore and opGone both accept an empty m_book.
class UndoImpl final : public ComObject<IQsUndoTransaction>
{
public:
  explicit UndoImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}
  // The argument is ignored. Calls nest: each one puts another copy of the state on the book's
  // stack, to be taken off by one commit or one rollback.
  HRESULT begin(int) override
  {
    QS_OP_LIVE("IQsUndoTransaction::begin")
    m_book->beginTransaction();
    return S_OK;
  }
  // The description reaches the history only when this commit closes the outermost transaction; an
  // inner commit succeeds and drops it.
  HRESULT commit(BSTR description, int, int) override
  {
    QS_OP_LIVE("IQsUndoTransaction::commit")
    return m_book->commitTransaction(fromBstr(description)) ? S_OK : E_FAIL;
  }
  HRESULT rollback() override
  {
    QS_OP_LIVE("IQsUndoTransaction::rollback")
    return m_book->rollbackTransaction() ? S_OK : E_FAIL;
  }
  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen(); }
  void releaseBook() { m_book.reset(); }

private:
  QsPtr<BookImpl> m_book;
};

class BookProtectionImpl final : public ComObject<IQsBookProtection>
{
public:
  explicit BookProtectionImpl(int flags) : m_flags(flags) {}
  HRESULT getFlags(int* out) override
  {
    if (!out)
      return E_POINTER;
    *out = m_flags;
    return S_OK;
  }

private:
  int m_flags;
};

class WorkbookStateImpl final : public ComObject<IQsWorkbookState>
{
public:
  explicit WorkbookStateImpl(int set) : m_set(set) {}
  int isSet() override { return m_set; }

private:
  int m_set;
};

// The children are created last because they take a pointer to this book; UndoImpl even takes a
// counted reference while the constructor is still running.
BookImpl::BookImpl(HostCore* core, const QString& bookName) : name(bookName), m_core(core)
{
  m_sheets = QsPtr<SheetsImpl>::adopt(new SheetsImpl(this));
  m_coreBook = QsPtr<CoreBookImpl>::adopt(new CoreBookImpl(this));
  m_undoObject = QsPtr<UndoImpl>::adopt(new UndoImpl(this));
}

BookImpl::~BookImpl() = default;

// A second call returns at once. Afterwards objects that callers still hold stay alive, but they
// no longer lead to the book.
void BookImpl::shutdown()
{
  if (!m_open)
    return;
  // Cleared before the teardown starts, so that sheetObject and its siblings return null from here
  // on and cannot add new objects to the maps being emptied.
  m_open = false;
  // Children hold this workbook; drop their hold and ours so the cycles end.
  QsPtr<BookImpl> keep = QsPtr<BookImpl>::share(this);
  for (auto& s : m_sheetObjects)
    s->releaseBook();
  for (auto& c : m_coreSheets)
    c->releaseBook();
  for (auto& f : m_filters)
    f->releaseBook();
  for (auto& l : m_lists)
    l->releaseBook();
  m_sheets->releaseBook();
  m_coreBook->releaseBook();
  m_undoObject->releaseBook();
  shutdownPivotObjects();
  m_sheetObjects.clear();
  m_coreSheets.clear();
  m_filters.clear();
  m_lists.clear();
  m_txn.clear();
  m_undo.clear();
  m_redo.clear();
  m_callBefore.reset();
  // Left null for good: stateChanged, noteChange, commitTransaction and restore test m_core and
  // skip the host when the book has closed.
  m_core = nullptr;
}

// --- IQsWorkbook ---

HRESULT BookImpl::getName(BSTR* out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getName", out)
  *out = toBstr(name);
  return S_OK;
}

HRESULT BookImpl::getApplication(IUnknown** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getApplication", out)
  IQsApplicationAutomation* app = m_core->app();
  // The caller receives a reference of its own, as COM asks of out parameters, and must release
  // it.
  app->AddRef();
  *out = app;
  return S_OK;
}

HRESULT BookImpl::getCoreBook(IQsCoreBook** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getCoreBook", out)
  m_coreBook->AddRef();
  *out = m_coreBook.get();
  return S_OK;
}

HRESULT BookImpl::getOptionFlag(quint16* out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getOptionFlag", out)
  *out = optionFlag;
  return S_OK;
}

HRESULT BookImpl::setOptionFlag(quint16 value)
{
  QS_OP_LIVE("IQsWorkbook::setOptionFlag")
  optionFlag = value;
  return S_OK;
}

HRESULT BookImpl::getProtection(IQsBookProtection** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getProtection", out)
  *out = new BookProtectionImpl(protectionFlags);
  return S_OK;
}

// A negative stateObject means there is none: the call still succeeds but creates nothing. Zero is
// a real value and does get an object.
HRESULT BookImpl::getStateObject(IQsWorkbookState** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getStateObject", out)
  if (stateObject >= 0)
    *out = new WorkbookStateImpl(stateObject);
  return S_OK;
}

HRESULT BookImpl::getSheetCollection(IQsSheets** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getSheetCollection", out)
  m_sheets->AddRef();
  *out = m_sheets.get();
  return S_OK;
}

// Gives the same collection object as getSheetCollection, so filters added through either one end
// up in one list.
HRESULT BookImpl::getWorksheets(IQsSheets** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getWorksheets", out)
  m_sheets->AddRef();
  *out = m_sheets.get();
  return S_OK;
}

HRESULT BookImpl::getActiveSheet(IQsWorksheet** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getActiveSheet", out)
  if (SheetImpl* s = sheetObject(m_state.activeSheetId)) {
    s->AddRef();
    *out = s;
  }
  return S_OK;
}

HRESULT BookImpl::getUndoTransaction(IQsUndoTransaction** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getUndoTransaction", out)
  m_undoObject->AddRef();
  *out = m_undoObject.get();
  return S_OK;
}

HRESULT BookImpl::getPivotCaches(IQsPivotCaches** out)
{
  QS_OP_LIVE_OUT("IQsWorkbook::getPivotCaches", out)
  *out = makePivotCaches(this).detach();
  return S_OK;
}

HRESULT BookImpl::insertSheet(int index0, BSTR nameText, IQsWorksheet** out, int, int)
{
  QS_OP_LIVE_OUT("IQsWorkbook::insertSheet", out)
  const QString sheetName = fromBstr(nameText);
  // An index equal to the sheet count is valid and appends: with three sheets, 0 to 3 are
  // accepted. Everything is checked before addSheet, so a refused call changes nothing and leaves
  // no undo step.
  if (index0 < 0 || index0 > m_state.sheets.size() || !qsmodel::isValidSheetName(sheetName)
      || isNameTaken(sheetName, 0))
    return E_INVALIDARG;
  // Unlike SheetsImpl::add, this path neither sends QsNotifyAdded nor activates the new sheet.
  const int id = addSheet(index0, sheetName);
  SheetImpl* s = sheetObject(id);
  s->AddRef();
  *out = s;
  return S_OK;
}

// --- model access ---

const qsmodel::SheetData* BookImpl::sheetData(int sheetId) const
{
  const SheetState* s = m_state.find(sheetId);
  return s ? &s->data : nullptr;
}

// The counter lets finishCall see, by comparing it with m_prunedAt, whether the object maps need
// another pass.
void BookImpl::stateChanged()
{
  ++m_stateChanges;
  if (m_core)
    m_core->noteStateChanged();
}

// Must run before the model is touched, since it copies the state as it was. Only the first change
// of a call takes the copy; inside a transaction the copy made by beginTransaction serves instead.
// Event 0 leaves no undo step and defers nothing.
void BookImpl::noteChange(unsigned event)
{
  if (!m_core || event == 0)
    return;
  if (m_txn.isEmpty() && !m_callBefore)
    m_callBefore = m_state;
  m_core->defer(event, this);
}

// The way to change a sheet: the change is counted and the old state saved before the caller gets
// a pointer to write through. An unknown id returns null and records nothing.
qsmodel::SheetData* BookImpl::editSheet(int sheetId, unsigned event)
{
  SheetState* s = m_state.find(sheetId);
  if (!s)
    return nullptr;
  stateChanged();
  noteChange(event);
  // Tokens stay valid until a value of their sheet changes.
  if (event == EvCellValuesChanged)
    m_caches.invalidate(sheetId);
  // Looked up again instead of reusing s, because noteChange may just have copied m_state. Should
  // the copy share its data with the model, a pointer found earlier could write into the saved
  // state as well.
  return &m_state.find(sheetId)->data;
}

// For changes to the workbook as a whole. The caller writes through the reference after this
// returns, so the saved state does not contain the change.
BookState& BookImpl::editState(unsigned event)
{
  stateChanged();
  noteChange(event);
  return m_state;
}

// Takes the lowest free number, not the count plus one: with Sheet1 and Sheet3 present the result
// is Sheet2. A sheet called "sheet2" blocks that name too, as case is ignored.
QString BookImpl::nextSheetName() const
{
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("Sheet%1").arg(n);
    if (!isNameTaken(candidate, 0))
      return candidate;
  }
}

// exceptSheetId leaves one sheet out of the comparison, so that a sheet does not collide with its
// own name.
bool BookImpl::isNameTaken(const QString& sheetName, int exceptSheetId) const
{
  return std::any_of(m_state.sheets.cbegin(), m_state.sheets.cend(), [&](const SheetState& s) {
    return s.id != exceptSheetId && s.data.name.compare(sheetName, Qt::CaseInsensitive) == 0;
  });
}

// Returns a borrowed pointer; the map keeps the reference and callers that hand the object out add
// their own. One object per id keeps COM identity stable. The map is asked before the model, so a
// removed sheet still yields its object until prune drops it.
SheetImpl* BookImpl::sheetObject(int sheetId)
{
  if (!m_open)
    return nullptr;
  auto it = m_sheetObjects.find(sheetId);
  if (it != m_sheetObjects.end())
    return it->get();
  if (!m_state.find(sheetId))
    return nullptr;
  QsPtr<SheetImpl> s = QsPtr<SheetImpl>::adopt(new SheetImpl(this, sheetId));
  m_sheetObjects.insert(sheetId, s);
  return s.get();
}

CoreSheetImpl* BookImpl::coreSheetObject(int sheetId)
{
  if (!m_open)
    return nullptr;
  auto it = m_coreSheets.find(sheetId);
  if (it != m_coreSheets.end())
    return it->get();
  if (!m_state.find(sheetId))
    return nullptr;
  QsPtr<CoreSheetImpl> c = QsPtr<CoreSheetImpl>::adopt(new CoreSheetImpl(this, sheetId));
  m_coreSheets.insert(sheetId, c);
  return c.get();
}

// The id is not checked against the model, unlike a sheet's, so a caller must pass one that exists
// there. An entry for any other id lasts until a prune finds it absent and unshared.
FilterImpl* BookImpl::filterObject(int filterId, int sheetId)
{
  if (!m_open)
    return nullptr;
  auto it = m_filters.find(filterId);
  if (it != m_filters.end())
    return it->get();
  QsPtr<FilterImpl> f = QsPtr<FilterImpl>::adopt(new FilterImpl(this, filterId, sheetId));
  m_filters.insert(filterId, f);
  return f.get();
}

ListObjectImpl* BookImpl::listObject(int listId, int sheetId)
{
  if (!m_open)
    return nullptr;
  auto it = m_lists.find(listId);
  if (it != m_lists.end())
    return it->get();
  QsPtr<ListObjectImpl> l = QsPtr<ListObjectImpl>::adopt(new ListObjectImpl(this, listId, sheetId));
  m_lists.insert(listId, l);
  return l.get();
}

// Here an index out of range appends instead of failing. The name is taken as given, so callers
// check it or get it from nextSheetName first.
int BookImpl::addSheet(int index0, const QString& sheetName)
{
  SheetState s;
  s.id = nextEntityId();
  s.data.name = sheetName;
  BookState& st = editState(EvFormatsChanged);
  if (index0 < 0 || index0 > st.sheets.size())
    st.sheets.append(s);
  else
    st.sheets.insert(index0, s);
  // Entities exist from their creation, so the live-object count does not grow on reads.
  sheetObject(s.id);
  coreSheetObject(s.id);
  return s.id;
}

// Refuses an unknown id and the last remaining sheet. The sheet's object stays in the map for now;
// finishCall prunes it later if nobody else holds it.
bool BookImpl::removeSheet(int sheetId)
{
  const int index = m_state.indexOf(sheetId);
  if (index < 0 || m_state.sheets.size() <= 1)
    return false;
  QsPtr<BookImpl> keep = QsPtr<BookImpl>::share(this);
  SheetImpl* sheet = sheetObject(sheetId);
  // Still listed and not disposed while the filters hear of it.
  m_sheets->send(QsNotifyRemoved, static_cast<IKWorksheet*>(sheet));
  // The filters run foreign code that may close the book or remove sheets, so both conditions are
  // tested again and the position is looked up afresh below.
  if (!isOpen() || m_state.indexOf(sheetId) < 0 || m_state.sheets.size() <= 1)
    return false;
  const bool wasActive = (m_state.activeSheetId == sheetId);
  BookState& st = editState(EvFormatsChanged);
  const int at = st.indexOf(sheetId);
  st.sheets.removeAt(at);
  if (wasActive) {
    // The sheet that moves into the gap becomes active, or the new last one. Of three sheets,
    // removing the one at index 0 activates the former second; removing index 2 gives min(2, 1) =
    // 1.
    st.activeSheetId = st.sheets[std::min(at, st.sheets.size() - 1)].id;
    m_core->activeSheetChangedIn(this);
  }
  return true;
}

// --- undo ---

void BookImpl::beginTransaction()
{
  // A change made earlier in this call is a step of its own.
  if (m_txn.isEmpty())
    finishCall();
  m_txn.append(m_state);
}

bool BookImpl::commitTransaction(const QString& description)
{
  if (m_txn.isEmpty())
    return false;
  // Each level takes off its own starting state, but only the outermost one makes a step. Begin,
  // begin, commit, commit thus gives a single step, from the first begin to the last commit.
  BookState before = m_txn.takeLast();
  if (m_txn.isEmpty()) {
    pushStep({before, m_state, description});
    if (m_core)
      m_core->log().record(QStringLiteral("undoStep"), description);
  }
  return true;
}

// Goes back to the state at the matching begin and leaves outer transactions open. No step is
// recorded.
bool BookImpl::rollbackTransaction()
{
  if (m_txn.isEmpty())
    return false;
  const BookState before = m_txn.takeLast();
  restore(before);
  return true;
}

// Replaces the whole state for rollback, undo and redo. It defers its events directly instead of
// through noteChange, which could save a state and turn an undo into a new step. What differs is
// not worked out, so all tokens are dropped and both events are sent.
void BookImpl::restore(const BookState& s)
{
  const int oldActive = m_state.activeSheetId;
  m_state = s;
  stateChanged();
  m_caches.invalidateAll();
  if (m_core) {
    m_core->defer(EvCellValuesChanged, this);
    m_core->defer(EvFormatsChanged, this);
  }
  if (m_core && oldActive != m_state.activeSheetId)
    m_core->activeSheetChangedIn(this);
}

// The 101st step pushes out the oldest. A new step also empties m_redo, whose states no longer
// follow from the current one.
void BookImpl::pushStep(UndoStep step)
{
  m_undo.append(std::move(step));
  if (m_undo.size() > kMaxUndoSteps)
    m_undo.removeFirst();
  m_redo.clear();
}

// Open transactions are kept: m_txn is not touched, so their commit still adds a step afterwards.
void BookImpl::clearHistory()
{
  m_undo.clear();
  m_redo.clear();
  m_callBefore.reset();
}

namespace {

// Drops the map's hold on entities that left the model and that nobody else holds; a
// held one stays, so that a rollback bringing it back revives the same object.
template <class Map, class Present>
void pruneMap(Map& map, Present present)
{
  for (auto it = map.begin(); it != map.end();) {
    if (!present(it.key()) && it.value()->refCount() == 1)
      it = map.erase(it);
    else
      ++it;
  }
}

} // namespace

void BookImpl::prune()
{
  m_prunedAt = m_stateChanges;
  QSet<int> filters;
  QSet<int> lists;
  for (const SheetState& s : m_state.sheets) {
    // m_filters holds both the sheets' own filters and those of lists, so ids from both sources
    // must be gathered before that map is pruned.
    if (s.data.autoFilter)
      filters.insert(s.data.autoFilter->id);
    for (const qsmodel::ListObjectData& l : s.data.lists) {
      lists.insert(l.id);
      filters.insert(l.filter.id);
    }
  }
  pruneMap(m_filters, [&](int id) { return filters.contains(id); });
  pruneMap(m_lists, [&](int id) { return lists.contains(id); });
  pruneMap(m_coreSheets, [&](int id) { return m_state.find(id) != nullptr; });
  pruneMap(m_sheetObjects, [&](int id) { return m_state.find(id) != nullptr; });
  // What a rollback or undo brought back exists again as an object.
  for (const SheetState& s : m_state.sheets) {
    sheetObject(s.id);
    coreSheetObject(s.id);
    if (s.data.autoFilter)
      filterObject(s.data.autoFilter->id, s.id);
    for (const qsmodel::ListObjectData& l : s.data.lists) {
      listObject(l.id, s.id);
      filterObject(l.filter.id, s.id);
    }
  }
  prunePivotObjects();
}

// Turns whatever a call changed outside a transaction into one step without a description. The
// maps are pruned first, and only if the state has changed since the last pass.
void BookImpl::finishCall()
{
  if (m_open && m_prunedAt != m_stateChanges)
    prune();
  if (!m_callBefore)
    return;
  pushStep({*m_callBefore, m_state, QString()});
  m_callBefore.reset();
}

bool BookImpl::undo()
{
  // Changes already made in this call become a step first, and that step is then the one undone.
  finishCall();
  if (m_undo.isEmpty() || !m_txn.isEmpty())
    return false;
  UndoStep step = m_undo.takeLast();
  restore(step.before);
  m_redo.append(step);
  return true;
}

bool BookImpl::redo()
{
  if (m_redo.isEmpty() || !m_txn.isEmpty())
    return false;
  UndoStep step = m_redo.takeLast();
  restore(step.after);
  // Not done through pushStep, which would clear the remaining redo steps. The limit still holds,
  // as a step here came off m_undo earlier.
  m_undo.append(step);
  return true;
}

// --- SheetsImpl ---

HRESULT SheetsImpl::count(int* out)
{
  QS_OP_LIVE_OUT("IQsSheets::count", out)
  *out = m_book->state().sheets.size();
  return S_OK;
}

// The index counts from one, so 1 gives the sheet at position 0. Anything that converts to VT_I4
// is accepted; sheets are not looked up by name.
HRESULT SheetsImpl::item(VARIANT index, IQsWorksheet** out)
{
  QS_OP_LIVE_OUT("IQsSheets::item", out)
  VARIANT i4;
  VariantInit(&i4);
  if (FAILED(VariantChangeType(&i4, &index, 0, VT_I4)))
    return DISP_E_TYPEMISMATCH;
  const int i = i4.lVal - 1;
  if (i < 0 || i >= m_book->state().sheets.size())
    return DISP_E_BADINDEX;
  SheetImpl* s = m_book->sheetObject(m_book->state().sheets[i].id);
  s->AddRef();
  *out = s;
  return S_OK;
}

HRESULT SheetsImpl::sheetAt(int index0, IQsWorksheet** out)
{
  QS_OP_LIVE_OUT("IQsSheets::sheetAt", out)
  if (index0 < 0 || index0 >= m_book->state().sheets.size())
    return DISP_E_BADINDEX;
  SheetImpl* s = m_book->sheetObject(m_book->state().sheets[index0].id);
  s->AddRef();
  *out = s;
  return S_OK;
}

// A given "before" wins over "after", and the last two arguments are ignored. With three sheets,
// before = 2 inserts at 1, after = 2 inserts at 2, and neither appends at 3.
HRESULT SheetsImpl::add(VARIANT before, VARIANT after, VARIANT, VARIANT, IQsWorksheet** out)
{
  QS_OP_LIVE_OUT("IQsSheets::add", out)
  const int n = m_book->state().sheets.size();
  int at = n;
  auto position = [](const VARIANT& v, int* pos) {
    // The three ways a caller can leave out an optional argument: empty, null, or the error code
    // that COM passes for a missing parameter.
    if (v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND))
      return false;
    VARIANT i4;
    VariantInit(&i4);
    if (FAILED(VariantChangeType(&i4, &v, 0, VT_I4)))
      return false;
    *pos = i4.lVal;
    return true;
  };
  int p = 0;
  if (position(before, &p)) {
    if (p < 1 || p > n)
      return DISP_E_BADINDEX;
    at = p - 1;
  } else if (position(after, &p)) {
    if (p < 1 || p > n)
      return DISP_E_BADINDEX;
    at = p;
  }
  const int id = m_book->addSheet(at, m_book->nextSheetName());
  SheetImpl* s = m_book->sheetObject(id);
  // Listeners may remove the sheet or close the book while they are told of it. This reference
  // keeps the object alive meanwhile and is then handed to the caller by detach.
  QsPtr<SheetImpl> keep = QsPtr<SheetImpl>::share(s);
  // A real host announces the sheet before it activates it: listeners see the new sheet
  // while the previous one is still active.
  m_book->core()->appNotify()->send(QsNotifyAdded, static_cast<IKWorksheet*>(s));
  if (m_book->isOpen())
    m_book->core()->activateSheet(m_book.get(), id);
  *out = keep.detach();
  return S_OK;
}

HRESULT SheetsImpl::addNotifyFilter(IKCoreNotifyFilter* filter)
{
  QS_OP("IQsNotifySource::addNotifyFilter")
  if (!filter)
    return E_POINTER;
  m_filters.add(filter);
  return S_OK;
}

HRESULT SheetsImpl::removeNotifyFilter(IKCoreNotifyFilter* filter)
{
  QS_OP("IQsNotifySource::removeNotifyFilter")
  m_filters.remove(filter);
  return S_OK;
}

} // namespace qshost
