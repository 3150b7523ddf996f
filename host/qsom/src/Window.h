#pragma once
// Core windows: each shows one workbook; its view appears a few event-loop turns after
// the window is created, as a real window becomes ready.

#include "Impl.h"

namespace qshost {

class ViewImpl;
class DocumentImpl;

class WindowImpl final : public ComObject<IKMainWindow>
{
public:
  explicit WindowImpl(HostCore* core);
  ~WindowImpl() override;

  HRESULT getActiveView(IKView** out) override;
  HRESULT getActiveDocument(IKDocument** out) override;
  HRESULT getSelection(IUnknown** out) override;

  HostCore* opCore() const { return m_core; }
  bool opGone() const { return !m_core; }
  BookImpl* book() const { return m_book.get(); }
  void setBook(BookImpl* book) { m_book = QsPtr<BookImpl>::share(book); }
  // How the view lays out its grid: pixels per point and the scroll origin in pixels.
  void setViewLayout(double pixelsPerPoint, int scrollX, int scrollY);
  // IKGridGeometry::rangeRect of the view, and the shown text of a cell of the sheet shown.
  HRESULT gridRect(const RANGE& area, RECT* out) const;
  QString shownText(int row0, int col0) const;
  void scheduleView(int turns);
  bool hasView() const { return bool(m_view); }
  void shutdown();

private:
  HostCore* m_core;
  QsPtr<BookImpl> m_book;
  QsPtr<ViewImpl> m_view;
  QsPtr<DocumentImpl> m_document;
  double m_pixelsPerPoint = 96.0 / 72.0;
  int m_scrollX = 0;
  int m_scrollY = 0;
};

} // namespace qshost
