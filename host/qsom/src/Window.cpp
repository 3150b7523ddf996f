/*
 * Answers what a core window shows: its view, document, selection, cell rectangles and cell text.
 * The active sheet is looked up from the book on each request, so the answers follow sheet
 * changes. The window owns its view and document, which point back without a reference; detach()
 * cuts those pointers because clients may hold the objects longer. scheduleView() makes the view
 * after a countdown of event-loop turns, and shutdown() ends everything by clearing the core
 * pointer.
 */
#include "Window.h"

#include "ChartImpl.h"

#include <qsom/IKGridGeometry.h>

#include <QCoreApplication>

#include <cmath>

namespace qshost {

// What the view has selected: cells, or drawing objects.
class SelectionKindImpl final : public ComObject<IKSelection>
{
public:
  SelectionKindImpl(SheetImpl* sheet, int kind) : m_sheet(QsPtr<SheetImpl>::share(sheet)), m_kind(kind) {}
  int kind() override { return m_kind; }
  // The kind is fixed when this object is made, but the shapes are read from the sheet at the time
  // of this call.
  HRESULT getShapeRange(IKShapeRange** out) override
  {
    QS_OP_OUT("IKSelection::getShapeRange", out)
    if (m_sheet->opGone())
      return QS_E_DISPOSED;
    *out = makeShapeRange(m_sheet.get(), m_sheet->selectedShapes).detach();
    return S_OK;
  }
  HostCore* opCore() const { return m_sheet->opCore(); }

private:
  QsPtr<SheetImpl> m_sheet;
  int m_kind;
};

class ViewImpl final : public ComObject<IKView, IKGridGeometry>
{
public:
  explicit ViewImpl(WindowImpl* window) : m_window(window) {}

  HRESULT getActiveSheet(IKWorksheet** out) override
  {
    QS_OP_LIVE_OUT("IKView::getActiveSheet", out)
    BookImpl* b = m_window->book();
    // Having no open book is not an error: the call succeeds without an object, so callers must
    // test the pointer.
    if (!b || !b->isOpen())
      return S_OK;
    SheetImpl* s = b->sheetObject(b->state().activeSheetId);
    if (s) {
      // sheetObject() lends its pointer, so the caller's reference is added here.
      s->AddRef();
      *out = s;
    }
    return S_OK;
  }
  HRESULT getWorkbook(IQsWorkbook** out) override
  {
    QS_OP_LIVE_OUT("IKView::getWorkbook", out)
    BookImpl* b = m_window->book();
    if (b && b->isOpen()) {
      b->AddRef();
      *out = b;
    }
    return S_OK;
  }
  HRESULT getSelection(IKSelection** out) override
  {
    QS_OP_LIVE_OUT("IKView::getSelection", out)
    BookImpl* b = m_window->book();
    SheetImpl* s = b && b->isOpen() ? b->sheetObject(b->state().activeSheetId) : nullptr;
    // A nonzero selectionKind on the sheet wins. Otherwise the kind is 2 when nonRangeArea is 0 or
    // more, else 1: selectionKind 0 with nonRangeArea -1 gives 1.
    if (s)
      *out = new SelectionKindImpl(s, s->selectionKind ? s->selectionKind : s->nonRangeArea >= 0 ? 2 : 1);
    return S_OK;
  }

  HRESULT rangeRect(const RANGE& area, RECT* out) override
  {
    QS_OP_LIVE_OUT("IKGridGeometry::rangeRect", out)
    return m_window->gridRect(area, out);
  }

  // Both must cope with a null window, which is the state after detach().
  HostCore* opCore() const { return m_window ? m_window->opCore() : nullptr; }
  bool opGone() const { return !m_window || m_window->opGone(); }
  void detach() { m_window = nullptr; }

private:
  WindowImpl* m_window; // the window owns the view
};

class CellEditStateImpl final : public ComObject<IQsCellEditState>, public AppChild
{
public:
  explicit CellEditStateImpl(HostCore* core) : AppChild(core) {}
  // Read from the core at each call, so an object fetched earlier follows the editing state.
  int isEditing() override { return m_core->editing ? 1 : 0; }
};

class DocumentImpl final : public ComObject<IKDocument>
{
public:
  explicit DocumentImpl(HostCore* core) : m_core(core) {}
  HRESULT getEditContext(int, IUnknown** out) override
  {
    QS_OP_LIVE_OUT("IKDocument::getEditContext", out)
    *out = static_cast<IQsCellEditState*>(new CellEditStateImpl(m_core));
    return S_OK;
  }
  HostCore* opCore() const { return m_core; }
  bool opGone() const { return !m_core; }
  void detach() { m_core = nullptr; }

private:
  HostCore* m_core;
};

WindowImpl::WindowImpl(HostCore* core)
    : m_core(core), m_document(QsPtr<DocumentImpl>::adopt(new DocumentImpl(core)))
{
}

WindowImpl::~WindowImpl()
{
  // A client may still hold the view; without this it would keep a pointer to a destroyed window.
  if (m_view)
    m_view->detach();
}

HRESULT WindowImpl::getActiveView(IKView** out)
{
  // Until scheduleView() has made the view, this succeeds without an object.
  QS_OP_LIVE_OUT("IKMainWindow::getActiveView", out)
  if (m_view) {
    m_view->AddRef();
    *out = m_view.get();
  }
  return S_OK;
}

HRESULT WindowImpl::getActiveDocument(IKDocument** out)
{
  QS_OP_LIVE_OUT("IKMainWindow::getActiveDocument", out)
  if (m_book && m_book->isOpen()) {
    m_document->AddRef();
    *out = m_document.get();
  }
  return S_OK;
}

HRESULT WindowImpl::getSelection(IUnknown** out)
{
  QS_OP_LIVE_OUT("IKMainWindow::getSelection", out)
  // The selection of the sheet this window shows.
  SheetImpl* sheet = m_book && m_book->isOpen() ? m_book->sheetObject(m_book->state().activeSheetId) : nullptr;
  const qsmodel::SheetData* d = sheet ? sheet->data() : nullptr;
  // Gives only the first selected area, and nothing when the selection is not cells or is empty.
  if (d && sheet->nonRangeArea < 0 && !d->selection.isEmpty())
    *out = makeRange(sheet, d->selection.first()).detach();
  return S_OK;
}

namespace {

// A line pair of an area record as first and last line; false outside [0, count).
bool linesOf(std::int32_t first, std::int32_t last, int count, int& from, int& to)
{
  // The pair -1, -2 stands for all lines: with a count of 100 it becomes 0 to 99.
  if (first == -1 && last == -2) {
    from = 0;
    to = count - 1;
    return true;
  }
  from = first;
  to = last;
  return RANGE::isValidPair(first, last, count);
}

} // namespace

HRESULT WindowImpl::gridRect(const RANGE& area, RECT* out) const
{
  SheetImpl* s = m_book && m_book->isOpen() ? m_book->sheetObject(m_book->state().activeSheetId) : nullptr;
  // No sheet to measure is E_FAIL; lines outside the sheet are E_INVALIDARG.
  if (!s)
    return E_FAIL;
  int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
  if (!linesOf(area.rowFirst, area.rowLast, m_book->limits()->rowCount, r1, r2)
      || !linesOf(area.colFirst, area.colLast, m_book->limits()->colCount, c1, c2))
    return E_INVALIDARG;
  // Edges are rounded once each, so neighbouring areas share them.
  const qsmodel::SheetData& d = *s->data();
  // At the default scale of 96/72, 15 points are 20 pixels, and a scroll origin of 5 makes that
  // 15. The whole-pixel origin is taken off after rounding, so scrolling shifts all edges equally.
  const auto pixels = [this](double points, int origin) {
    return std::int32_t(std::lround(points * m_pixelsPerPoint)) - origin;
  };
  out->left = pixels(qsmodel::columnLeft(d, c1), m_scrollX);
  // The last column is included, so the right edge is the left edge of the column after it. For
  // the sheet's last column that index equals colCount.
  out->right = pixels(qsmodel::columnLeft(d, c2 + 1), m_scrollX);
  out->top = pixels(qsmodel::rowTop(d, r1), m_scrollY);
  out->bottom = pixels(qsmodel::rowTop(d, r2 + 1), m_scrollY);
  return S_OK;
}

QString WindowImpl::shownText(int row0, int col0) const
{
  SheetImpl* s = m_book && m_book->isOpen() ? m_book->sheetObject(m_book->state().activeSheetId) : nullptr;
  return s ? m_book->texts().cachedShownText(qsmodel::cellAtPos(*s->data(), row0, col0)) : QString();
}

void WindowImpl::setViewLayout(double pixelsPerPoint, int scrollX, int scrollY)
{
  m_pixelsPerPoint = pixelsPerPoint;
  m_scrollX = scrollX;
  m_scrollY = scrollY;
}

void WindowImpl::scheduleView(int turns)
{
  // Tested before the countdown, so ViewNever is not taken for a number of turns.
  if (turns == QsHost::ViewNever)
    return;
  if (turns <= 0) {
    // Makes the view once only, and not after shutdown(), which clears m_core; a queued call that
    // arrives late then does nothing.
    if (!m_view && m_core)
      m_view = QsPtr<ViewImpl>::adopt(new ViewImpl(this));
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is nothing to post to, so the view is made at once.
  if (!app) {
    scheduleView(0);
    return;
  }
  // The posted call holds the window, so a window closed meanwhile is still safe to touch.
  QsPtr<WindowImpl> self = QsPtr<WindowImpl>::share(this);
  // The queued connection returns to the event loop between steps: turns 2 takes two posted calls
  // before the view exists.
  QMetaObject::invokeMethod(app, [self, turns]() { self->scheduleView(turns - 1); }, Qt::QueuedConnection);
}

void WindowImpl::shutdown()
{
  m_book.reset();
  // Detach comes before the reset, since a client's reference can keep the view alive past it.
  if (m_view)
    m_view->detach();
  m_view.reset();
  m_document->detach();
  m_core = nullptr;
}

} // namespace qshost
