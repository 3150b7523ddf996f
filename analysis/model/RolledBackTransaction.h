#pragma once
// An undo transaction of a workbook that is always rolled back: the measurements change
// filters only to read what the host lists, and the workbook must come out untouched.

#include <oleaut/qsptr.h>
#include <qsom/IQsUndoTransaction.h>
#include <qsom/IQsWorkbook.h>

class RolledBackTransaction
{
public:
  explicit RolledBackTransaction(IQsWorkbook* book)
  {
    if (book && SUCCEEDED(book->getUndoTransaction(m_transaction.put())) && m_transaction
        && FAILED(m_transaction->begin(1)))
      m_transaction.reset();
  }
  ~RolledBackTransaction()
  {
    if (m_transaction)
      m_transaction->rollback();
  }
  RolledBackTransaction(const RolledBackTransaction&) = delete;
  RolledBackTransaction& operator=(const RolledBackTransaction&) = delete;

  bool isOpen() const { return m_transaction != nullptr; }

private:
  QsPtr<IQsUndoTransaction> m_transaction;
};
