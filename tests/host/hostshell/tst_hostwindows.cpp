// The shell's windows as a user meets them: a new window is the current one and announced
// once, a workbook dragged into a new window leaves the old one showing the next workbook,
// a window whose view never comes, a user action with its ribbon refresh and general
// update, and a sheet rename.

#include "HostDocuments.h"

#include <hostshell/HostTestMain.h>
#include <qor/KEventHub.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IEventSink.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsEventService.h>
#include <qsom/IQsNotifySource.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

#include <oleaut/oleholders.h>

namespace {

QsPtr<IQsApplication> qsApp()
{
  return qs_cast<IQsApplication>(Host::instance()->app()->coreApplication());
}

QString bookShownIn(KxMainWindow* window)
{
  IKView* view = window->getActiveCoreView();
  QsPtr<IQsWorkbook> book;
  if (view)
    view->getWorkbook(book.put());
  BStr name;
  if (book)
    book->getName(name.put());
  return book ? name.toQString() : QStringLiteral("<none>");
}

struct Recorder : IKCoreNotifyFilter, IEventSink
{
  int onCoreNotify(qorNotify* n) override
  {
    log << QStringLiteral("notify:%1").arg(n->type);
    return 1;
  }
  HRESULT onHostEvent(unsigned id, void*) override
  {
    log << QStringLiteral("ev:%1").arg(id, 0, 16);
    return S_OK;
  }
  QStringList log;
};

// Counts the general update events it receives.
class UpdateCounter : public QObject
{
public:
  bool event(QEvent* e) override
  {
    if (e->type() == QEvent::Type(KEventHub::GeneralUpdateEvent))
      ++updates;
    return QObject::event(e);
  }
  int updates = 0;
};

} // namespace

class TestHostWindows : public QObject
{
  Q_OBJECT

  Recorder m_rec;
  QsPtr<IQsNotifySource> m_appSource;
  QsPtr<IQsEventService> m_events;

private slots:
  void initTestCase()
  {
    documents()->setViewDelayTurns(0);
    qsApp()->getNotifySource(m_appSource.put());
    m_appSource->addNotifyFilter(&m_rec);
    Host::instance()->app()->coreApplication()->getEventService(m_events.put());
    m_events->advise(QsEventGroupDocument, &m_rec);
  }

  void cleanupTestCase()
  {
    m_appSource->removeNotifyFilter(&m_rec);
    m_events->unadvise(&m_rec);
  }

  void newWindowIsCurrentAndAnnouncedOnce()
  {
    Host* host = Host::instance();
    KxMainWindow* first = host->mainWindow();
    m_rec.log.clear();
    KxMainWindow* second = host->newWindow();
    QCOMPARE(host->app()->currentMainWindow(), second);
    QCOMPARE(m_rec.log, QStringList({"notify:15"}));
    host->activateWindow(first);
    host->closeWindow(second);
  }

  void workbookDraggedIntoNewWindow()
  {
    Host* host = Host::instance();
    KxMainWindow* first = host->mainWindow();
    QsPtr<IQsWorkbook> one = documents()->newWorkbook(QStringLiteral("One"));
    QsPtr<IQsWorkbook> two = documents()->newWorkbook(QStringLiteral("Two"));
    QCOMPARE(bookShownIn(first), QStringLiteral("Two"));
    KxMainWindow* second = host->newWindow(two.get());
    QCOMPARE(host->app()->currentMainWindow(), second);
    QCOMPARE(bookShownIn(second), QStringLiteral("Two"));
    QCOMPARE(bookShownIn(first), QStringLiteral("One"));
    QCOMPARE(documents()->activeWorkbook().get(), two.get());

    // The last workbook dragged out leaves its window empty.
    KxMainWindow* third = host->newWindow(one.get());
    QCOMPARE(bookShownIn(third), QStringLiteral("One"));
    host->closeWindow(third);
    host->closeWindow(second);
    documents()->closeWorkbook(one.get());
    documents()->closeWorkbook(two.get());
    QCOMPARE(bookShownIn(first), QStringLiteral("<none>"));
    host->activateWindow(first);
  }

  void windowWhoseViewNeverComes()
  {
    Host* host = Host::instance();
    documents()->setViewDelayTurns(QsHost::ViewNever);
    KxMainWindow* window = host->newWindow();
    for (int i = 0; i < 5; ++i)
      host->processEvents();
    QVERIFY(!window->getActiveCoreView());
    documents()->setViewDelayTurns(0);
    host->closeWindow(window);
    host->activateWindow(host->mainWindow());
  }

  void userActionRefreshesAndUpdates()
  {
    Host* host = Host::instance();
    UpdateCounter counter;
    host->app()->eventHub()->addReceiver(&counter);
    bool ran = false;
    host->userAction([&] { ran = true; });
    QVERIFY(ran);
    QCOMPARE(counter.updates, 1);
    host->app()->eventHub()->removeReceiver(&counter);
  }

  void sheetRenameFiresItsEvent()
  {
    QsPtr<IQsWorkbook> book = documents()->newWorkbook(QStringLiteral("Named"));
    QsPtr<IQsWorksheet> sheet;
    book->getActiveSheet(sheet.put());
    m_rec.log.clear();
    QVERIFY(documents()->renameSheet(sheet.get(), QStringLiteral("Renamed")));
    QVERIFY(m_rec.log.contains(QStringLiteral("ev:%1").arg(QsHost::SheetRenamedEvent, 0, 16)));
    BStr name;
    sheet->getName(name.put());
    QCOMPARE(name.toQString(), QStringLiteral("Renamed"));
    QVERIFY(!documents()->renameSheet(sheet.get(), QStringLiteral("bad/name")));
    documents()->closeWorkbook(book.get());
  }
};

QS_HOST_TEST_MAIN(TestHostWindows)
#include "tst_hostwindows.moc"
