#pragma once
// Internal classes of the object model. Stable entities (application, workbook, sheet,
// core book and sheet, sheet collection, filter, list object, window) are one C++ object
// each for their whole life; each workbook keeps its entities in identity maps and every
// entity holds its workbook, so pointers handed out stay valid until released. Closing a
// workbook empties its maps, which breaks those cycles.

#include "CellCaches.h"
#include "HostCall.h"
#include "KQsEventService.h"
#include "model/FilterEngine.h"
#include "model/QsModel.h"

#include <qsom/IKWindow.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsCore.h>
#include <qsom/IQsFilter.h>
#include <qsom/IQsNotifySource.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsUndoTransaction.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

#include <oleaut/comobject.h>
#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>

#include <qsom/IQsFont.h>
#include <qsom/IQsPivot.h>

#include <QPointer>
#include <QVector>

#include <memory>

namespace qshost {

class AppImpl;
class BookImpl;
class SheetImpl;
class WindowImpl;

// Host event ids of group 127.
enum HostEventId : unsigned
{
  EvBookAboutToClose = 0x20001,
  EvBookCloseConfirmed = 0x20002,
  EvBookClosedFromWindow = 0x2000b,
  EvPivotLayoutChanged = 0x20009,
  EvCellValuesChanged = 0x40009,
  EvFormatsChanged = 0x4000a,
  EvSheetSwitched = 0x8000a,
  EvBookSwitched = 0x8000f,
};

// BSTR helpers.
BSTR toBstr(const QString& s);
QString fromBstr(BSTR b);

// Filters kept by a notify source. Raw pointers: the add-on owns its filters.
class NotifyFilters
{
public:
  void add(IKCoreNotifyFilter* f);
  void remove(IKCoreNotifyFilter* f);
  void send(int type, IKCoreObject* object);

private:
  QVector<IKCoreNotifyFilter*> m_filters;
};

class NotifySourceImpl final : public ComObject<IQsNotifySource>
{
public:
  explicit NotifySourceImpl(HostCore* core) : m_core(core) {}
  HRESULT addNotifyFilter(IKCoreNotifyFilter* filter) override;
  HRESULT removeNotifyFilter(IKCoreNotifyFilter* filter) override;
  void send(int type, IKCoreObject* object) { m_filters.send(type, object); }
  HostCore* opCore() const { return m_core; }
  void detach() { m_core = nullptr; }

private:
  HostCore* m_core;
  NotifyFilters m_filters;
};

class HostCore
{
public:
  explicit HostCore(AppImpl* app);
  ~HostCore();
  // The host free functions (qsmain) report to: the most recent one alive.
  static HostCore* current();
  HostCore* opCore() { return this; }
  // Drops the data events of a workbook (its setup by the driver is no change).
  void discardDeferred(BookImpl* book);

  AppImpl* app() const { return m_app; }
  QsHost& facade() { return m_facade; }
  QsFaults& faults() { return m_faults; }
  QsCallLog& log() { return m_log; }
  KQsEventService* events() const { return m_events.get(); }
  NotifySourceImpl* appNotify() const { return m_appNotify.get(); }

  // Outermost-call tracking (HostCall).
  void enterCall() { ++m_depth; }
  void leaveCall();
  int depth() const { return m_depth; }
  // A workbook's state changed: the end of the outermost call finishes it.
  void noteStateChanged() { m_stateChanged = true; }

  // Fires a group-127 event now.
  void fire(unsigned id, void* param);
  // Collects a data event for the end of the outermost call (or transaction).
  void defer(unsigned id, BookImpl* book);
  void flushDeferred();

  // Documents.
  const QVector<QsPtr<BookImpl>>& books() const { return m_books; }
  BookImpl* activeBook() const { return m_activeBook; }
  QsPtr<BookImpl> createBook(const QString& name, int sheetCount);
  void closeBook(BookImpl* book, bool fromWindow);
  // Makes sheet's workbook and the sheet active, firing 0x8000f / 0x8000a as they change.
  void activateSheet(BookImpl* book, int sheetId);
  // After the active sheet of book changed by other means (delete, rollback).
  void activeSheetChangedIn(BookImpl* book);
  // Shows the workbook in the window; the window that showed it shows another open one.
  void moveBook(BookImpl* book, WindowImpl* window);
  SheetImpl* activeSheet() const;

  // Windows.
  QsPtr<WindowImpl> createWindow();
  void closeWindow(WindowImpl* window);
  void activateWindow(WindowImpl* window);
  WindowImpl* activeWindow() const { return m_activeWindow; }
  int viewDelayTurns = 2;

  // Stand-in settings.
  bool editing = false;
  bool coop = false;
  bool pending = false;
  int editMode = 0;
  bool valueParsesText = false;
  bool createObjectFails = false;
  LANGID language = 0x804;

private:
  AppImpl* m_app;
  QsHost m_facade;
  QsFaults m_faults;
  QsCallLog m_log;
  QsPtr<KQsEventService> m_events;
  QsPtr<NotifySourceImpl> m_appNotify;
  QVector<QsPtr<BookImpl>> m_books;
  BookImpl* m_activeBook = nullptr;
  QVector<QsPtr<WindowImpl>> m_windows;
  WindowImpl* m_activeWindow = nullptr;
  int m_depth = 0;
  bool m_stateChanged = false;
  struct Deferred
  {
    unsigned id;
    QsPtr<BookImpl> book;
  };
  QVector<Deferred> m_deferred;
  int m_nextBookNumber = 1;
  // The live hosts, newest last, linked through themselves: a list held in a static
  // object would be destroyed at exit before a host released by a later static.
  HostCore* m_older = nullptr;
  HostCore* m_newer = nullptr;
  static HostCore* s_newest;
};

class AppImpl final : public ComObject<IQsApplicationAutomation>
{
public:
  AppImpl();
  ~AppImpl() override;

  HRESULT setAiBeautifyTool(IAiBeautifyTool* tool) override;
  HRESULT getEventService(IQsEventService** out) override;
  HRESULT getActiveWorkbook(IQsWorkbook** out) override;
  HRESULT getActiveWindow(IKMainWindow** out) override;
  HRESULT getActiveSheet(IQsWorksheet** out) override;
  HRESULT getNotifySource(IQsNotifySource** out) override;
  HRESULT getWorkbooks(IQsWorkbooks** out) override;
  HRESULT getPendingOperation(IQsPendingOperation** out) override;
  HRESULT getBookChangeNotifier(IQsBookChangeNotifier** out) override;
  HRESULT getViewOptions(IQsViewOptions** out) override;
  HRESULT getUiState(IQsUiState** out) override;
  HRESULT getSelection(int reserved, IUnknown** out) override;
  HRESULT getFunctionObject(IQsFunctionObject** out) override;

  HostCore* opCore() const { return m_core.get(); }
  HostCore* core() const { return m_core.get(); }
  IAiBeautifyTool* tool() const { return m_tool; }

private:
  std::unique_ptr<HostCore> m_core;
  IAiBeautifyTool* m_tool = nullptr;
};

// Base of transient application-level objects: keeps the application (and so the host)
// alive while the caller holds the object.
class AppChild
{
public:
  explicit AppChild(HostCore* core);
  HostCore* opCore() const { return m_core; }

protected:
  QsPtr<AppImpl> m_keep;
  HostCore* m_core;
};

// Text, dates and typed entry under a workbook's formats.
struct CellTexts
{
  const qsmodel::FormatTable* formats = nullptr;
  bool date1904 = false;

  // Formats the value under the cell's format.
  QString shownText(const qsmodel::Cell& cell) const;
  QString shownText(const qsmodel::Cell* cell) const { return cell ? shownText(*cell) : QString(); }
  // The same text, kept in the cell until its value, its format or the number-format
  // settings change: what the host's reads answer.
  QString cachedShownText(const qsmodel::Cell& cell) const;
  QString cachedShownText(const qsmodel::Cell* cell) const { return cell ? cachedShownText(*cell) : QString(); }
  bool isDateCell(const qsmodel::Cell& cell) const;
  // The date of a date cell as a serial of the 1900 system.
  std::optional<double> dateSerial(const qsmodel::Cell& cell) const;
  qsmodel::CellReader reader() const;
};

// Typed entry: the value a text becomes, and the format it implies for a General cell
// (empty when none).
struct TypedEntry
{
  qsmodel::CellValue value;
  QString impliedFormat;
};
TypedEntry typedEntry(const QString& text, const QString& currentFormat, bool date1904);

class SheetsImpl;
class PivotObjects;
class CoreBookImpl;
class CoreSheetImpl;
class UndoImpl;
class FilterImpl;
class ListObjectImpl;

class BookImpl final : public ComObject<IQsWorkbook>
{
public:
  BookImpl(HostCore* core, const QString& name);
  ~BookImpl() override;

  // IQsWorkbook
  HRESULT getName(BSTR* out) override;
  HRESULT getApplication(IUnknown** out) override;
  HRESULT getCoreBook(IQsCoreBook** out) override;
  HRESULT getOptionFlag(quint16* out) override;
  HRESULT setOptionFlag(quint16 value) override;
  HRESULT getProtection(IQsBookProtection** out) override;
  HRESULT getStateObject(IQsWorkbookState** out) override;
  HRESULT getSheetCollection(IQsSheets** out) override;
  HRESULT getWorksheets(IQsSheets** out) override;
  HRESULT getActiveSheet(IQsWorksheet** out) override;
  HRESULT getUndoTransaction(IQsUndoTransaction** out) override;
  HRESULT getPivotCaches(IQsPivotCaches** out) override;
  HRESULT insertSheet(int index0, BSTR name, IQsWorksheet** out, int reserved1, int reserved2) override;
  int isDisposed() override { return isOpen() ? 0 : 1; }

  HostCore* opCore() const { return m_core; }
  bool opGone() const { return !isOpen(); }
  bool isOpen() const { return m_open && m_core; }

  // --- model access ---
  const qsmodel::BookState& state() const { return m_state; }
  const qsmodel::SheetData* sheetData(int sheetId) const;
  // Mutable data of a sheet; records the change for undo and the data event.
  qsmodel::SheetData* editSheet(int sheetId, unsigned event = EvCellValuesChanged);
  // Mutable book state (sheet list and order, active sheet).
  qsmodel::BookState& editState(unsigned event = EvFormatsChanged);
  qsmodel::FormatTable& formats() { return m_formats; }
  const qsmodel::FormatTable& formats() const { return m_formats; }
  CellTexts texts() const { return CellTexts{&m_formats, m_date1904}; }
  const BookLimits* limits() const { return &m_limits; }
  BookLimits& limitsForSetup() { return m_limits; }
  int sheetIndex(int sheetId) const { return m_state.indexOf(sheetId); }
  int nextEntityId() { return m_nextId++; }
  CellCaches& caches() { return m_caches; }
  QString nextSheetName() const;
  bool isNameTaken(const QString& name, int exceptSheetId) const;

  // --- entities (identity maps) ---
  SheetImpl* sheetObject(int sheetId);
  CoreSheetImpl* coreSheetObject(int sheetId);
  FilterImpl* filterObject(int filterId, int sheetId);
  ListObjectImpl* listObject(int listId, int sheetId);
  PivotObjects& pivotObjects();
  void shutdownPivotObjects();
  void prunePivotObjects();
  SheetsImpl* sheetsObject() const { return m_sheets.get(); }
  CoreBookImpl* coreBookObject() const { return m_coreBook.get(); }
  HostCore* core() const { return m_core; }

  // Adds a sheet at index0 (-1: at the end); answers its id.
  int addSheet(int index0, const QString& name);
  // Removes a sheet (notify 16 first, activation of a neighbour after); false for the last.
  bool removeSheet(int sheetId);

  // --- undo ---
  void beginTransaction();
  bool commitTransaction(const QString& description);
  bool rollbackTransaction();
  int openTransactions() const { return m_txn.size(); }
  // End of an outermost call: a change made outside a transaction becomes one step.
  void finishCall();
  bool undo();
  bool redo();
  int undoSteps() const { return m_undo.size(); }
  // Forgets the history (after the driver set the workbook up).
  void clearHistory();
  // Releases entities that left the model and are held by nobody else, and makes the
  // entities of the current state.
  void prune();
  int batchDepth = 0;

  // --- settings ---
  QString name;
  quint16 optionFlag = 0;
  int protectionFlags = 0;
  int stateObject = -1;
  bool date1904() const { return m_date1904; }
  void setDate1904(bool on) { m_date1904 = on; }

  // Closes: disposes everything and breaks the reference cycles.
  void shutdown();

private:
  void stateChanged();
  void noteChange(unsigned event);
  // Restores a state, firing 0x8000a when the active sheet changed.
  void restore(const qsmodel::BookState& s);

  HostCore* m_core;
  bool m_open = true;
  BookLimits m_limits;
  qsmodel::FormatTable m_formats;
  qsmodel::BookState m_state;
  bool m_date1904 = false;
  int m_nextId = 1;
  CellCaches m_caches;

  QVector<qsmodel::BookState> m_txn;
  struct UndoStep
  {
    qsmodel::BookState before;
    qsmodel::BookState after;
    QString description;
  };
  void pushStep(UndoStep step);
  QVector<UndoStep> m_undo;
  QVector<UndoStep> m_redo;
  std::optional<qsmodel::BookState> m_callBefore;

  // Changes of m_state, and how many there were at the last prune: a call that changed
  // nothing leaves the entities as they are.
  quint64 m_stateChanges = 0;
  quint64 m_prunedAt = ~quint64(0);

  QsPtr<SheetsImpl> m_sheets;
  QsPtr<CoreBookImpl> m_coreBook;
  QsPtr<UndoImpl> m_undoObject;
  QHash<int, QsPtr<SheetImpl>> m_sheetObjects;
  QHash<int, QsPtr<CoreSheetImpl>> m_coreSheets;
  QHash<int, QsPtr<FilterImpl>> m_filters;
  QHash<int, QsPtr<ListObjectImpl>> m_lists;
  std::shared_ptr<PivotObjects> m_pivotObjects;
};

// Release of a workbook entity: when only the workbook's map still holds an entity that
// left the model, the map lets go of it too, so the live-object count returns to what it
// was before the entity came.
template <class Base, class Entity>
ULONG releaseEntity(Entity* self, BookImpl* book)
{
  const ULONG left = self->Base::Release();
  if (left == 1 && book && book->isOpen() && self->opGone()) {
    book->prune();
    return 0;
  }
  return left;
}

class SheetImpl final : public ComObject<IQsWorksheet>
{
public:
  SheetImpl(BookImpl* book, int id);
  ULONG Release() override { return releaseEntity<ComObject<IQsWorksheet>>(this, m_book.get()); }

  HRESULT getWorkbook(IQsWorkbook** out) override;
  HRESULT getApplication(IUnknown** out) override;
  HRESULT getCoreSheet(IQsCoreSheet** out) override;
  HRESULT getName(BSTR* out) override;
  HRESULT setName(BSTR name) override;
  HRESULT activate(int reserved) override;
  HRESULT makeActive() override;
  HRESULT deleteSheet(int reserved) override;
  int isDisposed() override { return opGone() ? 1 : 0; }
  HRESULT getProtection(IQsSheetProtection** out) override;
  HRESULT getUsedRange(IQsRange** out) override;
  HRESULT getSelectionRanges(IQsRangeSelection** out) override;
  HRESULT getFilter(IQsFilter** out) override;
  HRESULT getListObjects(IQsListObjects** out) override;
  HRESULT getPivotTables(VARIANT index, IUnknown** out) override;
  HRESULT getShapes(int reserved, IQsShapes** out) override;
  HRESULT getCells(IQsRange** out) override;
  HRESULT rangeFromRef(IQsRangeRef* ref, IQsRange** out) override;
  HRESULT rangeOfRecord(const RANGE& record, IQsRange** out) override;
  HRESULT fillRangeRecord(RANGE* out) override;

  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen() || !m_book->state().find(m_id); }
  BookImpl* book() const { return m_book.get(); }
  int id() const { return m_id; }
  const qsmodel::SheetData* data() const { return m_book ? m_book->sheetData(m_id) : nullptr; }
  qsmodel::SheetData* edit(unsigned event = EvCellValuesChanged) { return m_book ? m_book->editSheet(m_id, event) : nullptr; }
  int index() const { return m_book ? m_book->sheetIndex(m_id) : -1; }

  // Test-driver state outside the model.
  bool coreSheetAbsent = false;
  int nonRangeArea = -1;
  // Drawing objects the view has selected (shape ids) and the selection's kind (0: by the
  // selection itself).
  QVector<int> selectedShapes;
  int selectionKind = 0;
  // The web-extension objects alive, by shape id (not owned: each removes itself), so a
  // shape answers the same object while anyone holds it.
  QHash<int, IUnknown*> liveWebExtensions;
  // Row / column deletions, for the validity of ranges made before them.
  struct Deletion
  {
    int epoch;
    bool rows;
    int first;
    int count;
  };
  QVector<Deletion> deletions;
  int structureEpoch = 0;

  void releaseBook() { m_book.reset(); }

private:
  QsPtr<BookImpl> m_book;
  int m_id;
};

class SheetsImpl final : public ComObject<IQsSheets, IQsNotifySource>
{
public:
  explicit SheetsImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}

  HRESULT count(int* out) override;
  HRESULT item(VARIANT index, IQsWorksheet** out) override;
  HRESULT sheetAt(int index0, IQsWorksheet** out) override;
  HRESULT add(VARIANT before, VARIANT after, VARIANT count, VARIANT type, IQsWorksheet** out) override;
  HRESULT addNotifyFilter(IKCoreNotifyFilter* filter) override;
  HRESULT removeNotifyFilter(IKCoreNotifyFilter* filter) override;

  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen(); }
  void send(int type, IKCoreObject* object) { m_filters.send(type, object); }
  void releaseBook() { m_book.reset(); }

private:
  QsPtr<BookImpl> m_book;
  NotifyFilters m_filters;
};

class CoreBookImpl final : public ComObject<IQsCoreBook>
{
public:
  explicit CoreBookImpl(BookImpl* book) : m_book(QsPtr<BookImpl>::share(book)) {}
  const BookLimits* getLimits() override { return m_book ? m_book->limits() : nullptr; }
  HRESULT getCellService(IQsCellService** out) override;
  HRESULT getBookOp(IBookOp** out) override;

  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen(); }
  BookImpl* book() const { return m_book.get(); }
  void releaseBook() { m_book.reset(); }

private:
  QsPtr<BookImpl> m_book;
};

class CoreSheetImpl final : public ComObject<IQsCoreSheet>
{
public:
  CoreSheetImpl(BookImpl* book, int sheetId) : m_book(QsPtr<BookImpl>::share(book)), m_sheetId(sheetId) {}
  ULONG Release() override { return releaseEntity<ComObject<IQsCoreSheet>>(this, m_book.get()); }
  HRESULT getSheetIndex(int* out) override;
  const BookLimits* getLimits() override { return m_book ? m_book->limits() : nullptr; }
  HRESULT getCoreBook(IQsCoreBook** out) override;
  HRESULT getUsedArea(int* r1, int* c1, int* r2, int* c2) override;
  int isProtected() override;
  HRESULT getCellData(IQsCellData** out) override;
  HRESULT expandToMergedArea(RANGE* inout) override;
  HRESULT getLineStates(IQsLineStates** out) override;

  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen() || !m_book->state().find(m_sheetId); }
  BookImpl* book() const { return m_book.get(); }
  int sheetId() const { return m_sheetId; }
  void releaseBook() { m_book.reset(); }

private:
  QsPtr<BookImpl> m_book;
  int m_sheetId;
};

// One object per filter: the sheet's AutoFilter or a list object's.
class FilterImpl final : public ComObject<IQsFilter, IQsAutoFilterCore>
{
public:
  FilterImpl(BookImpl* book, int filterId, int sheetId) : m_book(QsPtr<BookImpl>::share(book)), m_filterId(filterId), m_sheetId(sheetId) {}
  ULONG Release() override { return releaseEntity<ComObject<IQsFilter, IQsAutoFilterCore>>(this, m_book.get()); }
  HRESULT getRangeRecord(RANGE* out) override;
  HRESULT showAll() override;
  HRESULT getColumnItems(int col0, int flags, int reserved1, int reserved2, IQsFilterColumn** column,
                         const std::vector<IQsFilterItem*>** items) override;
  HRESULT getFilter(IQsFilter** out) override;

  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !data(); }
  void releaseBook() { m_book.reset(); }

private:
  const qsmodel::FilterData* data() const;
  QsPtr<BookImpl> m_book;
  int m_filterId;
  int m_sheetId;
};

class ListObjectImpl final : public ComObject<IQsListObject>
{
public:
  ListObjectImpl(BookImpl* book, int listId, int sheetId) : m_book(QsPtr<BookImpl>::share(book)), m_listId(listId), m_sheetId(sheetId) {}
  ULONG Release() override { return releaseEntity<ComObject<IQsListObject>>(this, m_book.get()); }
  HRESULT getRange(IQsRange** out) override;
  HRESULT getShowAutoFilter(VARIANT_BOOL* out) override;
  HRESULT setShowAutoFilter(VARIANT_BOOL show) override;
  HRESULT getAutoFilter(IUnknown** out) override;
  HRESULT getName(BSTR* out) override;
  int isDisposed() override { return opGone() ? 1 : 0; }

  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !data(); }
  void releaseBook() { m_book.reset(); }

private:
  const qsmodel::ListObjectData* data() const;
  QsPtr<BookImpl> m_book;
  int m_listId;
  int m_sheetId;
};

// The kinds of a range object: a block of cells, or its rows or columns as a collection.
enum class RangeKind
{
  Cells,
  Rows,
  Columns,
};

QsPtr<IQsRange> makeRange(SheetImpl* sheet, const qsmodel::CellRect& rect, RangeKind kind = RangeKind::Cells);
// The sheet and block of a range made here; false for a foreign object.
bool rangeTarget(IUnknown* range, SheetImpl** sheet, qsmodel::CellRect* rect);
QsPtr<IQsRangeSelection> makeSelection(SheetImpl* sheet);
QsPtr<IQsListObjects> makeListObjects(SheetImpl* sheet);
QsPtr<IQsCellService> makeCellService(BookImpl* book);
QsPtr<IBookOp> makeBookOp(BookImpl* book);
QsPtr<IQsUndoTransaction> makeUndo(BookImpl* book);
QsPtr<IQsWorkbooks> makeWorkbooks(HostCore* core);
// The workbook behind a book-op object made here, or null.
BookImpl* bookOfBookOp(IBookOp* op);
// The core sheet object behind an IQsCoreSheet made here, or null.
CoreSheetImpl* coreSheetImpl(IQsCoreSheet* sheet);

// Validates a record against a workbook (the limits word must be the workbook's).
bool isRecordFor(const RANGE& r, const BookImpl* book);
// The block of a record (whole extents resolved against the limits).
qsmodel::CellRect rectOfRecord(const RANGE& r);
RANGE recordOf(const BookImpl* book, int sheetIndex, const qsmodel::CellRect& rect);

// Filters: create the sheet's AutoFilter or apply a criterion (IQsRange::autoFilter).
HRESULT applyAutoFilter(SheetImpl* sheet, const qsmodel::CellRect& rect, const VARIANT& field, const VARIANT& criteria1,
                        const VARIANT& op, const VARIANT& criteria2);
// Recomputes the hidden rows of every filter of a sheet.
void refilter(BookImpl* book, qsmodel::SheetData& data);

// Writes a value into a cell as typed (typed = true) or as literal text.
void enterText(BookImpl* book, int sheetId, int r, int c, const QString& text, bool typed);
// Pivot tables (Pivot.cpp).
QsPtr<IQsPivotCaches> makePivotCaches(BookImpl* book);
QsPtr<IQsPivotTables> makePivotTables(SheetImpl* sheet);
// The table whose full range holds the cell, or null.
QsPtr<IQsPivotTable> pivotTableAtCell(SheetImpl* sheet, int r, int c);
// A pivot table of the sheet lies (partly) in rect.
bool pivotTablesMeet(SheetImpl* sheet, const qsmodel::CellRect& rect);
// Before rect is cleared: drops the tables it covers; E_FAIL when it cuts into one.
HRESULT dropPivotTablesIn(SheetImpl* sheet, const qsmodel::CellRect& rect);
QsPtr<IQsFont> makeFont(SheetImpl* sheet, const qsmodel::CellRect& rect);
QString dumpPivots(const BookImpl* book);

// A variant as a cell value.
qsmodel::CellValue valueOfVariant(const VARIANT& v);
// The cell's value as a variant (dates as VT_DATE when asDate).
void variantOfCell(const CellTexts& texts, const qsmodel::Cell* cell, bool asDate, VARIANT* out);

} // namespace qshost
