#pragma once
// Pivot caches, tables and fields over the value model (model/PivotModel.h). Each cache,
// table and field is one object for its whole life, kept in its workbook's PivotObjects;
// an object whose entity left the model (deleted, rolled back) answers "disposed" and
// comes back to life when undo restores the entity.

#include "Impl.h"
#include "model/PivotModel.h"

#include <qsom/IQsAppLogic.h>
#include <qsom/IQsFont.h>
#include <qsom/IQsPivot.h>

#include <functional>

namespace qshost {

class PivotCacheImpl;
class PivotTableImpl;
class PivotFieldImpl;

// What a field object stands for.
enum class PivotFieldKind
{
  Source, // key = the cache field's id
  Data,   // key = data field id
  Values, // the values field
};

class PivotObjects
{
public:
  explicit PivotObjects(BookImpl* book) : m_book(book) {}
  PivotCacheImpl* cache(int cacheId);
  PivotTableImpl* table(int tableId);
  PivotFieldImpl* field(int tableId, PivotFieldKind kind, int key);
  // Lets go of objects whose entities left the model and that nobody else holds, and
  // makes the objects of the entities there are now.
  void prune();
  // Breaks the objects' hold on the workbook when it closes.
  void shutdown();

private:
  BookImpl* m_book;
  QHash<int, QsPtr<PivotCacheImpl>> m_caches;
  QHash<int, QsPtr<PivotTableImpl>> m_tables;
  QHash<QString, QsPtr<PivotFieldImpl>> m_fields;
};

// --- model access ---
const qsmodel::PivotCacheData* findPivotCache(const BookImpl* book, int cacheId);
// The table and the id of its sheet, or null.
const qsmodel::PivotTableData* findPivotTable(const BookImpl* book, int tableId, int* sheetId = nullptr);
// A table's new state: the change runs on a copy, the table is drawn again, and the
// result goes into the model only when the drawing fits (else E_FAIL, nothing changed).
HRESULT changePivotTable(BookImpl* book, int tableId, const std::function<HRESULT(qsmodel::PivotTableData&)>& change);
QString pivotSourceAddress(const BookImpl* book, const qsmodel::PivotCacheData& cache);

class PivotTableImpl final : public ComObject<IQsPivotTable>
{
public:
  PivotTableImpl(BookImpl* book, int tableId) : m_book(QsPtr<BookImpl>::share(book)), m_id(tableId) {}

  HRESULT getName(BSTR* out) override;
  HRESULT pivotFields(VARIANT index, IUnknown** out) override;
  HRESULT fieldsByOrientation(int orientation, VARIANT index, IUnknown** out) override;
  HRESULT addDataField(IQsPivotField* source, VARIANT caption, VARIANT function, IQsPivotField** out) override;
  HRESULT getTableRange(IQsRange** out) override;
  HRESULT getFullTableRange(IQsRange** out) override;
  HRESULT getLayoutRange(IQsRange** out) override;
  HRESULT getDataBodyRange(IQsRange** out) override;
  HRESULT setTableStyle(VARIANT style) override;
  HRESULT getTableStyle(BSTR* out) override;
  HRESULT getWorksheet(IQsWorksheet** out) override;
  HRESULT getPivotCache(IQsPivotCache** out) override;
  HRESULT setLayoutSetting(int k, int value) override;
  HRESULT getLayoutSetting(int k, int* out) override;
  int isDisposed() override { return opGone() ? 1 : 0; }

  ULONG Release() override { return releaseEntity<ComObject<IQsPivotTable>>(this, m_book.get()); }
  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen() || !data(); }
  const qsmodel::PivotTableData* data(int* sheetId = nullptr) const { return findPivotTable(m_book.get(), m_id, sheetId); }
  BookImpl* book() const { return m_book.get(); }
  int id() const { return m_id; }
  void releaseBook() { m_book.reset(); }

private:
  HRESULT rangeOut(const qsmodel::CellRect& rect, IQsRange** out);
  QsPtr<BookImpl> m_book;
  int m_id;
};

class PivotFieldImpl final : public ComObject<IQsPivotField>
{
public:
  PivotFieldImpl(BookImpl* book, int tableId, PivotFieldKind kind, int key)
      : m_book(QsPtr<BookImpl>::share(book)), m_tableId(tableId), m_kind(kind), m_key(key)
  {
  }

  HRESULT getName(BSTR* out) override;
  HRESULT getSourceName(BSTR* out) override;
  HRESULT getOrientation(int* out) override;
  HRESULT setOrientation(int orientation) override;
  HRESULT getPosition(VARIANT* out) override;
  HRESULT setPosition(VARIANT position) override;
  HRESULT getFunction(int* out) override;
  HRESULT setFunction(int function) override;
  HRESULT getSubtotals(VARIANT index, VARIANT* out) override;
  HRESULT setSubtotals(VARIANT index, VARIANT value) override;
  HRESULT getDataType(int* out) override;
  HRESULT getNumberFormat(BSTR* out) override;
  HRESULT setNumberFormat(BSTR format) override;
  HRESULT getDataRange(IQsRange** out) override;
  int isDisposed() override { return opGone() ? 1 : 0; }

  ULONG Release() override { return releaseEntity<ComObject<IQsPivotField>>(this, m_book.get()); }
  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const;
  PivotFieldKind kind() const { return m_kind; }
  int key() const { return m_key; }
  // A source field's index in its cache (-1 when the field left it); its key is its id.
  int srcIndex() const;
  int tableId() const { return m_tableId; }
  BookImpl* book() const { return m_book.get(); }
  void releaseBook() { m_book.reset(); }

private:
  const qsmodel::PivotTableData* table() const { return findPivotTable(m_book.get(), m_tableId); }
  const qsmodel::PivotDataFieldData* dataField() const;
  // The area list and entry of this field; false when it is in none.
  int orientation() const;
  QsPtr<BookImpl> m_book;
  int m_tableId;
  PivotFieldKind m_kind;
  int m_key;
};

class PivotCacheImpl final : public ComObject<IQsPivotCache>
{
public:
  PivotCacheImpl(BookImpl* book, int cacheId) : m_book(QsPtr<BookImpl>::share(book)), m_id(cacheId) {}
  HRESULT createPivotTable(VARIANT dest, VARIANT name, VARIANT reserved, VARIANT version, IQsPivotTable** out) override;
  HRESULT refresh() override;
  int isDisposed() override { return opGone() ? 1 : 0; }

  ULONG Release() override { return releaseEntity<ComObject<IQsPivotCache>>(this, m_book.get()); }
  HostCore* opCore() const { return m_book ? m_book->core() : nullptr; }
  bool opGone() const { return !m_book || !m_book->isOpen() || !findPivotCache(m_book.get(), m_id); }
  BookImpl* book() const { return m_book.get(); }
  int id() const { return m_id; }
  void releaseBook() { m_book.reset(); }

private:
  QsPtr<BookImpl> m_book;
  int m_id;
};

// The application-logic object (made by _applogic_CreateObject).
QsPtr<IQsAppLogic> makeAppLogic();

} // namespace qshost
