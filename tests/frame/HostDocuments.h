#pragma once
// The stand-in's document driver and sheets by position, for frame tests in the host.

#include <hostshell/Host.h>
#include <oleaut/qsptr.h>
#include <qor/KxApplication.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

inline QsHost* documents()
{
  return QsHost::of(Host::instance()->app()->coreApplication());
}

inline QsPtr<IQsWorksheet> sheetAt(IQsWorkbook* book, int index0)
{
  QsPtr<IQsSheets> sheets;
  QsPtr<IQsWorksheet> sheet;
  if (SUCCEEDED(book->getWorksheets(sheets.put())) && sheets)
    sheets->sheetAt(index0, sheet.put());
  return sheet;
}
