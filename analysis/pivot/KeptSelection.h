#pragma once
// The user's selection, held across a pivot edit and selected again once the edit succeeded.

#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>

struct IQsWorkbook;

// The application's edit context is in a mode (high 16 bits 1 or 6) in which selecting
// cells would disturb what the user is doing.
bool isSpecialSelectionMode(IUnknown* application);

class KeptSelection
{
public:
  // Holds the current selection of the workbook's application; nothing in a special
  // selection mode or when the selection is no cell range (a shape, a chart).
  void remember(IQsWorkbook* book);
  // Selects the held range again.
  void restore();
  bool isHeld() const { return m_range != nullptr; }

private:
  QsPtr<IQsRange> m_range;
};
