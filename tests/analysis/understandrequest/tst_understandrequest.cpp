// The understanding request body: a pivot table's cells column by column with its layout,
// read without leaving a change in the workbook, and the cap on the cells sent.
#include "PivotTestHost.h"

#include "analysis/model/AnalysisSheetRecord.h"
#include "analysis/model/KSmartAnalysis.h"
#include "analysis/pivot/PivotArea.h"
#include "analysis/pivot/PivotCreation.h"
#include "analysis/understandrequest/UnderstandRequestBuilder.h"

#include "standin/fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A book with a source sheet and a pivot table on the report sheet, along with the record that
// reads it. The pivot starts without the fields a test needs; each test moves them in afterwards,
// so building a request has to use the layout as it is at that moment.
struct BodyFixture
{
  // lastRow and lastCol are zero-based and inclusive. Row 0 is the header, so lastRow equals the
  // number of data rows: 5 for the default book, and lastCol 3 takes in Share, the fourth column.
  explicit BodyFixture(const QString& literal = QString::fromUtf8(salesBook()), int lastRow = 5, int lastCol = 3)
    : env(literal), tableData(env.tableData())
  {
    table = env.pivot(env.report.get(), 2, 0, lastRow, lastCol);
    record = tableData->addPivotRecord(table.get());
  }
  // Order matters: the table data is made from the host environment, and members are destroyed in
  // reverse, so the table and the table data go before the environment they came from.
  PivotTestHost env;
  std::unique_ptr<AnalysisTableData> tableData;
  QsPtr<IQsPivotTable> table;
  AnalysisSheetRecord* record = nullptr;
};

// The pivot field JSON of a field as the record writes it.
QJsonObject field(const QString& name, const QString& dataType)
{
  // Fits row and column fields, whose name equals the source name. A data field has a caption of
  // its own, so the expected body spells that one out. The position is 1 because each area in
  // these tests holds one field.
  return QJsonObject{{"name", name}, {"sourceName", name}, {"predValue", 0}, {"position", 1}, {"dataType", dataType}};
}

QJsonArray cells(const QList<QJsonObject>& list)
{
  QJsonArray out;
  for (const QJsonObject& cell : list)
    out.append(cell);
  return out;
}

QJsonObject content(const QString& text)
{
  // A cell whose stored value reads the same as its shown text has this one key; otherwise value2
  // stands beside it.
  return QJsonObject{{"content", text}};
}

QJsonObject column(const QString& name, const QList<QJsonObject>& list)
{
  return QJsonObject{{"name", name}, {"cellList", cells(list)}};
}

// What the user sees of the report sheet, and the table's settings and subtotals.
QStringList lookOf(BodyFixture& f)
{
  // Turns the visible state into plain text lines so that two moments can be compared with one
  // QCOMPARE. Cells outside the first 12 rows and 6 columns are not looked at.
  QStringList look;
  for (int r = 0; r < 12; ++r) {
    QStringList line;
    for (int c = 0; c < 6; ++c)
      line << PivotTestHost::text(f.env.report.get(), r, c);
    look << line.join(QLatin1Char('|'));
  }
  for (int k = 0; k < 6; ++k) {
    // A setting that cannot be read stays -1 and still gets its line, so the number of lines does
    // not depend on failures.
    int value = -1;
    f.table->getLayoutSetting(k, &value);
    look << QStringLiteral("setting %1 = %2").arg(k).arg(value);
  }
  // The host returns the collection as a plain IUnknown; the fields interface has to be queried
  // from it. If that fails, the count stays 0 and the field lines are left out.
  QsPtr<IUnknown> unknown;
  f.table->pivotFields(Variant().get(), unknown.put());
  QsPtr<IQsPivotFields> fields = unknown.query<IQsPivotFields>();
  long count = 0;
  if (fields)
    fields->count(&count);
  // The collection counts from one.
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotField> pivotField;
    Variant subtotals;
    if (SUCCEEDED(fields->item(Variant::fromInt(i).get(), pivotField.put())) && pivotField
        && SUCCEEDED(pivotField->getSubtotals(Variant().get(), subtotals.put())))
      look << QStringLiteral("field %1 subtotals %2").arg(i).arg(hasSubtotals(subtotals.get()));
  }
  return look;
}

// A source of regions × years; every region once, the years cycling.
QString manyRegionsBook(int regions, int years)
{
  // Regions are padded to five digits so that sorting them as text keeps number order; unpadded,
  // r10 would come before r2. With 10 years, i = 12 gives the row r00012, 2002, 1, 1.
  QString literal = QStringLiteral("book Many\nsheet Data\n| Region | Year | Amount | Share |\n");
  for (int i = 0; i < regions; ++i)
    literal += QStringLiteral("| r%1 | %2 | 1 | 1 |\n").arg(i, 5, 10, QLatin1Char('0')).arg(2000 + i % years);
  return literal + QStringLiteral("sheet Report\nsheet Other\n");
}

} // namespace

// Most cases follow the same path: lay out a pivot through the editor, build the request from the
// record and compare the JSON, or compare the workbook before and after. Each case has its own
// host, so injected failures and undo steps do not carry over.
class TestUnderstandRequest : public QObject
{
  Q_OBJECT

private slots:
  void bodyOfSmallPivot_data();
  void bodyOfSmallPivot();
  void serviceFixtureIsWhatTheAddonSends();
  void storedValueBesideShownText();
  void workbookUnchanged();
  void capCutsWholeRows();
  void unreadableTable_data();
  void unreadableTable();
  void withoutRecordOrPivot();
};

void TestUnderstandRequest::bodyOfSmallPivot_data()
{
  QTest::addColumn<bool>("yearColumns");
  QTest::addColumn<QJsonObject>("expected");

  // These captions come from the pivot table itself, so they must match the host's text exactly.
  // The data field goes by this caption in the body, with Amount as its source name.
  const QString sum = QStringLiteral("求和项:Amount");
  const QString total = QStringLiteral("总计");
  // Four rows by two columns give a rangeCellCount of 8; cellCount adds the two column names and
  // makes 10. The amounts 1, 7 and 11 add up to the 19 in the total row.
  const QJsonObject rowsOnly{
      {"pivotTable",
       QJsonObject{{"columnList",
                    QJsonArray{column("Region", {content("east"), content("north"), content("south"), content(total)}),
                               column(sum, {content("1"), content("7"), content("11"), content("19")})}},
                   {"cellCount", 2 + 8},
                   {"rangeCellCount", 4 * 2}}},
      {"pivotTableInfo",
       QJsonObject{{"rowFields", QJsonArray{field("Region", "text")}},
                   {"columnFields", QJsonArray()},
                   {"dataFields", QJsonArray{QJsonObject{{"name", sum}, {"sourceName", "Amount"}, {"predValue", 0},
                                                         {"position", 1}, {"dataType", "number"}}}}}},
      {"isRecommendIncludeDim", true}};
  QTest::newRow("rows only: the header is the layout's first row") << false << rowsOnly;

  // The header row is the one below the column field's; east has no 2021 amount.
  QJsonObject withYears = rowsOnly;
  // The value columns for 2020, 2021 and the total all bear the same name, so only their order
  // tells them apart. The missing amount is sent as an empty object to keep the rows aligned. It
  // counts in the range, 4 * 4 = 16, but not in cellCount: 4 names and 15 filled cells make 19.
  withYears["pivotTable"] = QJsonObject{
      {"columnList",
       QJsonArray{column("Region", {content("east"), content("north"), content("south"), content(total)}),
                  column(sum, {content("1"), content("5"), content("4"), content("10")}),
                  column(sum, {QJsonObject(), content("2"), content("7"), content("9")}),
                  column(sum, {content("1"), content("7"), content("11"), content("19")})}},
      {"cellCount", 4 + 15},
      {"rangeCellCount", 4 * 4}};
  // Qt's JSON objects are values, so the nested one is copied out, changed and put back; changing
  // the copy alone would not reach withYears.
  QJsonObject info = withYears["pivotTableInfo"].toObject();
  info["columnFields"] = QJsonArray{field("Year", "number")};
  withYears["pivotTableInfo"] = info;
  QTest::newRow("one column field") << true << withYears;
}

void TestUnderstandRequest::bodyOfSmallPivot()
{
  QFETCH(bool, yearColumns);
  QFETCH(QJsonObject, expected);
  BodyFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  if (yearColumns)
    QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaColumns));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));

  // An entry already in the request must survive the build. It is then taken out so that the rest
  // can be compared as a whole.
  QJsonObject request{{"kept", 1}};
  QCOMPARE(f.record->buildUnderstandRequest(request), S_OK);
  QCOMPARE(request.take("kept").toInt(), 1);
  // Prints the whole body on a mismatch, which is easier to read than the comparison's own
  // message.
  if (request != expected)
    qWarning("%s", QJsonDocument(request).toJson().constData());
  QCOMPARE(request, expected);
}

// The stand-in service's example body is the one the add-on builds for its table.
void TestUnderstandRequest::serviceFixtureIsWhatTheAddonSends()
{
  // Four data rows, so lastRow is 4. East appears twice and is summed to 215.5, which leaves three
  // regions and the total: four rows in two columns.
  BodyFixture f(QStringLiteral("book Sales\nsheet Data\n| Region | Year | Amount | Share |\n| East | 2020 | 200 | 10% |\n"
                               "| North | 2020 | 60 | 20% |\n| West | 2021 | 80 | 30% |\n| East | 2021 | 15.5 | 40% |\n"
                               "sheet Report\nsheet Other\n"),
                4, 3);
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  QJsonObject request;
  QCOMPARE(f.record->buildUnderstandRequest(request), S_OK);
  const QJsonObject fixture = standin::fixtures::salesUnderstandBody();
  if (request.value("pivotTable") != fixture.value("pivotTable"))
    qWarning("%s", QJsonDocument(request.value("pivotTable").toObject()).toJson(QJsonDocument::Compact).constData());
  // Only the cells are compared with the service's example, not the layout description.
  QCOMPARE(request.value("pivotTable").toObject(), fixture.value("pivotTable").toObject());
  // Also keeps the comparison above from passing on two empty objects, which a missing key would
  // give on both sides.
  QCOMPARE(fixture.value("pivotTable").toObject().value("rangeCellCount").toInt(), 4 * 2);
}

void TestUnderstandRequest::storedValueBesideShownText()
{
  BodyFixture f;
  // Share is used as the row field because its cells show a percentage while storing a number;
  // Region would give the same text for both.
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Share"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  QJsonObject request;
  QCOMPARE(f.record->buildUnderstandRequest(request), S_OK);
  const QJsonArray shares =
      request["pivotTable"].toObject()["columnList"].toArray().at(0)["cellList"].toArray();
  // Five different shares and the total row.
  QCOMPARE(shares.size(), 6);
  // Shown as a percentage, stored as a fraction; the total's text is its own value.
  QCOMPARE(shares.at(0).toObject(), (QJsonObject{{"content", "10%"}, {"value2", "0.1"}}));
  QCOMPARE(shares.at(4).toObject(), (QJsonObject{{"content", "50%"}, {"value2", "0.5"}}));
  QCOMPARE(shares.at(5).toObject(), content(QStringLiteral("总计")));
}

void TestUnderstandRequest::workbookUnchanged()
{
  BodyFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaColumns));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  // Subtotals on and the first look, so that reading has something to change.
  QVERIFY(SUCCEEDED(pivotPresentationDefaults(f.table.get(), 1)));
  // Taken after all the set-up, so any later difference can come only from building the request.
  // The undo count below is read at the same point for the same reason.
  const QStringList before = lookOf(f);
  const int undoSteps = f.env.host()->undoSteps(f.env.book.get());

  QJsonObject first;
  QCOMPARE(f.record->buildUnderstandRequest(first), S_OK);
  QCOMPARE(lookOf(f), before);
  QCOMPARE(f.env.host()->undoSteps(f.env.book.get()), undoSteps);
  QVERIFY(!f.table->isDisposed());
  // The table the record holds is still the one read.
  QJsonObject second;
  QCOMPARE(f.record->buildUnderstandRequest(second), S_OK);
  // Equal bodies show that the first read left nothing behind that the second one would pick up.
  QCOMPARE(second, first);
}

void TestUnderstandRequest::capCutsWholeRows()
{
  // 1 row-label column + 10 years + the total: 12 columns, so 2500 whole rows fit.
  const int regions = 2600;
  // With the total there are 2601 rows of 12 cells, 31212 in all, which is more than the cap; the
  // 2500 rows that fit make 30000.
  BodyFixture f(manyRegionsBook(regions, 10), regions, 3);
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaColumns));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));

  QJsonObject request;
  QCOMPARE(f.record->buildUnderstandRequest(request), S_OK);
  const QJsonObject body = request["pivotTable"].toObject();
  const QJsonArray columns = body["columnList"].toArray();
  QCOMPARE(columns.size(), 12);
  // Counts the cells that hold something. Each region occurs in a single year, so a kept row has
  // its label, one amount and its total: 3 of 12 cells. That makes 7500 for 2500 rows, and 7512
  // with the column names.
  int contents = 0;
  for (const QJsonValue& value : columns) {
    const QJsonArray list = value["cellList"].toArray();
    // The cut falls at the same row in each column, so the columns still line up.
    QCOMPARE(list.size(), UnderstandCellCap / 12);
    for (const QJsonValue& cell : list)
      contents += cell.toObject().contains("content") ? 1 : 0;
  }
  // The first rows are kept, the last ones (the total among them) are left out.
  const QJsonArray labels = columns.at(0)["cellList"].toArray();
  QCOMPARE(labels.first()["content"].toString(), QStringLiteral("r00000"));
  QCOMPARE(labels.last()["content"].toString(), QStringLiteral("r02499"));
  // The counts describe what was sent.
  QCOMPARE(body["rangeCellCount"].toInt(), 2500 * 12);
  QCOMPARE(body["cellCount"].toInt(), 12 + contents);
}

void TestUnderstandRequest::unreadableTable_data()
{
  QTest::addColumn<QString>("failing");
  QTest::addColumn<bool>("emptyBody");
  // Without a layout range the table is still described, with no columns and zero counts. The two
  // rows below fail earlier for the body, and no table description comes out.
  QTest::newRow("no layout range: no column") << "IQsPivotTable::getLayoutRange" << false;
  QTest::newRow("no book operation") << "IQsCoreBook::getBookOp" << true;
  QTest::newRow("no cell text reader") << "_qscore_CreateObject" << true;
}

void TestUnderstandRequest::unreadableTable()
{
  QFETCH(QString, failing);
  QFETCH(bool, emptyBody);
  BodyFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  // The areas are read while the host still answers, before the failure is switched on; the layout
  // checked at the end does not have to come from a failing host.
  f.record->loadAreas();
  const QStringList before = lookOf(f);

  // The failure applies to each call of the named function until clearAll. It is cleared before
  // lookOf runs again, because lookOf reads through the same host and would otherwise report the
  // failure as a change.
  f.env.host()->faults().fail(failing, E_FAIL, QsFaults::Always);
  QJsonObject request;
  QCOMPARE(f.record->buildUnderstandRequest(request), S_OK);
  f.env.host()->faults().clearAll();
  // A missing key also reads as an empty object here, so the check does not tell an absent table
  // description from an empty one.
  const QJsonObject body = request["pivotTable"].toObject();
  if (emptyBody) {
    QCOMPARE(body, QJsonObject());
  } else {
    QCOMPARE(body, (QJsonObject{{"columnList", QJsonArray()}, {"cellCount", 0}, {"rangeCellCount", 0}}));
  }
  // The layout is still described, and nothing stays changed.
  QCOMPARE(request["pivotTableInfo"].toObject()["rowFields"].toArray().size(), 1);
  QCOMPARE(lookOf(f), before);
}

void TestUnderstandRequest::withoutRecordOrPivot()
{
  PivotTestHost env;
  KSmartAnalysis analysis(env.data.get());
  QJsonObject request{{"kept", 1}};
  // With no record to ask, the result is 1, the value of S_FALSE: a success code, so a plain
  // SUCCEEDED check does not notice that nothing was built.
  QCOMPARE(analysis.buildUnderstandRequest(request), HRESULT(1));
  QCOMPARE(request, (QJsonObject{{"kept", 1}}));

  std::unique_ptr<AnalysisTableData> tableData = env.tableData();
  // This record is for a sheet and has no pivot table, which is a real failure, E_FAIL. In both
  // cases the request keeps its content and gains no half-written entries.
  AnalysisSheetRecord* record = tableData->addSheetRecord(env.report.get());
  QCOMPARE(record->buildUnderstandRequest(request), E_FAIL);
  QCOMPARE(request, (QJsonObject{{"kept", 1}}));
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUnderstandRequest)
#include "tst_understandrequest.moc"
