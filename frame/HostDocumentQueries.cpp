/*
 * Answers each question by walking the host's objects afresh, from the application or a window
 * down to a book, sheet or selection, and gives up at the first missing link; no host object is
 * kept between calls. The window-dependent queries share two entry points, sheetOf for sheets and
 * activeWorkbook for books, and both go through the window's active view when a window is given.
 * sheetHasData joins a cell enumeration with the host's used area. The two conversions at the end
 * report through an HRESULT and write their record after their checks have passed.
 */
#include "frame/HostDocumentQueries.h"

#include "recognition/identify/HResultException.h"

#include <oleaut/oleholders.h>
#include <qor/KCloudSvrProxy.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

int TavioHelper::KxQsSmartSheetEnum::accept(int, int, const VARIANT* value)
{
  // Returning 0 lets the enumeration go on to the next cell, while -1 ends it, so one valued cell
  // is enough.
  if (!value)
    return 0;
  m_found = true;
  return -1;
}

namespace {

IKApplication* coreApplication()
{
  KxApplication* app = KxApplication::instance();
  return app ? app->coreApplication() : nullptr;
}

// Needs a non-null window; callers that may have none go through sheetOf or test first.
QsPtr<IQsWorksheet> sheetOfView(KxMainWindow* window)
{
  QsPtr<IKWorksheet> sheet;
  if (IKView* view = window->getActiveCoreView())
    view->getActiveSheet(sheet.put());
  return sheet.query<IQsWorksheet>();
}

// The window's active view's sheet, or the application's active sheet for no window.
QsPtr<IQsWorksheet> sheetOf(KxMainWindow* window)
{
  return window ? sheetOfView(window) : activeSheet();
}

QsPtr<IQsCoreSheet> coreSheetOf(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  if (sheet)
    sheet->getCoreSheet(core.put());
  return core;
}

// The whole sheet as a record; invalid when the host's limits or index are out of bounds.
RANGE wholeSheetRecord(IQsCoreSheet* core)
{
  // The index stays -1 when the host does not supply one, and without limits the row and column
  // pairs are left as RANGE constructs them. Callers must therefore test limits and isValid()
  // before using the record.
  RANGE record;
  record.limits = core->getLimits();
  int index = -1;
  core->getSheetIndex(&index);
  record.sheetFirst = record.sheetLast = index;
  if (record.limits) {
    record.rowFirst = 0;
    // Bounds are inclusive and 0-based: a sheet of 1000 rows gives rowFirst 0 and rowLast 999.
    record.rowLast = record.limits->rowCount - 1;
    record.colFirst = 0;
    record.colLast = record.limits->colCount - 1;
  }
  return record;
}

} // namespace

QsPtr<IQsWorksheet> activeSheet()
{
  QsPtr<IQsApplication> app = qs_cast<IQsApplication>(coreApplication());
  QsPtr<IQsWorksheet> sheet;
  if (app)
    app->getActiveSheet(sheet.put());
  return sheet;
}

QsPtr<IQsWorkbook> activeWorkbook(KxMainWindow* window)
{
  QsPtr<IQsWorkbook> book;
  if (!window) {
    if (IKApplication* app = coreApplication())
      app->getActiveWorkbook(book.put());
    return book;
  }
  // The book is taken from the sheet in the window's view, so a window without a sheet yields null
  // rather than the application's active workbook.
  if (QsPtr<IQsWorksheet> sheet = sheetOfView(window))
    sheet->getWorkbook(book.put());
  return book;
}

bool isBookProtected(KxMainWindow* window)
{
  QsPtr<IQsWorkbook> book = activeWorkbook(window);
  QsPtr<IQsBookProtection> protection;
  if (!book || FAILED(book->getProtection(protection.put())) || !protection)
    return false;
  int flags = 0;
  // Bit 0 alone decides: flags of 3 count as protected, flags of 2 do not.
  return SUCCEEDED(protection->getFlags(&flags)) && (flags & 1) != 0;
}

bool isBookRestricted(KxMainWindow* window)
{
  QsPtr<IQsWorkbook> book = activeWorkbook(window);
  QsPtr<IQsWorkbookState> state;
  if (!book || FAILED(book->getStateObject(state.put())) || !state)
    return false;
  return state->isSet() != 0;
}

bool isActiveSheetProtected(KxMainWindow* window)
{
  QsPtr<IQsCoreSheet> core = coreSheetOf(sheetOf(window).get());
  return core && core->isProtected() != 0;
}

bool isCellEditing()
{
  KxApplication* app = KxApplication::instance();
  KxMainWindow* window = app ? app->currentMainWindow() : nullptr;
  IKMainWindow* coreWindow = window ? window->coreMainWindow() : nullptr;
  QsPtr<IKDocument> document;
  if (!coreWindow || FAILED(coreWindow->getActiveDocument(document.put())) || !document)
    return false;
  QsPtr<IUnknown> context;
  if (FAILED(document->getEditContext(0, context.put())) || !context)
    return false;
  // An edit context that does not offer this interface counts as not editing.
  QsPtr<IQsCellEditState> editState = context.query<IQsCellEditState>();
  return editState && editState->isEditing() != 0;
}

bool isLoggedIn()
{
  KxApplication* app = KxApplication::instance();
  KUserService* service = app ? app->userService() : nullptr;
  const KVexoUserInfo user = service ? service->currentUser() : KVexoUserInfo();
  return user.logined;
}

bool sheetHasData(IKWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core = coreSheetOf(qs_cast<IQsWorksheet>(sheet).get());
  if (!core)
    return false;
  int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
  const HRESULT usedResult = core->getUsedArea(&firstRow, &firstCol, &lastRow, &lastCol);
  const RANGE whole = wholeSheetRecord(core.get());
  // No error is raised here: the ribbon's enabled rules ask inside the host's refresh,
  // where nothing catches.
  if (!whole.limits || !whole.isValid())
    return false;
  QsPtr<IQsCellData> cells;
  TavioHelper::KxQsSmartSheetEnum finder;
  // Walks the whole sheet rather than the used area; the finder ends the walk at the first value.
  if (SUCCEEDED(core->getCellData(cells.put())) && cells)
    cells->enumCells(whole, &finder);
  // The four bounds start at 0, which by itself would pass as the one-cell area A1. That is why
  // the result of getUsedArea has to be checked as well before the area counts as non-empty.
  const bool usedNotEmpty = firstRow >= 0 && lastRow >= firstRow && firstCol >= 0 && lastCol >= firstCol;
  return finder.found() && SUCCEEDED(usedResult) && usedNotEmpty;
}

bool activeSheetHasData(KxMainWindow* window)
{
  QsPtr<IQsWorksheet> sheet = sheetOf(window);
  // Catches a window whose view shows no sheet. With a null window sheetOf has already asked for
  // the active sheet, so this merely asks again.
  if (!sheet)
    sheet = activeSheet();
  return sheet && sheetHasData(sheet.get());
}

QsPtr<IQsRange> currentSelectionRange()
{
  IKApplication* app = coreApplication();
  QsPtr<IKMainWindow> window;
  if (!app || FAILED(app->getActiveWindow(window.put())) || !window)
    return nullptr;
  QsPtr<IUnknown> selection;
  if (FAILED(window->getSelection(selection.put())))
    return nullptr;
  // The selection may be something other than cells; the query then gives null.
  return selection.query<IQsRange>();
}

HRESULT parseRangeAddress(IQsWorkbook* book, QString& address, RANGE* out)
{
  QsPtr<IQsCoreBook> coreBook;
  if (!book || FAILED(book->getCoreBook(coreBook.put())) || !coreBook)
    return E_FAIL;
  // This edits the caller's string, and the change stays even when parsing fails later. One sign
  // is taken off: "=A1" becomes "A1", "==A1" becomes "=A1".
  if (address.startsWith(QLatin1Char('=')))
    address.remove(0, 1);
  QsPtr<IBookOp> bookOp;
  if (FAILED(coreBook->getBookOp(bookOp.put())) || !bookOp)
    return E_FAIL;
  QsParseRecord context;
  QsPtr<IQsRefResult> parsed;
  const BStr text(address);
  if (FAILED(bookOp->parseReference(text.get(), &context, parsed.put(), 2)) || !parsed)
    return E_FAIL;

  int count = 0;
  HRESULT hr = parsed->count(&count);
  if (FAILED(hr))
    throw HResultException(hr);
  if (count != 1)
    return E_FAIL;
  // Starts at -1 so that a kind the host leaves unset is refused below, where 0 is the one
  // accepted value.
  int kind = -1;
  hr = parsed->kind(0, &kind);
  if (FAILED(hr))
    throw HResultException(hr);
  if (kind != 0)
    return E_FAIL;
  RANGE area;
  hr = parsed->area(0, &area);
  if (FAILED(hr))
    throw HResultException(hr);
  // A null out is allowed and turns the call into a pure check of the address.
  if (out)
    *out = area;
  return S_OK;
}

HRESULT rangeToRect(IQsRange* range, RANGE* out)
{
  if (!out || !range)
    return E_FAIL;
  long row = 0;
  long col = 0;
  range->row(&row);
  range->column(&col);
  // The host counts rows and columns from 1, the record from 0. For B3:D7 the host gives row 3 and
  // column 2, so rowFirst is 2 and colFirst 1; five rows make rowLast 2 + 5 - 1 = 6, and three
  // columns make colLast 1 + 3 - 1 = 3.
  const std::int32_t rowFirst = std::int32_t(row - 1);
  const std::int32_t colFirst = std::int32_t(col - 1);
  std::int32_t rowLast = rowFirst;
  std::int32_t colLast = colFirst;
  QsPtr<IQsRange> lines;
  long count = 0;
  if (SUCCEEDED(range->rows(lines.put())) && lines && SUCCEEDED(lines->count(&count))) {
    if (count == 0)
      return E_FAIL;
    rowLast = std::int32_t(rowFirst + count - 1);
  }
  // Cleared so that the row count cannot pass for a column count.
  count = 0;
  if (SUCCEEDED(range->columns(lines.put())) && lines && SUCCEEDED(lines->count(&count))) {
    if (count == 0)
      return E_FAIL;
    colLast = std::int32_t(colFirst + count - 1);
  }
  // Written after both empty checks, so a range refused with E_FAIL leaves out as it was.
  out->rowFirst = rowFirst;
  out->rowLast = rowLast;
  out->colFirst = colFirst;
  out->colLast = colLast;
  return S_OK;
}
