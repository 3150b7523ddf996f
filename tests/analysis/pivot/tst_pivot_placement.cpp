// Placing picked fields into an analysis sheet's pivot table: the first pick makes the
// table, each pick re-lays the placed fields, values are swapped without emptying the
// data area, and captions, functions and number formats follow the fields.
#include "PivotEditFixture.h"

#include "analysis/pivot/PivotArea.h"

#include <QtTest>

// Each test builds its own PivotTestHost and SalesAnalysis, so no table, fault or field setting
// passes from one test to the next. newAnalysisSheet() has to succeed before record() is used,
// since the fields are placed through the record of that sheet. Results are read twice where it
// matters: from the host's table with areaNames and from the record's own lists with namesOf,
// because the two must agree.
class TestPivotPlacement : public QObject
{
  Q_OBJECT

private slots:
  void firstPickMakesTheTable();
  void secondPickSumsTheNumber();
  void unplacedNumberGetsItsDefaultBack();
  void valuesOnlyNeverEmptyTheDataArea_data();
  void valuesOnlyNeverEmptyTheDataArea();
  void clearAreaHidesEveryRowField();
  void valuesFieldStaysInTheColumns();
  void numberFormats_data();
  void numberFormats();
  void filterFieldStaysThroughLaterPicks();
  void dataFieldFunctionFollowsTheCaption();
};

void TestPivotPlacement::firstPickMakesTheTable()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Region"), false, true), S_OK);
  IQsPivotTable* table = s.record()->pivotTable();
  QVERIFY(table);
  QsPtr<IQsRange> body;
  QCOMPARE(table->getTableRange(body.put()), S_OK);
  long row = 0, column = 0;
  body->row(&row);
  body->column(&column);
  // Host ranges count rows and columns from 1, so {3, 1} is cell A3. The rowText reads in the next
  // test count from 0, which makes the same row number 2 there.
  QCOMPARE(QList<long>({row, column}), QList<long>({3, 1}));
  QCOMPARE(namesOf(s.record()->rows()), QStringList{"Region"});
  // A table needs something to show, so a lone text field stands in the rows and is also counted
  // in the values.
  QCOMPARE(areaNames(table, PivotAreaValues), QStringList{"计数项:Region"});
  QCOMPARE(selectedArea(s.sheet().get()), QList<int>({0, 0, 0, 0}));
}

void TestPivotPlacement::secondPickSumsTheNumber()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Amount"), false, false), S_OK);
  // The count of Region was only a stand-by: the first number picked takes its place, and the area
  // ends with one data field, not two.
  QCOMPARE(areaNames(s.record()->pivotTable(), PivotAreaValues), QStringList{"求和项:Amount"});
  QCOMPARE(namesOf(s.record()->usedFields()), QStringList({"Region", "Amount"}));
  const QsPtr<IQsWorksheet> sheet = s.sheet();
  // Row 2 holds the table's header when counted from 0, so the items start at row 3. They come out
  // sorted by name, and the total is 1 + 7 + 11 = 19.
  QCOMPARE(rowText(sheet.get(), 3, 0, 1), QStringLiteral("east|1"));
  QCOMPARE(rowText(sheet.get(), 4, 0, 1), QStringLiteral("north|7"));
  QCOMPARE(rowText(sheet.get(), 5, 0, 1), QStringLiteral("south|11"));
  QCOMPARE(rowText(sheet.get(), 6, 0, 1), QStringLiteral("总计|19"));
}

void TestPivotPlacement::unplacedNumberGetsItsDefaultBack()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  // Another sheet's table left Amount at max.
  s.number("Amount")->setCurrentAggregate(PivotFunctionMax);
  // Field objects are shared by the sheets, so an aggregate found on a field that is not placed
  // here says nothing about this table. Placing it has to start from the default, sum for Amount,
  // or the max set above would leak into the new data field.
  QCOMPARE(s.record()->placeField(s.field("Amount"), false, false), S_OK);
  QCOMPARE(areaNames(s.record()->pivotTable(), PivotAreaValues), QStringList{"求和项:Amount"});
  // The reset must reach the field object as well as the host's table, or the two would disagree
  // about the function in force.
  QCOMPARE(s.number("Amount")->currentAggregate(), int(PivotFunctionSum));
}

// Each row gives the fields picked first, the layout applied on top of them, the captions expected
// in order, and whether the host's data field over the first shown field must survive as the same
// object.
void TestPivotPlacement::valuesOnlyNeverEmptyTheDataArea_data()
{
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QStringList>("layout");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<bool>("keepsTheShownField");
  QTest::newRow("one value already shown") << QStringList{"Amount"} << QStringList({"Amount", "Share"})
                                           << QStringList({"求和项:Amount", "平均值项:Share"}) << true;
  // Share is already shown but has to end behind Amount, so it must be moved into second place and
  // not removed and added again.
  QTest::newRow("the shown one comes second") << QStringList{"Share"} << QStringList({"Amount", "Share"})
                                              << QStringList({"求和项:Amount", "平均值项:Share"}) << true;
  // Nothing of the old layout is kept here. Share has to go in before Amount goes out, otherwise
  // the table would have no data field for a moment.
  QTest::newRow("none shown") << QStringList({"Amount"}) << QStringList{"Share"} << QStringList{"平均值项:Share"}
                              << false;
}

void TestPivotPlacement::valuesOnlyNeverEmptyTheDataArea()
{
  QFETCH(QStringList, shown);
  QFETCH(QStringList, layout);
  QFETCH(QStringList, captions);
  QFETCH(bool, keepsTheShownField);
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  for (const QString& name : shown)
    QCOMPARE(s.record()->placeField(s.field(name), false, false), S_OK);
  QCOMPARE(namesOf(s.record()->values()), shown);
  IQsPivotTable* table = s.record()->pivotTable();
  // Taken before the layout so that the pointer comparison at the end can tell a reused data field
  // from one made anew under the same caption.
  const QsPtr<IQsPivotField> before = dataFieldOver(table, shown.first());
  QVERIFY(before);

  // Every write the layout makes sees a data field in the table.
  bool sawEmpty = false;
  // Used as a fault condition only to look at the table: it answers false, so no call is made to
  // fail. Once sawEmpty is true it stays true, so a gap in the middle of the layout is not hidden
  // by a later good state.
  const auto watch = [&] {
    sawEmpty = sawEmpty || dataFieldCount(table) == 0;
    return false;
  };
  env.host()->faults().failIf(QStringLiteral("IQsPivotField::setOrientation"), watch);
  env.host()->faults().failIf(QStringLiteral("IQsPivotTable::addDataField"), watch);
  std::vector<KDataField*> fields;
  for (const QString& name : layout)
    fields.push_back(s.field(name));
  QCOMPARE(s.record()->applyAutoLayout(fields), S_OK);
  // The hooks refer to sawEmpty and table, which are locals destroyed before env, so they are
  // taken out as soon as the layout is done.
  env.host()->faults().clearAll();
  QVERIFY(!sawEmpty);
  QCOMPARE(areaNames(table, PivotAreaValues), captions);
  // The data field that was shown is the same host object afterwards.
  QCOMPARE(dataFieldOver(table, shown.first()).get() == before.get(), keepsTheShownField);
}

void TestPivotPlacement::clearAreaHidesEveryRowField()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  IQsPivotTable* table = s.record()->pivotTable();
  QVERIFY(env.editor.moveField(table, QStringLiteral("Year"), PivotAreaRows));
  QVERIFY(env.editor.moveField(table, QStringLiteral("Amount"), PivotAreaRows));
  QCOMPARE(areaNames(table, PivotAreaRows), QStringList({"Region", "Year", "Amount"}));
  // Two things can go wrong here. Hiding a field shortens the list, so a plain forward walk over
  // three fields would skip the second. And the record leaves number fields out of the rows it
  // reads, so clearing by its own list would leave Amount in place.
  QCOMPARE(s.record()->clearArea(PivotAreaRows), S_OK);
  QCOMPARE(areaNames(table, PivotAreaRows), QStringList());
}

void TestPivotPlacement::valuesFieldStaysInTheColumns()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  for (const char* name : {"Region", "Amount", "Share"})
    QCOMPARE(s.record()->placeField(s.field(QString::fromLatin1(name)), false, false), S_OK);
  IQsPivotTable* table = s.record()->pivotTable();
  // With two data fields the host adds this field for the values themselves. It is not a column of
  // the source, so code that matches column fields against the picked ones will not find it and
  // must leave it alone.
  QCOMPARE(areaNames(table, PivotAreaColumns), QStringList{"数值"});
  // Picking a placed field lays the same fields out again.
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  QCOMPARE(areaNames(table, PivotAreaColumns), QStringList{"数值"});
  QCOMPARE(areaNames(table, PivotAreaValues), QStringList({"求和项:Amount", "平均值项:Share"}));
}

// Picks are placed in order, and the caption names the data field whose format is then read. Only
// the percent column brings a format of its own; sums and counts stay at General.
void TestPivotPlacement::numberFormats_data()
{
  QTest::addColumn<QStringList>("picks");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("format");
  QTest::newRow("percent column") << QStringList({"Region", "Share"}) << QStringLiteral("平均值项:Share")
                                  << QStringLiteral("0.00%");
  QTest::newRow("plain number") << QStringList({"Region", "Amount"}) << QStringLiteral("求和项:Amount")
                                << QStringLiteral("General");
  QTest::newRow("counted text") << QStringList{"Region"} << QStringLiteral("计数项:Region") << QStringLiteral("General");
}

void TestPivotPlacement::numberFormats()
{
  QFETCH(QStringList, picks);
  QFETCH(QString, caption);
  QFETCH(QString, format);
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  for (const QString& name : picks)
    QCOMPARE(s.record()->placeField(s.field(name), false, false), S_OK);
  QsPtr<IUnknown> unknown;
  // Looked up by its caption because the format belongs to the data field. The name "Share" alone
  // would mean the source field.
  QCOMPARE(s.record()->pivotTable()->pivotFields(Variant::fromString(caption).get(), unknown.put()), S_OK);
  BStr shown;
  QCOMPARE(unknown.query<IQsPivotField>()->getNumberFormat(shown.put()), S_OK);
  QCOMPARE(shown.toQString(), format);
}

void TestPivotPlacement::filterFieldStaysThroughLaterPicks()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  // The second argument sends the field to the filters; the later picks pass false and go to the
  // rows or values.
  QCOMPARE(s.record()->placeField(s.field("Year"), true, false), S_OK);
  QCOMPARE(namesOf(s.record()->filters()), QStringList{"Year"});
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Amount"), false, false), S_OK);
  // Region is placed already, so this pick only lays the fields out again. Year must neither drop
  // out nor be moved to the rows by it.
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  QCOMPARE(areaNames(s.record()->pivotTable(), PivotAreaFilters), QStringList{"Year"});
  QCOMPARE(namesOf(s.record()->filters()), QStringList{"Year"});
  QCOMPARE(namesOf(s.record()->rows()), QStringList{"Region"});
}

void TestPivotPlacement::dataFieldFunctionFollowsTheCaption()
{
  PivotTestHost env;
  SalesAnalysis s(env);
  QCOMPARE(s.analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Region"), false, false), S_OK);
  QCOMPARE(s.record()->placeField(s.field("Amount"), false, false), S_OK);
  KNumberField* amount = s.number("Amount");
  // Two changes in a row are needed to test the lookup: the first alters the caption, so the
  // second has to find the data field under the caption that max gave it, not under the sum
  // caption it started with.
  for (int function : {PivotFunctionMax, PivotFunctionMin}) {
    QCOMPARE(s.record()->setDataFieldFunction(amount, function), S_OK);
    // Set only after the host has accepted the change, so during the call the field still tells
    // which function, and so which caption, the table has now.
    amount->setCurrentAggregate(function);
  }
  QCOMPARE(areaNames(s.record()->pivotTable(), PivotAreaValues), QStringList{"最小值项:Amount"});
  // Region is only in the rows by now, as Amount replaced its count, so there is no data field to
  // change and the call fails.
  QCOMPARE(s.record()->setDataFieldFunction(s.field("Region"), PivotFunctionMax), E_FAIL);
}

QTEST_MAIN(TestPivotPlacement)
#include "tst_pivot_placement.moc"
