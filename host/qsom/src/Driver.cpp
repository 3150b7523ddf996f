// The test driver: QsHost's user actions and settings over the host core.
#include "ChartImpl.h"
#include "Fixture.h"
#include "Window.h"
#include "model/RefParser.h"

#include <NFSettings.h>

#include <algorithm>

using namespace qshost;

namespace {

// The cast gives null for a null pointer as well as for an object of another type, so callers test
// the result alone. It says nothing about whether the book is still open; actions that need an
// open book check isOpen() themselves.
BookImpl* bookImpl(IQsWorkbook* book)
{
  return dynamic_cast<BookImpl*>(book);
}

// Stricter than bookImpl: a sheet whose opGone() answers true also comes back as null, so callers
// need one null test before they touch its data.
SheetImpl* sheetImpl(IQsWorksheet* sheet)
{
  auto* s = dynamic_cast<SheetImpl*>(sheet);
  return s && !s->opGone() ? s : nullptr;
}

// A user action: one outermost call, so its change is one undo step and its data events
// fire when it ends.
class UserAction
{
public:
  UserAction(HostCore* core, const char* name) : m_call(core, name) {}

private:
  // The outermost call lasts as long as this member. Hence each action is a named local that stays
  // in scope until the work is done; an unnamed temporary would end at its own statement, before
  // the change.
  HostCall m_call;
};

// Accepts exactly one plain area within the book's own row and column limits. Text that doesn't
// parse, several areas or a defined name all give nullopt, which callers turn into a false answer
// before anything changes.
std::optional<qsmodel::CellRect> rectIn(SheetImpl* sheet, const QString& text)
{
  const BookLimits* lim = sheet->book()->limits();
  const auto areas = qsmodel::parseReference(text, lim->rowCount, lim->colCount);
  if (!areas || areas->size() != 1 || areas->first().isName)
    return std::nullopt;
  return areas->first().rect;
}

// The prefix keeps the kind visible, so the number 1 (n:1) and the text 1 (t:1) differ in a dump.
// Numbers take 17 significant digits, enough to tell any two doubles apart: 0.1 prints as
// 0.10000000000000001. A formula follows the value instead of replacing it.
QString cellText(const qsmodel::Cell& c)
{
  const qsmodel::CellValue& v = c.value;
  QString value;
  switch (v.kind) {
  case qsmodel::ValueKind::Empty: value = QStringLiteral("-"); break;
  case qsmodel::ValueKind::Number: value = QStringLiteral("n:") + QString::number(v.number, 'g', 17); break;
  case qsmodel::ValueKind::Text: value = QStringLiteral("t:") + v.text; break;
  case qsmodel::ValueKind::Bool: value = QStringLiteral("b:") + QString::number(v.number); break;
  case qsmodel::ValueKind::Error: value = QStringLiteral("e:") + qsmodel::errorText(v.error); break;
  }
  if (!v.formula.isEmpty())
    value += QStringLiteral(" f:") + v.formula;
  return value;
}

QString rectText(const qsmodel::CellRect& r)
{
  return qsmodel::addressOf(r, false);
}

// A QSet has no dependable order, so the values are sorted as numbers first to keep the text
// stable. Stored indexes count from 0 and the output from 1: the set {4, 0} gives 1,5.
QString setText(const QSet<int>& s)
{
  QList<int> v = s.values();
  std::sort(v.begin(), v.end());
  QStringList parts;
  for (int i : v)
    parts << QString::number(i + 1);
  return parts.join(QLatin1Char(','));
}

// The criteria keys are printed as stored, while the hidden rows go through setText and come out
// counted from 1.
QString filterText(const qsmodel::FilterData& f)
{
  QStringList crit;
  for (auto it = f.criteria.constBegin(); it != f.criteria.constEnd(); ++it)
    crit << QStringLiteral("%1:%2/%3/%4/%5").arg(it.key()).arg(it.value().op).arg(it.value().text).arg(it.value().period).arg(it.value().serial);
  return QStringLiteral("id=%1 area=%2 criteria=[%3] hidden=[%4]")
      .arg(f.id)
      .arg(rectText(f.area), crit.join(QLatin1Char(';')), setText(f.hiddenRows));
}

} // namespace

namespace qshost {

// Builds a text that can be compared between two states of a book. Lists whose stored order
// carries no meaning are sorted before they are joined, so equal content gives equal lines.
QString dumpBook(const BookImpl* book)
{
  QStringList out;
  const qsmodel::BookState& st = book->state();
  out << QStringLiteral("active %1").arg(st.activeSheetId);
  for (const qsmodel::SheetState& s : st.sheets) {
    const qsmodel::SheetData& d = s.data;
    out << QStringLiteral("sheet %1 \"%2\" protected=%3").arg(s.id).arg(d.name).arg(d.isProtected);
    // The format is written by its key and not by its id, so the dump doesn't depend on the number
    // a format was given when it was interned.
    d.cells.forEach([&](int r, int c, const qsmodel::Cell& cell) {
      const qsmodel::CellFormat& f = book->formats().at(cell.formatId);
      QString line = QStringLiteral("  %1 %2 [%3]").arg(rectText(qsmodel::cellAt(r, c)), cellText(cell), f.key());
      // Runs keep their stored start and length. The colour is padded to eight hex digits, so 255
      // prints as 000000ff.
      for (const qsmodel::CharRun& run : cell.runs)
        line += QStringLiteral(" run %1+%2:%3").arg(run.start).arg(run.length).arg(run.color, 8, 16, QLatin1Char('0'));
      out << line;
    });
    QStringList merges;
    for (const auto& m : d.merges)
      merges << rectText(m);
    // This is a text sort, as are the ones for heights, widths and options below: it gives a fixed
    // order, not a numeric one. A height entry for row 10 comes before the one for row 2.
    std::sort(merges.begin(), merges.end());
    out << QStringLiteral("  merges %1").arg(merges.join(QLatin1Char(',')));
    out << QStringLiteral("  hidden rows %1 cols %2").arg(setText(d.hiddenRows), setText(d.hiddenCols));
    QStringList heights;
    for (auto it = d.rowHeights.constBegin(); it != d.rowHeights.constEnd(); ++it)
      heights << QStringLiteral("%1=%2").arg(it.key() + 1).arg(it.value());
    std::sort(heights.begin(), heights.end());
    out << QStringLiteral("  heights %1 default=%2").arg(heights.join(QLatin1Char(','))).arg(d.defaultRowHeight);
    QStringList widths;
    for (auto it = d.colWidths.constBegin(); it != d.colWidths.constEnd(); ++it)
      widths << QStringLiteral("%1=%2").arg(it.key() + 1).arg(it.value());
    std::sort(widths.begin(), widths.end());
    out << QStringLiteral("  widths %1").arg(widths.join(QLatin1Char(',')));
    // The selected areas stay in their own order, unlike the merges, because the order matters:
    // select() takes the active cell from the first area.
    QStringList sel;
    for (const auto& a : d.selection)
      sel << rectText(a);
    QStringList options;
    for (auto it = d.selectionOptions.constBegin(); it != d.selectionOptions.constEnd(); ++it)
      options << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    std::sort(options.begin(), options.end());
    out << QStringLiteral("  selection %1 active %2 options %3")
               .arg(sel.join(QLatin1Char(',')), rectText(qsmodel::cellAt(d.activeRow, d.activeCol)), options.join(QLatin1Char(',')));
    if (d.shapes)
      out << qsmodel::dumpShapes(*d.shapes);
    if (d.autoFilter)
      out << QStringLiteral("  autofilter ") + filterText(*d.autoFilter);
    for (const auto& l : d.lists)
      out << QStringLiteral("  list %1 \"%2\" %3 buttons=%4 filter %5")
                 .arg(l.id)
                 .arg(l.name, rectText(l.range))
                 .arg(l.showAutoFilter)
                 .arg(filterText(l.filter));
  }
  // Pivots are dumped for the whole book, after all sheets. The empty test keeps a book without
  // them from ending in a blank line.
  const QString pivots = dumpPivots(book);
  if (!pivots.isEmpty())
    out << pivots;
  return out.join(QLatin1Char('\n'));
}

} // namespace qshost

IKApplication* QsHost::application() const
{
  return m_core->app();
}

QsFaults& QsHost::faults()
{
  return m_core->faults();
}

QsCallLog& QsHost::log()
{
  return m_core->log();
}

int QsHost::liveObjects()
{
  return qsLiveObjectCount();
}

// Release answers the count left after it, which equals the count before this call. With two
// references, AddRef makes three and Release returns two; the answer of AddRef itself would be one
// too high. Null gives 0.
ULONG QsHost::references(IUnknown* object)
{
  if (!object)
    return 0;
  object->AddRef();
  return object->Release();
}

namespace {

// Common end of the three ways to make a book. A non-empty problem text means loading failed: the
// half-filled book is closed, the text goes to error if the caller passed one, and the result is
// null. On success error is left untouched, so callers should test the returned pointer.
QsPtr<IQsWorkbook> publish(HostCore* core, QsPtr<BookImpl> book, const QString& problem, QString* error)
{
  if (!problem.isEmpty()) {
    if (error)
      *error = problem;
    core->closeBook(book.get(), false);
    return {};
  }
  // Filling the book went through the same model as user changes, so its history and deferred work
  // are dropped here; otherwise the first undo could take back the loading. The sheet is activated
  // last, so that whatever this defers isn't discarded as well.
  book->clearHistory();
  core->discardDeferred(book.get());
  core->activateSheet(book.get(), book->state().activeSheetId);
  return QsPtr<IQsWorkbook>::share(book.get());
}

} // namespace

// Loading starts from an unnamed book with one sheet. loadFixture reports failure through its
// returned text, and publish decides from that whether the caller gets the book.
QsPtr<IQsWorkbook> QsHost::openWorkbook(const QString& literal, QString* error)
{
  QsPtr<BookImpl> book = m_core->createBook(QString(), 1);
  const QString problem = loadFixture(book.get(), literal);
  return publish(m_core, book, problem, error);
}

QsPtr<IQsWorkbook> QsHost::openCsv(const QString& path, QString* error)
{
  QsPtr<BookImpl> book = m_core->createBook(QString(), 1);
  const QString problem = loadCsv(book.get(), path);
  return publish(m_core, book, problem, error);
}

QsPtr<IQsWorkbook> QsHost::newWorkbook(const QString& name, int sheetCount)
{
  QsPtr<BookImpl> book = m_core->createBook(name, sheetCount);
  return publish(m_core, book, QString(), nullptr);
}

// A book that is already closed answers false, so a second close does nothing.
bool QsHost::closeWorkbook(IQsWorkbook* book, bool fromWindow)
{
  BookImpl* b = bookImpl(book);
  if (!b || !b->isOpen())
    return false;
  UserAction action(m_core, "drv::closeWorkbook");
  m_core->closeBook(b, fromWindow);
  return true;
}

QsPtr<IQsWorkbook> QsHost::activeWorkbook() const
{
  return QsPtr<IQsWorkbook>::share(m_core->activeBook());
}

// A closed or unknown book gives an empty string. An open one can't, because its dump starts with
// the active sheet line.
QString QsHost::dump(IQsWorkbook* book) const
{
  BookImpl* b = bookImpl(book);
  return b && b->isOpen() ? dumpBook(b) : QString();
}

QsPtr<IKMainWindow> QsHost::createCoreWindow()
{
  return QsPtr<IKMainWindow>::share(m_core->createWindow().get());
}

void QsHost::closeCoreWindow(IKMainWindow* window)
{
  if (auto* w = dynamic_cast<WindowImpl*>(window))
    m_core->closeWindow(w);
}

void QsHost::activateWindow(IKMainWindow* window)
{
  if (auto* w = dynamic_cast<WindowImpl*>(window)) {
    UserAction action(m_core, "drv::activateWindow");
    m_core->activateWindow(w);
  }
}

void QsHost::setViewLayout(IKMainWindow* window, double pixelsPerPoint, int scrollX, int scrollY)
{
  if (auto* w = dynamic_cast<WindowImpl*>(window))
    w->setViewLayout(pixelsPerPoint, scrollX, scrollY);
}

// A window of another type is reported like a null one, with E_POINTER, and out is then left as it
// was.
HRESULT QsHost::gridRect(IKMainWindow* window, const RANGE& area, RECT* out) const
{
  auto* w = dynamic_cast<WindowImpl*>(window);
  if (!w || !out)
    return E_POINTER;
  return w->gridRect(area, out);
}

QString QsHost::shownText(IKMainWindow* window, int row0, int col0) const
{
  auto* w = dynamic_cast<WindowImpl*>(window);
  return w ? w->shownText(row0, col0) : QString();
}

// Every negative number is stored as ViewNever, so viewDelayTurns() may answer a different value
// from the one passed in. Zero and above are kept as given.
void QsHost::setViewDelayTurns(int turns)
{
  m_core->viewDelayTurns = turns < 0 ? ViewNever : turns;
}

// Both ends are checked before the action opens: the book must be open and the window not gone. A
// refused move therefore starts no host call.
bool QsHost::moveWorkbook(IQsWorkbook* book, IKMainWindow* window)
{
  BookImpl* b = bookImpl(book);
  auto* w = dynamic_cast<WindowImpl*>(window);
  if (!b || !b->isOpen() || !w || w->opGone())
    return false;
  UserAction action(m_core, "drv::moveWorkbook");
  m_core->moveBook(b, w);
  return true;
}

int QsHost::viewDelayTurns() const
{
  return m_core->viewDelayTurns;
}

bool QsHost::activate(IQsWorksheet* sheet)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s)
    return false;
  UserAction action(m_core, "drv::activate");
  m_core->activateSheet(s->book(), s->id());
  return true;
}

bool QsHost::deleteSheet(IQsWorksheet* sheet)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s)
    return false;
  UserAction action(m_core, "drv::deleteSheet");
  return s->book()->removeSheet(s->id());
}

// The BStr is a local so that the text outlives the setName call. The event is fired after the
// name was accepted and while the action is still open; a refused name gives false and no event.
bool QsHost::renameSheet(IQsWorksheet* sheet, const QString& name)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s)
    return false;
  UserAction action(m_core, "drv::renameSheet");
  BStr text(name);
  if (FAILED(s->setName(text.get())))
    return false;
  m_core->fire(SheetRenamedEvent, static_cast<IKWorksheet*>(s));
  return true;
}

// All areas are checked before the action opens, so one name or one bad area leaves the old
// selection whole. The active cell becomes the top left cell of the first area: C3 if that area is
// C3:D4.
bool QsHost::select(IQsWorksheet* sheet, const QString& areas, int nonRangeIndex)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s)
    return false;
  const BookLimits* lim = s->book()->limits();
  const auto parsed = qsmodel::parseReference(areas, lim->rowCount, lim->colCount);
  if (!parsed)
    return false;
  QVector<qsmodel::CellRect> sel;
  for (const auto& a : *parsed) {
    if (a.isName)
      return false;
    sel.append(a.rect);
  }
  UserAction action(m_core, "drv::select");
  qsmodel::SheetData* d = s->edit(0);
  d->selection = sel;
  d->activeRow = sel.first().r1;
  d->activeCol = sel.first().c1;
  // This index is kept on the sheet object, while the areas and the active cell go into the
  // sheet's data.
  s->nonRangeArea = nonRangeIndex;
  return true;
}

// A range is accepted, but the text goes into its top left cell alone: typing into A1:B2 fills A1.
bool QsHost::type(IQsWorksheet* sheet, const QString& cell, const QString& text)
{
  SheetImpl* s = sheetImpl(sheet);
  const auto r = s ? rectIn(s, cell) : std::nullopt;
  if (!r)
    return false;
  UserAction action(m_core, "drv::type");
  enterText(s->book(), s->id(), r->r1, r->c1, text, true);
  return true;
}

bool QsHost::setFormat(IQsWorksheet* sheet, const QString& range, const QString& numFmt)
{
  SheetImpl* s = sheetImpl(sheet);
  const auto r = s ? rectIn(s, range) : std::nullopt;
  if (!r)
    return false;
  UserAction action(m_core, "drv::setFormat");
  BookImpl* b = s->book();
  qsmodel::SheetData* d = s->edit(EvFormatsChanged);
  for (int row = r->r1; row <= r->r2; ++row)
    for (int col = r->c1; col <= r->c2; ++col) {
      // Works on a copy of the cell's present format, changes the number format alone and interns
      // the result. Other attributes of each cell survive, and cells that share the old format id
      // are not affected.
      qsmodel::CellFormat f = b->formats().at(qsmodel::cellFormatId(*d, row, col));
      f.numFmt = numFmt;
      qsmodel::setCellFormatId(*d, row, col, b->formats().intern(f));
    }
  return true;
}

// Left and top may be 0, but width and height must be above 0. The id isn't returned; addShape
// appends, so the new picture is found at the highest 1-based shape index.
bool QsHost::addPicture(IQsWorksheet* sheet, double left, double top, double width, double height)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s || left < 0 || top < 0 || width <= 0 || height <= 0)
    return false;
  UserAction action(m_core, "drv::addPicture");
  qsmodel::ShapeData shape;
  shape.kind = qsmodel::ShapeKind::Picture;
  shape.left = left;
  shape.top = top;
  shape.width = width;
  shape.height = height;
  addShape(s, shape);
  return true;
}

namespace {

// The id of a sheet's shape at a 1-based index, or 0.
int shapeIdAt(SheetImpl* s, int index1)
{
  const qsmodel::SheetData* d = s->data();
  if (!d->shapes || index1 < 1 || index1 > d->shapes->shapes.size())
    return 0;
  // Index 1 is the first shape in the list. Callers read 0 as "no such shape", so a real shape id
  // must never be 0.
  return d->shapes->shapes[index1 - 1].id;
}

} // namespace

// The indexes are turned into ids first, so one wrong index leaves the earlier selection
// untouched. Storing ids keeps the selection on the same shapes when their places in the list
// change.
bool QsHost::selectShapes(IQsWorksheet* sheet, const QList<int>& shapeIndexes, int kind)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s)
    return false;
  QVector<int> ids;
  for (int index : shapeIndexes) {
    const int id = shapeIdAt(s, index);
    if (!id)
      return false;
    ids << id;
  }
  s->selectedShapes = ids;
  // Kind 2 with no shapes is stored as 0; any other kind is kept as passed, even with an empty
  // list.
  s->selectionKind = ids.isEmpty() && kind == 2 ? 0 : kind;
  return true;
}

bool QsHost::setWebExtensionState(IQsWorksheet* sheet, int shapeIndex, bool valid, bool modelFree, bool bindingService)
{
  SheetImpl* s = sheetImpl(sheet);
  const int id = s ? shapeIdAt(s, shapeIndex) : 0;
  if (!id)
    return false;
  UserAction action(m_core, "drv::setWebExtensionState");
  // Only these three flags change; the rest of the shape stays. The answer is that of editShape,
  // which is false if the shape is gone.
  return editShape(s, id, [&](qsmodel::ShapeData& shape) {
    shape.web.valid = valid;
    shape.web.modelFree = modelFree;
    shape.web.hasBindingService = bindingService;
  });
}

bool QsHost::merge(IQsWorksheet* sheet, const QString& range)
{
  SheetImpl* s = sheetImpl(sheet);
  const auto r = s ? rectIn(s, range) : std::nullopt;
  if (!r)
    return false;
  // The merge is tried on a copy, so a refused one opens no action and marks no change. Only the
  // resulting merge list is then written back to the real sheet.
  qsmodel::SheetData probe = *s->data();
  if (!qsmodel::addMerge(probe, *r))
    return false;
  UserAction action(m_core, "drv::merge");
  s->edit(EvFormatsChanged)->merges = probe.merges;
  return true;
}

// The last row touched is firstRow0 + count - 1. With 100 rows, hiding 2 from row 98 is allowed
// and hiding 3 is refused. Hiding a hidden row or showing a visible one changes nothing in the
// set.
bool QsHost::hideRows(IQsWorksheet* sheet, int firstRow0, int count, bool hidden)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s || firstRow0 < 0 || count < 1 || firstRow0 + count > s->book()->limits()->rowCount)
    return false;
  UserAction action(m_core, "drv::hideRows");
  qsmodel::SheetData* d = s->edit(EvFormatsChanged);
  for (int r = firstRow0; r < firstRow0 + count; ++r) {
    if (hidden)
      d->hiddenRows.insert(r);
    else
      d->hiddenRows.remove(r);
  }
  return true;
}

// Both 0 and 255 are accepted. A width of 0 is stored as a width and doesn't add the column to
// hiddenCols.
bool QsHost::setColumnWidth(IQsWorksheet* sheet, int firstCol0, int count, double points)
{
  SheetImpl* s = sheetImpl(sheet);
  if (!s || firstCol0 < 0 || count < 1 || firstCol0 + count > s->book()->limits()->colCount || points < 0
      || points > 255)
    return false;
  UserAction action(m_core, "drv::setColumnWidth");
  qsmodel::SheetData* d = s->edit(EvFormatsChanged);
  for (int c = firstCol0; c < firstCol0 + count; ++c)
    d->colWidths.insert(c, points);
  return true;
}

namespace {

bool deleteLines(HostCore* core, SheetImpl* s, int first, int count, bool rows)
{
  const BookLimits* lim = s->book()->limits();
  if (first < 0 || count < 1 || first + count > (rows ? lim->rowCount : lim->colCount))
    return false;
  UserAction action(core, rows ? "drv::deleteRows" : "drv::deleteColumns");
  qsmodel::SheetData* d = s->edit(EvFormatsChanged);
  // Deleting lines moves values as well as formats, so the second kind of change is marked too,
  // inside the same action and before any cell moves.
  s->book()->editSheet(s->id(), EvCellValuesChanged);
  if (rows)
    qsmodel::deleteRows(*d, first, count);
  else
    qsmodel::deleteColumns(*d, first, count);
  // The entry carries the epoch from before the increment, so an entry with epoch 4 describes the
  // step from 4 to 5. Incrementing first would label each deletion one step too late.
  s->deletions.append({s->structureEpoch, rows, first, count});
  ++s->structureEpoch;
  return true;
}

} // namespace

bool QsHost::deleteRows(IQsWorksheet* sheet, int firstRow0, int count)
{
  SheetImpl* s = sheetImpl(sheet);
  return s && deleteLines(m_core, s, firstRow0, count, true);
}

bool QsHost::deleteColumns(IQsWorksheet* sheet, int firstCol0, int count)
{
  SheetImpl* s = sheetImpl(sheet);
  return s && deleteLines(m_core, s, firstCol0, count, false);
}

// The result is that of the book's own undo. It runs inside a user action like any edit, so data
// events it causes fire when the action ends.
bool QsHost::undo(IQsWorkbook* book)
{
  BookImpl* b = bookImpl(book);
  if (!b || !b->isOpen())
    return false;
  UserAction action(m_core, "drv::undo");
  return b->undo();
}

bool QsHost::redo(IQsWorkbook* book)
{
  BookImpl* b = bookImpl(book);
  if (!b || !b->isOpen())
    return false;
  UserAction action(m_core, "drv::redo");
  return b->redo();
}

// Unlike undo and redo, this and the two counters below don't ask for an open book; they give 0
// only for want of a book object or when the count itself is 0.
int QsHost::undoSteps(IQsWorkbook* book) const
{
  BookImpl* b = bookImpl(book);
  return b ? b->undoSteps() : 0;
}

int QsHost::openTransactions(IQsWorkbook* book) const
{
  BookImpl* b = bookImpl(book);
  return b ? b->openTransactions() : 0;
}

int QsHost::batchDepth(IQsWorkbook* book) const
{
  BookImpl* b = bookImpl(book);
  return b ? b->batchDepth : 0;
}

void QsHost::setDate1904(IQsWorkbook* book, bool on)
{
  if (BookImpl* b = bookImpl(book))
    b->setDate1904(on);
}

void QsHost::setBookName(IQsWorkbook* book, const QString& name)
{
  if (BookImpl* b = bookImpl(book))
    b->name = name;
}

// This setting and the general name and language below go to qsnf and not to m_core, so they
// aren't tied to one book or to this host object.
void QsHost::setCurrencySymbol(const QString& symbol)
{
  qsnf::setLocalCurrencySymbol(symbol);
}

void QsHost::setGeneralAlias(const QString& alias)
{
  qsnf::setLocalGeneralName(alias);
}

void QsHost::setLanguage(LANGID lang)
{
  qsnf::setCurrentLanguage(lang);
}

LANGID QsHost::language() const
{
  return qsnf::currentLanguage();
}

// The flag is part of the sheet's data and shows in the dump, but no user action is opened here.
void QsHost::protectSheet(IQsWorksheet* sheet, bool on)
{
  if (SheetImpl* s = sheetImpl(sheet))
    s->edit(0)->isProtected = on;
}

// Touches only the lowest bit, so other protection flags survive: 6 becomes 7 when switched on,
// and 7 goes back to 6 when switched off.
void QsHost::protectBook(IQsWorkbook* book, bool on)
{
  if (BookImpl* b = bookImpl(book))
    b->protectionFlags = on ? (b->protectionFlags | 1) : (b->protectionFlags & ~1);
}

void QsHost::restrictBook(IQsWorkbook* book, int state)
{
  if (BookImpl* b = bookImpl(book))
    b->stateObject = state;
}

void QsHost::setEditing(bool on)
{
  m_core->editing = on;
}

void QsHost::setCoop(bool on)
{
  m_core->coop = on;
}

bool QsHost::isCoop() const
{
  return m_core->coop;
}

void QsHost::setPending(bool on)
{
  m_core->pending = on;
}

void QsHost::setEditMode(int mode)
{
  m_core->editMode = mode;
}

void QsHost::setValueParsesText(bool on)
{
  m_core->valueParsesText = on;
}

void QsHost::setCoreSheetAbsent(IQsWorksheet* sheet, bool absent)
{
  if (SheetImpl* s = sheetImpl(sheet))
    s->coreSheetAbsent = absent;
}

void QsHost::setCreateObjectFails(bool fails)
{
  m_core->createObjectFails = fails;
}

// The parameter is passed on as a bare pointer. Nothing here checks that it suits the event, so
// the caller must pass the type that the listeners of that group and id expect.
int QsHost::fireEvent(int group, unsigned eventId, void* param)
{
  return m_core->events()->fire(group, eventId, param);
}

void QsHost::notify(int type, IKCoreObject* object)
{
  m_core->appNotify()->send(type, object);
}
