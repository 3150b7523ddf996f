/*
 * Gives each object-model test a new application with its host, opens workbooks from text literals
 * and turns results into strings that a comparison can print. A test makes a TestHost, opens a
 * book through it and goes on to the core sheet or the cell service with the helpers. Failures
 * come back as null pointers or marker texts, not as assertions, so the caller has to check.
 * EventRecorder writes events and notifications to one log, which keeps their order relative to
 * each other.
 */
#pragma once
// Helpers for the object-model tests: a host per test, sheets by index, texts of cells.

#include "SheetAccess.h"

#include <qsom/IQsApplication.h>
#include <qsom/IQsCore.h>
#include <qsom/IQsEventService.h>
#include <qsom/IQsFilter.h>
#include <qsom/IQsNotifySource.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsUndoTransaction.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/IEventSink.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>
#include <qsom/qsmain.h>

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>

#include <QStringList>
#include <QtTest>

// One application with its host; the application is released last.
struct TestHost
{
  TestHost() : app(KQsCoreApplication::create()), host(QsHost::of(app.get())) {}
  // Declared before host, which the constructor looks up from it; host is a plain pointer that
  // this struct does not release.
  QsPtr<IKApplication> app;
  QsHost* host;

  QsPtr<IQsApplication> qsApp() const { return app.query<IQsApplication>(); }

  QsPtr<IQsWorkbook> open(const QString& literal)
  {
    QString error;
    QsPtr<IQsWorkbook> book = host->openWorkbook(literal, &error);
    if (!book)
      qWarning("fixture: %s", qPrintable(error));
    return book;
  }
};

inline QString rangeText(IQsRange* range)
{
  // A null range gives the same marker as a failed call.
  BStr text;
  return range && SUCCEEDED(range->getText(text.put())) ? text.toQString() : QStringLiteral("<fail>");
}

inline QsPtr<IQsCoreSheet> coreSheetOf(IQsWorksheet* sheet)
{
  QsPtr<IQsCoreSheet> core;
  sheet->getCoreSheet(core.put());
  return core;
}

inline QsPtr<IQsCellService> cellServiceOf(IQsWorkbook* book)
{
  QsPtr<IQsCoreBook> core;
  QsPtr<IQsCellService> service;
  if (SUCCEEDED(book->getCoreBook(core.put())) && core)
    core->getCellService(service.put());
  return service;
}

// The tree of a column's filter list as text: "2021年(3)[3月(2)[...]]".
inline QString itemsText(const std::vector<IQsFilterItem*>& items)
{
  QStringList parts;
  for (const IQsFilterItem* item : items) {
    QString t = item->text ? BStr(qsStringFromBstr(item->text)).toQString() : QStringLiteral("<blank>");
    t += QStringLiteral("(%1)").arg(item->count);
    if (!item->children.empty())
      t += QLatin1Char('[') + itemsText(item->children) + QLatin1Char(']');
    parts << t;
  }
  return parts.join(QLatin1Char(','));
}

// Records group-127 events and notifications in arrival order.
class EventRecorder : public IEventSink, public IKCoreNotifyFilter
{
public:
  HRESULT onHostEvent(unsigned id, void*) override
  {
    // The id is logged in base 16: 127 appears as ev:7f.
    log << QStringLiteral("ev:%1").arg(id, 0, 16);
    return S_OK;
  }
  int onCoreNotify(qorNotify* n) override
  {
    log << QStringLiteral("notify:%1").arg(n->type);
    // The hook is optional and runs once the entry is in the log.
    if (onNotify)
      onNotify(n);
    return 1;
  }
  QStringList log;
  std::function<void(qorNotify*)> onNotify;
};
