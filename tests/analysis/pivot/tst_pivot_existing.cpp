// Pivot tables already in a workbook: the one at a sheet's selection, binding a new
// analysis to its source, and adopting the tables over the analysed table.
#include "PivotTestHost.h"

#include "analysis/model/KSmartAnalysis.h"
#include "analysis/pivot/ExistingPivots.h"
#include "analysis/pivot/PivotArea.h"

#include <QtTest>

#include <array>

// Finds, binds and adopts pivot tables that were in the workbook before the analysis. The tests
// place tables on the report sheet with the host's editor, then ask three things: which table the
// selection points at, whether an analysis started on that sheet moves to the table's source, and
// which tables an analysis of the data sheet takes over as records. A selection has to be set
// before the lookup or the adoption, since both read it to choose between several tables. Every
// test works on a host of its own.
class TestPivotExisting : public QObject
{
  Q_OBJECT

private slots:
  void pivotAtSelection_data();
  void pivotAtSelection();
  void pivotAtSelectionSkipsUnreadableTables();
  void bindPivotSourceAnalysesTheSource();
  void bindPivotSourceRejects_data();
  void bindPivotSourceRejects();
  void adoptTablesOverTheAnalysedRange();
  void adoptOnePivotPerSheet_data();
  void adoptOnePivotPerSheet();
  void adoptedRecordAnswersThePages();
};

void TestPivotExisting::pivotAtSelection_data()
{
  QTest::addColumn<int>("tables");
  QTest::addColumn<QString>("selection");
  QTest::addColumn<int>("expected"); // 0 none, else the table's number
  // A lone table is found wherever the cursor stands. The selection decides once there are two,
  // and then a cursor outside both finds none.
  QTest::newRow("one table, cursor elsewhere") << 1 << QStringLiteral("Z50") << 1;
  QTest::newRow("two tables, in the second") << 2 << QStringLiteral("K3") << 2;
  QTest::newRow("two tables, in the first") << 2 << QStringLiteral("A3") << 1;
  QTest::newRow("two tables, in neither") << 2 << QStringLiteral("Z50") << 0;
  QTest::newRow("no table") << 0 << QStringLiteral("A3") << 0;
}

void TestPivotExisting::pivotAtSelection()
{
  QFETCH(int, tables);
  QFETCH(QString, selection);
  QFETCH(int, expected);
  PivotTestHost env;
  std::vector<QsPtr<IQsPivotTable>> made;
  // The tables stand ten columns apart in row 3: the first at A3, the second at K3, which are the
  // cells the data rows select.
  for (int i = 0; i < tables; ++i)
    made.push_back(env.pivot(env.report.get(), 2, 10 * i));
  QVERIFY(env.host()->select(env.report.get(), selection));
  QsPtr<IQsPivotTable> found;
  QCOMPARE(pivotTableAtSelection(env.report.get(), found.put()), expected != 0);
  // The expected number counts from 1, so table 2 is element 1 of the list. When none is found the
  // out pointer must have stayed null.
  QCOMPARE(found.get(), expected ? made[size_t(expected - 1)].get() : nullptr);
}

void TestPivotExisting::pivotAtSelectionSkipsUnreadableTables()
{
  // Without the sheet's limits no table range can be read: nothing is found, nothing escapes.
  PivotTestHost env;
  // Two tables are needed: a single one is found without regard to the selection, so its range
  // would not matter.
  std::vector<QsPtr<IQsPivotTable>> made;
  for (int i = 0; i < 2; ++i)
    made.push_back(env.pivot(env.report.get(), 2, 10 * i));
  // The same selection finds the first table in the test above, so the fault is what makes this
  // lookup come back empty.
  QVERIFY(env.host()->select(env.report.get(), QStringLiteral("A3")));
  env.host()->faults().fail(QStringLiteral("IQsWorksheet::getCoreSheet"));
  QsPtr<IQsPivotTable> found;
  QVERIFY(!pivotTableAtSelection(env.report.get(), found.put()));
  QVERIFY(!found);
}

void TestPivotExisting::bindPivotSourceAnalysesTheSource()
{
  PivotTestHost env;
  QsPtr<IQsPivotTable> table = env.pivot(env.report.get(), 2, 0);
  KSmartAnalysis analysis(env.report.get());
  analysis.bindPivotSource();
  QVERIFY(analysis.isPivotSource());
  QCOMPARE(analysis.pivotTable(), table.get());
  // Started on the report sheet, the analysis ends up on the data sheet that feeds the table. The
  // cast gives both sides of the comparison the same pointer type.
  QCOMPARE(analysis.sourceSheet(), static_cast<IKWorksheet*>(env.data.get()));
  // A sheet without pivot tables analyses itself.
  KSmartAnalysis plain(env.data.get());
  plain.bindPivotSource();
  QVERIFY(!plain.isPivotSource());
  QVERIFY(!plain.pivotTable());
}

// Each row departs in one value from kind 1, no second text, number 0 and last row 5, so a refusal
// can be traced to that value.
void TestPivotExisting::bindPivotSourceRejects_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text2");
  QTest::addColumn<int>("number");
  QTest::addColumn<int>("lastRow");
  QTest::newRow("another kind") << 2 << QString() << 0 << 5;
  QTest::newRow("a second text") << 1 << QStringLiteral("[other.xlsx]") << 0 << 5;
  QTest::newRow("a number other than 0") << 1 << QString() << 3 << 5;
  // The last row counts from 0, so 0 leaves the header row with no data below it.
  QTest::newRow("a one-row source") << 1 << QString() << 0 << 0;
}

void TestPivotExisting::bindPivotSourceRejects()
{
  QFETCH(int, kind);
  QFETCH(QString, text2);
  QFETCH(int, number);
  QFETCH(int, lastRow);
  PivotTestHost env;
  QsPtr<IQsPivotTable> table = env.pivot(env.report.get(), 2, 0, lastRow);
  QVERIFY(table);
  // The source description is overwritten after the table has been made. For the one-row case
  // these values are the ordinary ones, and the short range given to pivot() is what counts.
  QVERIFY(env.editor.setCacheSource(table.get(), kind, text2, {{0, 0, number, 0}}));
  KSmartAnalysis analysis(env.report.get());
  analysis.bindPivotSource();
  // A refused source leaves the analysis unbound, with neither the flag nor a table set.
  QVERIFY(!analysis.isPivotSource());
  QVERIFY(!analysis.pivotTable());
}

void TestPivotExisting::adoptTablesOverTheAnalysedRange()
{
  PivotTestHost env;
  QsPtr<IQsPivotTable> own = env.pivot(env.report.get(), 2, 0);
  QsPtr<IQsPivotTable> other = env.pivot(env.sheet(2).get(), 2, 0, 4); // A1:D5, another range
  KSmartAnalysis analysis(env.data.get());
  analysis.setTableData(env.tableData());
  // The record covers rows 0 to 5 and columns 0 to 3, that is A1:D6. The table on the other sheet
  // ends one row earlier, and an overlap is not enough for adoption: the range has to match.
  analysis.adoptExistingPivots(PivotTestHost::record(env.data.get(), 0, 0, 5, 3));
  const auto& records = analysis.tableData()->records();
  QCOMPARE(records.size(), size_t(1));
  QCOMPARE(records[0]->pivotTable(), own.get());
  QCOMPARE(records[0]->sheet(), static_cast<IKWorksheet*>(env.report.get()));
  // Adopting again adds nothing.
  analysis.adoptExistingPivots(PivotTestHost::record(env.data.get(), 0, 0, 5, 3));
  QCOMPARE(analysis.tableData()->records().size(), size_t(1));
}

// Both tables lie over the analysed range, yet a sheet gives at most one record. The selection
// picks it, and a selection outside both adopts neither.
void TestPivotExisting::adoptOnePivotPerSheet_data()
{
  QTest::addColumn<QString>("selection");
  QTest::addColumn<int>("adopted"); // 0 none, 1 or 2
  QTest::newRow("selection in the second") << QStringLiteral("K3") << 2;
  QTest::newRow("selection in neither") << QStringLiteral("Z50") << 0;
}

void TestPivotExisting::adoptOnePivotPerSheet()
{
  QFETCH(QString, selection);
  QFETCH(int, adopted);
  PivotTestHost env;
  QsPtr<IQsPivotTable> first = env.pivot(env.report.get(), 2, 0);
  QsPtr<IQsPivotTable> second = env.pivot(env.report.get(), 2, 10);
  // Has to come before the adoption, which reads the selection of the sheet to choose the table.
  QVERIFY(env.host()->select(env.report.get(), selection));
  KSmartAnalysis analysis(env.data.get());
  analysis.setTableData(env.tableData());
  analysis.adoptExistingPivots(PivotTestHost::record(env.data.get(), 0, 0, 5, 3));
  const auto& records = analysis.tableData()->records();
  QCOMPARE(records.size(), size_t(adopted ? 1 : 0));
  if (adopted)
    QCOMPARE(records[0]->pivotTable(), (adopted == 1 ? first : second).get());
}

void TestPivotExisting::adoptedRecordAnswersThePages()
{
  PivotTestHost env;
  QsPtr<IQsPivotTable> table = env.pivot(env.report.get(), 2, 0);
  QVERIFY(env.editor.moveField(table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(env.editor.addDataField(table.get(), QStringLiteral("Year"), PivotFunctionCount));
  QVERIFY(env.editor.addDataField(table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  // The function is changed after the field was added as a sum. The usage read at the end has to
  // be the current one, average, and not the one the field started with.
  QVERIFY(env.editor.setFunction(table.get(), QStringLiteral("求和项:Amount"), PivotFunctionAverage));
  KSmartAnalysis analysis(env.data.get());
  analysis.setTableData(env.tableData());
  analysis.adoptExistingPivots(PivotTestHost::record(env.data.get(), 0, 0, 5, 3));
  // Moved after the adoption on purpose: the page still reports Share, so the areas are not
  // captured when the record is made. Doing this earlier would no longer show that.
  QVERIFY(env.editor.moveField(table.get(), QStringLiteral("Share"), PivotAreaFilters));
  QCOMPARE(analysis.selectAnalysisSheet(env.report.get()), S_OK);
  // The first reader loads the areas.
  QCOMPARE(analysis.pageFieldNames(), QStringList{"Share"});
  // The counted text field is placed for the page, not a numeric usage.
  QCOMPARE(analysis.placedFieldNames(), (QStringList{"Region", "Year", "Amount"}));
  std::vector<std::pair<QString, QString>> used;
  // Region and Year are placed as well, but the count is 1, because Amount is the one number field
  // in use.
  QCOMPARE(analysis.numFieldUsedTypes(used), 1);
  QCOMPARE(used[0].first, QStringLiteral("Amount"));
  QCOMPARE(used[0].second, QStringLiteral("average"));
  QVERIFY(analysis.hasDimensionFields());
  QVERIFY(!analysis.isAnalysisEmpty());
}

QTEST_MAIN(TestPivotExisting)
#include "tst_pivot_existing.moc"
