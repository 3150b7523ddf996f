// Event order on sheet and workbook switches, sheet deletion and workbook closing; data
// events once per call; notifications of sheets and windows.
#include "QsomTestSupport.h"

#include <qsom/IKWindow.h>

namespace {

// Ties the recorder's registrations to a scope. One recorder takes both document events ("ev:")
// and application notices ("notify:"), so a single log shows their order relative to each other.
// It must be declared after the TestHost, so that it is destroyed first and can still unregister.
struct Watch
{
  explicit Watch(TestHost& h) : host(h)
  {
    h.app->getEventService(events.put());
    // Only the document group is advised, so events of other groups do not appear in the log.
    events->advise(QsEventGroupDocument, &rec);
    h.qsApp()->getNotifySource(appSource.put());
    appSource->addNotifyFilter(&rec);
  }
  ~Watch()
  {
    events->unadvise(&rec);
    appSource->removeNotifyFilter(&rec);
  }
  TestHost& host;
  EventRecorder rec;
  QsPtr<IQsEventService> events;
  QsPtr<IQsNotifySource> appSource;
};

QString activeSheetName(TestHost& h)
{
  QsPtr<IQsWorksheet> s;
  h.qsApp()->getActiveSheet(s.put());
  return s ? sheetName(s.get()) : QStringLiteral("<none>");
}

// Records what the application shows as active when each event arrives.
class ActiveAtEvent : public IEventSink
{
public:
  explicit ActiveAtEvent(TestHost& h) : m_h(h) {}
  HRESULT onHostEvent(unsigned id, void*) override
  {
    QsPtr<IQsWorkbook> book;
    m_h.app->getActiveWorkbook(book.put());
    BStr name;
    if (book)
      book->getName(name.put());
    // The text is built while the event is being delivered, so it holds the state a listener would
    // see then. Event 0x8000f with sheet B of workbook One active gives "8000f@One/B".
    seen << QStringLiteral("%1@%2/%3").arg(id, 0, 16).arg(name.toQString(), activeSheetName(m_h));
    return S_OK;
  }
  QStringList seen;

private:
  TestHost& m_h;
};

} // namespace

// Sinks and filters live on the stack of each test, so they are unregistered before the test ends,
// by hand or through Watch.
class TestQsomEvents : public QObject
{
  Q_OBJECT

private slots:
  void eventOrderOnSheetAndWorkbookSwitch();
  void eventOrderOnSheetDelete();
  void eventOrderOnWorkbookClose();
  void eventDataChangesFireOncePerCallOrTransaction();
  void eventNewSheetNotifiesThenActivates();
  void eventWindowsNotifyAndGetTheirViewLater();
  void eventFiltersMayRemoveThemselvesWhileNotified();
  void eventCloseFromWindowAndWindowSelection();
  void eventWindowActivationSwitchesItsWorkbook();
  void eventGroupsReachOnlyTheirSinks();
};

void TestQsomEvents::eventOrderOnSheetAndWorkbookSwitch()
{
  TestHost h;
  QsPtr<IQsWorkbook> one = h.open(QStringLiteral("book One\nsheet A\nsheet B"));
  QsPtr<IQsWorkbook> two = h.open(QStringLiteral("book Two\nsheet C"));
  // The sink is advised only after both workbooks are open, so the events of opening them are not
  // recorded. Two was opened last and is active at this point.
  ActiveAtEvent active(h);
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  events->advise(QsEventGroupDocument, &active);

  // Another workbook: the switch is done before either event, 0x8000f first.
  QVERIFY(SUCCEEDED(sheetAt(one.get(), 1)->activate(0)));
  QCOMPARE(active.seen, QStringList({"8000f@One/B", "8000a@One/B"}));
  active.seen.clear();
  // Within the active workbook only 0x8000a fires. Activating the sheet that is already active, as
  // below, fires nothing.
  QVERIFY(SUCCEEDED(sheetAt(one.get(), 0)->makeActive()));
  QCOMPARE(active.seen, QStringList({"8000a@One/A"}));
  active.seen.clear();
  sheetAt(one.get(), 0)->activate(0);
  QCOMPARE(active.seen, QStringList());
  // Each workbook keeps its own active sheet.
  QsPtr<IQsWorksheet> ownActive;
  // Two is no longer the active workbook but still names C as its own active sheet.
  two->getActiveSheet(ownActive.put());
  QCOMPARE(sheetName(ownActive.get()), QStringLiteral("C"));
  events->unadvise(&active);
  events->unadvise(&active); // harmless
}

void TestQsomEvents::eventOrderOnSheetDelete()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\nsheet B\nsheet C\nactive"));
  QsPtr<IQsWorksheet> c = sheetAt(book.get(), 2);
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsNotifySource> source = sheets.query<IQsNotifySource>();
  QVERIFY(source);
  Watch w(h);
  // The recorder now listens to the application and to the sheet collection, yet the deletion must
  // appear as a single notice.
  source->addNotifyFilter(&w.rec);
  QStringList stateAtNotify;
  // The state is captured inside the callback, because the sheet is still listed and usable only
  // at that moment; after deleteSheet returns it is disposed.
  w.rec.onNotify = [&](qorNotify* n) {
    QsPtr<IQsWorksheet> s = qs_cast<IQsWorksheet>(n->object);
    stateAtNotify << QStringLiteral("%1 listed=%2 disposed=%3").arg(sheetName(s.get())).arg(sheetCount(book.get())).arg(s->isDisposed());
  };
  QVERIFY(SUCCEEDED(c->deleteSheet(0)));
  // The notice comes first, then the switch to the neighbour, then the change event.
  QCOMPARE(w.rec.log, QStringList({"notify:16", "ev:8000a", "ev:4000a"}));
  QCOMPARE(stateAtNotify, QStringList({"C listed=3 disposed=0"}));
  // The last sheet went: its neighbour before it is active.
  QCOMPARE(activeSheetName(h), QStringLiteral("B"));
  QCOMPARE(c->isDisposed(), 1);

  w.rec.log.clear();
  // B is active now, so deleting A needs no switch and 0x8000a is absent.
  QVERIFY(SUCCEEDED(sheetAt(book.get(), 0)->deleteSheet(0)));
  QCOMPARE(w.rec.log, QStringList({"notify:16", "ev:4000a"})); // not active: no switch
  // Watch removes the recorder only from the application's source, so this registration is undone
  // here.
  source->removeNotifyFilter(&w.rec);
}

void TestQsomEvents::eventOrderOnWorkbookClose()
{
  TestHost h;
  QsPtr<IQsWorkbook> one = h.open(QStringLiteral("book One\nsheet A"));
  QsPtr<IQsWorkbook> two = h.open(QStringLiteral("book Two\nsheet B"));
  ActiveAtEvent active(h);
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  events->advise(QsEventGroupDocument, &active);
  QVERIFY(h.host->closeWorkbook(two.get()));
  // "About to close" while it is still active and readable, then the next one.
  QCOMPARE(active.seen, QStringList({"20001@Two/B", "8000f@One/A", "8000a@One/A"}));
  active.seen.clear();
  QVERIFY(h.host->closeWorkbook(one.get()));
  // With no workbook left to switch to, only the closing event fires. Closing the same workbook
  // again returns false.
  QCOMPARE(active.seen, QStringList({"20001@One/A"}));
  QCOMPARE(activeSheetName(h), QStringLiteral("<none>"));
  QVERIFY(!h.host->closeWorkbook(one.get()));

  // A workbook that is not active is activated before the host asks about closing it.
  QsPtr<IQsWorkbook> three = h.open(QStringLiteral("book Three\nsheet C"));
  QsPtr<IQsWorkbook> four = h.open(QStringLiteral("book Four\nsheet D"));
  active.seen.clear();
  QVERIFY(h.host->closeWorkbook(three.get()));
  // Four is active when Three is closed. Three is brought forward with two events, asked about
  // closing while active, and then Four returns with two more.
  QCOMPARE(active.seen, QStringList({"8000f@Three/C", "8000a@Three/C", "20001@Three/C", "8000f@Four/D",
                                     "8000a@Four/D"}));
  events->unadvise(&active);
}

void TestQsomEvents::eventDataChangesFireOncePerCallOrTransaction()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  Watch w(h);
  // The range covers three rows by three columns, and nine changed cells still give one event.
  QVERIFY(SUCCEEDED(rangeOf(sheet.get(), 0, 0, 2, 2)->setValue(Variant::fromInt(5).get())));
  QCOMPARE(w.rec.log, QStringList({"ev:40009"}));
  w.rec.log.clear();
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  undo->begin(1);
  rangeOf(sheet.get(), 0, 0, 0, 0)->setValue(Variant::fromInt(6).get());
  rangeOf(sheet.get(), 0, 0, 0, 0)->setNumberFormat(BStr(QStringLiteral("0.0")).get());
  // Events are held back while the transaction is open. The commit then fires one for the value
  // and one for the number format, in that order.
  QCOMPARE(w.rec.log, QStringList());
  undo->commit(nullptr, 0, 0);
  QCOMPARE(w.rec.log, QStringList({"ev:40009", "ev:4000a"}));
  // A read changes nothing and fires nothing.
  w.rec.log.clear();
  Variant v;
  rangeOf(sheet.get(), 0, 0, 0, 0)->getValue(v.put());
  QCOMPARE(w.rec.log, QStringList());
}

void TestQsomEvents::eventNewSheetNotifiesThenActivates()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A"));
  Watch w(h);
  IKCoreObject* notified = nullptr;
  // The raw pointer is kept only to compare identity after the call; it takes no reference.
  w.rec.onNotify = [&](qorNotify* n) { notified = n->object; };
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> added;
  sheets->add(Variant().get(), Variant().get(), Variant().get(), Variant().get(), added.put());
  // Announced first, so a listener sees the sheet arrive while the old one is active.
  QCOMPARE(w.rec.log, QStringList({"notify:15", "ev:8000a", "ev:4000a"}));
  // The two pointers have different interface types, so they are compared as plain addresses.
  QCOMPARE(static_cast<void*>(notified), static_cast<void*>(added.get()));
}

void TestQsomEvents::eventWindowsNotifyAndGetTheirViewLater()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A"));
  Watch w(h);
  bool wasWindow = false;
  w.rec.onNotify = [&](qorNotify* n) { wasWindow = bool(qs_cast<IKMainWindow>(n->object)); };
  QsPtr<IKMainWindow> window = h.host->createCoreWindow();
  QCOMPARE(w.rec.log, QStringList({"notify:15"}));
  QVERIFY(wasWindow);
  QsPtr<IKView> view;
  window->getActiveView(view.put());
  QVERIFY(!view); // not ready yet
  // The view takes two turns of the event loop to appear: it is still missing after this one and
  // present after the next. Code that opens a window has to cope with the gap.
  QCoreApplication::processEvents();
  window->getActiveView(view.put());
  QVERIFY(!view);
  QCoreApplication::processEvents();
  window->getActiveView(view.put());
  QVERIFY(view);
  QsPtr<IKWorksheet> sheet;
  view->getActiveSheet(sheet.put());
  // Both sides are asked for the same interface before comparing, which shows that the view leads
  // to the very sheet object the workbook has.
  QCOMPARE(sheet.query<IQsWorksheet>().get(), sheetAt(book.get(), 0).get());

  QsPtr<IKMainWindow> active;
  h.app->getActiveWindow(active.put());
  QCOMPARE(active.get(), window.get());
  w.rec.log.clear();
  h.host->closeCoreWindow(window.get());
  QCOMPARE(w.rec.log, QStringList({"notify:16"}));
  // The test still holds the closed window, which answers as disposed and does not hand out its
  // old view.
  QCOMPARE(window->getActiveView(view.put()), QS_E_DISPOSED);
}

void TestQsomEvents::eventFiltersMayRemoveThemselvesWhileNotified()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\nsheet B"));
  QsPtr<IQsSheets> sheets;
  book->getWorksheets(sheets.put());
  QsPtr<IQsNotifySource> source = sheets.query<IQsNotifySource>();
  EventRecorder first, second;
  // The first filter removes the second in the middle of the notification. The second must then
  // hear nothing, even though it was registered when the notice went out.
  first.onNotify = [&](qorNotify*) { source->removeNotifyFilter(&second); };
  source->addNotifyFilter(&first);
  source->addNotifyFilter(&second);
  // Removing a null filter is accepted and does not disturb the two that are registered.
  QVERIFY(SUCCEEDED(source->removeNotifyFilter(nullptr)));
  sheetAt(book.get(), 1)->deleteSheet(0);
  QCOMPARE(first.log, QStringList({"notify:16"}));
  QCOMPARE(second.log, QStringList());
  source->removeNotifyFilter(&first);
}

void TestQsomEvents::eventCloseFromWindowAndWindowSelection()
{
  TestHost h;
  // With no delay the view exists at once, so the test need not run the event loop.
  h.host->setViewDelayTurns(0);
  QsPtr<IKMainWindow> window = h.host->createCoreWindow();
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("book W\nsheet A\nselect B2:C3"));
  QsPtr<IUnknown> selected;
  QVERIFY(SUCCEEDED(window->getSelection(selected.put())));
  long row = 0;
  // Rows count from 1 here, so the first row of B2:C3 is 2.
  qs_cast<IQsRange>(selected.get())->row(&row);
  QCOMPARE(row, 2L);
  QsPtr<IKView> view;
  window->getActiveView(view.put());
  QsPtr<IKSelection> kind;
  view->getSelection(kind.put());
  QCOMPARE(kind->kind(), 1);
  // The selection now has kind 2, and the window returns no object for it. Callers therefore have
  // to handle a null selection.
  h.host->select(sheetAt(book.get(), 0).get(), QStringLiteral("A1"), 0);
  view->getSelection(kind.put());
  QCOMPARE(kind->kind(), 2);
  window->getSelection(selected.put());
  QVERIFY(!selected);

  Watch w(h);
  // Closing with this flag set fires 0x2000b alone, not the 0x20001 of a plain close. The window
  // stays open without a document.
  QVERIFY(h.host->closeWorkbook(book.get(), true));
  QCOMPARE(w.rec.log, QStringList({"ev:2000b"}));
  QsPtr<IKDocument> doc;
  window->getActiveDocument(doc.put());
  QVERIFY(!doc);
  h.host->closeCoreWindow(window.get());
}

void TestQsomEvents::eventWindowActivationSwitchesItsWorkbook()
{
  TestHost h;
  h.host->setViewDelayTurns(0);
  // Each workbook is opened right after its window is created, which is how first comes to show
  // One and second to show Two. Swapping these lines would change the pairing.
  QsPtr<IKMainWindow> first = h.host->createCoreWindow();
  QsPtr<IQsWorkbook> one = h.open(QStringLiteral("book One\nsheet A"));
  QsPtr<IKMainWindow> second = h.host->createCoreWindow();
  QsPtr<IQsWorkbook> two = h.open(QStringLiteral("book Two\nsheet B"));
  auto viewBook = [](IKMainWindow* w) {
    QsPtr<IKView> view;
    w->getActiveView(view.put());
    QsPtr<IQsWorkbook> book;
    if (view)
      view->getWorkbook(book.put());
    return book;
  };
  // Each window's view shows its own workbook.
  QCOMPARE(viewBook(first.get()).get(), one.get());
  QCOMPARE(viewBook(second.get()).get(), two.get());

  ActiveAtEvent active(h);
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  events->advise(QsEventGroupDocument, &active);
  Watch w(h);
  h.host->activateWindow(first.get());
  // The window's notice comes before both events, and by the time the events arrive One is already
  // active.
  QCOMPARE(w.rec.log, QStringList({"notify:15", "ev:8000f", "ev:8000a"}));
  QCOMPARE(active.seen, QStringList({"8000f@One/A", "8000a@One/A"}));
  QsPtr<IKMainWindow> activeWindow;
  h.app->getActiveWindow(activeWindow.put());
  QCOMPARE(activeWindow.get(), first.get());
  // Activating a sheet of the other workbook brings its window forward.
  sheetAt(two.get(), 0)->activate(0);
  // The link works the other way too: activating a sheet makes its workbook's window the active
  // one.
  h.app->getActiveWindow(activeWindow.put());
  QCOMPARE(activeWindow.get(), second.get());
  events->unadvise(&active);
  h.host->closeCoreWindow(first.get());
  h.host->closeCoreWindow(second.get());
}

void TestQsomEvents::eventGroupsReachOnlyTheirSinks()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet A\nsheet B"));
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  EventRecorder data, document;
  events->advise(QsEventGroupDataService, &data);
  events->advise(QsEventGroupDocument, &document);
  // The return value is the number of sinks reached: 1 while the data sink is advised and 0 once
  // it is removed. The document sink is never counted for this group.
  QCOMPARE(h.host->fireEvent(QsEventGroupDataService, 0x1234, nullptr), 1);
  sheetAt(book.get(), 1)->activate(0);
  QCOMPARE(data.log, QStringList({"ev:1234"}));
  QCOMPARE(document.log, QStringList({"ev:8000a"}));
  events->unadvise(&data);
  QCOMPARE(h.host->fireEvent(QsEventGroupDataService, 0x1234, nullptr), 0);
  events->unadvise(&document);
}

// The tests that call processEvents need the QCoreApplication that this main creates.
QTEST_GUILESS_MAIN(TestQsomEvents)
#include "tst_qsom_events.moc"
