// The questions the add-on asks about the user's documents, against the stand-in host:
// data on a sheet, address parsing, range rectangles, and the boolean queries with their
// objects missing and following the host's state. Every host reference is given back.

#include "frame/HostDocumentQueries.h"
#include "recognition/identify/HResultException.h"

#include "HostDocuments.h"

#include <hostshell/HostTestMain.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

#include <functional>

namespace {

// Sheets are numbered in the order of their "sheet" lines, and the enum below must follow that
// order. Formats has number formats on B2:C3 but no value, Empty has nothing, and Single has its
// one value at C4, which is row 3, column 2 counted from zero.
const char* const kBook = R"(book Queries
sheet Data
active
| region | amount |
| north | 10 |
sheet Formats
format B2:C3 0.00
sheet Empty
sheet Single
at C4
| 7 |
)";

// Sheet indices in kBook.
enum { DataSheet, FormatsSheet, EmptySheet, SingleSheet };

} // namespace

// Many slots bear the name of the free function they test, so the calls are written with "::";
// without it the name would resolve to the slot. One workbook serves every test, so whatever a
// test changes in the host must be undone in cleanup or by the test itself.
class TestDocumentQueries : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  // Number of live host objects once the workbook is open. A test that keeps or loses a reference
  // makes the count differ in cleanup.
  int m_liveBaseline = 0;

  // Gives a counted reference; used as a temporary, it is released at the end of the statement and
  // leaves the live count as it was.
  QsPtr<IQsWorksheet> sheet(int index0) { return sheetAt(m_book.get(), index0); }

private slots:
  void initTestCase()
  {
    m_window = Host::instance()->mainWindow();
    QVERIFY(m_window);
    // The queries that are given a window look at its active view, so no test may start before
    // there is one.
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(QString::fromUtf8(kBook), &error);
    QVERIFY2(m_book, qPrintable(error));
    // The formats sheet has a used area, so only the missing values make it empty of data.
    QsPtr<IQsRange> used;
    // B2:C3 is two rows by two columns, hence 4 cells.
    long cells = 0;
    QVERIFY(SUCCEEDED(sheet(FormatsSheet)->getUsedRange(used.put())) && SUCCEEDED(used->count(&cells)));
    QCOMPARE(cells, 4L);
    // Given back before the baseline is read. Otherwise the baseline would count a range that dies
    // with this function, and each later comparison would fail.
    used.reset();
    m_liveBaseline = QsHost::liveObjects();
  }

  // Runs after every data row. Faults are cleared first, so that one still armed can't disturb the
  // host calls that follow.
  void cleanup()
  {
    documents()->faults().clearAll();
    documents()->protectBook(m_book.get(), false);
    documents()->restrictBook(m_book.get(), -1);
    documents()->protectSheet(sheet(DataSheet).get(), false);
    documents()->setCoreSheetAbsent(sheet(DataSheet).get(), false);
    documents()->setEditing(false);
    Host::instance()->setSignedIn(false);
    // Compared last, when the test's own locals are gone and the temporaries above are released.
    QCOMPARE(QsHost::liveObjects(), m_liveBaseline);
  }

  void sheetHasData_data()
  {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("absentCoreSheet");
    QTest::addColumn<bool>("expected");
    QTest::newRow("table") << int(DataSheet) << false << true;
    QTest::newRow("formats only") << int(FormatsSheet) << false << false;
    QTest::newRow("empty") << int(EmptySheet) << false << false;
    // Catches a query that looks only at the first cell.
    QTest::newRow("one value away from A1") << int(SingleSheet) << false << true;
    // The data sheet is used again here, so the false can come only from its missing core sheet.
    QTest::newRow("no cell store") << int(DataSheet) << true << false;
  }

  void sheetHasData()
  {
    QFETCH(int, index);
    QFETCH(bool, absentCoreSheet);
    QFETCH(bool, expected);
    QsPtr<IQsWorksheet> target = sheet(index);
    QVERIFY(target);
    documents()->setCoreSheetAbsent(target.get(), absentCoreSheet);
    QCOMPARE(::sheetHasData(target.get()), expected);
    QVERIFY(!::sheetHasData(nullptr));
  }

  // The armed failure is spent by the first call: the second one, with nothing cleared in between,
  // finds the data again.
  void sheetHasDataNeedsTheUsedArea()
  {
    documents()->faults().fail(QStringLiteral("IQsCoreSheet::getUsedArea"));
    QVERIFY(!::sheetHasData(sheet(DataSheet).get()));
    QVERIFY(::sheetHasData(sheet(DataSheet).get()));
  }

  void activeSheetHasDataFallsBack()
  {
    // The active sheet is the data sheet; the window's view shows no sheet.
    QVERIFY(activeSheetHasData(nullptr));
    QVERIFY(activeSheetHasData(m_window));
    documents()->faults().yieldNull(QStringLiteral("IKView::getActiveSheet"));
    QVERIFY(activeSheetHasData(m_window));
    // The view's fault is still in force here, so neither the view nor the application yields a
    // sheet. With only the view failing, the application's active sheet answered.
    documents()->faults().yieldNull(QStringLiteral("IQsApplication::getActiveSheet"));
    QVERIFY(!activeSheetHasData(m_window));
  }

  void activeSheetAndWorkbook()
  {
    QVERIFY(activeSheet() == sheet(DataSheet));
    QVERIFY(activeWorkbook(nullptr) == m_book);
    QVERIFY(activeWorkbook(m_window) == m_book);
    // Unlike activeSheetHasData, activeWorkbook doesn't fall back to the application when the
    // given window's view has no sheet. Only a null window asks the application.
    documents()->faults().yieldNull(QStringLiteral("IKView::getActiveSheet"));
    QVERIFY(!activeWorkbook(m_window));
    QVERIFY(activeWorkbook(nullptr) == m_book);
  }

  void parseRangeAddress_data()
  {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("result");
    // The address is changed in place: a leading "=" is removed even when parsing then fails, as
    // in the "garbage" row.
    QTest::addColumn<QString>("addressAfter");
    // Indices count from zero and both ends are included: A1:B2 gives rows 0 to 1 and columns 0 to
    // 1.
    QTest::addColumn<QVector<int>>("pairs"); // sheetFirst, sheetLast, rowFirst, rowLast, colFirst, colLast
    QTest::newRow("leading =") << "=A1:B2" << int(S_OK) << "A1:B2" << QVector<int>{0, 0, 0, 1, 0, 1};
    QTest::newRow("other sheet") << "Single!C4" << int(S_OK) << "Single!C4" << QVector<int>{3, 3, 3, 3, 2, 2};
    QTest::newRow("two areas") << "A1,C3" << int(E_FAIL) << "A1,C3" << QVector<int>();
    QTest::newRow("defined name") << "Totals" << int(E_FAIL) << "Totals" << QVector<int>();
    QTest::newRow("garbage") << "=A1:::?" << int(E_FAIL) << "A1:::?" << QVector<int>();
    QTest::newRow("unknown sheet") << "Nowhere!A1" << int(E_FAIL) << "Nowhere!A1" << QVector<int>();
  }

  void parseRangeAddress()
  {
    QFETCH(QString, address);
    QFETCH(int, result);
    QFETCH(QString, addressAfter);
    QFETCH(QVector<int>, pairs);
    RANGE out;
    QCOMPARE(int(::parseRangeAddress(m_book.get(), address, &out)), result);
    QCOMPARE(address, addressAfter);
    // Failing rows have no indices to compare.
    if (result != S_OK)
      return;
    QCOMPARE((QVector<int>{out.sheetFirst, out.sheetLast, out.rowFirst, out.rowLast, out.colFirst, out.colLast}),
             pairs);
    QVERIFY(out.limits);
  }

  // The book can be missing in two ways, as a null workbook or as a workbook that yields no core
  // book. Both give E_FAIL.
  void parseRangeAddressWithoutBook()
  {
    QString address = QStringLiteral("=A1");
    RANGE out;
    QCOMPARE(::parseRangeAddress(nullptr, address, &out), E_FAIL);
    documents()->faults().yieldNull(QStringLiteral("IQsWorkbook::getCoreBook"));
    QCOMPARE(::parseRangeAddress(m_book.get(), address, &out), E_FAIL);
  }

  // An address that can't be parsed is reported by the return value, but a host error while
  // reading the parsed area is thrown with its own code. Starting from S_OK makes the comparison
  // fail if nothing is thrown. The live count in cleanup also covers the references released while
  // unwinding.
  void parseRangeAddressRaisesAHostErrorReadingTheArea()
  {
    documents()->faults().fail(QStringLiteral("IQsRefResult::area"), E_OUTOFMEMORY);
    QString address = QStringLiteral("A1");
    RANGE out;
    HRESULT raised = S_OK;
    try {
      ::parseRangeAddress(m_book.get(), address, &out);
    } catch (const HResultException& e) {
      raised = e.hresult();
    }
    QCOMPARE(raised, E_OUTOFMEMORY);
  }

  void rangeToRect_data()
  {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<int>>("rect"); // rowFirst, rowLast, colFirst, colLast
    QTest::newRow("B2:D5") << QString() << int(S_OK) << QVector<int>{1, 4, 1, 3};
    // "count 0" is no host call but a key that the test turns into a zero cell count.
    QTest::newRow("count of 0") << "count 0" << int(E_FAIL) << QVector<int>();
    // Rows that can't be read are taken as a single row: rowLast equals rowFirst, 1, while columns
    // 1 to 3 stay complete, and the result is still S_OK.
    QTest::newRow("rows unreadable") << "IQsRange::rows" << int(S_OK) << QVector<int>{1, 1, 1, 3};
  }

  void rangeToRect()
  {
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(QVector<int>, rect);
    QString address = QStringLiteral("B2:D5");
    RANGE record;
    QCOMPARE(::parseRangeAddress(m_book.get(), address, &record), S_OK);
    QsPtr<IQsRange> range;
    QCOMPARE(sheet(DataSheet)->rangeOfRecord(record, range.put()), S_OK);
    // Armed only now, so that the fault meets rangeToRect and not the calls that prepare the
    // range.
    if (fault == QLatin1String("count 0"))
      documents()->faults().yieldNull(QStringLiteral("IQsRange::count"), 1);
    else if (!fault.isEmpty())
      documents()->faults().fail(fault);
    RANGE out;
    // A mark to show that only rows and columns are written: sheetFirst must still be 7
    // afterwards.
    out.sheetFirst = out.sheetLast = 7;
    QCOMPARE(int(::rangeToRect(range.get(), &out)), result);
    if (result != S_OK)
      return;
    QCOMPARE((QVector<int>{out.rowFirst, out.rowLast, out.colFirst, out.colLast}), rect);
    QCOMPARE(out.sheetFirst, 7);
  }

  void rangeToRectWithoutOut()
  {
    QsPtr<IQsRange> cells;
    QVERIFY(SUCCEEDED(sheet(DataSheet)->getUsedRange(cells.put())));
    QCOMPARE(::rangeToRect(cells.get(), nullptr), E_FAIL);
  }

  void currentSelectionRange()
  {
    QVERIFY(documents()->select(sheet(DataSheet).get(), QStringLiteral("B2:C3")));
    QsPtr<IQsRange> selection = ::currentSelectionRange();
    QVERIFY(selection);
    RANGE out;
    QCOMPARE(::rangeToRect(selection.get(), &out), S_OK);
    QCOMPARE((QVector<int>{out.rowFirst, out.rowLast, out.colFirst, out.colLast}), (QVector<int>{1, 2, 1, 2}));
    selection.reset();
    // A drawing object selected is no range.
    QVERIFY(documents()->select(sheet(DataSheet).get(), QStringLiteral("A1"), 0));
    QVERIFY(!::currentSelectionRange());
    // Puts a cell selection back, since cleanup doesn't touch the selection.
    QVERIFY(documents()->select(sheet(DataSheet).get(), QStringLiteral("A1")));
  }

  // The row names are the keys of the if chain in the test. A new row needs its own branch there,
  // or it falls into the last one and asks isLoggedIn.
  void queriesFollowTheHost_data()
  {
    QTest::addColumn<QString>("query");
    QTest::newRow("book protected") << "book protected";
    QTest::newRow("book restricted") << "book restricted";
    QTest::newRow("sheet protected") << "sheet protected";
    QTest::newRow("cell editing") << "cell editing";
    QTest::newRow("signed in") << "signed in";
  }

  void queriesFollowTheHost()
  {
    QFETCH(QString, query);
    QsHost* host = documents();
    // Each branch pairs a query with the host switch that drives it. Asking before, during and
    // after the switch catches an answer that is constant or remembered.
    std::function<bool()> ask;
    std::function<void(bool)> drive;
    if (query == QLatin1String("book protected")) {
      ask = [&] { return isBookProtected(nullptr) && isBookProtected(m_window); };
      drive = [&](bool on) { host->protectBook(m_book.get(), on); };
    } else if (query == QLatin1String("book restricted")) {
      ask = [&] { return isBookRestricted(nullptr) && isBookRestricted(m_window); };
      drive = [&](bool on) { host->restrictBook(m_book.get(), on ? 1 : 0); };
    } else if (query == QLatin1String("sheet protected")) {
      ask = [&] { return isActiveSheetProtected(nullptr) && isActiveSheetProtected(m_window); };
      drive = [&](bool on) { host->protectSheet(sheet(DataSheet).get(), on); };
    } else if (query == QLatin1String("cell editing")) {
      ask = [] { return isCellEditing(); };
      drive = [&](bool on) { host->setEditing(on); };
    } else {
      ask = [] { return isLoggedIn(); };
      drive = [](bool on) { Host::instance()->setSignedIn(on); };
    }
    QVERIFY(!ask());
    drive(true);
    QVERIFY(ask());
    drive(false);
    QVERIFY(!ask());
  }

  void queriesAnswerFalseWithTheirObjectsMissing()
  {
    QsHost* host = documents();
    host->protectBook(m_book.get(), true);
    host->restrictBook(m_book.get(), 1);
    host->protectSheet(sheet(DataSheet).get(), true);
    host->setEditing(true);
    // Everything is switched on and confirmed first, so that each false below is due to the one
    // object taken away.
    QVERIFY(isBookProtected() && isBookRestricted() && isActiveSheetProtected() && isCellEditing());

    host->restrictBook(m_book.get(), -1);
    QVERIFY(!isBookRestricted(nullptr));
    QVERIFY(!isBookRestricted(m_window));

    host->faults().yieldNull(QStringLiteral("IKMainWindow::getActiveDocument"));
    QVERIFY(!isCellEditing());
    host->faults().clearAll();

    host->setCoreSheetAbsent(sheet(DataSheet).get(), true);
    QVERIFY(!isActiveSheetProtected(nullptr));
    QVERIFY(!isActiveSheetProtected(m_window));
    host->setCoreSheetAbsent(sheet(DataSheet).get(), false);

    host->faults().yieldNull(QStringLiteral("IQsWorkbook::getProtection"));
    QVERIFY(!isBookProtected(nullptr));
    host->faults().clearAll();
  }

  void queriesAnswerFalseWithoutCoreApplication()
  {
    QsHost* host = documents();
    host->protectBook(m_book.get(), true);
    host->restrictBook(m_book.get(), 1);
    host->protectSheet(sheet(DataSheet).get(), true);
    KxApplication* app = Host::instance()->app();
    // Keeps the core application alive while the host has none, so that it can be put back.
    QsPtr<IKApplication> core = QsPtr<IKApplication>::share(app->coreApplication());
    app->setCoreApplication(nullptr);
    // Only collected here and checked after the application is back. A failing QVERIFY returns at
    // once and would leave the later tests without a core application.
    const bool anyTrue = activeSheet() || activeWorkbook(nullptr) || isBookProtected(nullptr)
                         || isBookRestricted(nullptr) || isActiveSheetProtected(nullptr)
                         || activeSheetHasData(nullptr) || ::currentSelectionRange();
    app->setCoreApplication(core);
    QVERIFY(!anyTrue);
  }
};

QS_HOST_TEST_MAIN(TestDocumentQueries)
#include "tst_documentqueries.moc"
