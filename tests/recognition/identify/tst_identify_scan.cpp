// The column scan and the table export over a fake cell source: blocks, work-range caps,
// merged areas, the row x column cut, yields and stopping inside the nested event loop.
#include "FakeCellSource.h"

#include <recognition/identify/IdentifyEngine.h>
#include <recognition/identify/IdentifyLineFilter.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

using Blocks = std::vector<ColumnBlock>;
// Columns of a test data table pass through Qt's meta-type system, so both types used as columns
// are declared to it here, outside the unnamed namespace.
Q_DECLARE_METATYPE(Blocks)
Q_DECLARE_METATYPE(IdentifyRange)

namespace {

// Exports one table as index 0, joins its pieces into text and parses that text back, so the tests
// compare content instead of bytes. A stopped export gives an empty object, as does text that
// fails to parse. The warnings only print; the caller's comparisons decide the result.
QJsonObject tableObject(FakeCellSource& source, const IdentifyRange& table, ISmartAnalysisListener* listener = nullptr,
                        const IdentifyLineFilter* filter = nullptr)
{
  IdentifyTableExport exporter(source, filter, nullptr);
  IdentifyTableJson written;
  if (!exporter.writeTable(table, 0, written, listener))
    return {};
  const QByteArray text = written.text();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError)
    qWarning() << "bad table JSON" << error.errorString() << text.left(200);
  // What a sorted-key writer gives for the same content.
  if (doc.toJson(QJsonDocument::Compact) != text)
    qWarning() << "table JSON not in writer order" << text.left(200);
  return doc.object();
}

// Runs the block search without a line filter. An empty result can mean either that nothing was
// found or that the run was stopped; pass finished to tell the two apart.
std::vector<IdentifyRange> blocksOf(FakeCellSource& source, const IdentifyRange& work,
                                    ISmartAnalysisListener* listener = nullptr, bool* finished = nullptr)
{
  std::vector<IdentifyRange> tables;
  const bool done = identifyBlocks(source, work, nullptr, listener, tables);
  if (finished)
    *finished = done;
  return tables;
}

} // namespace

// QtTest finds the tests as private slots and runs each one once per row of the _data slot with
// the same name. Every test builds its own source and listener, so no state carries over and the
// order does not matter.
class TestIdentifyScan : public QObject
{
  Q_OBJECT

private slots:
  void columnBlocks_data();
  void columnBlocks();
  void mergedTextFromAnotherColumn();
  void workRangeCaps_data();
  void workRangeCaps();
  void scanReadsColumnOnlyToFirstValue();
  void scanYieldsEvery1024EmptyCells();
  void sheetDeletedWhileScanYields();
  void cancelledDuringScan();
  void lineFilterBlocksAndCompaction();
  void lineFilterCompaction_data();
  void lineFilterCompaction();

  void exportSmallBlock();
  void exportSkipsEmptyRows();
  void exportMergedArea();
  void exportTallMergedAreaOnce();
  void exportRowColumnCut_data();
  void exportRowColumnCut();
  void exportYieldsOnEveryVisitedCell();
  void exportStopsWhenCancelledOrRangeGone_data();
  void exportStopsWhenCancelledOrRangeGone();
  void documentCopiedInSlices_data();
  void documentCopiedInSlices();
};

// In a grid, '|' separates columns and a newline separates rows. In "a|b|c||e|f" column 3 is
// empty, which ends one block at column 2 and starts the next at column 4. Block bounds are
// inclusive.
void TestIdentifyScan::columnBlocks_data()
{
  QTest::addColumn<QString>("grid");
  QTest::addColumn<Blocks>("blocks");
  QTest::newRow("two blocks around an empty column") << QStringLiteral("a|b|c||e|f\n1|2|3||5|6")
                                                     << Blocks{{0, 2}, {4, 5}};
  QTest::newRow("value low in a column") << QStringLiteral("a||\n||\n||x") << Blocks{{0, 0}, {2, 2}};
  QTest::newRow("spaces only are empty") << QStringLiteral("a|   |b") << Blocks{{0, 0}, {2, 2}};
  QTest::newRow("ideographic spaces are empty") << QStringLiteral("a|\u3000\u3000|b") << Blocks{{0, 0}, {2, 2}};
  // The cell has text, yet its column must split the blocks like an empty one. The next row is the
  // counterpart: text that is a single bracket pair keeps its column occupied, giving one block 0
  // to 2.
  QTest::newRow("text the bracket rule removes") << QStringLiteral("a|(a)b(c)|b") << Blocks{{0, 0}, {2, 2}};
  QTest::newRow("bracket text that stays") << QStringLiteral("a|(note)|b") << Blocks{{0, 2}};
  QTest::newRow("two empty columns") << QStringLiteral("a|||d") << Blocks{{0, 0}, {3, 3}};
  QTest::newRow("nothing") << QStringLiteral("||") << Blocks{};
}

void TestIdentifyScan::columnBlocks()
{
  QFETCH(QString, grid);
  QFETCH(Blocks, blocks);
  FakeCellSource source(grid);
  // The order is first row, last row, first column, last column. The range may be larger than the
  // grid; cells beyond the grid count as empty.
  const IdentifyRange work(0, 2, 0, 5);
  std::vector<ColumnBlock> found;
  QVERIFY(scanColumnBlocks(source, work, nullptr, nullptr, found));
  QCOMPARE(found, blocks);

  // Tables span all rows of the work range.
  const std::vector<IdentifyRange> tables = blocksOf(source, work);
  // QCOMPARE leaves the test on a mismatch, so the loop below never indexes past the end of
  // blocks.
  QCOMPARE(tables.size(), blocks.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    QCOMPARE(tables[i].rowFirst, 0);
    QCOMPARE(tables[i].rowLast, 2);
    QCOMPARE(tables[i].colFirst, blocks[i].first);
  }
}

void TestIdentifyScan::mergedTextFromAnotherColumn()
{
  // B1:C1 merged with its text in B1; column C has nothing else.
  FakeCellSource source(QStringLiteral("a|merged|||\n1||||x"));
  // Row 0, columns 1 to 2. Column 2 must count as occupied through the merge alone, so the first
  // block reaches it; column 3 is really empty and separates the x in column 4.
  source.addMerge(0, 0, 1, 2);
  std::vector<ColumnBlock> found;
  QVERIFY(scanColumnBlocks(source, IdentifyRange(0, 1, 0, 4), nullptr, nullptr, found));
  QCOMPARE(found, (Blocks{{0, 2}, {4, 4}}));
}

// A start at or past row 60000 or column 500 gives no table, while an end past the limits is cut
// to the last index inside them: 70000 becomes 59999 and 700 becomes 499. The -1 values are
// placeholders for rows that expect no table.
void TestIdentifyScan::workRangeCaps_data()
{
  QTest::addColumn<IdentifyRange>("work");
  QTest::addColumn<int>("tables");
  QTest::addColumn<int>("lastRow");
  QTest::addColumn<int>("lastCol");
  QTest::newRow("unset") << IdentifyRange() << 0 << -1 << -1;
  QTest::newRow("starts at column 500") << IdentifyRange(0, 10, 500, 510) << 0 << -1 << -1;
  QTest::newRow("starts at row 60000") << IdentifyRange(60000, 60010, 0, 3) << 0 << -1 << -1;
  QTest::newRow("capped to 500 x 60000") << IdentifyRange(0, 70000, 0, 700) << 1 << 59999 << 499;
  QTest::newRow("last allowed start") << IdentifyRange(59999, 59999, 499, 499) << 1 << 59999 << 499;
}

void TestIdentifyScan::workRangeCaps()
{
  QFETCH(IdentifyRange, work);
  QFETCH(int, tables);
  QFETCH(int, lastRow);
  QFETCH(int, lastCol);
  FakeCellSource source;
  // Every column gets a value in the last row the cap keeps, so the capped case forms one unbroken
  // block up to column 499. The values in row 0 make sure the case starting at column 500 is
  // refused for its start and not for being empty.
  for (int c = 0; c < 800; ++c)
    source.set(59999, c, QStringLiteral("v"));
  for (int c = 495; c < 520; ++c)
    source.set(0, c, QStringLiteral("v"));
  const std::vector<IdentifyRange> found = blocksOf(source, work);
  QCOMPARE(int(found.size()), tables);
  if (tables) {
    QCOMPARE(found[0].rowLast, lastRow);
    QCOMPARE(found[0].colLast, lastCol);
  }
}

// Each column has its value in the first of 1000 rows, so one read per column is enough: 3 reads,
// where a full pass would take 3000.
void TestIdentifyScan::scanReadsColumnOnlyToFirstValue()
{
  FakeCellSource source(QStringLiteral("a|b|c"));
  std::vector<ColumnBlock> found;
  QVERIFY(scanColumnBlocks(source, IdentifyRange(0, 999, 0, 2), nullptr, nullptr, found));
  QCOMPARE(source.textReads, 3);
}

void TestIdentifyScan::scanYieldsEvery1024EmptyCells()
{
  // 3000 empty cells before the first value: two yields, each with a progress report.
  FakeCellSource source;
  source.set(3000, 0, QStringLiteral("x"));
  FakeListener listener;
  int eventsRun = 0;
  // A zero-interval timer fires only when events are processed. This test never returns to the
  // event loop while scanning, so a tick proves that the scan itself ran events.
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&eventsRun] { ++eventsRun; });
  ticker.start(0);
  std::vector<ColumnBlock> found;
  QVERIFY(scanColumnBlocks(source, IdentifyRange(0, 3000, 0, 0), nullptr, &listener, found));
  // The yields fall after 1024 and 2048 empty cells; the next would need 3072, and the value at
  // row 3000 comes first.
  QCOMPARE(listener.progress, 2);
  // How many ticks one yield delivers is not fixed, so only a minimum is checked.
  QVERIFY(eventsRun >= 1);
  QCOMPARE(found, (Blocks{{0, 0}}));
}

void TestIdentifyScan::sheetDeletedWhileScanYields()
{
  FakeCellSource source(QStringLiteral("a"));
  // Column 1 is empty over 5001 rows, which forces a yield before this value is reached. Keep the
  // range that long: the queued lambda below refers to a local of this test and has to run before
  // the test returns.
  source.set(5000, 2, QStringLiteral("late"));
  // The deletion arrives as a queued call, run inside the scan's yield.
  QMetaObject::invokeMethod(
      this, [&source] { source.disposed = true; }, Qt::QueuedConnection);
  FakeListener listener;
  bool finished = true;
  const std::vector<IdentifyRange> tables = blocksOf(source, IdentifyRange(0, 5000, 0, 2), &listener, &finished);
  QVERIFY(!finished);
  // Column 0 already had a value when the scan stopped, but a stopped run must not hand out
  // partial tables.
  QVERIFY(tables.empty());
  // The stop is noticed before the yield reports progress, so not even the first report is made.
  // The reference count checked next shows that the scan keeps no hold on the listener.
  QCOMPARE(listener.progress, 0);
  QCOMPARE(listener.refs, 1L);
}

void TestIdentifyScan::cancelledDuringScan()
{
  FakeCellSource source(QStringLiteral("a"));
  source.set(5000, 2, QStringLiteral("late"));
  FakeListener listener;
  // Same setup as the deletion test, but the stop comes from the listener while the source stays
  // usable.
  QMetaObject::invokeMethod(
      this, [&listener] { listener.cancel(); }, Qt::QueuedConnection);
  bool finished = true;
  QVERIFY(blocksOf(source, IdentifyRange(0, 5000, 0, 2), &listener, &finished).empty());
  QVERIFY(!finished);
}

void TestIdentifyScan::lineFilterBlocksAndCompaction()
{
  // Column 1 is excluded: it counts as occupied, joining A and C; column 4 alone is excluded
  // and dropped as a block of its own, unless it is the last block.
  FakeCellSource source(QStringLiteral("a||c|||||h\n1||3|||||8"));
  // The filter takes its range, then the excluded rows, then the excluded columns.
  const IdentifyLineFilter filter(IdentifyRange(0, 1, 0, 7), {}, {1, 4});
  std::vector<ColumnBlock> found;
  QVERIFY(scanColumnBlocks(source, IdentifyRange(0, 1, 0, 7), &filter, nullptr, found));
  QCOMPARE(found, (Blocks{{0, 2}, {7, 7}}));

  // Column 1 is no longer excluded, so it separates A and C again. Column 4 is now the last column
  // and stays as a block although it is excluded and empty.
  const IdentifyLineFilter lastExcluded(IdentifyRange(0, 1, 0, 4), {}, {4});
  // The vector still holds the blocks of the first scan; the comparison expects them to be
  // replaced, not added to.
  QVERIFY(scanColumnBlocks(source, IdentifyRange(0, 1, 0, 4), &lastExcluded, nullptr, found));
  QCOMPARE(found, (Blocks{{0, 0}, {2, 2}, {4, 4}}));

  // Excluded lines leave the export and pull later coordinates down.
  FakeCellSource cells(QStringLiteral("a|b|c\nd|e|f\ng|h|i"));
  // Dropping the middle row and column leaves a, c, g and i. The i moves from (2, 2) to row 1,
  // column 1, so the table ends at [1, 1] with 4 cells.
  const IdentifyLineFilter rowAndColumn(IdentifyRange(0, 2, 0, 2), {1}, {1});
  const QJsonObject table = tableObject(cells, IdentifyRange(0, 2, 0, 2), nullptr, &rowAndColumn);
  QCOMPARE(table.value("tableEnd").toArray(), (QJsonArray{1, 1}));
  const QJsonObject info = table.value("tableInfo").toObject();
  QCOMPARE(info.keys(), (QStringList{"0", "1"}));
  QCOMPARE(info.value("1").toObject().value("(1, 1)").toObject().value("content").toString(), QStringLiteral("i"));
  QCOMPARE(table.value("cellCount").toInt(), 4);
}

void TestIdentifyScan::lineFilterCompaction_data()
{
  // Rows 2 and 3 are excluded.
  QTest::addColumn<int>("index");
  // The first index is the number of kept lines before the given one; the last index is the number
  // of kept lines up to and including it, minus one. For row 3, rows 0 and 1 are kept, giving
  // first 2 and last 1. First greater than last therefore marks a span with no kept line.
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::newRow("below the excluded lines") << 1 << 1 << 1;
  QTest::newRow("first excluded line") << 2 << 2 << 1;
  QTest::newRow("second excluded line") << 3 << 2 << 1;
  QTest::newRow("after them") << 4 << 2 << 2;
}

void TestIdentifyScan::lineFilterCompaction()
{
  QFETCH(int, index);
  QFETCH(int, first);
  QFETCH(int, last);
  // The excluded rows are unsorted and 3 appears twice, yet must count once: row 4 has to map to
  // 2, not 1. No column is excluded, so column indices stay unchanged.
  const IdentifyLineFilter filter(IdentifyRange(0, 9, 0, 9), {3, 2, 3}, {});
  QCOMPARE(filter.compactFirstRow(index), first);
  QCOMPARE(filter.compactLastRow(index), last);
  QCOMPARE(filter.compactFirstColumn(index), index);

  // A merged area over rows 1-3 is written with its compacted rows.
  FakeCellSource source(QStringLiteral("a\nm\n\n\ne"));
  source.addMerge(1, 3, 0, 0);
  const QJsonObject table = tableObject(source, IdentifyRange(0, 4, 0, 0), nullptr, &filter);
  const QJsonObject merged = table.value("tableInfo").toObject().value("1").toObject().value("(0, 0)").toObject();
  // Rows 1 to 3 shrink to the single row 1. With one row and one column left, the area no longer
  // counts as merged and carries no merge flag, though its row span is still written.
  QCOMPARE(merged.value("mergerows").toString(), QStringLiteral("(1, 1)"));
  QVERIFY(!merged.contains("merge"));
  QCOMPARE(table.value("tableEnd").toArray(), (QJsonArray{2, 0}));
}

void TestIdentifyScan::exportSmallBlock()
{
  FakeCellSource source(QStringLiteral("a|b\nc|d\ne|f"));
  const QJsonObject table = tableObject(source, IdentifyRange(0, 2, 0, 1));
  QCOMPARE(table.value("tableIndex").toString(), QStringLiteral("0"));
  QCOMPARE(table.value("tableStart").toArray(), (QJsonArray{0, 0}));
  QCOMPARE(table.value("tableEnd").toArray(), (QJsonArray{2, 1}));
  QCOMPARE(table.value("cellCount").toInt(), 6);
  const QJsonObject info = table.value("tableInfo").toObject();
  QCOMPARE(info.keys(), (QStringList{"0", "1", "2"}));
  // Cell keys are the first and last column of the cell, so an unmerged cell repeats its column
  // number.
  for (const QString& row : info.keys())
    QCOMPARE(info.value(row).toObject().keys(), (QStringList{"(0, 0)", "(1, 1)"}));
  QCOMPARE(info.value("2").toObject().value("(1, 1)").toObject(), (QJsonObject{{"content", "f"}}));
}

void TestIdentifyScan::exportSkipsEmptyRows()
{
  FakeCellSource source(QStringLiteral("a|b\n|\nc|d\n|"));
  const QJsonObject table = tableObject(source, IdentifyRange(0, 3, 0, 1));
  // Rows 1 and 3 are left out, but the others keep their own numbers as keys, and the table end
  // still includes the empty last row.
  QCOMPARE(table.value("tableInfo").toObject().keys(), (QStringList{"0", "2"}));
  QCOMPARE(table.value("tableEnd").toArray(), (QJsonArray{3, 1}));
  QCOMPARE(table.value("cellCount").toInt(), 4);
}

void TestIdentifyScan::exportMergedArea()
{
  FakeCellSource source(QStringLiteral("m||c\n||f"));
  source.addMerge(0, 1, 0, 1);
  const QJsonObject table = tableObject(source, IdentifyRange(0, 1, 0, 2));
  const QJsonObject merged{{"content", "m"}, {"merge", true}, {"mergerows", "(0, 1)"}};
  const QJsonObject info = table.value("tableInfo").toObject();
  for (const QString row : {"0", "1"}) {
    QCOMPARE(info.value(row).toObject().keys(), (QStringList{"(0, 1)", "(2, 2)"}));
    // Both covered rows carry the same full entry, keyed by the columns of the area and not by
    // those of a single cell.
    QCOMPARE(info.value(row).toObject().value("(0, 1)").toObject(), merged);
  }
  // The merged area counts as its 2 x 2 covered cells, and c and f add one each.
  QCOMPARE(table.value("cellCount").toInt(), 4 + 2);
  // The area is read from the source once.
  QCOMPARE(source.cellReads, 1 + 2);
}

void TestIdentifyScan::exportTallMergedAreaOnce()
{
  // One column merged over 10002 rows: written in its first row only, counted once.
  FakeCellSource source;
  source.set(0, 0, QStringLiteral("tall"));
  source.set(0, 1, QStringLiteral("x"));
  source.addMerge(0, 10001, 0, 0);
  const QJsonObject table = tableObject(source, IdentifyRange(0, 10001, 0, 1));
  // One for the tall area and one for the x beside it. Rows 1 to 10001 have nothing else to write,
  // so only row 0 appears.
  QCOMPARE(table.value("cellCount").toInt(), 2);
  QCOMPARE(table.value("tableInfo").toObject().keys(), (QStringList{"0"}));

  // At 10001 rows it is written in every row it covers.
  FakeCellSource shorter;
  shorter.set(0, 0, QStringLiteral("tall"));
  shorter.addMerge(0, 10000, 0, 0);
  QCOMPARE(tableObject(shorter, IdentifyRange(0, 10000, 0, 0)).value("cellCount").toInt(), 10001);
}

// The cut compares row index times column index, both from zero, with 1,000,000: 2004 x 499 =
// 999,996 stays and 2005 x 499 = 1,000,495 goes.
void TestIdentifyScan::exportRowColumnCut_data()
{
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("written");
  QTest::newRow("product 999996 kept") << 2004 << true;
  QTest::newRow("product 1000495 cut") << 2005 << false;
}

void TestIdentifyScan::exportRowColumnCut()
{
  QFETCH(int, row);
  QFETCH(bool, written);
  FakeCellSource source;
  source.set(row, 499, QStringLiteral("far"));
  source.set(row, 0, QStringLiteral("near"));
  // The table starts at the tested row, so the cut must use sheet positions; offsets within the
  // table would give a product of 0. Column 0 has a product of 0 in any row and is written in both
  // cases.
  const QJsonObject table = tableObject(source, IdentifyRange(row, row, 0, 499));
  const QJsonObject rowObject = table.value("tableInfo").toObject().value(QString::number(row)).toObject();
  QCOMPARE(rowObject.contains("(499, 499)"), written);
  QVERIFY(rowObject.contains("(0, 0)"));
  // A product of exactly 1,000,000 is kept.
  FakeCellSource exact;
  exact.set(2000, 500, QStringLiteral("edge"));
  // 2000 x 500 is exactly the limit. Column 500 is accepted here because the export is called
  // directly, without the column cap of the block search.
  QCOMPARE(tableObject(exact, IdentifyRange(2000, 2000, 500, 500)).value("cellCount").toInt(), 1);
}

void TestIdentifyScan::exportYieldsOnEveryVisitedCell()
{
  FakeCellSource source(QStringLiteral("a"));
  FakeListener listener;
  QVERIFY(!tableObject(source, IdentifyRange(0, 99, 0, 29), &listener).isEmpty());
  // The range has 100 x 30 = 3000 cells and only one value. Empty cells count towards the yield
  // too, which gives two reports.
  QCOMPARE(listener.progress, 3000 / 1024);
  QCOMPARE(listener.refs, 1L);
}

void TestIdentifyScan::exportStopsWhenCancelledOrRangeGone_data()
{
  QTest::addColumn<int>("how");
  QTest::newRow("runner cancelled") << 0;
  QTest::newRow("sheet deleted") << 1;
  QTest::newRow("range no longer valid") << 2;
}

void TestIdentifyScan::exportStopsWhenCancelledOrRangeGone()
{
  QFETCH(int, how);
  FakeCellSource source(QStringLiteral("a|b"));
  FakeListener listener;
  QMetaObject::invokeMethod(
      this,
      [&] {
        if (how == 0)
          listener.cancel();
        else if (how == 1)
          source.disposed = true;
        else
          source.rangeUsable = false;
      },
      Qt::QueuedConnection);
  // The exporter is used directly because tableObject would hide the output of a failed run, which
  // is checked below. The range of 10,000 cells makes sure that a yield runs the queued change.
  IdentifyTableExport exporter(source, nullptr, nullptr);
  IdentifyTableJson written;
  QVERIFY(!exporter.writeTable(IdentifyRange(0, 999, 0, 9), 0, written, &listener));
  QVERIFY(written.rows.empty());
}

// Cancelling at the first report must end the copy there, so one yield is counted instead of two.
// A value of 0 means no cancellation.
void TestIdentifyScan::documentCopiedInSlices_data()
{
  QTest::addColumn<int>("cancelAtProgress");
  QTest::addColumn<bool>("complete");
  QTest::addColumn<int>("yields");
  // 10 MiB of rows: the copy yields at 4 and at 8 MiB.
  QTest::newRow("whole") << 0 << true << 2;
  QTest::newRow("cancelled while it yields") << 1 << false << 1;
}

void TestIdentifyScan::documentCopiedInSlices()
{
  QFETCH(int, cancelAtProgress);
  QFETCH(bool, complete);
  QFETCH(int, yields);
  std::vector<IdentifyTableJson> tables(2);
  for (IdentifyTableJson& t : tables) {
    t.head = "{\"tableInfo\":{";
    t.tail = "}}";
  }
  // Each row is 2 MiB, so five rows cross the 4 MiB and 8 MiB marks. The small second table makes
  // the result an array of more than one element.
  for (int r = 0; r < 5; ++r)
    tables[0].rows.push_back('"' + QByteArray::number(r) + "\":\"" + QByteArray(2 << 20, 'x') + '"');
  tables[1].rows.push_back("\"0\":1");
  // Appending empties the tables it reads, so the reference run works on its own copy.
  std::vector<IdentifyTableJson> copies = tables;
  QByteArray unsliced;
  // Without a yield object the copy runs through in one go and gives the text that the sliced run
  // must match byte for byte.
  QVERIFY(appendTableArray(unsliced, copies, nullptr));

  FakeCellSource source;
  FakeListener listener;
  listener.cancelAtProgress = cancelAtProgress;
  IdentifyYield yield(source, &listener);
  QByteArray sliced;
  QCOMPARE(appendTableArray(sliced, tables, &yield), complete);
  QCOMPARE(listener.progress, yields);
  // A cancelled copy leaves only part of the text, so there is nothing to compare.
  if (complete)
    QCOMPARE(sliced, unsliced);
  // What was copied is freed on the way.
  QVERIFY(tables[0].rows.front().isEmpty());
}

// Supplies main with the application object that the timer and queued calls rely on. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestIdentifyScan)
#include "tst_identify_scan.moc"
