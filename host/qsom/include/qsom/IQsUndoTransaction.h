#pragma once

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

// A workbook's undo transaction. begin takes a snapshot; rollback restores it exactly
// (cells, formats, merges, filters, hidden rows, list objects, sheets added or deleted);
// commit keeps the changes, the outermost commit as one undo step. Begins nest.
struct IQsUndoTransaction : IKCoreObject
{
  QS_INTERFACE(IQsUndoTransaction, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1021}")
  virtual HRESULT begin(int flags) = 0;
  virtual HRESULT commit(BSTR description, int reserved1, int reserved2) = 0;
  virtual HRESULT rollback() = 0;
};
