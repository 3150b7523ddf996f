#pragma once
// The per-workbook host option that the add-on clears while a workbook has an analysis:
// saved at the first start on the workbook (from any window), written back once when its
// last analysis ends. One store for the add-on; each entry holds its workbook, so a closed
// workbook's address is never taken for another's.

#include <oleaut/qsptr.h>

#include <QtGlobal>

#include <utility>
#include <vector>

struct IQsWorkbook;

class SavedBookOptions
{
public:
  static SavedBookOptions& instance();

  // Reads the option and sets it to 0, unless the store has the workbook already; a failed
  // read leaves the option and the store as they were.
  void save(IQsWorkbook* book);
  // Writes the saved value back and forgets it; kept when the write fails.
  void restore(IQsWorkbook* book);
  bool contains(IQsWorkbook* book);
  // Forgets everything without writing; the module does so at unload, while the host lives.
  void clear();

private:
  // Entries whose workbook was closed are dropped unwritten.
  void dropClosed();

  std::vector<std::pair<QsPtr<IQsWorkbook>, quint16>> m_entries;
};
