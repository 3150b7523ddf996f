// The host core: outermost calls, faults and log, event delivery, documents and windows.
#include "Impl.h"
#include "Window.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <numeric>

namespace qshost {

// Runs the frame around every host operation and owns the open workbooks and windows. A HostCall
// enters the core, counts the operation and lets a fault rule decide its result; when the
// outermost call ends, the workbooks finish their step and the deferred events go out. Event
// handlers may call back in and close things, so the code below works on copies, holds references
// and checks again after firing. Active workbook and window are plain pointers into the owned
// lists and must be reset when their target leaves. Fault rules and call counts go by operation
// name, the counts through slots shared across the process.
BSTR toBstr(const QString& s)
{
  return qsBstrFromString(s);
}

QString fromBstr(BSTR b)
{
  return qsStringFromBstr(b);
}

namespace {

// Every operation name counted in the process, in the order first seen.
struct OpNames
{
  // The two members mirror each other: names[slotOfName[x]] is x. Entries are only added in this
  // code, so a slot keeps its meaning while the process runs.
  QHash<QString, int> slotOfName;
  QVector<QString> names;
};

OpNames& opNames()
{
  // Built on first use, so an OpName created during static initialisation finds the table ready.
  static OpNames names;
  return names;
}

} // namespace

OpName::OpName(const QString& name) : m_name(name)
{
  OpNames& all = opNames();
  auto it = all.slotOfName.constFind(name);
  if (it == all.slotOfName.constEnd()) {
    // The slot is the size before the append: the first name gets 0, the next 1.
    it = all.slotOfName.insert(name, all.names.size());
    all.names.append(name);
  }
  m_slot = it.value();
}

// Looks up without registering; a name not seen yet gives -1.
int OpName::slotOf(const QString& name)
{
  return opNames().slotOfName.value(name, -1);
}

const QString& OpName::nameAt(int slot)
{
  return opNames().names.at(slot);
}

HostCall::HostCall(HostCore* core, const char* name) : HostCall(core, OpName(QString::fromLatin1(name))) {}

// Once m_decided is set, m_result is the operation's answer and its body is not meant to run.
HostCall::HostCall(HostCore* core, const OpName& op) : m_core(core)
{
  if (!m_core) {
    // The document is gone (host shut down): refuse without touching anything.
    m_decided = true;
    m_result = QS_E_DISPOSED;
    return;
  }
  // Checks in debug builds that calls come on the application's thread; without an application
  // object the check passes.
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  // Entering comes first because the depth then tells an outermost call, at 1, from a nested one.
  m_core->enterCall();
  m_core->log().count(op.slot(), op.name(), m_core->depth() == 1);
  // Asked after counting, so calls that a rule makes fail are counted too.
  const QsFaults::Decision d = m_core->faults().decide(op.name());
  if (d.fires) {
    m_decided = true;
    // A rule that yields null reports success, so the caller meets S_OK without a result.
    m_result = d.yieldsNull ? S_OK : d.hr;
  }
}

HostCall::~HostCall()
{
  // Pairs with enterCall, also when a fault decided the call. Without a core nothing was entered.
  if (m_core)
    m_core->leaveCall();
}

// --- NotifySourceImpl / NotifyFilters ---

void NotifyFilters::add(IKCoreNotifyFilter* f)
{
  // Filters are plain pointers with no reference taken, so one must be removed before it is
  // destroyed. Adding it twice has no effect, and it hears each notice once.
  if (f && !m_filters.contains(f))
    m_filters.append(f);
}

void NotifyFilters::remove(IKCoreNotifyFilter* f)
{
  m_filters.removeAll(f);
}

void NotifyFilters::send(int type, IKCoreObject* object)
{
  // A filter may remove itself (or another) while handling: walk a copy, skip removed ones.
  const QVector<IKCoreNotifyFilter*> targets = m_filters;
  // A filter added while this runs is not in the copy and hears the next notice first.
  for (IKCoreNotifyFilter* f : targets) {
    if (!m_filters.contains(f))
      continue;
    qorNotify n{type, object};
    f->onCoreNotify(&n);
  }
}

HRESULT NotifySourceImpl::addNotifyFilter(IKCoreNotifyFilter* filter)
{
  QS_OP("IQsNotifySource::addNotifyFilter")
  if (!filter)
    return E_POINTER;
  m_filters.add(filter);
  return S_OK;
}

HRESULT NotifySourceImpl::removeNotifyFilter(IKCoreNotifyFilter* filter)
{
  QS_OP("IQsNotifySource::removeNotifyFilter")
  m_filters.remove(filter);
  return S_OK;
}

// --- HostCore ---

// A plain pointer: constant-initialised and never destroyed.
HostCore* HostCore::s_newest = nullptr;

HostCore* HostCore::current()
{
  return s_newest;
}

// Drops the events waiting for one workbook, and with them the references that the queue holds on
// it.
void HostCore::discardDeferred(BookImpl* book)
{
  m_deferred.erase(std::remove_if(m_deferred.begin(), m_deferred.end(),
                                  [book](const Deferred& d) { return d.book.get() == book; }),
                   m_deferred.end());
}

HostCore::HostCore(AppImpl* app)
    : m_app(app),
      m_facade(this),
      m_events(QsPtr<KQsEventService>::adopt(new KQsEventService)),
      m_appNotify(QsPtr<NotifySourceImpl>::adopt(new NotifySourceImpl(this)))
{
  // Living hosts form a chain linked both ways, with the newest at s_newest.
  m_older = s_newest;
  if (m_older)
    m_older->m_newer = this;
  s_newest = this;
}

HostCore::~HostCore()
{
  // Hosts may go in any order. With A, B and C created in turn, destroying B links A to C and
  // leaves C the newest.
  if (m_older)
    m_older->m_newer = m_newer;
  if (m_newer)
    m_newer->m_older = m_older;
  else
    s_newest = m_older;
  // Documents go first; objects still held elsewhere answer "disposed" from now on.
  const QVector<QsPtr<BookImpl>> books = m_books;
  // The members are emptied before any shutdown runs, so code reached from there finds no
  // workbooks and no active one. The local copy keeps the objects alive meanwhile.
  m_books.clear();
  m_activeBook = nullptr;
  for (const QsPtr<BookImpl>& b : books)
    b->shutdown();
  const QVector<QsPtr<WindowImpl>> windows = m_windows;
  m_windows.clear();
  m_activeWindow = nullptr;
  for (const QsPtr<WindowImpl>& w : windows)
    w->shutdown();
  // The notify source is reference counted and may outlive the host, so it is cut loose from it.
  m_appNotify->detach();
}

// Nested calls only lower the depth; the work below belongs to the end of the outermost one.
void HostCore::leaveCall()
{
  if (--m_depth > 0)
    return;
  // A call that changed no workbook has no step to record, no entity to prune and no event to send.
  if (!m_stateChanged && m_deferred.isEmpty())
    return;
  // Reset before the workbooks finish, so a change flagged during that work is not wiped out.
  m_stateChanged = false;
  // Keep the count above zero while flushing so nested calls do not flush again.
  ++m_depth;
  // A const copy: walking it does not detach it (no deep copy at every call).
  const QVector<QsPtr<BookImpl>> books = m_books;
  for (const QsPtr<BookImpl>& b : books)
    b->finishCall();
  // Back at zero before events go out, so a call made by a handler is an outermost call with a
  // step of its own.
  --m_depth;
  flushDeferred();
}

void HostCore::fire(unsigned id, void* param)
{
  // Recorded before delivery, so events that a handler sets off appear after this one in the log.
  // The id is written in hexadecimal.
  m_log.record(QStringLiteral("event"), QString::number(id, 16));
  m_events->fire(QsEventGroupDocument, id, param);
}

void HostCore::defer(unsigned id, BookImpl* book)
{
  // One event per id and workbook waits at a time: ten edits in one call send a single change
  // event.
  for (const Deferred& d : m_deferred)
    if (d.id == id && d.book.get() == book)
      return;
  m_deferred.append({id, QsPtr<BookImpl>::share(book)});
}

void HostCore::flushDeferred()
{
  if (m_deferred.isEmpty())
    return;
  // Events of a workbook with an open transaction wait for its commit or rollback.
  QVector<Deferred> now;
  QVector<Deferred> later;
  // A closed workbook goes to the first list even with a transaction open. It is dropped below
  // instead of waiting for a commit.
  for (const Deferred& d : m_deferred)
    (d.book->openTransactions() > 0 && d.book->isOpen() ? later : now).append(d);
  // The queue is replaced before firing, because handlers can defer more events or flush again.
  // Events about to be sent are no longer in it and cannot go out twice.
  m_deferred = later;
  for (const Deferred& d : now) {
    // Tested for each event, since the handler of an earlier one may have closed the workbook.
    if (!d.book->isOpen())
      continue;
    fire(d.id, static_cast<IQsCoreBook*>(d.book->coreBookObject()));
  }
}

QsPtr<BookImpl> HostCore::createBook(const QString& name, int sheetCount)
{
  QsPtr<BookImpl> book = QsPtr<BookImpl>::adopt(new BookImpl(this, name.isEmpty() ? QStringLiteral("Book%1").arg(m_nextBookNumber) : name));
  // The number moves on for named workbooks too: with the counter at 1, creating "X" makes the
  // next unnamed one "Book2".
  ++m_nextBookNumber;
  // At least one sheet is made, whatever the count, because the line after the loop takes the
  // first one.
  for (int i = 0; i < std::max(1, sheetCount); ++i)
    book->addSheet(-1, book->nextSheetName());
  book->editState().activeSheetId = book->state().sheets.first().id;
  m_books.append(book);
  // The window shows the new workbook at once, but m_activeBook is left as it was; activateSheet
  // is what changes it.
  if (m_activeWindow)
    m_activeWindow->setBook(book.get());
  return book;
}

void HostCore::closeBook(BookImpl* book, bool fromWindow)
{
  if (!book || !book->isOpen())
    return;
  // Holds the workbook through the whole method, as the list may own the last reference.
  QsPtr<BookImpl> keep = QsPtr<BookImpl>::share(book);
  // The user closes the workbook they look at: it is active while the host asks about it.
  if (m_activeBook != book)
    activateSheet(book, book->state().activeSheetId);
  // Activating fires events, and a handler may have closed the workbook already. The same goes for
  // the test after the closing event.
  if (!book->isOpen())
    return;
  fire(fromWindow ? EvBookClosedFromWindow : EvBookAboutToClose, static_cast<IQsWorkbook*>(book));
  if (!book->isOpen())
    return;
  // The position is taken before removal to pick the successor. Closing B in A, B, C gives index 1
  // and then C; closing C gives index 2, cut to 1, and then B.
  const int index = std::find(m_books.begin(), m_books.end(), keep) - m_books.begin();
  m_books.removeAll(keep);
  const bool wasActive = (m_activeBook == book);
  for (const QsPtr<WindowImpl>& w : m_windows)
    if (w->book() == book)
      w->setBook(nullptr);
  book->shutdown();
  if (!wasActive)
    return;
  // Cleared so that activateSheet sees a change of workbook and fires both events.
  m_activeBook = nullptr;
  if (m_books.isEmpty())
    return;
  BookImpl* next = m_books.value(std::min<int>(index, m_books.size() - 1)).get();
  activateSheet(next, next->state().activeSheetId);
}

// Makes a sheet and its workbook current, and fires only for what changed. Activating the sheet
// that is already current sends nothing.
void HostCore::activateSheet(BookImpl* book, int sheetId)
{
  if (!book || !book->isOpen() || !book->state().find(sheetId))
    return;
  // Both comparisons are made before the state changes below. A change of workbook counts as a
  // change of sheet even if the workbook's own active sheet is the same.
  const bool bookChanged = (m_activeBook != book);
  const bool sheetChanged = bookChanged || book->state().activeSheetId != sheetId;
  if (book->state().activeSheetId != sheetId)
    book->editState(0).activeSheetId = sheetId;
  m_activeBook = book;
  if (m_activeWindow && m_activeWindow->book() != book) {
    // Show the workbook in the window that has it, else in the active one.
    WindowImpl* shown = nullptr;
    for (const QsPtr<WindowImpl>& w : m_windows)
      if (w->book() == book)
        shown = w.get();
    if (shown)
      m_activeWindow = shown;
    else
      m_activeWindow->setBook(book);
  }
  // The workbook event comes before the sheet event, and both follow the state change, so handlers
  // see the new state.
  if (bookChanged)
    fire(EvBookSwitched, static_cast<IQsWorkbook*>(book));
  if (sheetChanged)
    fire(EvSheetSwitched, static_cast<IKWorksheet*>(book->sheetObject(sheetId)));
}

// Serves changes of a workbook's active sheet made elsewhere; a workbook in the background stays
// silent.
void HostCore::activeSheetChangedIn(BookImpl* book)
{
  if (book == m_activeBook)
    fire(EvSheetSwitched, static_cast<IKWorksheet*>(book->sheetObject(book->state().activeSheetId)));
}

void HostCore::moveBook(BookImpl* book, WindowImpl* window)
{
  for (const QsPtr<WindowImpl>& w : m_windows) {
    if (w.get() == window || w->book() != book)
      continue;
    // Windows that lose the workbook show another open one, the last in the list, or none if there
    // is no other.
    BookImpl* next = nullptr;
    for (const QsPtr<BookImpl>& b : m_books)
      if (b.get() != book && b->isOpen())
        next = b.get();
    w->setBook(next);
  }
  window->setBook(book);
  m_activeWindow = window;
  activateSheet(book, book->state().activeSheetId);
}

SheetImpl* HostCore::activeSheet() const
{
  if (!m_activeBook)
    return nullptr;
  return m_activeBook->sheetObject(m_activeBook->state().activeSheetId);
}

QsPtr<WindowImpl> HostCore::createWindow()
{
  QsPtr<WindowImpl> w = QsPtr<WindowImpl>::adopt(new WindowImpl(this));
  m_windows.append(w);
  m_activeWindow = w.get();
  // The workbook is set before the notice goes out, so a filter can already ask the window for it.
  w->setBook(m_activeBook);
  m_appNotify->send(QsNotifyAdded, static_cast<IKMainWindow*>(w.get()));
  w->scheduleView(viewDelayTurns);
  return w;
}

void HostCore::closeWindow(WindowImpl* window)
{
  QsPtr<WindowImpl> keep = QsPtr<WindowImpl>::share(window);
  if (!m_windows.contains(keep))
    return;
  // Sent while the window is still listed and not yet shut down, so filters can still use it.
  m_appNotify->send(QsNotifyRemoved, static_cast<IKMainWindow*>(window));
  m_windows.removeAll(keep);
  // The most recently created window left takes over; the active workbook is not changed here.
  if (m_activeWindow == window)
    m_activeWindow = m_windows.isEmpty() ? nullptr : m_windows.last().get();
  window->shutdown();
}

void HostCore::activateWindow(WindowImpl* window)
{
  QsPtr<WindowImpl> keep = QsPtr<WindowImpl>::share(window);
  if (!m_windows.contains(keep))
    return;
  m_activeWindow = window;
  // Also sent for a window that createWindow announced before, so a filter must accept repeats.
  m_appNotify->send(QsNotifyAdded, static_cast<IKMainWindow*>(window));
  if (BookImpl* b = window->book())
    activateSheet(b, b->state().activeSheetId);
}

} // namespace qshost

// --- QsFaults / QsCallLog ---

void QsFaults::fail(const QString& op, HRESULT hr, int times)
{
  Rule r;
  r.hr = hr;
  r.remaining = times;
  // One rule per operation: a new one replaces the old together with its remaining count.
  m_rules.insert(op, r);
}

// The first n calls pass and later ones fail until the rule is cleared: with n at 2, the third
// call is the first to fail.
void QsFaults::failAfter(const QString& op, int n, HRESULT hr)
{
  Rule r;
  r.hr = hr;
  r.remaining = Always;
  r.skip = n;
  m_rules.insert(op, r);
}

// The predicate is asked again at each call that reaches the rule.
void QsFaults::failIf(const QString& op, std::function<bool()> predicate, HRESULT hr)
{
  Rule r;
  r.hr = hr;
  r.remaining = Always;
  r.predicate = std::move(predicate);
  m_rules.insert(op, r);
}

void QsFaults::yieldNull(const QString& op, int times)
{
  Rule r;
  r.hr = S_OK;
  r.remaining = times;
  r.yieldsNull = true;
  m_rules.insert(op, r);
}

void QsFaults::clear(const QString& op)
{
  m_rules.remove(op);
}

void QsFaults::clearAll()
{
  m_rules.clear();
}

// Skipped calls come first, then the predicate, then the count. A call that the predicate lets
// through therefore does not use up a failure.
QsFaults::Decision QsFaults::decide(const QString& op)
{
  Decision d;
  if (m_rules.isEmpty())
    return d;
  auto it = m_rules.find(op);
  if (it == m_rules.end())
    return d;
  Rule& r = it.value();
  if (r.skip > 0) {
    --r.skip;
    return d;
  }
  if (r.predicate && !r.predicate())
    return d;
  d.fires = true;
  // Copied out before the rule may be erased, as r refers into the map. With two failures to give,
  // the second call brings the count to 0 and removes the rule.
  d.hr = r.hr;
  d.yieldsNull = r.yieldsNull;
  if (r.remaining != Always && --r.remaining <= 0)
    m_rules.erase(it);
  return d;
}

int QsCallLog::count(const QString& op) const
{
  const int slot = qshost::OpName::slotOf(op);
  // Another log may have registered the name, so the slot can lie past this log's end; value()
  // then gives 0.
  return slot >= 0 ? m_bySlot.value(slot) : 0;
}

const QHash<QString, int>& QsCallLog::counts() const
{
  // Rebuilt at each call. The returned reference shows the counts of that moment and changes with
  // the next call or clear().
  m_counts.clear();
  for (int slot = 0; slot < m_bySlot.size(); ++slot)
    if (m_bySlot.at(slot) > 0)
      m_counts.insert(qshost::OpName::nameAt(slot), m_bySlot.at(slot));
  return m_counts;
}

int QsCallLog::total() const
{
  return std::accumulate(m_bySlot.cbegin(), m_bySlot.cend(), 0);
}

void QsCallLog::count(const QString& op, bool traced)
{
  count(qshost::OpName(op).slot(), op, traced);
}

void QsCallLog::count(int slot, const QString& op, bool traced)
{
  // Grows on demand: slot 7 in a log of size 5 makes it 8 long, with zeros in the new places.
  if (slot >= m_bySlot.size())
    m_bySlot.resize(slot + 1);
  ++m_bySlot[slot];
  // The count includes nested calls, while the trace takes those marked by the caller, which
  // HostCall does for outermost ones.
  if (m_tracing && traced)
    m_trace.append(op);
}

void QsCallLog::record(const QString& kind, const QString& what)
{
  m_records[kind].append(what);
}

void QsCallLog::clear()
{
  // Only this log is emptied. The slots belong to the process-wide name table and stay valid, and
  // tracing stays on or off as it was.
  m_bySlot.clear();
  m_counts.clear();
  m_trace.clear();
  m_records.clear();
}
