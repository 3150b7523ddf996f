#pragma once
// The document model root of the stand-in host and its test driver: opening workbooks from
// fixtures, core windows for the framework, user actions, fault injection, the call log and
// the reference audit.
//
// The framework creates the application with KQsCoreApplication::create() and reaches
// this object with QsHost::of(app). A main window asks createCoreWindow() for its core
// window and calls closeCoreWindow() when it closes.

#include <qsom/IKApplication.h>
#include <qsom/IQsCore.h>

#include <oleaut/oleauto.h>
#include <oleaut/qsptr.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

struct IQsWorkbook;
struct IQsWorksheet;
struct IKMainWindow;
struct IKCoreObject;
struct IUnknown;

namespace qshost {
class HostCore;
}

// Makes named host operations ("IQsSheets::add") fail on demand. A failed operation
// changes nothing and sets its outs to null.
class QsFaults
{
public:
  static constexpr int Always = -1;

  // Fails the next `times` calls (Always: every call).
  void fail(const QString& op, HRESULT hr = E_FAIL, int times = 1);
  // Lets n calls succeed, then fails every later one.
  void failAfter(const QString& op, int n, HRESULT hr = E_FAIL);
  // Fails while the predicate answers true.
  void failIf(const QString& op, std::function<bool()> predicate, HRESULT hr = E_FAIL);
  // Answers S_OK with a null out (`times` calls, Always: every call).
  void yieldNull(const QString& op, int times = Always);
  void clear(const QString& op);
  void clearAll();

  struct Decision
  {
    bool fires = false;
    bool yieldsNull = false;
    HRESULT hr = S_OK;
  };
  // Called by every operation on entry.
  Decision decide(const QString& op);

private:
  struct Rule
  {
    HRESULT hr = E_FAIL;
    int remaining = 1; // Always for no end
    int skip = 0;      // calls that still succeed first
    bool yieldsNull = false;
    std::function<bool()> predicate;
  };
  QHash<QString, Rule> m_rules;
};

// Counts of host calls by operation name, an optional ordered trace, and recorders of
// what the add-on told the host.
class QsCallLog
{
public:
  int count(const QString& op) const;
  const QHash<QString, int>& counts() const;
  int total() const;
  void setTracing(bool on) { m_tracing = on; }
  const QStringList& trace() const { return m_trace; }
  // Recorders: kind "finish", "bookChanged", "enableOption", "selectionOption", "undoStep".
  void record(const QString& kind, const QString& what);
  QStringList records(const QString& kind) const { return m_records.value(kind); }
  void clear();

  void count(const QString& op, bool traced);
  // The host's own counting, by the slot of the operation's name.
  void count(int slot, const QString& op, bool traced);

private:
  QVector<int> m_bySlot;
  mutable QHash<QString, int> m_counts; // made from m_bySlot when asked
  QStringList m_trace;
  QHash<QString, QStringList> m_records;
  bool m_tracing = false;
};

class QsHost
{
public:
  explicit QsHost(qshost::HostCore* core) : m_core(core) {}
  QsHost(const QsHost&) = delete;
  QsHost& operator=(const QsHost&) = delete;

  // The host behind an application made by KQsCoreApplication::create(); null otherwise.
  static QsHost* of(IKApplication* app);

  IKApplication* application() const; // borrowed
  QsFaults& faults();
  QsCallLog& log();
  // Stand-in COM objects alive in the process.
  static int liveObjects();
  // References held on one object (without changing them).
  static ULONG references(IUnknown* object);

  // --- documents ---
  // A workbook from a table literal (see tests/fixtures/workbooks/README.md); null and
  // *error on a bad literal. The workbook opens in the active window and becomes active.
  QsPtr<IQsWorkbook> openWorkbook(const QString& literal, QString* error = nullptr);
  // A workbook of one sheet from a CSV file (typed entry for each field).
  QsPtr<IQsWorkbook> openCsv(const QString& path, QString* error = nullptr);
  QsPtr<IQsWorkbook> newWorkbook(const QString& name = QStringLiteral("Book1"), int sheetCount = 1);
  // Fires "about to close" (0x20001, or 0x2000b when closed from its window) while it is
  // active, disposes the workbook and its sheets, then activates the next workbook.
  bool closeWorkbook(IQsWorkbook* book, bool fromWindow = false);
  QsPtr<IQsWorkbook> activeWorkbook() const;
  // A readable dump of everything undo restores, for before/after comparisons.
  QString dump(IQsWorkbook* book) const;

  // --- windows ---
  // A core window for a framework main window. It notifies 15 at once and gets its view
  // after viewDelayTurns() event-loop turns.
  QsPtr<IKMainWindow> createCoreWindow();
  void closeCoreWindow(IKMainWindow* window);
  void activateWindow(IKMainWindow* window);
  // How the window's view lays out its grid (IKGridGeometry): pixels per point and the
  // scroll origin in pixels; 96/72 and (0, 0) at first. The grid view widget sets them.
  void setViewLayout(IKMainWindow* window, double pixelsPerPoint, int scrollX, int scrollY);
  // What the grid view paints, without counting as host calls: the answer of the window's
  // IKGridGeometry::rangeRect, and the shown text of a cell of the sheet the window shows.
  HRESULT gridRect(IKMainWindow* window, const RANGE& area, RECT* out) const;
  QString shownText(IKMainWindow* window, int row0, int col0) const;
  // ViewNever: windows created from now on never get their view.
  static constexpr int ViewNever = -1;
  void setViewDelayTurns(int turns);
  int viewDelayTurns() const;
  // The workbook moves into the window, as dragging its tab out does; the window it left
  // shows its next workbook, or none. The workbook is activated.
  bool moveWorkbook(IQsWorkbook* book, IKMainWindow* window);

  // --- user actions (each its own undo step) ---
  bool activate(IQsWorksheet* sheet);
  bool deleteSheet(IQsWorksheet* sheet);
  // Renames the sheet and fires the rename event (SheetRenamedEvent, group 127).
  bool renameSheet(IQsWorksheet* sheet, const QString& name);
  static constexpr unsigned SheetRenamedEvent = 0x20005;
  // Areas such as "A1:B3,D5"; nonRangeIndex marks one area as a drawing object (no RANGE).
  bool select(IQsWorksheet* sheet, const QString& areas, int nonRangeIndex = -1);
  bool type(IQsWorksheet* sheet, const QString& cell, const QString& text);
  bool setFormat(IQsWorksheet* sheet, const QString& range, const QString& numFmt);
  bool merge(IQsWorksheet* sheet, const QString& range);
  // A picture at a point rectangle of the sheet (a shape that is not a chart).
  bool addPicture(IQsWorksheet* sheet, double left, double top, double width, double height);
  // The view selects shapes of the sheet (1-based indexes; empty: none) with the selection
  // kind (2 drawing objects, 4 not drawing objects).
  bool selectShapes(IQsWorksheet* sheet, const QList<int>& shapeIndexes, int kind = 2);
  // States of a web-extension shape (1-based index): invalid, its model freed, no binding service.
  bool setWebExtensionState(IQsWorksheet* sheet, int shapeIndex, bool valid, bool modelFree, bool bindingService);
  bool hideRows(IQsWorksheet* sheet, int firstRow0, int count, bool hidden = true);
  // Columns [firstCol0, firstCol0 + count) get the width in points (0 to 255).
  bool setColumnWidth(IQsWorksheet* sheet, int firstCol0, int count, double points);
  bool deleteRows(IQsWorksheet* sheet, int firstRow0, int count);
  bool deleteColumns(IQsWorksheet* sheet, int firstCol0, int count);
  bool undo(IQsWorkbook* book);
  bool redo(IQsWorkbook* book);
  int undoSteps(IQsWorkbook* book) const;
  // Transactions begun and not yet committed or rolled back.
  int openTransactions(IQsWorkbook* book) const;
  int batchDepth(IQsWorkbook* book) const;

  // --- settings of the stand-in ---
  void setDate1904(IQsWorkbook* book, bool on);
  void setBookName(IQsWorkbook* book, const QString& name);
  void setCurrencySymbol(const QString& symbol);
  void setGeneralAlias(const QString& alias);
  void setLanguage(LANGID lang);
  LANGID language() const;
  void protectSheet(IQsWorksheet* sheet, bool on);
  void protectBook(IQsWorkbook* book, bool on);
  // -1: no state object; 0 / 1: a state object that is not / is set.
  void restrictBook(IQsWorkbook* book, int state);
  void setEditing(bool on);
  void setCoop(bool on);
  bool isCoop() const;
  void setPending(bool on);
  // The mode of the edit context (high 16 bits 1 or 6 = special selection).
  void setEditMode(int mode);
  // IQsRange::setValue with VT_BSTR parses the text as typed entry when on.
  void setValueParsesText(bool on);
  // A sheet without a core sheet (getCoreSheet answers null).
  void setCoreSheetAbsent(IQsWorksheet* sheet, bool absent);
  // Makes _qscore_CreateObject fail.
  void setCreateObjectFails(bool fails);

  // --- events ---
  int fireEvent(int group, unsigned eventId, void* param);
  // Sends a notification from the application's notify source.
  void notify(int type, IKCoreObject* object);

  qshost::HostCore* core() const { return m_core; }

private:
  qshost::HostCore* m_core;
};
