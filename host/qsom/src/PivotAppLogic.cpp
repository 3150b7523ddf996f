// Application logic: one pivot state per (application logic, table) with the modified
// mark, the states of a sheet, and the description of a cache's source.
#include "PivotImpl.h"

namespace qshost {

namespace {

using qsmodel::PivotCacheData;

// Answers questions about pivot tables on behalf of application logic: whether a table changed
// since a mark was set, and where its cache's data comes from. AppLogicImpl turns the interface
// pointers it is given into host objects and keeps one state per table object in a hash, so a mark
// cleared through one route is seen through the other. PivotStatesImpl lists a sheet's tables and
// fetches their states from that same hash. A state leads to the cache info and that to the
// source; both hold the workbook and a cache id and look the cache up again on use.
class PivotSourceImpl final : public ComObject<IQsPivotSource>
{
public:
  // Keeps the cache's id, not a pointer to its data: QsPivotEditor::setCacheSource replaces the
  // whole cache list, and a kept pointer could outlive the old one.
  PivotSourceImpl(BookImpl* book, int cacheId) : m_book(QsPtr<BookImpl>::share(book)), m_cacheId(cacheId) {}
  int sourceKind() override
  {
    const PivotCacheData* c = cache();
    // The plain int return leaves no room for an error code, so a lost cache or closed workbook
    // reads as 0.
    return c ? c->sourceKind : 0;
  }
  HRESULT sourceParts(int, BSTR* text1, BSTR* text2, int* n1, int* n2, int* n3, int* n4) override
  {
    // All six pointers are required, and they are tested before the first write, so one null
    // pointer leaves the other outputs untouched.
    if (!text1 || !text2 || !n1 || !n2 || !n3 || !n4)
      return E_POINTER;
    *text1 = *text2 = nullptr;
    *n1 = *n2 = *n3 = *n4 = 0;
    // The outputs are cleared above this check, so leaving here still gives null strings and
    // zeros. The lines below dereference the cache without a test and must stay after it.
    QS_OP_LIVE("IQsPivotSource::sourceParts")
    const PivotCacheData* c = cache();
    *text1 = toBstr(pivotSourceAddress(m_book.get(), *c));
    *text2 = toBstr(c->sourceText2);
    *n1 = c->sourceNumbers[0];
    *n2 = c->sourceNumbers[1];
    *n3 = c->sourceNumbers[2];
    *n4 = c->sourceNumbers[3];
    return S_OK;
  }
  HRESULT sourceRange(BSTR* text, RANGE* out) override
  {
    if (!text || !out)
      return E_POINTER;
    *text = nullptr;
    QS_OP_LIVE("IQsPivotSource::sourceRange")
    const PivotCacheData* c = cache();
    // The cache stores a sheet id while RANGE wants the sheet's position, so the id is translated
    // on each call.
    const int sheetIndex = m_book->sheetIndex(c->sourceSheetId);
    // The source sheet may no longer be in the workbook; then text is null and out keeps its old
    // contents.
    if (sheetIndex < 0)
      return E_FAIL;
    *text = toBstr(pivotSourceAddress(m_book.get(), *c));
    // A source lies on one sheet, so first and last are the same. Rows and columns are copied as
    // stored, without the 1 that RangeImpl::row adds.
    out->sheetFirst = out->sheetLast = sheetIndex;
    out->rowFirst = c->source.r1;
    out->rowLast = c->source.r2;
    out->colFirst = c->source.c1;
    out->colLast = c->source.c2;
    return S_OK;
  }
  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !cache(); }

private:
  // The open test comes first, so the model of a closed workbook is not searched.
  const PivotCacheData* cache() const { return m_book->isOpen() ? findPivotCache(m_book.get(), m_cacheId) : nullptr; }
  QsPtr<BookImpl> m_book;
  int m_cacheId;
};

class PivotCacheInfoImpl final : public ComObject<IQsPivotCacheInfo>
{
public:
  PivotCacheInfoImpl(BookImpl* book, int cacheId) : m_book(QsPtr<BookImpl>::share(book)), m_cacheId(cacheId) {}
  HRESULT sourceDescription(IQsPivotSource** out) override
  {
    QS_OP_LIVE_OUT("IQsPivotCacheInfo::sourceDescription", out)
    *out = new PivotSourceImpl(m_book.get(), m_cacheId);
    return S_OK;
  }
  HostCore* opCore() const { return m_book->core(); }
  bool opGone() const { return !m_book->isOpen() || !findPivotCache(m_book.get(), m_cacheId); }

private:
  QsPtr<BookImpl> m_book;
  int m_cacheId;
};

class PivotStateImpl final : public ComObject<IQsPivotState>
{
public:
  // The table's present serial becomes the mark, so a new state starts out unmodified. Without
  // table data the mark stays 0.
  explicit PivotStateImpl(PivotTableImpl* table) : m_table(QsPtr<PivotTableImpl>::share(table))
  {
    if (const qsmodel::PivotTableData* t = table->data())
      m_seen = t->serial;
  }
  int isValid() override { return m_table->opGone() ? 0 : 1; }
  bool isModified(int) override
  {
    const qsmodel::PivotTableData* t = m_table->data();
    // Inequality is enough: with the mark at 5, a serial of 7 means modified, and so would 4.
    // After clearModified the mark is 7 and the answer is false until the serial moves again. A
    // table that is gone counts as unmodified.
    return t && t->serial != m_seen;
  }
  HRESULT clearModified(int) override
  {
    QS_OP_LIVE("IQsPivotState::clearModified")
    m_seen = m_table->data()->serial;
    return S_OK;
  }
  HRESULT cacheInfo(IQsPivotCacheInfo** out) override
  {
    // The cache id is read from the table once, here; the info object stays with that cache
    // afterwards.
    QS_OP_LIVE_OUT("IQsPivotState::cacheInfo", out)
    *out = new PivotCacheInfoImpl(m_table->book(), m_table->data()->cacheId);
    return S_OK;
  }
  HostCore* opCore() const { return m_table->opCore(); }
  bool opGone() const { return m_table->opGone(); }

private:
  QsPtr<PivotTableImpl> m_table;
  int m_seen = 0;
};

class AppLogicImpl;

class PivotStatesImpl final : public ComObject<IQsPivotStates>
{
public:
  PivotStatesImpl(AppLogicImpl* logic, SheetImpl* sheet);
  HRESULT count(int* out) override;
  HRESULT item(int index0, IQsPivotState** out) override;
  HostCore* opCore() const { return m_sheet->opCore(); }
  bool opGone() const { return m_sheet->opGone(); }

private:
  QVector<int> tableIds() const;
  // Holds the reference that keeps m_logic valid. The raw pointer is needed as well because
  // stateOf belongs to the implementation class, not to the interface.
  QsPtr<IQsAppLogic> m_keep;
  AppLogicImpl* m_logic;
  QsPtr<SheetImpl> m_sheet;
};

class AppLogicImpl final : public ComObject<IQsAppLogic>
{
public:
  HRESULT init(IQsWorkbook* book) override
  {
    m_book = QsPtr<IQsWorkbook>::share(book);
    return S_OK;
  }
  HRESULT pivotState(IQsPivotTable* table, IQsPivotState** out) override
  {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    // The cast gives null for a null table as well as for a foreign implementation, so both end as
    // E_INVALIDARG.
    auto* t = dynamic_cast<PivotTableImpl*>(table);
    if (!t)
      return E_INVALIDARG;
    // The core comes from the argument, as this class has none of its own. A table that has left
    // the model is not turned away here: its state is handed out and answers 0 from isValid.
    HostCall call(t->opCore(), "IQsAppLogic::pivotState");
    if (call.decided())
      return call.result();
    *out = stateOf(t).detach();
    return S_OK;
  }
  HRESULT pivotStatesOfSheet(IQsWorksheet* sheet, IQsPivotStates** out) override
  {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    auto* s = dynamic_cast<SheetImpl*>(sheet);
    if (!s)
      return E_INVALIDARG;
    HostCall call(s->opCore(), "IQsAppLogic::pivotStatesOfSheet");
    if (call.decided())
      return call.result();
    if (s->opGone())
      return QS_E_DISPOSED;
    *out = new PivotStatesImpl(this, s);
    return S_OK;
  }
  HRESULT pivotCacheInfo(IQsPivotCache* cache, IQsPivotCacheInfo** out) override
  {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    auto* c = dynamic_cast<PivotCacheImpl*>(cache);
    if (!c)
      return E_INVALIDARG;
    HostCall call(c->opCore(), "IQsAppLogic::pivotCacheInfo");
    if (call.decided())
      return call.result();
    if (c->opGone())
      return QS_E_DISPOSED;
    *out = new PivotCacheInfoImpl(c->book(), c->id());
    return S_OK;
  }

  // Finds or makes the single state of a table. Making a second one would restart the mark at the
  // current serial and lose a pending change.
  QsPtr<IQsPivotState> stateOf(PivotTableImpl* table)
  {
    auto it = m_states.find(table);
    if (it == m_states.end())
      it = m_states.insert(table, QsPtr<IQsPivotState>::adopt(new PivotStateImpl(table)));
    // Returns a second reference: callers detach theirs for the client while the hash keeps its
    // own.
    return *it;
  }

private:
  QsPtr<IQsWorkbook> m_book;
  // The states hold their tables, so the keys stay valid.
  QHash<PivotTableImpl*, QsPtr<IQsPivotState>> m_states;
};

PivotStatesImpl::PivotStatesImpl(AppLogicImpl* logic, SheetImpl* sheet)
    : m_keep(QsPtr<IQsAppLogic>::share(logic)), m_logic(logic), m_sheet(QsPtr<SheetImpl>::share(sheet))
{
}

// Collects the ids in model order on each call, so an index from an earlier count may mean another
// table after tables were added or removed.
QVector<int> PivotStatesImpl::tableIds() const
{
  QVector<int> ids;
  if (const qsmodel::SheetData* d = m_sheet->data())
    if (d->pivots)
      for (const qsmodel::PivotTableData& t : d->pivots->tables)
        ids.append(t.id);
  return ids;
}

HRESULT PivotStatesImpl::count(int* out)
{
  QS_OP_LIVE_OUT("IQsPivotStates::count", out)
  *out = tableIds().size();
  return S_OK;
}

HRESULT PivotStatesImpl::item(int index0, IQsPivotState** out)
{
  QS_OP_LIVE_OUT("IQsPivotStates::item", out)
  const QVector<int> ids = tableIds();
  // Indexes count from 0: with three tables 0 to 2 are accepted and 3 is DISP_E_BADINDEX.
  if (index0 < 0 || index0 >= ids.size())
    return DISP_E_BADINDEX;
  *out = m_logic->stateOf(m_sheet->book()->pivotObjects().table(ids[index0])).detach();
  return S_OK;
}

} // namespace

QsPtr<IQsAppLogic> makeAppLogic()
{
  return QsPtr<IQsAppLogic>::adopt(new AppLogicImpl);
}

} // namespace qshost
