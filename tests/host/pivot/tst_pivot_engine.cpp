// The pivot engine of the object model: caches snapshot their source and refresh, fields
// move between areas over live collections, data fields keep captions in step with their
// functions, tables are drawn into cells, clearing deletes them, undo brings them back,
// and pivot states keep a modified mark.
#include "../qsom/QsomTestSupport.h"

#include <qsom/IQsAppLogic.h>
#include <qsom/IQsPivot.h>
#include <qsom/QsPivotEditor.h>

namespace {

// One header row and five records, which the fixture reads as A1:D6. Expected sums in the tests
// come from here: Amount is 1 for east, 5 + 2 = 7 for north and 7 + 4 = 11 for south, 19 in all;
// by product it is 7 for ink, 2 for pad and 10 for pen. A changed record changes those literals
// too.
const char* kSales = R"(book Sales
sheet Data
| Region | Product | Amount | Qty |
| north  | pen     | 5      | 1 |
| south  | ink     | 7      | 2 |
| north  | pad     | 2      | 3 |
| south  | pen     | 4      | 4 |
| east   | pen     | 1      | 5 |
sheet Report
)";

// The result of create is not passed on, so a refusal shows up as an empty pointer. Tests that
// need the error code call create themselves.
QsPtr<IQsPivotCache> cacheOver(IQsWorkbook* book, IQsRange* source)
{
  QsPtr<IQsPivotCaches> caches;
  QsPtr<IQsPivotCache> cache;
  if (SUCCEEDED(book->getPivotCaches(caches.put())) && caches)
    caches->create(1, Variant::fromUnknown(source).get(), Variant::fromInt(5).get(), cache.put());
  return cache;
}

// An empty cache gives an empty table, so a failure in cacheOver carries through to here and
// callers need a single check on the table. A refused destination also comes back as an empty
// pointer.
QsPtr<IQsPivotTable> tableAt(IQsPivotCache* cache, IQsRange* dest)
{
  QsPtr<IQsPivotTable> table;
  if (cache)
    cache->createPivotTable(Variant::fromUnknown(dest).get(), Variant::fromString(QString()).get(), Variant().get(),
                            Variant::fromInt(5).get(), table.put());
  return table;
}

// A failed lookup gives an empty pointer, which the tests use as their "no such field" check. The
// name may be a source column or the caption of a data field, since the table looks up both.
QsPtr<IQsPivotField> fieldOf(IQsPivotTable* table, const QString& name)
{
  QsPtr<IUnknown> unknown;
  if (FAILED(table->pivotFields(Variant::fromString(name).get(), unknown.put())))
    return {};
  return qs_cast<IQsPivotField>(unknown);
}

// The collection reads the area anew when asked, so a caller may fetch it once and keep using it
// across moves.
QsPtr<IQsPivotFields> areaOf(IQsPivotTable* table, int orientation)
{
  QsPtr<IUnknown> unknown;
  table->fieldsByOrientation(orientation, Variant().get(), unknown.put());
  return qs_cast<IQsPivotFields>(unknown);
}

// An empty field or a failed call becomes a marker text, so a wrong result appears as a readable
// mismatch in the comparison and not as a crash.
QString nameOf(IQsPivotField* field)
{
  BStr name;
  return field && SUCCEEDED(field->getName(name.put())) ? name.toQString() : QStringLiteral("<fail>");
}

// The names of an area's fields with their positions: "Region@1,Product@2".
QString areaText(IQsPivotTable* table, int orientation)
{
  // An area without fields gives an empty text, while a failed fetch or count gives the marker.
  // Tests can therefore assert emptiness without mistaking an error for it.
  QsPtr<IQsPivotFields> fields = areaOf(table, orientation);
  long n = 0;
  if (!fields || FAILED(fields->count(&n)))
    return QStringLiteral("<fail>");
  QStringList parts;
  // Items are numbered from 1 here. The position is asked of the field itself and not taken from
  // the loop counter, so a field whose stored position disagrees with its place in the collection
  // shows up, for example as "Qty@2" in first place.
  for (long i = 1; i <= n; ++i) {
    QsPtr<IQsPivotField> f;
    fields->item(Variant::fromInt(i).get(), f.put());
    Variant position;
    f->getPosition(position.put());
    parts << QStringLiteral("%1@%2").arg(nameOf(f.get())).arg(position.get().lVal);
  }
  return parts.join(QLatin1Char(','));
}

// The source is looked up by name first, and an unknown name gives an empty result without calling
// addDataField. The caption argument is left out, so the engine composes it from the function and
// the source name, as in "求和项:Amount".
QsPtr<IQsPivotField> addData(IQsPivotTable* table, const QString& source, int function)
{
  QsPtr<IQsPivotField> added;
  QsPtr<IQsPivotField> src = fieldOf(table, source);
  if (src)
    table->addDataField(src.get(), Variant().get(), Variant::fromInt(function).get(), added.put());
  return added;
}

// The shown texts of a block, rows joined by "|" and cells by ";".
QString blockText(IQsWorksheet* sheet, int r1, int c1, int r2, int c2)
{
  // Coordinates count from 0 and both ends are included. For example (3, 1, 6, 1) reads B4 to B7
  // and gives four rows of one cell. The texts are the displayed ones, so number formats show in
  // the result.
  QStringList rows;
  for (int r = r1; r <= r2; ++r) {
    QStringList cells;
    for (int c = c1; c <= c2; ++c)
      cells << rangeText(rangeOf(sheet, r, c, r, c).get());
    rows << cells.join(QLatin1Char(';'));
  }
  return rows.join(QLatin1Char('|'));
}

// Row and column are reported from 1, unlike the 0-based arguments of rangeOf: the cell (2, 0)
// reads "R3C1:1x1". The size is taken by counting the rows and columns collections.
QString address(IQsRange* range)
{
  long row = 0, col = 0, rows = 0, cols = 0;
  QsPtr<IQsRange> rr, cc;
  if (!range || FAILED(range->row(&row)) || FAILED(range->column(&col)) || FAILED(range->rows(rr.put()))
      || FAILED(range->columns(cc.put())))
    return QStringLiteral("<none>");
  rr->count(&rows);
  cc->count(&cols);
  return QStringLiteral("R%1C%2:%3x%4").arg(row).arg(col).arg(rows).arg(cols);
}

// A workbook with the sales table and an empty table at A3 of the report sheet.
struct PivotFixture
{
  // The order matters: the cache needs the source range, and the table needs the cache. The source
  // is fixed at A1:D6 of the first sheet, so another literal must have a second sheet and fit that
  // block. Declare the TestHost before the fixture, so that these references are released before
  // the host is destroyed.
  explicit PivotFixture(TestHost& h, const char* literal = kSales)
  {
    book = h.open(QString::fromUtf8(literal));
    data = sheetAt(book.get(), 0);
    report = sheetAt(book.get(), 1);
    source = rangeOf(data.get(), 0, 0, 5, 3);
    cache = cacheOver(book.get(), source.get());
    table = tableAt(cache.get(), rangeOf(report.get(), 2, 0, 2, 0).get());
  }
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> data;
  QsPtr<IQsWorksheet> report;
  QsPtr<IQsRange> source;
  QsPtr<IQsPivotCache> cache;
  QsPtr<IQsPivotTable> table;
};

// Every call creates a new logic object and binds it to the workbook. Pivot states belong to the
// logic object that gave them out, so two calls for one workbook yield separate sets of states.
QsPtr<IQsAppLogic> appLogic(IQsWorkbook* book)
{
  QsPtr<IQsAppLogic> logic;
  _applogic_CreateObject(CLSID_QsAppLogic(), qsIidOf<IQsAppLogic>(), logic.putVoid());
  if (logic)
    logic->init(book);
  return logic;
}

} // namespace

// Each test builds its own host, so no workbook or undo history is carried from one to the next
// and the slots may run in any order. A slot ending in _data supplies the rows for the slot of the
// same name without that ending.
class TestPivotEngine : public QObject
{
  Q_OBJECT

private slots:
  void pivotEmptyTableAtAnchorWithHostName();
  void pivotCacheRejectsBadHeaders_data();
  void pivotCacheRejectsBadHeaders();
  void pivotRenderingSumsByRow();
  void pivotRenderingWithColumnFieldAndTabularLabels();
  void pivotPositionsRenumberOverLiveCollections();
  void pivotCaptionFollowsFunction_data();
  void pivotCaptionFollowsFunction();
  void pivotValuesFieldWithTwoDataFields();
  void pivotLookupByNameAndCaption();
  void pivotSubtotalsArrays();
  void pivotCacheRefreshReadsSourceAgain();
  void pivotRefusedOverNonEmptyCells();
  void pivotClearDeletesTable();
  void pivotRollbackRestoresAndInvalidates();
  void pivotEditorUndoOnce();
  void pivotStatesAndModifiedMark();
  void pivotSourceDescription();
  void pivotFaultHookChangesNothing();
  void pivotEventsDeferredToTheEndOfTheCall();
  void pivotReferencesReturnToBaseline();
};

void TestPivotEngine::pivotEmptyTableAtAnchorWithHostName()
{
  TestHost h;
  PivotFixture f(h);
  QVERIFY(f.table);
  BStr name;
  QCOMPARE(f.table->getName(name.put()), S_OK);
  QCOMPARE(name.toQString(), QStringLiteral("数据透视表1"));
  QsPtr<IQsRange> full;
  QCOMPARE(f.table->getFullTableRange(full.put()), S_OK);
  // A table without any placed fields still occupies its anchor cell, which is what lets the
  // lookup at A3 find it.
  QCOMPARE(address(full.get()), QStringLiteral("R3C1:1x1"));
  // The table is found at A3 and listed by its sheet.
  QsPtr<IQsPivotTable> atA3;
  QCOMPARE(rangeOf(f.report.get(), 2, 0, 2, 0)->getPivotTable(atA3.put()), S_OK);
  QCOMPARE(atA3.get(), f.table.get());
  QsPtr<IUnknown> unknown;
  QCOMPARE(f.report->getPivotTables(Variant().get(), unknown.put()), S_OK);
  QsPtr<IQsPivotTables> tables = qs_cast<IQsPivotTables>(unknown);
  long n = 0;
  tables->count(&n);
  QCOMPARE(n, 1L);
  // A second table takes the next free name.
  QsPtr<IQsPivotTable> second = tableAt(f.cache.get(), rangeOf(f.report.get(), 2, 5, 2, 5).get());
  QVERIFY(second);
  QCOMPARE(second->getName(name.put()), S_OK);
  QCOMPARE(name.toQString(), QStringLiteral("数据透视表2"));
  // The collection was fetched before the second table existed and now counts it, so it reads the
  // sheet's current tables and is not a copy.
  tables->count(&n);
  QCOMPARE(n, 2L);
}

void TestPivotEngine::pivotCacheRejectsBadHeaders_data()
{
  QTest::addColumn<QString>("literal");
  QTest::newRow("empty header") << QStringLiteral("| a |   | c |\n| 1 | 2 | 3 |");
  // "a" and "A" clash, so header names are compared without regard to case. This matches the field
  // lookup, where "amount" finds "Amount"; two such columns could not be told apart there.
  QTest::newRow("duplicate header") << QStringLiteral("| a | A | c |\n| 1 | 2 | 3 |");
}

void TestPivotEngine::pivotCacheRejectsBadHeaders()
{
  QFETCH(QString, literal);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(literal);
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsPivotCaches> caches;
  book->getPivotCaches(caches.put());
  QsPtr<IQsPivotCache> cache;
  // The range is A1:C2, the header row and one record, so the header is the sole reason to refuse.
  // The cache must stay empty as well as the call fail.
  QCOMPARE(caches->create(1, Variant::fromUnknown(rangeOf(sheet.get(), 0, 0, 1, 2).get()).get(),
                          Variant::fromInt(5).get(), cache.put()),
           E_FAIL);
  QVERIFY(!cache);
}

void TestPivotEngine::pivotRenderingSumsByRow()
{
  TestHost h;
  PivotFixture f(h);
  QsPtr<IQsPivotField> region = fieldOf(f.table.get(), QStringLiteral("Region"));
  QCOMPARE(region->setOrientation(QsPivotRow), S_OK);
  QsPtr<IQsPivotField> sum = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  QVERIFY(sum);
  QCOMPARE(nameOf(sum.get()), QStringLiteral("求和项:Amount"));
  // Header, items ascending, grand total.
  QCOMPARE(blockText(f.report.get(), 2, 0, 6, 1),
           QStringLiteral("行标签;求和项:Amount|east;1|north;7|south;11|总计;19"));
  QsPtr<IQsRange> body, dataRange;
  QCOMPARE(f.table->getDataBodyRange(body.put()), S_OK);
  // Row 3 holds the header and column 1 the labels, so the body starts at R4C2. Its four rows are
  // the three regions and the grand total, which means the total counts as part of the body.
  QCOMPARE(address(body.get()), QStringLiteral("R4C2:4x1"));
  QCOMPARE(sum->getDataRange(dataRange.put()), S_OK);
  QCOMPARE(address(dataRange.get()), QStringLiteral("R4C2:4x1"));
  // Count, average, max and min over the same records.
  QCOMPARE(sum->setFunction(QsPivotAverage), S_OK);
  // The grand total is worked out from the records and not from the rows above it: 19 / 5 = 3.8,
  // whereas the mean of 1, 3.5 and 5.5 would be about 3.33. Max and count in the next checks
  // follow the same records.
  QCOMPARE(blockText(f.report.get(), 3, 1, 6, 1), QStringLiteral("1|3.5|5.5|3.8"));
  QCOMPARE(sum->setFunction(QsPivotMax), S_OK);
  QCOMPARE(blockText(f.report.get(), 3, 1, 6, 1), QStringLiteral("1|5|7|7"));
  QCOMPARE(sum->setFunction(QsPivotCount), S_OK);
  QCOMPARE(blockText(f.report.get(), 3, 1, 6, 1), QStringLiteral("1|2|2|5"));
  // The data field's number format reaches its cells.
  QCOMPARE(sum->setFunction(QsPivotSum), S_OK);
  QCOMPARE(sum->setNumberFormat(BStr(QStringLiteral("0.00")).get()), S_OK);
  QCOMPARE(blockText(f.report.get(), 6, 1, 6, 1), QStringLiteral("19.00"));
}

void TestPivotEngine::pivotRenderingWithColumnFieldAndTabularLabels()
{
  TestHost h;
  PivotFixture f(h);
  // With this setting the corner header shows the field's own name, "Region", where the test above
  // gets "行标签". It is made before any field is placed, so the first layout is already drawn this
  // way.
  QCOMPARE(f.table->setLayoutSetting(2, 2), S_OK);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Product"))->setOrientation(QsPivotColumn), S_OK);
  QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
  // Column-field row, header row, item rows, total row; a total column per data field.
  QCOMPARE(blockText(f.report.get(), 2, 0, 7, 4), QStringLiteral("Product;ink;pad;pen;总计|"
                                                                 "Region;求和项:Amount;求和项:Amount;求和项:Amount;求和项:Amount|"
                                                                 "east;;;1;1|"
                                                                 "north;;2;5;7|"
                                                                 "south;7;;4;11|"
                                                                 "总计;7;2;10;19"));
  QsPtr<IQsRange> layout;
  QCOMPARE(f.table->getLayoutRange(layout.put()), S_OK);
  // Six rows are two header rows, three regions and the total; five columns are the labels, three
  // products and the total. A pair without records, such as east and ink, stays blank instead of
  // showing 0.
  QCOMPARE(address(layout.get()), QStringLiteral("R3C1:6x5"));
  // A page field goes into the two rows above the anchor.
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Qty"))->setOrientation(QsPivotPage), S_OK);
  QCOMPARE(blockText(f.report.get(), 0, 0, 1, 1), QStringLiteral("Qty;(全部)|;"));
  QsPtr<IQsRange> full, body;
  f.table->getFullTableRange(full.put());
  f.table->getTableRange(body.put());
  // The two page rows belong to the full range but not to the table range: 6 + 2 = 8 rows,
  // starting at row 1. Clearing or finding a table must go by the full range, as the lookup at A1
  // shows.
  QCOMPARE(address(full.get()), QStringLiteral("R1C1:8x5"));
  QCOMPARE(address(body.get()), QStringLiteral("R3C1:6x5"));
  QsPtr<IQsPivotTable> atA1;
  QCOMPARE(rangeOf(f.report.get(), 0, 0, 0, 0)->getPivotTable(atA1.put()), S_OK);
  QCOMPARE(atA1.get(), f.table.get());
}

void TestPivotEngine::pivotPositionsRenumberOverLiveCollections()
{
  TestHost h;
  PivotFixture f(h);
  // Fetched while the row area is still empty and kept on purpose. The later count and item calls
  // on it must follow every move without a new fetch.
  QsPtr<IQsPivotFields> rows = areaOf(f.table.get(), QsPivotRow);
  for (const char* name : {"Region", "Product", "Qty"})
    QCOMPARE(fieldOf(f.table.get(), QString::fromLatin1(name))->setOrientation(QsPivotRow), S_OK);
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QStringLiteral("Region@1,Product@2,Qty@3"));
  long n = 0;
  rows->count(&n);
  QCOMPARE(n, 3L); // the collection fetched before the moves reads the current area
  // Setting a position inserts the field there and shifts the others back, so Qty goes from 3 to 1
  // while Region and Product become 2 and 3.
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Qty"))->setPosition(Variant::fromInt(1).get()), S_OK);
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QStringLiteral("Qty@1,Region@2,Product@3"));
  // Moving to another area takes the field out and renumbers the rest.
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotColumn), S_OK);
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QStringLiteral("Qty@1,Product@2"));
  QCOMPARE(areaText(f.table.get(), QsPivotColumn), QStringLiteral("Region@1"));
  QsPtr<IQsPivotField> first;
  QCOMPARE(rows->item(Variant::fromInt(2).get(), first.put()), S_OK);
  QCOMPARE(nameOf(first.get()), QStringLiteral("Product"));
  // The area is down to two fields since Region moved to the columns, so 3 is now past the end
  // although the same index was good before.
  QCOMPARE(rows->item(Variant::fromInt(3).get(), first.put()), DISP_E_BADINDEX);
  // A hidden field has no position; a position outside the area is refused.
  QsPtr<IQsPivotField> product = fieldOf(f.table.get(), QStringLiteral("Product"));
  QCOMPARE(product->setPosition(Variant::fromInt(3).get()), E_INVALIDARG);
  QCOMPARE(product->setOrientation(QsPivotHidden), S_OK);
  Variant position;
  // A hidden field answers with an error and not with 0, so callers must not take a position as
  // given for a field outside the areas.
  QCOMPARE(product->getPosition(position.put()), E_FAIL);
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QStringLiteral("Qty@1"));
}

void TestPivotEngine::pivotCaptionFollowsFunction_data()
{
  QTest::addColumn<int>("function");
  QTest::addColumn<QString>("caption");
  QTest::newRow("count") << int(QsPivotCount) << QStringLiteral("计数项:Amount");
  QTest::newRow("average") << int(QsPivotAverage) << QStringLiteral("平均值项:Amount");
  QTest::newRow("max") << int(QsPivotMax) << QStringLiteral("最大值项:Amount");
  QTest::newRow("min") << int(QsPivotMin) << QStringLiteral("最小值项:Amount");
}

// The field starts as a sum, so every row of the data table makes a real change of function and
// caption. A row for the sum itself would pass even if the caption were never rebuilt.
void TestPivotEngine::pivotCaptionFollowsFunction()
{
  QFETCH(int, function);
  QFETCH(QString, caption);
  TestHost h;
  PivotFixture f(h);
  QsPtr<IQsPivotField> data = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  QCOMPARE(data->setFunction(function), S_OK);
  QCOMPARE(nameOf(data.get()), caption);
  int fn = 0;
  QCOMPARE(data->getFunction(&fn), S_OK);
  QCOMPARE(fn, function);
  // The field is found again under its new caption, not the old one.
  QCOMPARE(fieldOf(f.table.get(), caption).get(), data.get());
  QVERIFY(!fieldOf(f.table.get(), QStringLiteral("求和项:Amount")));
  // A number that is not a known function is refused as a bad argument.
  QCOMPARE(data->setFunction(12345), E_INVALIDARG);
}

void TestPivotEngine::pivotValuesFieldWithTwoDataFields()
{
  TestHost h;
  PivotFixture f(h);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
  QsPtr<IQsPivotField> sum = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  // One data field needs no values field, so the column area is still empty. The second data field
  // below brings the values field in by itself, and the table then has a column for each of the
  // two.
  QCOMPARE(areaText(f.table.get(), QsPivotColumn), QString());
  QsPtr<IQsPivotField> qty = addData(f.table.get(), QStringLiteral("Qty"), QsPivotSum);
  QCOMPARE(areaText(f.table.get(), QsPivotColumn), QStringLiteral("数值@1"));
  QCOMPARE(areaText(f.table.get(), QsPivotData), QStringLiteral("求和项:Amount@1,求和项:Qty@2"));
  // The blocks are A3 to C5. For east the record has Amount 1 and Qty 5, so the last line shows
  // that the two data fields are summed side by side and not mixed.
  QCOMPARE(blockText(f.report.get(), 2, 0, 4, 2), QStringLiteral("数值;求和项:Amount;求和项:Qty|"
                                                                 "行标签;求和项:Amount;求和项:Qty|"
                                                                 "east;1;5"));
  // The values field has no source and cannot be hidden.
  QsPtr<IQsPivotField> values = fieldOf(f.table.get(), QStringLiteral("数值"));
  QVERIFY(values);
  BStr source;
  QCOMPARE(values->getSourceName(source.put()), E_FAIL);
  QCOMPARE(values->setOrientation(QsPivotHidden), E_FAIL);
  // A second data field on the same source gets a caption of its own.
  QsPtr<IQsPivotField> again = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  QCOMPARE(nameOf(again.get()), QStringLiteral("求和项:Amount2"));
  // Hiding a data field deletes it, and its object becomes disposed. A source field that is hidden
  // lives on and can be placed again. Here two data fields remain, so the values field must stay
  // for now.
  QCOMPARE(again->setOrientation(QsPivotHidden), S_OK);
  QVERIFY(again->isDisposed());
  // Below two data fields the values field leaves.
  QCOMPARE(qty->setOrientation(QsPivotHidden), S_OK);
  QCOMPARE(areaText(f.table.get(), QsPivotColumn), QString());
  // The pointer held by the test keeps the object callable, but the engine has disposed it. Code
  // that keeps a values field must check this after removing data fields.
  QVERIFY(values->isDisposed());
}

void TestPivotEngine::pivotLookupByNameAndCaption()
{
  TestHost h;
  PivotFixture f(h);
  // Looked up in lower case and found, and the next check gets the same object for the proper
  // spelling. Pointer comparison is therefore a valid test of field identity in this suite.
  QsPtr<IQsPivotField> amount = fieldOf(f.table.get(), QStringLiteral("amount"));
  QVERIFY(amount);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Amount")).get(), amount.get()); // one object per field
  QsPtr<IQsPivotField> sum = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("求和项:Amount")).get(), sum.get());
  BStr source;
  QCOMPARE(sum->getSourceName(source.put()), S_OK);
  QCOMPARE(source.toQString(), QStringLiteral("Amount"));
  QVERIFY(!fieldOf(f.table.get(), QStringLiteral("nothing")));
  // A data field keeps the source field where it was.
  int orientation = -1;
  amount->getOrientation(&orientation);
  QCOMPARE(orientation, int(QsPivotHidden));
  // Captions are unique among the table's fields.
  QsPtr<IQsPivotField> clash;
  // A caption given by the caller is refused if it clashes, first with the source field "Region"
  // and then with an existing data caption. Just a caption left out is made unique by the engine,
  // as with "求和项:Amount2" in the values field test.
  QCOMPARE(f.table->addDataField(amount.get(), Variant::fromString(QStringLiteral("Region")).get(),
                                 Variant::fromInt(QsPivotSum).get(), clash.put()),
           E_INVALIDARG);
  QCOMPARE(f.table->addDataField(amount.get(), Variant::fromString(QStringLiteral("求和项:Amount")).get(),
                                 Variant::fromInt(QsPivotSum).get(), clash.put()),
           E_INVALIDARG);
  // Data types of the source columns.
  int type = 0;
  QCOMPARE(amount->getDataType(&type), S_OK);
  QCOMPARE(type, int(QsPivotTypeNumber));
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->getDataType(&type), S_OK);
  QCOMPARE(type, int(QsPivotTypeText));
}

void TestPivotEngine::pivotSubtotalsArrays()
{
  TestHost h;
  PivotFixture f(h);
  QsPtr<IQsPivotField> region = fieldOf(f.table.get(), QStringLiteral("Region"));
  Variant subtotals;
  // Leaving out the index gives the whole set as an array of twelve booleans numbered from 1.
  // Giving an index gives one plain boolean, which is why boolVal can be read directly further
  // down.
  QCOMPARE(region->getSubtotals(Variant().get(), subtotals.put()), S_OK);
  QCOMPARE(subtotals.vt(), VARTYPE(VT_ARRAY | VT_BOOL));
  LONG lo = 0, hi = 0;
  SafeArrayGetLBound(subtotals.get().parray, 1, &lo);
  SafeArrayGetUBound(subtotals.get().parray, 1, &hi);
  QCOMPARE(lo, 1);
  QCOMPARE(hi, 12);
  Variant first;
  QCOMPARE(region->getSubtotals(Variant::fromInt(1).get(), first.put()), S_OK);
  QCOMPARE(first.get().boolVal, VARIANT_TRUE); // automatic subtotals by default
  // Twelve VT_VARIANT booleans switch them off; another length is refused.
  SAFEARRAY* off = SafeArrayCreateVector(VT_VARIANT, 1, 12);
  // The array was created with lower bound 1, so the loop runs from 1 to 12. SafeArrayPutElement
  // copies the value, so the temporary Variant may go away after each step.
  for (LONG i = 1; i <= 12; ++i)
    SafeArrayPutElement(off, &i, Variant::fromBool(false).ptr());
  // The setter accepts an array of VARIANTs although the getter returns one of VT_BOOL, so both
  // element types have to be handled. The length must be exactly twelve, as the refused array of
  // eleven shows.
  QCOMPARE(region->setSubtotals(Variant().get(), Variant::fromArray(VT_VARIANT, off).get()), S_OK);
  QCOMPARE(region->getSubtotals(Variant::fromInt(1).get(), first.put()), S_OK);
  QCOMPARE(first.get().boolVal, VARIANT_FALSE);
  SAFEARRAY* shortArray = SafeArrayCreateVector(VT_VARIANT, 1, 11);
  QCOMPARE(region->setSubtotals(Variant().get(), Variant::fromArray(VT_VARIANT, shortArray).get()), E_INVALIDARG);
  // Outer row fields show their subtotals on the outer item rows (compact form).
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
  QsPtr<IQsPivotField> product = fieldOf(f.table.get(), QStringLiteral("Product"));
  QCOMPARE(product->setOrientation(QsPivotRow), S_OK);
  QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
  // Both row fields share the first column, with the products below their region. Subtotals were
  // switched off above, so the east row has a label but no number, and its 1 appears on the pen
  // row.
  QCOMPARE(blockText(f.report.get(), 3, 0, 4, 1), QStringLiteral("east;|pen;1"));
  QCOMPARE(region->setSubtotals(Variant::fromInt(1).get(), Variant::fromBool(true).get()), S_OK);
  QCOMPARE(blockText(f.report.get(), 3, 0, 4, 1), QStringLiteral("east;1|pen;1"));
}

void TestPivotEngine::pivotCacheRefreshReadsSourceAgain()
{
  TestHost h;
  PivotFixture f(h);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
  QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
  QVERIFY(h.host->type(f.data.get(), QStringLiteral("C2"), QStringLiteral("50")));
  // The cache is a snapshot: the table shows the old sum until the refresh.
  QCOMPARE(blockText(f.report.get(), 6, 1, 6, 1), QStringLiteral("19"));
  QCOMPARE(f.cache->refresh(), S_OK);
  // C2 went from 5 to 50, so north is 50 + 2 = 52, south keeps 11 and the total is 19 + 45 = 64.
  // The table is redrawn by the refresh itself, without a further call on it.
  QCOMPARE(blockText(f.report.get(), 4, 1, 6, 1), QStringLiteral("52|11|64"));
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QStringLiteral("Region@1"));
  // A renamed column leaves the table as a field; the others keep their places and objects.
  QsPtr<IQsPivotField> region = fieldOf(f.table.get(), QStringLiteral("Region"));
  QsPtr<IQsPivotField> amount = fieldOf(f.table.get(), QStringLiteral("Amount"));
  // Fields are matched to columns by header name during a refresh. A new header therefore means
  // one field gone and another one made, even though the column stays in place.
  QVERIFY(h.host->type(f.data.get(), QStringLiteral("A1"), QStringLiteral("Area")));
  QCOMPARE(f.cache->refresh(), S_OK);
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QString());
  QCOMPARE(areaText(f.table.get(), QsPivotData), QStringLiteral("求和项:Amount@1"));
  QVERIFY(region->isDisposed());
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Amount")).get(), amount.get());
  QsPtr<IQsPivotField> area = fieldOf(f.table.get(), QStringLiteral("Area"));
  // The test still holds the disposed Region object, so its address cannot have been reused and
  // the comparison really proves that Area is a new object.
  QVERIFY(area && area.get() != region.get());
  QCOMPARE(nameOf(area.get()), QStringLiteral("Area"));
}

void TestPivotEngine::pivotRefusedOverNonEmptyCells()
{
  TestHost h;
  PivotFixture f(h);
  // Not over a non-empty cell.
  QVERIFY(h.host->type(f.report.get(), QStringLiteral("H3"), QStringLiteral("note")));
  QVERIFY(!tableAt(f.cache.get(), rangeOf(f.report.get(), 2, 7, 2, 7).get()));
  // Not over another table, and no list object over a table.
  QVERIFY(!tableAt(f.cache.get(), rangeOf(f.report.get(), 2, 0, 2, 0).get()));
  QsPtr<IQsListObjects> lists;
  f.report->getListObjects(lists.put());
  QsPtr<IQsListObject> list;
  // The list would cover A2:B5 and so touch the table at A3. The same call over D10:E12 succeeds
  // next, which shows that the overlap was the reason for the refusal.
  QCOMPARE(lists->add(1, Variant::fromUnknown(rangeOf(f.report.get(), 1, 0, 4, 1).get()).get(), Variant().get(), 1,
                      Variant().get(), Variant().get(), list.put(), -1),
           E_FAIL);
  QCOMPARE(lists->add(1, Variant::fromUnknown(rangeOf(f.report.get(), 9, 3, 11, 4).get()).get(), Variant().get(), 1,
                      Variant().get(), Variant().get(), list.put(), -1),
           S_OK);
  // A layout that would grow over a user's cell is refused and changes nothing.
  QVERIFY(h.host->type(f.report.get(), QStringLiteral("A6"), QStringLiteral("keep")));
  // Taken after "note", the list and "keep" are in place, so the comparison below covers what the
  // refused layout did and nothing else. The header at A3 and three regions under it would reach
  // A6.
  const QString before = h.host->dump(f.book.get());
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), E_FAIL);
  QCOMPARE(h.host->dump(f.book.get()), before);
  QCOMPARE(areaText(f.table.get(), QsPivotRow), QString());
}

void TestPivotEngine::pivotClearDeletesTable()
{
  TestHost h;
  PivotFixture f(h);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
  QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
  // Part of a table cannot be cleared.
  QCOMPARE(rangeOf(f.report.get(), 3, 0, 3, 0)->clear(), E_FAIL);
  QCOMPARE(rangeText(rangeOf(f.report.get(), 3, 0, 3, 0).get()), QStringLiteral("east"));
  QsPtr<IQsRange> full;
  f.table->getFullTableRange(full.put());
  QCOMPARE(full->clear(), S_OK);
  QVERIFY(f.table->isDisposed());
  BStr name;
  // The reference held by the fixture keeps the object in memory, so calls on it remain possible.
  // They answer with the disposed error instead of reaching a table that is gone.
  QCOMPARE(f.table->getName(name.put()), QS_E_DISPOSED);
  QCOMPARE(rangeText(rangeOf(f.report.get(), 3, 0, 3, 0).get()), QString());
  QsPtr<IQsPivotTable> atA3;
  rangeOf(f.report.get(), 2, 0, 2, 0)->getPivotTable(atA3.put());
  QVERIFY(!atA3);
  // A new table fits where the old one was; deleting its sheet disposes it.
  QsPtr<IQsPivotTable> again = tableAt(f.cache.get(), rangeOf(f.report.get(), 2, 0, 2, 0).get());
  QVERIFY(again);
  QVERIFY(h.host->deleteSheet(f.report.get()));
  QVERIFY(again->isDisposed());
}

void TestPivotEngine::pivotRollbackRestoresAndInvalidates()
{
  TestHost h;
  PivotFixture f(h);
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
  QsPtr<IQsPivotField> sum = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  QsPtr<IQsUndoTransaction> undo;
  f.book->getUndoTransaction(undo.put());
  const QString before = h.host->dump(f.book.get());
  // A table made inside a rolled-back transaction is gone, its objects disposed.
  QCOMPARE(undo->begin(1), S_OK);
  // A second cache over the same source is made inside the transaction, so the rollback has to
  // undo cache, table and field together. The table sits at G3, clear of the fixture's own.
  QsPtr<IQsPivotCache> cache = cacheOver(f.book.get(), f.source.get());
  QsPtr<IQsPivotTable> made = tableAt(cache.get(), rangeOf(f.report.get(), 2, 6, 2, 6).get());
  QVERIFY(made);
  QsPtr<IQsPivotField> madeField = fieldOf(made.get(), QStringLiteral("Region"));
  QCOMPARE(undo->rollback(), S_OK);
  QVERIFY(made->isDisposed());
  QVERIFY(madeField->isDisposed());
  QVERIFY(cache->isDisposed());
  QCOMPARE(h.host->dump(f.book.get()), before);
  // A table deleted and changed inside a rolled-back transaction comes back as itself.
  QCOMPARE(undo->begin(1), S_OK);
  // Three different changes follow in one transaction: a function, a row height and the deletion
  // of the table. The rollback must undo all of them, and the dump proves it for the whole
  // workbook.
  QCOMPARE(sum->setFunction(QsPivotMax), S_OK);
  QsPtr<IQsRange> cells;
  f.report->getCells(cells.put());
  QCOMPARE(cells->setRowHeight(Variant::fromDouble(21.0).get()), S_OK); // the sheet's row height is undone too
  QsPtr<IQsRange> full;
  f.table->getFullTableRange(full.put());
  QCOMPARE(full->clear(), S_OK);
  QVERIFY(f.table->isDisposed());
  QCOMPARE(undo->rollback(), S_OK);
  // The object the test already holds comes back to life, and no replacement is made for it.
  // Pointers kept from before the transaction, such as the table and sum, work again, and the
  // lookup at A3 yields the same table.
  QVERIFY(!f.table->isDisposed());
  QCOMPARE(nameOf(sum.get()), QStringLiteral("求和项:Amount"));
  QCOMPARE(h.host->dump(f.book.get()), before);
  QsPtr<IQsPivotTable> atA3;
  rangeOf(f.report.get(), 2, 0, 2, 0)->getPivotTable(atA3.put());
  QCOMPARE(atA3.get(), f.table.get());
}

void TestPivotEngine::pivotEditorUndoOnce()
{
  TestHost h;
  PivotFixture f(h);
  QsPivotEditor editor(*h.host);
  QVERIFY(editor.moveField(f.table.get(), QStringLiteral("Region"), QsPivotRow));
  QVERIFY(editor.addDataField(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
  // The state between the second and third edit. One undo must lead back exactly here, which fails
  // if setFunction records more than one step or is merged with the edit before it.
  const QString afterAdd = h.host->dump(f.book.get());
  QVERIFY(editor.setFunction(f.table.get(), QStringLiteral("求和项:Amount"), QsPivotMin));
  QCOMPARE(areaText(f.table.get(), QsPivotData), QStringLiteral("最小值项:Amount@1"));
  // Each edit is one step.
  QVERIFY(h.host->undo(f.book.get()));
  QCOMPARE(h.host->dump(f.book.get()), afterAdd);
  QVERIFY(h.host->redo(f.book.get()));
  QCOMPARE(areaText(f.table.get(), QsPivotData), QStringLiteral("最小值项:Amount@1"));
  QVERIFY(editor.deleteTable(f.table.get()));
  QVERIFY(f.table->isDisposed());
  QVERIFY(h.host->undo(f.book.get()));
  QVERIFY(!f.table->isDisposed());
  // Region is a row field and not a data field, so the editor refuses and returns false.
  QVERIFY(!editor.deleteDataField(f.table.get(), QStringLiteral("Region")));
}

void TestPivotEngine::pivotStatesAndModifiedMark()
{
  TestHost h;
  PivotFixture f(h);
  QsPtr<IQsAppLogic> logic = appLogic(f.book.get());
  QsPtr<IQsPivotState> state, again, other;
  QCOMPARE(logic->pivotState(f.table.get(), state.put()), S_OK);
  QCOMPARE(logic->pivotState(f.table.get(), again.put()), S_OK);
  // A logic object keeps one state per table and hands the same one out again. The second logic
  // object below has its own, so clearing a mark in one place does not hide the change from the
  // other.
  QCOMPARE(state.get(), again.get());
  QsPtr<IQsAppLogic> otherLogic = appLogic(f.book.get());
  QCOMPARE(otherLogic->pivotState(f.table.get(), other.put()), S_OK);
  QVERIFY(state.get() != other.get());
  QCOMPARE(state->isValid(), 1);
  QVERIFY(!state->isModified(1));
  // A change marks every state; clearing clears one.
  QsPivotEditor editor(*h.host);
  QVERIFY(editor.moveField(f.table.get(), QStringLiteral("Product"), QsPivotRow));
  QVERIFY(state->isModified(1));
  QVERIFY(other->isModified(1));
  QCOMPARE(state->clearModified(1), S_OK);
  QVERIFY(!state->isModified(1));
  QVERIFY(other->isModified(1));
  // The states of a sheet list its living tables.
  QsPtr<IQsPivotStates> states;
  QCOMPARE(logic->pivotStatesOfSheet(f.report.get(), states.put()), S_OK);
  int n = 0;
  states->count(&n);
  QCOMPARE(n, 1);
  QsPtr<IQsPivotState> listed;
  // This collection counts from 0, unlike the pivot field collections, which count from 1.
  QCOMPARE(states->item(0, listed.put()), S_OK);
  QCOMPARE(listed.get(), state.get());
  QVERIFY(editor.deleteTable(f.table.get()));
  // A state may outlive its table. It then reports itself invalid, and the list fetched earlier
  // drops it, so the count falls from 1 to 0 without a new fetch.
  QCOMPARE(state->isValid(), 0);
  states->count(&n);
  QCOMPARE(n, 0);
}

void TestPivotEngine::pivotSourceDescription()
{
  TestHost h;
  PivotFixture f(h);
  QsPtr<IQsAppLogic> logic = appLogic(f.book.get());
  QsPtr<IQsPivotState> state;
  QsPtr<IQsPivotCacheInfo> info;
  QsPtr<IQsPivotSource> source;
  logic->pivotState(f.table.get(), state.put());
  QCOMPARE(state->cacheInfo(info.put()), S_OK);
  QCOMPARE(info->sourceDescription(source.put()), S_OK);
  QCOMPARE(source->sourceKind(), 1);
  BStr text1, text2;
  // The numbers start at -1, so their sum would be -4 if the call left them untouched. A sum of 0
  // shows that they were written.
  int n[4] = {-1, -1, -1, -1};
  QCOMPARE(source->sourceParts(0, text1.put(), text2.put(), &n[0], &n[1], &n[2], &n[3]), S_OK);
  QCOMPARE(text1.toQString(), QStringLiteral("Data!$A$1:$D$6"));
  QCOMPARE(text2.toQString(), QString());
  QCOMPARE(n[0] + n[1] + n[2] + n[3], 0);
  // The record equals the source range's own, limits word included once filled in.
  RANGE fromCache;
  // The sheet fills in the record first, and the expected copy is taken from that. The call below
  // has to set just the rows and columns, counted from 0 with both ends included: rows 0 to 5 and
  // columns 0 to 3 for A1:D6.
  f.data->fillRangeRecord(&fromCache);
  RANGE expected = fromCache;
  expected.rowFirst = 0;
  expected.rowLast = 5;
  expected.colFirst = 0;
  expected.colLast = 3;
  BStr address;
  QCOMPARE(source->sourceRange(address.put(), &fromCache), S_OK);
  // Compares every byte of the record, padding included. That works because expected was copied
  // from the same record and then had its four bounds set, so the two differ if the call touches
  // anything else.
  QCOMPARE(std::memcmp(&fromCache, &expected, sizeof(RANGE)), 0);
  // The driver makes the source look like another kind.
  QsPivotEditor editor(*h.host);
  QVERIFY(editor.setCacheSource(f.table.get(), 2, QStringLiteral("[other.xlsx]"), {{0, 1, 0, 0}}));
  QsPtr<IQsPivotCache> cache;
  f.table->getPivotCache(cache.put());
  // The info is fetched again, this time from the cache instead of from a state, and put()
  // releases the one held before. The changed kind and text must be visible this way too.
  QCOMPARE(logic->pivotCacheInfo(cache.get(), info.put()), S_OK);
  QCOMPARE(info->sourceDescription(source.put()), S_OK);
  QCOMPARE(source->sourceKind(), 2);
  QCOMPARE(source->sourceParts(0, text1.put(), text2.put(), &n[0], &n[1], &n[2], &n[3]), S_OK);
  QCOMPARE(text2.toQString(), QStringLiteral("[other.xlsx]"));
  QCOMPARE(n[1], 1);
}

void TestPivotEngine::pivotFaultHookChangesNothing()
{
  TestHost h;
  PivotFixture f(h);
  const QString before = h.host->dump(f.book.get());
  // The fault hits one call and is then used up: the same addDataField succeeds at the end of the
  // test without anything being reset. The refused call is still logged, hence the count of 1.
  h.host->faults().fail(QStringLiteral("IQsPivotTable::addDataField"), E_OUTOFMEMORY);
  QsPtr<IQsPivotField> added = addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum);
  QVERIFY(!added);
  QCOMPARE(h.host->dump(f.book.get()), before);
  QCOMPARE(h.host->log().count(QStringLiteral("IQsPivotTable::addDataField")), 1);
  h.host->faults().yieldNull(QStringLiteral("IQsPivotTable::fieldsByOrientation"), 1);
  QsPtr<IUnknown> area;
  // Called directly and not through areaOf, because the point is the pair of success and an empty
  // result. Callers cannot rely on the return code alone and must check the pointer as well.
  QCOMPARE(f.table->fieldsByOrientation(QsPivotRow, Variant().get(), area.put()), S_OK);
  QVERIFY(!area);
  QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
}

void TestPivotEngine::pivotEventsDeferredToTheEndOfTheCall()
{
  TestHost h;
  PivotFixture f(h);
  QsPtr<IQsEventService> events;
  h.app->getEventService(events.put());
  EventRecorder rec;
  // The service is given the address of a local object, so unadvise has to run before the recorder
  // goes out of scope.
  events->advise(QsEventGroupDocument, &rec);
  // One user action: the layout and cell events come once, when it ends.
  QsPivotEditor editor(*h.host);
  // The call sets both an area and a position, which are two changes to the field. The listener
  // must still see one event of each kind, not one per change.
  QVERIFY(editor.moveField(f.table.get(), QStringLiteral("Region"), QsPivotRow, 1));
  QCOMPARE(rec.log.count(QStringLiteral("ev:20009")), 1);
  QCOMPARE(rec.log.count(QStringLiteral("ev:40009")), 1);
  // Inside a transaction they wait for its end.
  rec.log.clear();
  QsPtr<IQsUndoTransaction> undo;
  f.book->getUndoTransaction(undo.put());
  undo->begin(1);
  QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
  QVERIFY(!rec.log.contains(QStringLiteral("ev:20009")));
  undo->commit(nullptr, 0, 0);
  QCOMPARE(rec.log.count(QStringLiteral("ev:20009")), 1);
  // A refused change fires nothing.
  rec.log.clear();
  // Qty is in no area, so there is no position to set and the call fails as a whole. A position
  // too large for an area gives E_INVALIDARG instead. Either way nothing has changed, so nothing
  // is sent.
  QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Qty"))->setPosition(Variant::fromInt(1).get()), E_FAIL);
  QVERIFY(rec.log.isEmpty());
  events->unadvise(&rec);
}

void TestPivotEngine::pivotReferencesReturnToBaseline()
{
  // Taken before the host exists and compared after its block has closed, so the host, the
  // workbook and all pointers held by the test must be gone by then. A reference leaked anywhere
  // in between leaves the final count too high.
  const int baseline = QsHost::liveObjects();
  {
    TestHost h;
    PivotFixture f(h);
    // What a rolled-back transaction made is gone once nobody holds it, reads included.
    const int open = QsHost::liveObjects();
    {
      // This block releases undo and made before the count is taken; objects still held here would
      // be counted as alive. The lookup of Region only reads, and it must not leave an object
      // behind either.
      QsPtr<IQsUndoTransaction> undo;
      f.book->getUndoTransaction(undo.put());
      undo->begin(1);
      QsPtr<IQsPivotTable> made = tableAt(f.cache.get(), rangeOf(f.report.get(), 2, 6, 2, 6).get());
      QVERIFY(addData(made.get(), QStringLiteral("Amount"), QsPivotSum));
      QVERIFY(fieldOf(f.table.get(), QStringLiteral("Region")));
      undo->rollback();
    }
    QCOMPARE(QsHost::liveObjects(), open);
    QCOMPARE(fieldOf(f.table.get(), QStringLiteral("Region"))->setOrientation(QsPivotRow), S_OK);
    QVERIFY(addData(f.table.get(), QStringLiteral("Amount"), QsPivotSum));
    QsPtr<IQsAppLogic> logic = appLogic(f.book.get());
    QsPtr<IQsPivotState> state;
    logic->pivotState(f.table.get(), state.put());
    // The workbook is closed while the fixture and the state still hold references to its objects.
    // Closing must invalidate the state at once, and the later releases must still bring the count
    // back to the baseline.
    QVERIFY(h.host->closeWorkbook(f.book.get()));
    QCOMPARE(state->isValid(), 0);
  }
  QCOMPARE(QsHost::liveObjects(), baseline);
}

// Runs the slots with a core application and no window system. The moc include after it is needed
// because the test class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPivotEngine)
#include "tst_pivot_engine.moc"
