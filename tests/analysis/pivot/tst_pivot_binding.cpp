// Binding an analysis sheet record to a living pivot table: the check after the user's own
// changes and undo, the replacement search, the reload the pages ask for, the used-field
// order and the host's modified mark.
#include "PivotEditFixture.h"

#include "analysis/pivot/PivotArea.h"
#include "analysis/understand/KUnderstand.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// An analysis sheet whose table shows Region in the rows and the sum of Amount.
void pickRegionAndAmount(SalesAnalysis& s)
{
  // The first pick also brings the analysis sheet and its record into being. A failing QCOMPARE
  // returns from this helper only; the calling test goes on.
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  QCOMPARE(s.analysis.addField(QStringLiteral("Amount"), false, false, false), S_OK);
}

} // namespace

// Each test builds its own host and analysis, so nothing carries over. The host is declared before
// the analysis and therefore outlives it, which matters because the analysis is built on the
// host's sheet.
class TestPivotBinding : public QObject
{
  Q_OBJECT

private slots:
  void livingTableStaysBound();
  void deletedTableIsLetGo();
  void sheetWithoutTableKeepsItsReport();
  void tableOverTheAnalysedRangeAtA3IsBound();
  void tableFromAnotherRangeIsNeverBound();
  void undoOfTheFirstPickIsSeen();
  void undoOfADeletionBindsTheTableAgain();
  void bookTooSmallForA3();
  void reloadReportsChanges_data();
  void reloadReportsChanges();
  void usedFieldsKeepTheOrderOfArrival();
  void modifiedMark();
};

// Fixes the meaning of the result of syncPivotTable(): false when the bound table still lives,
// true when the binding changed or there is no table to bind.
void TestPivotBinding::livingTableStaysBound()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  IQsPivotTable* table = s.record()->pivotTable();
  QVERIFY(!s.analysis.syncPivotTable());
  QCOMPARE(s.record()->pivotTable(), table);
  QCOMPARE(s.analysis.placedFieldNames(), QStringList({"Region", "Amount"}));
}

void TestPivotBinding::deletedTableIsLetGo()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  QJsonArray parts;
  // One empty object is enough to load one part, so that the emptied report can be seen after the
  // table is gone.
  QCOMPARE(s.analysis.sheetUnderstanding()->loadParts(s.record()->sheet(), QJsonArray{QJsonObject()}, parts), S_OK);
  QCOMPARE(s.record()->understanding()->partCount(), 1);
  // Deleted through the host's editor, behind the analysis's back; the record learns of it in the
  // next syncPivotTable().
  QVERIFY(env.editor.deleteTable(s.record()->pivotTable()));
  QVERIFY(s.analysis.syncPivotTable());
  QVERIFY(!s.record()->pivotTable());
  QVERIFY(s.record()->rows().empty() && s.record()->values().empty());
  QVERIFY(s.record()->usedFields().empty());
  QCOMPARE(s.record()->understanding()->partCount(), 0);
  QCOMPARE(s.analysis.placedFieldNames(), QStringList());
  // Still unbound, and the check says so every time.
  QVERIFY(s.analysis.syncPivotTable());
}

void TestPivotBinding::sheetWithoutTableKeepsItsReport()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  // Makes a record that never had a table, unlike the deletion test, where losing a bound table
  // empties the report.
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QJsonArray parts;
  QCOMPARE(s.analysis.sheetUnderstanding()->loadParts(s.record()->sheet(), QJsonArray{QJsonObject()}, parts), S_OK);
  // Nothing to let go: the check only looks for a table.
  QVERIFY(s.analysis.syncPivotTable());
  QCOMPARE(s.record()->understanding()->partCount(), 1);
}

void TestPivotBinding::tableOverTheAnalysedRangeAtA3IsBound()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  QVERIFY(env.editor.deleteTable(s.record()->pivotTable()));
  // Row 2, column 0 counted from zero is A3, and the default block is A1:D6, the same range the
  // analysis covers.
  QsPtr<IQsPivotTable> users = env.pivot(s.sheet().get(), 2, 0);
  // Year was not among the earlier picks, so finding it alone below proves that the fields were
  // read from the new table.
  QVERIFY(env.editor.moveField(users.get(), QStringLiteral("Year"), PivotAreaRows));
  QVERIFY(s.analysis.syncPivotTable());
  QCOMPARE(s.record()->pivotTable(), users.get());
  QCOMPARE(s.analysis.placedFieldNames(), QStringList{"Year"});
}

void TestPivotBinding::tableFromAnotherRangeIsNeverBound()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  QVERIFY(env.editor.deleteTable(s.record()->pivotTable()));
  // At A3 and further down, each over three of the four columns.
  QsPtr<IQsPivotTable> atA3 = env.pivot(s.sheet().get(), 2, 0, 5, 2);
  // This one covers A1:D5: all four columns but one row fewer than A1:D6, so a range differing
  // only in its rows is refused as well.
  QsPtr<IQsPivotTable> below = env.pivot(s.sheet().get(), 30, 0, 4, 3);
  // If either table could not be made, the unbound result below would prove nothing.
  QVERIFY(atA3 && below);
  QVERIFY(s.analysis.syncPivotTable());
  QVERIFY(!s.record()->pivotTable());
  // A table over the analysed range further down is found among the sheet's tables.
  QsPtr<IQsPivotTable> own = env.pivot(s.sheet().get(), 60, 0);
  // The foreign table still stands at A3, so the search has to go past it to reach the one at A61.
  QVERIFY(s.analysis.syncPivotTable());
  QCOMPARE(s.record()->pivotTable(), own.get());
}

void TestPivotBinding::undoOfTheFirstPickIsSeen()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.addField(QStringLiteral("Region"), false, false, false), S_OK);
  // A single undo has to take away the table that the pick created; the record itself remains.
  QVERIFY(env.host()->undo(env.book.get()));
  QVERIFY(s.analysis.syncPivotTable());
  QVERIFY(!s.record()->pivotTable());
  QVERIFY(s.analysis.isAnalysisEmpty());
}

void TestPivotBinding::undoOfADeletionBindsTheTableAgain()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  // Keeps the table's pointer at hand after the record lets go, for the identity check at the end.
  QsPtr<IQsPivotTable> table = QsPtr<IQsPivotTable>::share(s.record()->pivotTable());
  QVERIFY(env.editor.deleteTable(table.get()));
  // Unbinds the record before the undo, so that the later binding comes from a fresh search and
  // not from a pointer the record still held.
  QVERIFY(s.analysis.syncPivotTable());
  QVERIFY(!s.record()->pivotTable());
  QVERIFY(env.host()->undo(env.book.get()));
  QVERIFY(s.analysis.syncPivotTable());
  QCOMPARE(s.record()->pivotTable(), table.get());
  QCOMPARE(s.analysis.placedFieldNames(), QStringList({"Region", "Amount"}));
  QVERIFY(!s.analysis.syncPivotTable());
}

void TestPivotBinding::bookTooSmallForA3()
{
  // The limits leave no third row, so the cell A3 where a table is looked for does not exist; the
  // check must still answer normally.
  PivotTestHost env(QStringLiteral("limits 2 4\nsheet Data\n| Region | Amount |\n| north | 5 |\nsheet Report\n"));
  // The fixture's own table data spans A1:D6, which does not fit this book, so a matching one is
  // built over A1:B2.
  auto tableData = std::make_unique<AnalysisTableData>(
    env.data.get(), PivotTestHost::range(env.data.get(), 0, 0, 1, 1).get(), env.book.get());
  tableData->fields().append(std::make_unique<KStringField>(0, QStringLiteral("Region")));
  SalesAnalysis s(env, std::move(tableData));
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QVERIFY(s.analysis.syncPivotTable());
  QVERIFY(!s.record()->pivotTable());
}

void TestPivotBinding::reloadReportsChanges_data()
{
  QTest::addColumn<QString>("change");
  QTest::addColumn<HRESULT>("result");
  QTest::addColumn<bool>("changed");
  QTest::newRow("the host editor reorders the rows") << QStringLiteral("reorder") << S_OK << true;
  QTest::newRow("a switch to a sheet with the same areas") << QStringLiteral("switch") << S_OK << true;
  QTest::newRow("nothing moved") << QString() << S_OK << false;
  // S_FALSE marks the missing record, yet the change is still reported.
  QTest::newRow("no current record") << QStringLiteral("forget") << S_FALSE << true;
}

void TestPivotBinding::reloadReportsChanges()
{
  QFETCH(QString, change);
  QFETCH(HRESULT, result);
  QFETCH(bool, changed);
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  IKWorksheet* first = s.record()->sheet();
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  pickRegionAndAmount(s);
  // Gives the second sheet a change to report. The reload after it returns true and the next one
  // false, which leaves a settled state for each case to start from.
  QVERIFY(env.editor.moveField(s.record()->pivotTable(), QStringLiteral("Year"), PivotAreaRows));
  bool reported = false;
  QCOMPARE(s.analysis.reloadPivotFields(&reported), S_OK);
  QVERIFY(reported);
  QVERIFY(!s.analysis.isSheetSwitched());
  QCOMPARE(s.analysis.reloadPivotFields(&reported), S_OK);
  QVERIFY(!reported);

  if (change == QLatin1String("reorder")) {
    // Year stays in the rows and only moves ahead of Region, so order alone counts as a change.
    QVERIFY(env.editor.moveField(s.record()->pivotTable(), QStringLiteral("Year"), PivotAreaRows, 1));
  } else if (change == QLatin1String("switch")) {
    // Hiding Year makes both sheets show Region and Amount. The reload then absorbs that change,
    // so only the switch itself is left to be reported.
    QVERIFY(env.editor.moveField(s.record()->pivotTable(), QStringLiteral("Year"), PivotAreaHidden));
    QCOMPARE(s.analysis.reloadPivotFields(nullptr), S_OK);
    QCOMPARE(s.analysis.selectAnalysisSheet(first), S_OK);
  } else if (change == QLatin1String("forget")) {
    QCOMPARE(s.analysis.forgetSheet(first), S_OK);
    // With the first sheet already forgotten, dropping the current one leaves no record at all.
    QCOMPARE(s.analysis.forgetSheet(s.record()->sheet()), S_OK);
  }
  // Starts from the opposite of the expected value, so the check passes only if the reload writes
  // the flag, also when it returns S_FALSE.
  reported = !changed;
  QCOMPARE(s.analysis.reloadPivotFields(&reported), result);
  QCOMPARE(reported, changed);
  QVERIFY(!s.analysis.isSheetSwitched());
}

void TestPivotBinding::usedFieldsKeepTheOrderOfArrival()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  pickRegionAndAmount(s);
  IQsPivotTable* table = s.record()->pivotTable();
  // Region leaves the rows and comes back in the columns: it is now the latest arrival.
  QVERIFY(env.editor.moveField(table, QStringLiteral("Region"), PivotAreaHidden));
  // Lets the analysis see Region absent. Without this reload it would find Region placed both
  // before and after, and have no reason to move it behind Amount.
  QCOMPARE(s.analysis.reloadPivotFields(nullptr), S_OK);
  QVERIFY(env.editor.moveField(table, QStringLiteral("Region"), PivotAreaColumns));
  QCOMPARE(s.analysis.reloadPivotFields(nullptr), S_OK);
  QCOMPARE(s.analysis.usedFieldNames(), QStringList({"Amount", "Region"}));
  // Year moves from the rows to the values without ever leaving the placed fields.
  QVERIFY(env.editor.moveField(table, QStringLiteral("Year"), PivotAreaRows));
  QCOMPARE(s.analysis.reloadPivotFields(nullptr), S_OK);
  // The data field is added before the row field is hidden, with no reload between, so Year is
  // placed at every moment.
  QVERIFY(env.editor.addDataField(table, QStringLiteral("Year"), PivotFunctionCount));
  // Takes Year out of the rows only; its data field stays, as the values below show.
  QVERIFY(env.editor.moveField(table, QStringLiteral("Year"), PivotAreaHidden));
  QCOMPARE(s.analysis.reloadPivotFields(nullptr), S_OK);
  QCOMPARE(s.analysis.usedFieldNames(), QStringList({"Amount", "Region", "Year"}));
  QCOMPARE(namesOf(s.record()->values()), QStringList({"Amount", "Year"}));
}

void TestPivotBinding::modifiedMark()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QVERIFY(!s.analysis.isPivotModified());
  // With no table bound there is no mark to clear, and the call fails instead of passing silently.
  QCOMPARE(s.analysis.clearPivotModified(), E_FAIL);
  pickRegionAndAmount(s);
  QVERIFY(!s.analysis.syncPivotTable());
  // Clears whatever mark the picks left, so that the one seen later can only come from the
  // function change.
  QCOMPARE(s.analysis.clearPivotModified(), S_OK);
  QVERIFY(!s.analysis.isPivotModified());
  // A data field is addressed by its caption, here the sum caption the host gave it, not by the
  // source column's name.
  QVERIFY(env.editor.setFunction(s.record()->pivotTable(), QStringLiteral("求和项:Amount"), PivotFunctionMax));
  QVERIFY(s.analysis.isPivotModified());
  QCOMPARE(s.analysis.clearPivotModified(), S_OK);
  QVERIFY(!s.analysis.isPivotModified());
}

QTEST_MAIN(TestPivotBinding)
#include "tst_pivot_binding.moc"
