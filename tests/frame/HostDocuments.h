#pragma once
// The stand-in's document driver and sheets by position, for frame tests in the host.

#include <hostshell/Host.h>
#include <oleaut/qsptr.h>
#include <qor/KDcInfoC.h>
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

// The workbook's per-workbook option; 0xFFFF when it cannot be read.
inline quint16 optionOf(IQsWorkbook* book)
{
  quint16 value = 0xFFFF;
  book->getOptionFlag(&value);
  return value;
}

// Usage events of that name posted so far.
inline QList<KDcInfoC::Event> eventsNamed(const QString& name)
{
  return Host::instance()->usageEvents()->events(name);
}

// Three sheets: two small tables and an empty sheet; Data is active.
inline const char* const kSalesBook = R"(book Sales
sheet Data
active
| region | amount |
| north | 10 |
| south | 20 |
| east | 30 |
sheet Other
| item | count |
| a | 1 |
| b | 2 |
| c | 3 |
sheet Empty
)";
