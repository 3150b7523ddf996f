// An analysis sheet record reads its pivot table's four areas back from the host: rows
// and columns in position order (text and date fields only), values and filters in the
// table's order; the used fields follow; the record can remove its table; the fields of
// an area as pivot field JSON.
#include "PivotTestHost.h"

#include "analysis/model/AnalysisSheetRecord.h"
#include "analysis/pivot/PivotArea.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

// A pivot table without placed fields on the report sheet, and the record made for it. Tests
// change the table through env.editor, behind the record's back, and then check what the record
// reads.
struct RecordFixture
{
  // tableData can be built from env here because env is declared before it; members are
  // initialised in the order of declaration, whatever the list says.
  RecordFixture() : tableData(env.tableData())
  {
    // Row 2 and column 0 count from 0, so the table's corner is A3.
    table = env.pivot(env.report.get(), 2, 0);
    record = tableData->addPivotRecord(table.get());
  }
  // Members are destroyed from the last to the first, so the table and the table data are let go
  // while the host still exists. Keep env at the top.
  PivotTestHost env;
  std::unique_ptr<AnalysisTableData> tableData;
  QsPtr<IQsPivotTable> table;
  // Not owned by the fixture: it comes from tableData and must not be used once that is gone.
  AnalysisSheetRecord* record = nullptr;
};

} // namespace

// The record is read in two ways. readAxisFields() and placedFields() fill a list given by the
// caller, while rows(), values(), filters() and usedFields() return lists the record keeps, which
// change in the host only shows after loadAreas() or reloadAreas().
class TestPivotRecords : public QObject
{
  Q_OBJECT

private slots:
  void recordTakesTheTablesSheet();
  void rowsInPositionOrderWithoutNumbers();
  void valuesListTextFieldsAndReadFunctions();
  void placedFieldsLeaveCountedTextOut();
  void readsAreRepeatable();
  void recordWithoutPivotTable();
  void usedFieldsKeepTheirOrder();
  void deletePivotTableClearsIt();
  void areaFieldsJson();
};

void TestPivotRecords::recordTakesTheTablesSheet()
{
  RecordFixture f;
  QCOMPARE(f.record->sheet(), static_cast<IKWorksheet*>(f.env.report.get()));
  QCOMPARE(f.record->workbook(), f.env.book.get());
  QCOMPARE(f.record->pivotTable(), f.table.get());
  // Making the record reads nothing yet, so a table edited after this point is still seen as it is
  // at the first read.
  QVERIFY(!f.record->areasLoaded());
}

void TestPivotRecords::rowsInPositionOrderWithoutNumbers()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  // Positions count from 1, so Year goes in front and Region moves to 2. The order expected below
  // is therefore not the order of the moves.
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaRows, 1));
  // The host accepts a number field in the rows, but the record does not list it there.
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Amount"), PivotAreaRows));
  std::vector<KDataField*> rows;
  QCOMPARE(f.record->readAxisFields(PivotAreaRows, rows), S_OK);
  QCOMPARE(namesOf(rows), (QStringList{"Year", "Region"}));
  // The readers load the areas on first use.
  QVERIFY(f.record->isFieldPlaced(QStringLiteral("Region")));
  QVERIFY(f.record->areasLoaded());
  // Amount does stand in the host's rows. Placed means listed by the record, and a number on an
  // axis is not.
  QVERIFY(!f.record->isFieldPlaced(QStringLiteral("Amount")));
}

void TestPivotRecords::valuesListTextFieldsAndReadFunctions()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Region"), PivotFunctionCount));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  // Changed in the host only, and found by the caption that sum gave it. The load has to carry the
  // new function over to the field object, or currentAggregate() would still tell the old one.
  QVERIFY(f.env.editor.setFunction(f.table.get(), QStringLiteral("求和项:Amount"), PivotFunctionAverage));
  f.record->loadAreas();
  // Text fields do count in the values area, unlike numbers on an axis, so Region is listed
  // through its count.
  QCOMPARE(namesOf(f.record->values()), (QStringList{"Region", "Amount"}));
  auto* amount = dynamic_cast<KNumberField*>(f.tableData->fields().findByName(QStringLiteral("Amount")));
  QCOMPARE(amount->currentAggregate(), int(PivotFunctionAverage));
  QStringList rows, columns, values;
  f.record->areaFieldNames(rows, columns, values);
  QCOMPARE(rows, QStringList{"Year"});
  QCOMPARE(values, (QStringList{"Region", "Amount"}));
}

void TestPivotRecords::placedFieldsLeaveCountedTextOut()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaColumns));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Region"), PivotFunctionCount));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Share"), PivotAreaFilters));
  std::vector<KDataField*> placed;
  f.record->placedFields(placed);
  // The order is rows, columns, values. Region stands in the rows and is also counted, yet appears
  // once, and Share is missing because filters are not part of this list.
  QCOMPARE(namesOf(placed), (QStringList{"Region", "Year", "Amount"}));
  QVERIFY(!f.record->areasLoaded()); // read again without marking
  QCOMPARE(namesOf(f.record->filters()), QStringList{"Share"});
}

void TestPivotRecords::readsAreRepeatable()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  f.record->loadAreas();
  const QStringList first = namesOf(f.record->rows()) + namesOf(f.record->values());
  // A second load has to replace the lists. If it appended to them, Region and Amount would each
  // appear twice.
  f.record->loadAreas();
  QCOMPARE(namesOf(f.record->rows()) + namesOf(f.record->values()), first);
  QCOMPARE(first, (QStringList{"Region", "Amount"}));
}

void TestPivotRecords::recordWithoutPivotTable()
{
  PivotTestHost env;
  auto tableData = env.tableData();
  AnalysisSheetRecord* record = tableData->addSheetRecord(env.report.get());
  QVERIFY(record->isEmpty());
  // Starts with one null entry, so finding it empty afterwards shows that the reader clears its
  // output even when there is no table to read.
  std::vector<KDataField*> rows{nullptr};
  QCOMPARE(record->readAxisFields(PivotAreaRows, rows), S_OK);
  QVERIFY(rows.empty());
  // S_FALSE still passes SUCCEEDED, so callers that test only for failure can delete without
  // asking first whether a table exists.
  QCOMPARE(record->deletePivotTable(), S_FALSE);
  QJsonArray json;
  // Unlike readAxisFields(), which answers S_OK with an empty list, the JSON reader treats a
  // missing table as a failure.
  QCOMPARE(record->areaFieldsJson(PivotAreaRows, json), E_FAIL);
}

void TestPivotRecords::usedFieldsKeepTheirOrder()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  f.record->loadAreas();
  QCOMPARE(namesOf(f.record->usedFields()), (QStringList{"Region", "Amount"}));
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaHidden));
  f.record->reloadAreas();
  QCOMPARE(namesOf(f.record->usedFields()), QStringList{"Amount"});
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaColumns));
  f.record->reloadAreas();
  // Region was dropped while hidden, so it comes back as a newcomer behind Amount, although
  // columns are read before values. Fields that stay in use keep their old places and new ones are
  // added at the end.
  QCOMPARE(namesOf(f.record->usedFields()), (QStringList{"Amount", "Region"}));
  // Filters do not count as used.
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Year"), PivotAreaFilters));
  f.record->reloadAreas();
  QCOMPARE(namesOf(f.record->usedFields()), (QStringList{"Amount", "Region"}));
}

void TestPivotRecords::deletePivotTableClearsIt()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  f.record->loadAreas();
  QCOMPARE(f.record->deletePivotTable(), S_OK);
  // The fixture still holds the table object, so it can be asked about its state after the host
  // has removed it.
  QVERIFY(f.table->isDisposed());
  QVERIFY(!f.record->pivotTable());
  QVERIFY(f.record->isEmpty());
  QVERIFY(f.record->usedFields().empty());
  // One row below the table's corner, where the first row item stood: the cells must be emptied
  // too, not only the table object removed.
  QCOMPARE(PivotTestHost::text(f.env.report.get(), 3, 0), QString());
}

void TestPivotRecords::areaFieldsJson()
{
  RecordFixture f;
  QVERIFY(f.env.editor.moveField(f.table.get(), QStringLiteral("Region"), PivotAreaRows));
  QVERIFY(f.env.editor.addDataField(f.table.get(), QStringLiteral("Amount"), PivotFunctionSum));
  QJsonArray rows, values, columns;
  QCOMPARE(f.record->areaFieldsJson(PivotAreaRows, rows), S_OK);
  QCOMPARE(f.record->areaFieldsJson(PivotAreaValues, values), S_OK);
  QCOMPARE(rows.size(), 1);
  const QJsonObject region = rows.at(0).toObject();
  QCOMPARE(region.value("name").toString(), QStringLiteral("Region"));
  QCOMPARE(region.value("sourceName").toString(), QStringLiteral("Region"));
  // Positions in the JSON count from 1, as in the host.
  QCOMPARE(region.value("position").toInt(), 1);
  QCOMPARE(region.value("dataType").toString(), QStringLiteral("text"));
  QCOMPARE(region.value("predValue").toDouble(), 0.0);
  const QJsonObject amount = values.at(0).toObject();
  // In the values area the name is the caption, which changes with the function; sourceName is the
  // one to match against the source columns.
  QCOMPARE(amount.value("name").toString(), QStringLiteral("求和项:Amount"));
  QCOMPARE(amount.value("sourceName").toString(), QStringLiteral("Amount"));
  QCOMPARE(amount.value("dataType").toString(), QStringLiteral("number"));
  // An area without fields fails and leaves the output alone.
  QCOMPARE(f.record->areaFieldsJson(PivotAreaColumns, columns), E_FAIL);
  QVERIFY(columns.isEmpty());
  // A field whose data type cannot be read is left out.
  f.env.host()->faults().fail(QStringLiteral("IQsPivotField::getDataType"));
  // A fresh array, because rows already holds the entry read before the fault was set.
  QJsonArray again;
  // The area does have a field, so the call succeeds with nothing in the array. E_FAIL is kept for
  // an area that has no fields at all.
  QCOMPARE(f.record->areaFieldsJson(PivotAreaRows, again), S_OK);
  QVERIFY(again.isEmpty());
}

QTEST_MAIN(TestPivotRecords)
#include "tst_pivot_records.moc"
