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
  void scheduleView(int turns);
  bool hasView() const { return bool(m_view); }
  void shutdown();

private:
  HostCore* m_core;
  QsPtr<BookImpl> m_book;
  QsPtr<ViewImpl> m_view;
  QsPtr<DocumentImpl> m_document;
};

} // namespace qshost
