// The pivot edits of the pages: each writing edit is one undo step, a failed one is rolled
// back whole and leaves the record usable, and the page's flags decide about the user's
// selection and the book-change notification.
#include "PivotEditFixture.h"

#include "analysis/pivot/PivotArea.h"
#include "analysis/understand/KRecommendUnderstand.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Builds one recommendation in the JSON shape the parser reads: row and value fields as arrays of
// named objects under pivotTableInfo. A value name carries its function as a prefix, so
// "平均值:Amount" asks for the average of Amount.
QJsonObject recommendation(const QStringList& rows, const QStringList& values)
{
  QJsonArray rowFields, dataFields;
  for (const QString& name : rows)
    rowFields.append(QJsonObject{{QStringLiteral("name"), name}});
  for (const QString& name : values)
    dataFields.append(QJsonObject{{QStringLiteral("name"), name}});
  return {{QStringLiteral("pivotTableInfo"),
           QJsonObject{{QStringLiteral("rowFields"), rowFields}, {QStringLiteral("dataFields"), dataFields}}}};
}

// The recommended analyses "mountNode1", "mountNode2"... of the analysis.
void recommend(PivotTestHost& env, SalesAnalysis& s, const QJsonArray& parts)
{
  // The position in parts gives the name to apply: with a single part "mountNode1" is found and
  // "mountNode2" is not.
  s.analysis.tableData()->setRecommendations(
    KRecommendUnderstand::fromRecommendChartList(QsPtr<IUnknown>::share(env.data.get()), parts));
}

// A book that cannot hold a pivot table at A3, with its table data over A1:B2.
const char kTwoRowBook[] = "limits 2 4\nsheet Data\n| Region | Amount |\n| north | 5 |\nsheet Report\n";

// Describes the two-row book by hand: column 0 is the text field Region and column 1 the number
// field Amount, summed by default. The column numbers have to agree with the header row of
// kTwoRowBook.
std::unique_ptr<AnalysisTableData> twoRowTableData(const PivotTestHost& env)
{
  auto out = std::make_unique<AnalysisTableData>(env.data.get(), PivotTestHost::range(env.data.get(), 0, 0, 1, 1).get(),
                                                 env.book.get());
  out->fields().append(std::make_unique<KStringField>(0, QStringLiteral("Region")));
  out->fields().append(std::make_unique<KNumberField>(1, QStringLiteral("Amount"), false, PivotFunctionSum));
  return out;
}

// A snapshot of running totals from the host's log. Set-up edits are logged too, so tests compare
// a snapshot from before an edit with one from after it.
struct Counts
{
  int selects = 0;
  int notifications = 0;
};

Counts countsOf(QsHost* host)
{
  return {host->log().count(QStringLiteral("IQsRange::select")),
          static_cast<int>(host->log().records(QStringLiteral("bookChanged")).size())};
}

} // namespace

// Runs the field edits of an analysis against a simulated workbook and judges them from outside:
// by a dump of the whole book, by its undo steps and by the calls in the host's log. In addField
// the second argument puts the field into the page area, the next asks for the selection to be
// restored and the last for the book-change notification.
class TestPivotEdits : public QObject
{
  Q_OBJECT

private slots:
  void eachPickIsOneUndoStep();
  void failedEditsLeaveNothing_data();
  void failedEditsLeaveNothing();
  void writingFlagOnlyWhileWriting();
  void removalDeletesOnlyAnEmptyOwnTable();
  void adoptedTableIsNeverDeleted();
  void pageFlags_data();
  void pageFlags();
  void selectionThatCannotBeKept_data();
  void selectionThatCannotBeKept();
  void replaceSkipsUnknownNamesWithoutTransaction();
  void replaceClearsATableWhoseCreationFailed();
  void recommendedLayoutTakesItsFunctions();
  void refreshRereadsTheSource();
};

void TestPivotEdits::eachPickIsOneUndoStep()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  // This dump serves twice: undoing the second pick must lead back to it, and so must redoing the
  // first one after both were undone.
  const QString afterFirstPick = env.host()->dump(env.book.get());
  QCOMPARE(s.analysis.addField(QStringLiteral("Amount"), false, false, false), S_OK);
  // A single undo has to take back the whole second pick. Had the pick been split into several
  // steps, part of it would still show in the dump.
  QVERIFY(env.host()->undo(env.book.get()));
  QCOMPARE(env.host()->dump(env.book.get()), afterFirstPick);
  // The first pick's step takes the table it made; the sheet made before it stays.
  QVERIFY(env.host()->undo(env.book.get()));
  QCOMPARE(pivotCount(s.sheet().get()), 0L);
  QVERIFY(env.host()->redo(env.book.get()));
  QCOMPARE(pivotCount(s.sheet().get()), 1L);
  QCOMPARE(env.host()->dump(env.book.get()), afterFirstPick);
}

// The last column tells whether a plain pick works once the fault is gone. It is false just for
// the two-row book, where A3 still does not exist.
void TestPivotEdits::failedEditsLeaveNothing_data()
{
  QTest::addColumn<QString>("book");
  QTest::addColumn<QJsonObject>("recommended"); // empty: the pick of Region
  QTest::addColumn<QString>("fault");
  QTest::addColumn<HRESULT>("result");
  QTest::addColumn<bool>("pickSucceedsAfterwards");
  const QString sales = QString::fromUtf8(salesBook());
  QTest::newRow("recommendation with an unknown row field")
    << sales << recommendation({"Nowhere"}, {"求和项:Amount"}) << QString() << E_FAIL << true;
  // Amount exists in the source, but as a number field, and a recommendation may not use it as a
  // row field.
  QTest::newRow("recommendation with a numeric row field")
    << sales << recommendation({"Amount"}, {"求和项:Share"}) << QString() << E_FAIL << true;
  QTest::newRow("addDataField fails") << sales << QJsonObject() << QStringLiteral("IQsPivotTable::addDataField")
                                      << E_FAIL << true;
  QTest::newRow("no undo transaction") << sales << QJsonObject() << QStringLiteral("IQsWorkbook::getUndoTransaction")
                                       << E_FAIL << true;
  // Creating a table throws E_INVALIDARG for a book without A3; here the pick has to return that
  // code instead of letting the exception out.
  QTest::newRow("book of two rows") << QString::fromLatin1(kTwoRowBook) << QJsonObject() << QString() << E_INVALIDARG
                                    << false;
}

void TestPivotEdits::failedEditsLeaveNothing()
{
  QFETCH(QString, book);
  QFETCH(QJsonObject, recommended);
  QFETCH(QString, fault);
  QFETCH(HRESULT, result);
  QFETCH(bool, pickSucceedsAfterwards);
  // The book text itself tells which case this is: one that starts with its limits needs the
  // handmade table data.
  const bool small = book.startsWith(QLatin1String("limits"));
  PivotTestHost env(book);
  SalesAnalysis s(env, small ? twoRowTableData(env) : nullptr);
  // What the workbook is to look like: the recommendation's new sheet stays, empty.
  PivotTestHost twin(book);
  SalesAnalysis twinAnalysis(twin, small ? twoRowTableData(twin) : nullptr);
  QCOMPARE(twinAnalysis.analysis.newAnalysisSheet(), S_OK);
  // A pick works on an analysis sheet that is already there, so both hosts make and activate one
  // beforehand. A recommendation makes its own sheet, which is why only the twin creates one in
  // that case.
  if (recommended.isEmpty()) {
    QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
    QVERIFY(env.host()->activate(s.sheet().get()));
    QVERIFY(twin.host()->activate(twinAnalysis.sheet().get()));
  }
  const QString expected = twin.host()->dump(twin.book.get());

  // The fault is set after the preparation so that it hits the edit alone. It stays on for every
  // matching call until clearAll, which must run before the final pick.
  if (!fault.isEmpty())
    env.host()->faults().fail(fault, E_FAIL, QsFaults::Always);
  if (recommended.isEmpty()) {
    QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), result);
  } else {
    recommend(env, s, QJsonArray{recommended});
    QCOMPARE(s.analysis.applyRecommendedLayout(QStringLiteral("mountNode1")), result);
  }
  env.host()->faults().clearAll();
  QCOMPARE(env.host()->dump(env.book.get()), expected);
  QVERIFY(!s.analysis.isWriting());
  QCOMPARE(env.host()->openTransactions(env.book.get()), 0);
  // The record of the sheet survives the rollback, but without a table and without fields, so the
  // next pick can start from it.
  QVERIFY(s.record());
  QVERIFY(!s.record()->pivotTable());
  QVERIFY(s.record()->isEmpty());
  // The pick runs in every row; its result is reduced to success or not, because the code of a
  // refused one does not matter here.
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false) == S_OK, pickSucceedsAfterwards);
}

void TestPivotEdits::writingFlagOnlyWhileWriting()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QList<bool> seen;
  // The callback looks at the flag from inside the edit and returns false, which lets the call go
  // through. One entry in the list shows that picking Region reaches addDataField exactly once.
  env.host()->faults().failIf(QStringLiteral("IQsPivotTable::addDataField"), [&] {
    seen << s.analysis.isWriting();
    return false;
  });
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  QCOMPARE(seen, QList<bool>{true});
  QVERIFY(!s.analysis.isWriting());
}

void TestPivotEdits::removalDeletesOnlyAnEmptyOwnTable()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.addField(QStringLiteral("Year"), true, false, false), S_OK);
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  const QString before = env.host()->dump(env.book.get());
  // Amount is a known field that is not placed. Removing it succeeds, yet the dump must not
  // change.
  QCOMPARE(s.analysis.removeField(QStringLiteral("Amount"), false, false), S_OK);
  QCOMPARE(env.host()->dump(env.book.get()), before);

  QCOMPARE(s.analysis.removeField(QStringLiteral("Region"), false, false), S_OK);
  // Region was the last placed field, but Year still filters the page, so the table is not empty
  // and has to stay.
  QVERIFY(s.record()->pivotTable());
  QCOMPARE(pivotCount(s.sheet().get()), 1L);
  QCOMPARE(s.analysis.placedFieldNames(), QStringList());
  QCOMPARE(s.analysis.pageFieldNames(), QStringList{"Year"});
  QCOMPARE(s.analysis.removeField(QStringLiteral("Year"), false, false), S_OK);
  // With the last field gone the table the analysis made is deleted, and the record lets go of it.
  QVERIFY(!s.record()->pivotTable());
  QCOMPARE(pivotCount(s.sheet().get()), 0L);
  // Without a table there is nothing to remove from.
  QCOMPARE(s.analysis.removeField(QStringLiteral("Year"), false, false), E_FAIL);
  QCOMPARE(env.host()->openTransactions(env.book.get()), 0);
}

// The table is made and filled through the editor before the analysis knows of it, then registered
// as a record. Emptying such a table takes away its fields, but both the table and the record's
// link to it must remain.
void TestPivotEdits::adoptedTableIsNeverDeleted()
{
  PivotTestHost env;
  QsPtr<IQsPivotTable> users = env.pivot(env.report.get(), 2, 0);
  QVERIFY(env.editor.moveField(users.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(env.editor.addDataField(users.get(), QStringLiteral("Amount"), PivotFunctionSum));
  SalesAnalysis s(env);
  s.analysis.tableData()->addPivotRecord(users.get());
  QCOMPARE(s.analysis.selectAnalysisSheet(env.report.get()), S_OK);
  QCOMPARE(s.analysis.removeField(QStringLiteral("Region"), false, false), S_OK);
  QCOMPARE(s.analysis.removeField(QStringLiteral("Amount"), false, false), S_OK);
  QCOMPARE(s.record()->pivotTable(), users.get());
  QVERIFY(!users->isDisposed());
  QVERIFY(s.analysis.isAnalysisEmpty());
  QCOMPARE(areaNames(users.get(), PivotAreaValues), QStringList());
}

// Three edits with four flag settings each give twelve rows. Showing the field graph affects the
// selection and not the notification, which follows notifyBookChanged alone.
void TestPivotEdits::pageFlags_data()
{
  QTest::addColumn<QString>("edit");
  QTest::addColumn<bool>("restoreSelection");
  QTest::addColumn<bool>("notifyBookChanged");
  QTest::addColumn<bool>("fieldGraphShown");
  QTest::addColumn<bool>("selects");
  QTest::addColumn<bool>("notifies");
  for (const char* name : {"add", "remove", "replace"}) {
    const QString edit = QString::fromLatin1(name);
    const QByteArray e(name);
    QTest::newRow(e + ", field list") << edit << true << false << false << true << false;
    QTest::newRow(e + ", field graph") << edit << false << true << false << false << true;
    // Only a replace keeps the selection while the field graph is shown.
    QTest::newRow(e + ", field list while the graph shows")
      << edit << true << false << true << (edit == QLatin1String("replace")) << false;
    QTest::newRow(e + ", field graph while the graph shows") << edit << false << true << true << false << true;
  }
}

void TestPivotEdits::pageFlags()
{
  QFETCH(QString, edit);
  QFETCH(bool, restoreSelection);
  QFETCH(bool, notifyBookChanged);
  QFETCH(bool, fieldGraphShown);
  QFETCH(bool, selects);
  QFETCH(bool, notifies);
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  QCOMPARE(s.analysis.addField(QStringLiteral("Amount"), false, false, false), S_OK);
  // H10 is row 9, column 7 counted from 0, the area checked at the end. It has to be the selection
  // in every row, so the number of select calls is what tells a restored selection from an
  // untouched one.
  QVERIFY(env.host()->select(s.sheet().get(), QStringLiteral("H10")));
  s.analysis.setFieldGraphShown(fieldGraphShown);
  // Taken after the two picks and the selection, so that just the edit under test is counted.
  const Counts before = countsOf(env.host());
  HRESULT hr = E_FAIL;
  if (edit == QLatin1String("add"))
    hr = s.analysis.addField(QStringLiteral("Year"), false, restoreSelection, notifyBookChanged);
  else if (edit == QLatin1String("remove"))
    hr = s.analysis.removeField(QStringLiteral("Amount"), restoreSelection, notifyBookChanged);
  else
    hr = s.analysis.replaceFields({QStringLiteral("Year")}, restoreSelection, notifyBookChanged);
  QCOMPARE(hr, S_OK);
  const Counts after = countsOf(env.host());
  QCOMPARE(after.selects - before.selects, selects ? 1 : 0);
  QCOMPARE(after.notifications - before.notifications, notifies ? 1 : 0);
  QCOMPARE(selectedArea(s.sheet().get()), QList<int>({9, 7, 9, 7}));
}

// The row names give the upper 16 bits of the mode: 0x60003 shifted right by 16 is 6, whatever the
// lower bits hold. The last row leaves the mode at 0 and passes a drawing area to the selection
// instead.
void TestPivotEdits::selectionThatCannotBeKept_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("drawingArea");
  QTest::newRow("selection mode 1") << 0x10000 << -1;
  QTest::newRow("selection mode 6") << 0x60003 << -1;
  QTest::newRow("a shape is selected") << 0 << 1;
}

void TestPivotEdits::selectionThatCannotBeKept()
{
  QFETCH(int, mode);
  QFETCH(int, drawingArea);
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  QVERIFY(env.host()->select(s.sheet().get(), QStringLiteral("H10,J12"), drawingArea));
  // Set after the first pick, so that the state applies to the edit under test alone.
  env.host()->setEditMode(mode);
  const Counts before = countsOf(env.host());
  // Restoring is asked for, but the selection is one that cannot be put back. The edit must still
  // succeed and simply make no select call.
  QCOMPARE(s.analysis.addField(QStringLiteral("Amount"), false, true, false), S_OK);
  QCOMPARE(countsOf(env.host()).selects, before.selects);
  QCOMPARE(s.analysis.placedFieldNames(), QStringList({"Region", "Amount"}));
}

void TestPivotEdits::replaceSkipsUnknownNamesWithoutTransaction()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  // Counted after the sheet was made. An unchanged number afterwards means that a replace opens no
  // transaction, unlike a pick, even when it has to create the table.
  const int begins = env.host()->log().count(QStringLiteral("IQsUndoTransaction::begin"));
  QCOMPARE(s.analysis.replaceFields({QStringLiteral("Region"), QStringLiteral("Nowhere"), QStringLiteral("Amount")},
                                    false, false),
           S_OK);
  QCOMPARE(env.host()->log().count(QStringLiteral("IQsUndoTransaction::begin")), begins);
  QCOMPARE(namesOf(s.record()->rows()), QStringList{"Region"});
  QCOMPARE(namesOf(s.record()->values()), QStringList{"Amount"});
  // No restoring was asked for, and the selection is at A1.
  QCOMPARE(selectedArea(s.sheet().get()), QList<int>({0, 0, 0, 0}));
  // An empty list empties the table, which then goes.
  QCOMPARE(s.analysis.replaceFields({}, false, false), S_OK);
  QVERIFY(!s.record()->pivotTable());
  QCOMPARE(pivotCount(s.sheet().get()), 0L);
}

void TestPivotEdits::replaceClearsATableWhoseCreationFailed()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  // The styling fails after the table stands at A3; no rollback would take it away.
  env.host()->faults().fail(QStringLiteral("IQsRange::setRowHeight"));
  // Without a transaction nothing is undone for the caller, so the replace has to remove the
  // half-styled table itself and still report the error. A table left at A3 would stand in the way
  // of the next attempt.
  QCOMPARE(s.analysis.replaceFields({QStringLiteral("Region")}, false, false), E_FAIL);
  QCOMPARE(pivotCount(s.sheet().get()), 0L);
  QVERIFY(!s.record()->pivotTable());
  QCOMPARE(s.analysis.replaceFields({QStringLiteral("Region")}, false, false), S_OK);
  QCOMPARE(namesOf(s.record()->rows()), QStringList{"Region"});
}

void TestPivotEdits::recommendedLayoutTakesItsFunctions()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  // Nothing has been recommended yet, so even the first name is refused.
  QCOMPARE(s.analysis.applyRecommendedLayout(QStringLiteral("mountNode1")), E_FAIL);
  recommend(env, s, QJsonArray{recommendation({"Region"}, {"平均值:Amount", "求和项:Share"})});
  QCOMPARE(s.analysis.applyRecommendedLayout(QStringLiteral("mountNode2")), E_FAIL);
  const Counts before = countsOf(env.host());
  QCOMPARE(s.analysis.applyRecommendedLayout(QStringLiteral("mountNode1")), S_OK);
  // The table's captions are its own: the requested "平均值:Amount" shows up as "平均值项:Amount", while
  // "求和项:Share" stays as it was.
  QCOMPARE(areaNames(s.record()->pivotTable(), PivotAreaValues), QStringList({"平均值项:Amount", "求和项:Share"}));
  std::vector<std::pair<QString, QString>> used;
  // The return value is the number of pairs, which follow the order of the values area. Region is
  // a text field and does not appear among them.
  QCOMPARE(s.analysis.numFieldUsedTypes(used), 2);
  QCOMPARE(used[0], std::make_pair(QStringLiteral("Amount"), QStringLiteral("average")));
  QCOMPARE(used[1], std::make_pair(QStringLiteral("Share"), QStringLiteral("sum")));
  const Counts after = countsOf(env.host());
  QCOMPARE(after.selects, before.selects);
  // The new sheet's notification and the layout's.
  QCOMPARE(after.notifications - before.notifications, 2);
}

void TestPivotEdits::refreshRereadsTheSource()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  // The answer depends on how far the analysis has come: S_FALSE before there is an analysis
  // sheet, E_FAIL on a sheet without a table, S_OK once a table stands.
  QCOMPARE(s.analysis.refreshPivotTable(), S_FALSE);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(s.analysis.refreshPivotTable(), E_FAIL);
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  QCOMPARE(s.analysis.addField(QStringLiteral("Amount"), false, false, false), S_OK);
  QVERIFY(env.host()->type(env.data.get(), QStringLiteral("C2"), QStringLiteral("50")));
  // Typing into the source does not touch the table, so the old sum is still shown until the
  // refresh.
  QCOMPARE(rowText(s.sheet().get(), 4, 0, 1), QStringLiteral("north|7"));
  const int begins = env.host()->log().count(QStringLiteral("IQsUndoTransaction::begin"));
  QCOMPARE(s.analysis.refreshPivotTable(), S_OK);
  QCOMPARE(env.host()->log().count(QStringLiteral("IQsUndoTransaction::begin")), begins);
  // The sum for north rises from 7 to 52, by 45: the changed cell counted 5 before and counts 50
  // now, and the remaining 2 come from other rows. The grand total of 64 was therefore 19 before.
  QCOMPARE(rowText(s.sheet().get(), 4, 0, 1), QStringLiteral("north|52"));
  QCOMPARE(rowText(s.sheet().get(), 6, 0, 1), QStringLiteral("总计|64"));
}

QTEST_MAIN(TestPivotEdits)
#include "tst_pivot_edits.moc"
