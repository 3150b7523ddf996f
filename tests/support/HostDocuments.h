#pragma once
// The stand-in's document driver in the host shell, a window's active sheet, and what the
// host keeps of a workbook and of usage events, for tests in the host.

#include "SheetAccess.h"

#include <hostshell/Host.h>
#include <oleaut/qsptr.h>
#include <qor/KDcInfoC.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

inline QsHost* documents()
{
  return QsHost::of(Host::instance()->app()->coreApplication());
}

// Null while the window has no core view.
inline QsPtr<IKWorksheet> activeSheetOf(KxMainWindow* window)
{
  QsPtr<IKWorksheet> sheet;
  if (IKView* view = window->getActiveCoreView())
    view->getActiveSheet(sheet.put());
  return sheet;
}

// The workbook's per-workbook option; 0xFFFF when it cannot be read.
inline quint16 optionOf(IQsWorkbook* book)
{
  quint16 value = 0xFFFF;
  book->getOptionFlag(&value);
  return value;
}

// Usage events of that name posted so far; with a key, only those whose value of the key is
// value.
inline QList<KDcInfoC::Event> eventsNamed(const QString& name, const QString& key = QString(),
                                          const QString& value = QString())
{
  QList<KDcInfoC::Event> out;
  for (const KDcInfoC::Event& event : Host::instance()->usageEvents()->events(name)) {
    if (key.isEmpty() || event.props.value(key) == value)
      out << event;
  }
  return out;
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
