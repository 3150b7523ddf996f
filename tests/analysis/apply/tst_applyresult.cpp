// Applying a recognition answer to an analysis: a table analysed where it stands, the
// cleaned copy on a new sheet, the choice among several tables, and answers that must be
// refused with the workbook left exactly as it was.
#include "ApplyFixtures.h"

#include "../datamining/DataminingFixtures.h"
#include "../model/FakeListener.h"

#include "analysis/apply/CleanTableWriter.h"
#include "analysis/model/KSmartAnalysis.h"

#include <qsom/IQsPivot.h>
#include <qsom/QsPivotEditor.h>

#include <QtTest>

namespace {

// One workbook under test with its analysis. Members are destroyed in reverse order, so the
// analysis goes first, then the sheet and book references, and the host last; env has to stay the
// first member.
struct Analysed
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> origin;
  std::unique_ptr<KSmartAnalysis> analysis;

  // An analysis of the sheet named sheetName of a workbook literal.
  bool open(const QString& literal, const QString& sheetName = QStringLiteral("Data"))
  {
    QString error;
    book = env.host()->openWorkbook(literal, &error);
    if (!book) {
      qWarning("bad literal: %s", qPrintable(error));
      return false;
    }
    for (int i = 0; i < AnalysisHost::sheetCount(book.get()); ++i) {
      QsPtr<IQsWorksheet> sheet = AnalysisHost::sheet(book.get(), i);
      if (AnalysisHost::sheetName(sheet.get()) == sheetName)
        origin = sheet;
    }
    // After a failure there is no analysis, so callers verify the result before they touch it.
    if (!origin)
      return false;
    analysis = std::make_unique<KSmartAnalysis>(origin.get());
    // Opening the workbook may log too; clearing here lets tests count just the records of their
    // own steps.
    env.host()->log().clear();
    return true;
  }
  // The workbook as text; taken before and after a call, it shows whether anything changed.
  QString dump() const { return env.host()->dump(book.get()); }
  QsPtr<IQsWorksheet> sheet(int index) const { return AnalysisHost::sheet(book.get(), index); }
};

// A count of 1 is the shortest way to force a cleaned copy, since the same answer without proof
// errors is analysed in place.
QJsonObject salesAnswerWithProofErrors(int count)
{
  return withCleanKey(salesTableAnswer(), QStringLiteral("proofErrorCount"), count);
}

// Every "pos" row and the "tableRange" rows of the sales answer moved by delta.
QJsonObject salesAnswerMovedDown(int delta)
{
  // Cells and tableRange move together, so the answer stays consistent in itself and only its
  // place on the sheet is wrong. QJson values are copies, which is why each changed level is
  // written back into its parent.
  QJsonObject table = salesTableAnswer();
  QJsonObject clean = table.value(QLatin1String("cleanTable")).toObject();
  QJsonArray columns;
  for (const QJsonValue& columnValue : clean.value(QLatin1String("columnList")).toArray()) {
    QJsonObject column = columnValue.toObject();
    QJsonArray cells;
    for (const QJsonValue& cellValue : column.value(QLatin1String("cellList")).toArray()) {
      QJsonObject cell = cellValue.toObject();
      const QJsonArray pos = cell.value(QLatin1String("pos")).toArray();
      // Only the row, the first entry of pos, moves; the column is passed on.
      cell.insert(QStringLiteral("pos"), QJsonArray{pos.at(0).toInt() + delta, pos.at(1)});
      cells.append(cell);
    }
    column.insert(QStringLiteral("cellList"), cells);
    columns.append(column);
  }
  clean.insert(QStringLiteral("columnList"), columns);
  const QJsonArray range = clean.value(QLatin1String("tableRange")).toArray();
  // tableRange is first row, last row, first column, last column, so the delta goes to the first
  // two entries.
  clean.insert(QStringLiteral("tableRange"),
               QJsonArray{range.at(0).toInt() + delta, range.at(1).toInt() + delta, range.at(2), range.at(3)});
  table.insert(QStringLiteral("cleanTable"), clean);
  return table;
}

// The last cell of the last column moved to another column.
QJsonObject salesAnswerWithLastColumn(int col)
{
  // With col 5 one cell claims column F while the answer still lists four columns, A to D. The
  // cell's row and the tableRange are left alone, which makes the column the single contradiction.
  QJsonObject table = salesTableAnswer();
  QJsonObject clean = table.value(QLatin1String("cleanTable")).toObject();
  QJsonArray columns = clean.value(QLatin1String("columnList")).toArray();
  QJsonObject last = columns.last().toObject();
  QJsonArray cells = last.value(QLatin1String("cellList")).toArray();
  QJsonObject cell = cells.last().toObject();
  cell.insert(QStringLiteral("pos"), QJsonArray{cell.value(QLatin1String("pos")).toArray().at(0), col});
  cells.replace(cells.size() - 1, cell);
  last.insert(QStringLiteral("cellList"), cells);
  columns.replace(columns.size() - 1, last);
  clean.insert(QStringLiteral("columnList"), columns);
  table.insert(QStringLiteral("cleanTable"), clean);
  return table;
}

// A pivot table at A3 of a sheet over rows 0..lastRow, columns A:D of the sheet Data.
QsPtr<IQsPivotTable> pivotOver(IQsWorkbook* book, IQsWorksheet* on, int lastRow)
{
  // Sheet 0 has to be Data. The result is null when any call on the way fails, so the caller must
  // check it. A lastRow of 4 covers the whole table A1:D5, while 3 leaves its last row out.
  QsPtr<IQsWorksheet> data = AnalysisHost::sheet(book, 0);
  QsPtr<IQsPivotCaches> caches;
  QsPtr<IQsPivotCache> cache;
  QsPtr<IQsPivotTable> table;
  QsPtr<IQsRange> source = AnalysisHost::range(data.get(), 0, 0, lastRow, 3);
  QsPtr<IQsRange> anchor = AnalysisHost::range(on, 2, 0, 2, 0);
  if (SUCCEEDED(book->getPivotCaches(caches.put())) && caches
      && SUCCEEDED(caches->create(1, Variant::fromUnknown(source.get()).get(), Variant::fromInt(5).get(), cache.put())))
    cache->createPivotTable(Variant::fromUnknown(anchor.get()).get(), Variant::fromString(QString()).get(),
                            Variant().get(), Variant::fromInt(5).get(), table.put());
  return table;
}

// One text column "Code" with one cell.
QJsonObject oneCellAnswer(const QString& value, const QString& format)
{
  // The proof error sends the answer to a copy, so the value has to pass through the writer.
  return tableObject(cleanTableAt(0, 0, {{QStringLiteral("Code"), {value}, format}}, 1));
}

// The tables stand at A1:B3 and D6:E8, sharing no row or column, so a test can hide or select one
// without the other. The literal ends with a line break, which lets tests append further lines.
const QString kTwoTables = QStringLiteral("sheet Data\n"
                                          "| Region | Amount |\n"
                                          "| East   | 10     |\n"
                                          "| West   | 20     |\n"
                                          "at D6\n"
                                          "| Item | Count |\n"
                                          "| Pen  | 3     |\n"
                                          "| Ink  | 4     |\n");

// The labels are how a test tells which table was chosen. Positions are 0-based: (5, 3) is D6 of
// the literal.
QJsonArray twoTableAnswer()
{
  const QJsonObject first = tableObject(
    cleanTableAt(0, 0, {{QStringLiteral("Region"), {"East", "West"}, "@"}, {QStringLiteral("Amount"), {"10", "20"}, ""}}),
    QStringLiteral("first"));
  const QJsonObject second = tableObject(
    cleanTableAt(5, 3, {{QStringLiteral("Item"), {"Pen", "Ink"}, "@"}, {QStringLiteral("Count"), {"3", "4"}, ""}}),
    QStringLiteral("second"));
  return QJsonArray{first, second};
}

} // namespace

// Each test opens its own workbook, applies an answer and compares what the analysis reports with
// what the host holds. Tests with a _data partner run once per row. No workbook is shared between
// tests; the one common value is the count of live host objects.
class TestApplyResult : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanup();
  void tableAnalysedInPlace();
  void inPlaceCheck_data();
  void inPlaceCheck();
  void areaInAPivotTableIsCopied();
  void cleanedCopyOnANewSheet();
  void secondCopyIsNumbered();
  void copyOfALongSheetNameFitsTheHost();
  void serviceTextStaysLiteral_data();
  void serviceTextStaysLiteral();
  void formulaLikeTexts_data();
  void formulaLikeTexts();
  void copyKeepsTheBlockShape();
  void refusedAnswerLeavesTheWorkbook_data();
  void refusedAnswerLeavesTheWorkbook();
  void tableHoldingTheSelectionIsChosen_data();
  void tableHoldingTheSelectionIsChosen();
  void resultIsAppliedOnce();
  void existingPivotTablesAreAdopted_data();
  void existingPivotTablesAreAdopted();

private:
  int m_liveBaseline = 0;
};

void TestApplyResult::initTestCase()
{
  // Counted before any test opens a workbook, so objects that live throughout the run are not
  // taken for leaks.
  m_liveBaseline = QsHost::liveObjects();
}

// Qt Test calls this after each test function and each data row, when the test's locals are
// already destroyed. A reference that was kept is thus reported at the row that took it.
void TestApplyResult::cleanup()
{
  // Every host reference the analysis took, on every path, is given back.
  QCOMPARE(QsHost::liveObjects(), m_liveBaseline);
}

void TestApplyResult::tableAnalysedInPlace()
{
  Analysed a;
  QVERIFY(a.open(salesLiteral()));
  const QString before = a.dump();

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{salesTableAnswer()}), S_OK);

  QCOMPARE(AnalysisHost::sheetCount(a.book.get()), 1);
  // QCOMPARE wants the same type on both sides, hence the cast.
  QCOMPARE(a.analysis->sourceSheet(), static_cast<IKWorksheet*>(a.origin.get()));
  QCOMPARE(areaOf(a.analysis->tableData()->sourceRange()), QStringLiteral("0,0:4,3"));
  // An odd start value shows that isCleanedCopy leaves the argument alone when there is no copy.
  int step = -7;
  QVERIFY(!a.analysis->isCleanedCopy(&step));
  QCOMPARE(step, -7);
  QVERIFY(!a.analysis->isNewSheetPending());
  // The extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  QCOMPARE(a.analysis->fieldNames(), (QStringList{"Date", "Region", "Product", "Amount"}));
  QCOMPARE(a.analysis->rowCount(), 4);
  // Four data rows by four columns; the header row is not counted.
  QCOMPARE(a.analysis->cellCount(), 16);
  QCOMPARE(a.analysis->tableCount(), 1);
  // The filter probe is rolled back: nothing of the check stays in the workbook.
  QCOMPARE(a.dump(), before);
  QCOMPARE(a.env.host()->undoSteps(a.book.get()), 0);
  QCOMPARE(a.env.host()->openTransactions(a.book.get()), 0);
  QCOMPARE(a.env.host()->log().records(QStringLiteral("bookChanged")).size(), 1);
}

// step is the number isCleanedCopy reports for the check that sent the answer to a copy. Step 4
// has no row here because it needs a real pivot table; areaInAPivotTableIsCopied covers it.
void TestApplyResult::inPlaceCheck_data()
{
  QTest::addColumn<QString>("literal");
  QTest::addColumn<QJsonObject>("answer");
  QTest::addColumn<int>("step"); // -1: analysed in place

  const QJsonObject sales = salesTableAnswer();
  // A filter or list object over exactly the table, and a hidden row inside it, are no obstacle.
  // Compare the two rows for step 6, where the areas differ from the table.
  QTest::newRow("sheet filter over the table") << salesLiteral("autofilter A1:D5") << sales << -1;
  QTest::newRow("list object over the table") << salesLiteral("list A1:D5") << sales << -1;
  QTest::newRow("list object without buttons") << salesLiteral("list A1:D5 nobuttons") << sales << -1;
  QTest::newRow("hidden data row") << salesLiteral("hide 3") << sales << -1;
  QTest::newRow("proof errors") << salesLiteral() << salesAnswerWithProofErrors(1) << 1;
  // An undefined value makes withCleanKey remove the key; a missing count is expected to act like
  // a reported error.
  QTest::newRow("no proof error count")
    << salesLiteral() << withCleanKey(sales, QStringLiteral("proofErrorCount"), QJsonValue::Undefined) << 1;
  // The table's data begins in row 1, so moving it up by one puts the first data in row 0 and
  // leaves no row above it for the header.
  QTest::newRow("no row for a header") << salesLiteral() << salesAnswerMovedDown(-1) << 2;
  QTest::newRow("column count differs") << salesLiteral() << salesAnswerWithLastColumn(5) << 2;
  // The range starts at row 1 although the cells still place the header in row 0.
  QTest::newRow("table range starts elsewhere")
    << salesLiteral() << withCleanKey(sales, QStringLiteral("tableRange"), QJsonArray{1, 4, 0, 3}) << 2;
  // In a grid of 1048576 rows the header lands on the last one, index 1048575, and the data below
  // it has no place left.
  QTest::newRow("area below the last row") << salesLiteral() << salesAnswerMovedDown(1048575) << 2;
  QTest::newRow("merged cells") << salesLiteral("merge A1:B1") << sales << 3;
  // The third header cell is blank on the sheet, while the answer is unchanged.
  QTest::newRow("empty header cell")
    << salesLiteral(QString(), QStringLiteral("| Date | Region | | Amount |")) << sales << 5;
  // A1:B5 covers two of the four columns, so the sheet's filter is not the table's.
  QTest::newRow("sheet filter elsewhere") << salesLiteral("autofilter A1:B5") << sales << 6;
  // The list object reaches one row below the table.
  QTest::newRow("larger list object") << salesLiteral("list A1:D6") << sales << 6;
}

void TestApplyResult::inPlaceCheck()
{
  QFETCH(QString, literal);
  QFETCH(QJsonObject, answer);
  QFETCH(int, step);
  Analysed a;
  QVERIFY(a.open(literal));
  const QString before = a.dump();

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{answer}), S_OK);

  // The check itself leaves nothing behind: filter buttons and filters it needed are gone.
  if (step < 0)
    QCOMPARE(a.dump(), before);
  // Starting at -1 lets one comparison serve both outcomes: in place the argument must stay
  // untouched, and a copy must report its step.
  int reached = -1;
  QCOMPARE(a.analysis->isCleanedCopy(&reached), step >= 0);
  QCOMPARE(reached, step);
  QCOMPARE(AnalysisHost::sheetCount(a.book.get()), step >= 0 ? 2 : 1);
  // The copy is inserted where the origin stood, at index 0. The pointer is only compared, never
  // called through.
  IKWorksheet* expectedSource = step >= 0 ? a.sheet(0).get() : a.origin.get();
  QCOMPARE(a.analysis->sourceSheet(), expectedSource);
  QCOMPARE(a.analysis->fieldCount(), 4);
  QCOMPARE(a.env.host()->openTransactions(a.book.get()), 0);
}

// The source data stands in F1:G3 and the pivot table is drawn from A1 on the same sheet. The
// answer then describes the pivot table's own output, which must not be analysed where it stands.
void TestApplyResult::areaInAPivotTableIsCopied()
{
  Analysed a;
  QVERIFY(a.open(QStringLiteral("sheet Data\nat F1\n| Region | Amount |\n| East | 10 |\n| West | 20 |\n")));
  QsPtr<IQsPivotCaches> caches;
  QsPtr<IQsPivotCache> cache;
  QsPtr<IQsPivotTable> pivot;
  QVERIFY(SUCCEEDED(a.book->getPivotCaches(caches.put())) && caches);
  QsPtr<IQsRange> source = AnalysisHost::range(a.origin.get(), 0, 5, 2, 6);
  QVERIFY(SUCCEEDED(caches->create(1, Variant::fromUnknown(source.get()).get(), Variant::fromInt(5).get(), cache.put())));
  QsPtr<IQsRange> destination = AnalysisHost::range(a.origin.get(), 0, 0, 0, 0);
  QVERIFY(SUCCEEDED(cache->createPivotTable(Variant::fromUnknown(destination.get()).get(),
                                            Variant::fromString(QString()).get(), Variant().get(),
                                            Variant::fromInt(5).get(), pivot.put())));
  QsPivotEditor editor(*a.env.host());
  // The two fields give the pivot table something to draw; the drawn area is checked below to be
  // two columns wide.
  QVERIFY(editor.moveField(pivot.get(), QStringLiteral("Region"), 1));
  QVERIFY(editor.addDataField(pivot.get(), QStringLiteral("Amount"), -4157));
  QsPtr<IQsRange> drawn;
  QVERIFY(SUCCEEDED(pivot->getTableRange(drawn.put())) && drawn);
  // The area is read back instead of assumed, so the test does not depend on how many rows the
  // host draws.
  const IdentifyRange area = rectOfRange(drawn.get());
  QCOMPARE(area.colLast - area.colFirst, 1);
  QStringList rows, sums;
  // The rows below the header are taken as shown, whatever they hold.
  for (int r = area.rowFirst + 1; r <= area.rowLast; ++r) {
    rows << shownText(a.origin.get(), r, area.colFirst);
    sums << shownText(a.origin.get(), r, area.colFirst + 1);
  }
  // The answer repeats the shown texts at their own positions and has no proof errors, so the
  // steps before 4 find nothing to object to.
  const QJsonObject answer = tableObject(cleanTableAt(area.rowFirst, area.colFirst,
                                                      {{shownText(a.origin.get(), area.rowFirst, area.colFirst), rows, ""},
                                                       {shownText(a.origin.get(), area.rowFirst, area.colFirst + 1), sums, ""}}));

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{answer}), S_OK);

  int step = -1;
  QVERIFY(a.analysis->isCleanedCopy(&step));
  QCOMPARE(step, 4);
  QCOMPARE(a.analysis->sourceSheet(), static_cast<IKWorksheet*>(a.sheet(0).get()));
}

void TestApplyResult::cleanedCopyOnANewSheet()
{
  FakeListener listener; // outlives the analysis, which cancels it when it goes, also after a failed check
  Analysed a;
  // The neighbours Before and After make the position of the new sheet visible. The selection at
  // B2 differs from the one expected on the copy.
  QVERIFY(a.open(QStringLiteral("sheet Before\n| x |\n") + salesLiteral("select B2\n") + QStringLiteral("sheet After\n"),
                 QStringLiteral("Data")));
  a.analysis->setListener(&listener);
  // Stands for a cell edit in progress; the "finish" record below shows that it was ended.
  a.env.host()->setPending(true);
  // Both baselines are taken before the answer is applied, so the undo at the end can be measured
  // against them.
  const QString before = a.dump();
  const int undoSteps = a.env.host()->undoSteps(a.book.get());

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{salesAnswerWithProofErrors(1)}), S_OK);

  // The copy takes the origin's place; the origin moves right.
  QCOMPARE(sheetNames(a.book.get()), (QStringList{"Before", "Data（规范后）", "Data", "After"}));
  QsPtr<IQsWorksheet> copy = a.sheet(1);
  QCOMPARE(a.analysis->sourceSheet(), static_cast<IKWorksheet*>(copy.get()));
  QCOMPARE(a.analysis->originSheet(), static_cast<IKWorksheet*>(a.origin.get()));
  QCOMPARE(AnalysisHost::activeSheet(a.book.get()), copy);
  // The copy holds one list object over A1:D5, header included.
  QCOMPARE(listAreas(copy.get()), QStringList{"0,0:4,3"});
  QCOMPARE(areaOf(a.analysis->tableData()->sourceRange()), QStringLiteral("0,0:4,3"));
  int step = -1;
  QVERIFY(a.analysis->isCleanedCopy(&step));
  QCOMPARE(step, 1);
  QVERIFY(a.analysis->isNewSheetPending());
  QCOMPARE(a.analysis->rowCount(), 4);
  QCOMPARE(a.analysis->cellCount(), 16);
  QCOMPARE(a.analysis->fieldNames(), (QStringList{"Date", "Region", "Product", "Amount"}));

  QCOMPARE(shownText(copy.get(), 0, 0), QStringLiteral("Date"));
  QCOMPARE(shownText(copy.get(), 0, 3), QStringLiteral("Amount"));
  QCOMPARE(cellValue(copy.get(), 1, 0), QStringLiteral("45296")); // 2024/1/5
  QCOMPARE(numberFormat(copy.get(), 1, 0), QStringLiteral("yyyy/m/d"));
  // cellValue puts an apostrophe before text, so this tells a stored text from a number.
  QCOMPARE(cellValue(copy.get(), 2, 1), QStringLiteral("'West"));
  QCOMPARE(numberFormat(copy.get(), 2, 1), QStringLiteral("@"));
  // The stored number stays 95.5; its number format alone makes it show as 95.50.
  QCOMPARE(cellValue(copy.get(), 3, 3), QStringLiteral("95.5"));
  QCOMPARE(shownText(copy.get(), 3, 3), QStringLiteral("95.50"));
  // Cell E1, the first one to the right of the four columns.
  QCOMPARE(selectedArea(copy.get()), QStringLiteral("0,4:0,4"));

  // A cell edit still running is finished before the copy is written.
  QCOMPARE(a.env.host()->log().records(QStringLiteral("finish")), QStringList{"1,1,0,0,65535,0"});
  QCOMPARE(a.env.host()->log().records(QStringLiteral("enableOption")), QStringList{"1"});
  QCOMPARE(a.env.host()->log().records(QStringLiteral("bookChanged")).size(), 1);
  // A batch left open by the writer would show as a depth above zero.
  QCOMPARE(a.env.host()->batchDepth(a.book.get()), 0);
  QCOMPARE(listener.count(), 2); // the creator's and the analysis's; the writer gave its own back

  // The copy is one undo step of its own.
  QCOMPARE(a.env.host()->undoSteps(a.book.get()), undoSteps + 1);
  // A single undo must restore the whole dump: the new sheet, its cells and its list object.
  QVERIFY(a.env.host()->undo(a.book.get()));
  QCOMPARE(a.dump(), before);
  a.analysis.reset();
}

// Both analyses start from the same sheet and the first is still alive. The second copy goes
// directly before the origin, so it stands after the first copy, at index 1, and its name gets a
// number because the plain one is taken.
void TestApplyResult::secondCopyIsNumbered()
{
  Analysed a;
  QVERIFY(a.open(salesLiteral()));
  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{salesAnswerWithProofErrors(1)}), S_OK);
  KSmartAnalysis second(a.origin.get());
  QCOMPARE(second.applyRecognizeResult(QJsonArray{salesAnswerWithProofErrors(1)}), S_OK);

  QCOMPARE(sheetNames(a.book.get()), (QStringList{"Data（规范后）", "Data（规范后）2", "Data"}));
  QCOMPARE(second.sourceSheet(), static_cast<IKWorksheet*>(a.sheet(1).get()));
  QCOMPARE(listAreas(a.sheet(1).get()), QStringList{"0,0:4,3"});
}

void TestApplyResult::copyOfALongSheetNameFitsTheHost()
{
  // The name has 30 characters and the suffix （规范后） would add five more, beyond the limit of 31.
  // The origin's name must survive whole, so it is the suffix that has to give way.
  const QString longName = QStringLiteral("Quarterly sales by region 2024");
  Analysed a;
  QVERIFY(a.open(salesLiteral().replace(QLatin1String("sheet Data"), QLatin1String("sheet ") + longName), longName));

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{salesAnswerWithProofErrors(1)}), S_OK);

  const QString copyName = AnalysisHost::sheetName(a.sheet(0).get());
  QVERIFY2(copyName.startsWith(longName) && copyName.size() <= 31, qPrintable(copyName));
  QCOMPARE(a.analysis->sourceSheet(), static_cast<IKWorksheet*>(a.sheet(0).get()));
}

// stored is in the notation of cellValue: a leading apostrophe marks text, anything else is a
// number. A text starting with "=" must arrive as text even under a number format.
void TestApplyResult::serviceTextStaysLiteral_data()
{
  QTest::addColumn<QString>("value2");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("stored");

  QTest::newRow("formula") << "=1+2" << "" << "'=1+2";
  QTest::newRow("formula under a number format") << "=SUM(A1:A3)" << "0.00" << "'=SUM(A1:A3)";
  QTest::newRow("negative number") << "-12" << "" << "-12";
  QTest::newRow("signed decimal") << "+3.5" << "" << "3.5";
  // Grouping and percent signs are read as part of the number, so these two arrive as -1234.5 and
  // -0.12.
  QTest::newRow("negative grouped") << "-1,234.5" << "" << "-1234.5";
  QTest::newRow("negative percent") << "-12%" << "" << "-0.12";
  // The date is stored as its serial number: 60 days after 2024/1/5, which is 45296.
  QTest::newRow("date") << "2024/3/5" << "yyyy/m/d" << "45356";
  // The same text is given twice; the format "@" is what keeps the zeros.
  QTest::newRow("leading zeros as text") << "007" << "@" << "'007";
  QTest::newRow("leading zeros as a number") << "007" << "" << "7";
  QTest::newRow("plain text") << "East" << "" << "'East";
}

void TestApplyResult::serviceTextStaysLiteral()
{
  QFETCH(QString, value2);
  QFETCH(QString, format);
  QFETCH(QString, stored);
  Analysed a;
  QVERIFY(a.open(QStringLiteral("sheet Data\n| Code |\n| x |\n")));

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{oneCellAnswer(value2, format)}), S_OK);

  QsPtr<IQsWorksheet> copy = a.sheet(0);
  // Checked first, since sheet 0 would be the untouched original if no copy had been made.
  QCOMPARE(AnalysisHost::sheetName(copy.get()), QStringLiteral("Data（规范后）"));
  QCOMPARE(cellValue(copy.get(), 1, 0), stored);
}

// A sign in front makes a text formula-like unless all that follows it is one number.
void TestApplyResult::formulaLikeTexts_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("formulaLike");

  QTest::newRow("equals") << "=1+2" << true;
  QTest::newRow("plus reference") << "+A1" << true;
  QTest::newRow("minus reference") << "-A1*2" << true;
  // Begins like a number, but the whole text is not one.
  QTest::newRow("minus sum of numbers") << "-1+2" << true;
  // An exponent needs digits before it, so E5 can only be a cell.
  QTest::newRow("minus cell named like an exponent") << "-E5" << true;
  QTest::newRow("at call") << "@SUM(A1)" << true;
  // Leading blanks do not hide the equals sign.
  QTest::newRow("after blanks") << " \t=1" << true;
  QTest::newRow("lone minus") << "-" << true;
  QTest::newRow("negative number") << "-12" << false;
  // A number may start with its decimal point.
  QTest::newRow("signed decimal") << "+.5" << false;
  QTest::newRow("negative exponent") << "-1.5e-3" << false;
  // The currency sign may stand between the minus and the grouped digits.
  QTest::newRow("negative currency") << "-¥1,200" << false;
  QTest::newRow("negative percent") << "-12%" << false;
  QTest::newRow("text") << "East" << false;
  QTest::newRow("minus inside") << "A-1" << false;
}

void TestApplyResult::formulaLikeTexts()
{
  QFETCH(QString, text);
  QFETCH(bool, formulaLike);
  // Calls the function directly, without a workbook, so a wrong rule shows here apart from the
  // writer.
  QCOMPARE(mightEnterAsFormula(text), formulaLike);
}

void TestApplyResult::copyKeepsTheBlockShape()
{
  Analysed a;
  QVERIFY(a.open(QStringLiteral("sheet Data\n| a |\n| 1 |\n")));
  // The columns differ in length on purpose. cleanTableAt takes the row count from the first one,
  // three data rows, so the fourth value of Long lies outside the block. The last argument, one
  // proof error, forces the copy.
  QJsonObject clean = cleanTableAt(0, 0,
                                   {{QStringLiteral("Name"), {"Ann", "Bob", "Cy"}, ""},
                                    {QStringLiteral("Short"), {"x"}, ""},
                                    {QStringLiteral("Long"), {"1", "2", "3", "4"}, ""},
                                    {QStringLiteral("Blank"), {"5", "", "7"}, "0.00"},
                                    {QStringLiteral("Skipped"), {"8", "9", "10"}, ""}},
                                   1);
  QJsonArray columns = clean.value(QLatin1String("columnList")).toArray();
  QJsonObject unnamed = columns.at(4).toObject();
  // A column without a name and an entry that is no object both keep their place in the block, but
  // their cells stay empty.
  unnamed.remove(QStringLiteral("name"));
  columns.replace(4, unnamed);
  columns.append(QStringLiteral("not a column"));
  clean.insert(QStringLiteral("columnList"), columns);

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{tableObject(clean)}), S_OK);

  QsPtr<IQsWorksheet> copy = a.sheet(0);
  QStringList rows;
  // Reads one row and one column more than the block has, so a value written outside it would be
  // seen.
  for (int r = 0; r <= 4; ++r) {
    QStringList row;
    for (int c = 0; c <= 6; ++c)
      row << cellValue(copy.get(), r, c);
    rows << row.join(QLatin1Char('|'));
  }
  QCOMPARE(rows, (QStringList{"'Name|'Short|'Long|'Blank|||",
                              "'Ann|'x|1|5|||",
                              "'Bob||2||||",
                              "'Cy||3|7|||",
                              "||||||"}));
  // The block is three data rows by every column of the list, the cells left empty included.
  QCOMPARE(listAreas(copy.get()), QStringList{"0,0:3,5"});
  // The cell is empty and has its column's format all the same.
  QCOMPARE(numberFormat(copy.get(), 2, 3), QStringLiteral("0.00"));
  // Three names, the one value of Short, three of Long without the fourth, and two of Blank; empty
  // cells are not counted.
  QCOMPARE(a.analysis->cellCount(), 3 + 1 + 3 + 2);
  QCOMPARE(a.analysis->rowCount(), 3);
  // G1, again the first cell to the right of the block, here six columns wide.
  QCOMPARE(selectedArea(copy.get()), QStringLiteral("0,6:0,6"));
}

// Each row breaks one thing: the answer, the room on the sheet, a host call, or the user's
// presence. failingOp names the host operation that is made to fail and is empty where none is.
void TestApplyResult::refusedAnswerLeavesTheWorkbook_data()
{
  QTest::addColumn<QString>("literal");
  QTest::addColumn<QJsonArray>("tables");
  QTest::addColumn<QString>("failingOp");
  QTest::addColumn<bool>("exited");
  QTest::addColumn<int>("result");

  // The sheet has 20 rows and 8 columns, so 25 values in one column and nine columns side by side
  // each exceed one limit and respect the other.
  const QString small = QStringLiteral("limits 20 8\n") + salesLiteral();
  const QJsonArray copy{salesAnswerWithProofErrors(1)};
  QStringList tall;
  for (int i = 0; i < 25; ++i)
    tall << QString::number(i);
  const QJsonObject tooTall = tableObject(cleanTableAt(0, 0, {{QStringLiteral("n"), tall, ""}}, 1));
  const QJsonObject tooWide = tableObject(
    cleanTableAt(0, 0, {{"a", {"1"}, ""}, {"b", {"1"}, ""}, {"c", {"1"}, ""}, {"d", {"1"}, ""}, {"e", {"1"}, ""},
                        {"f", {"1"}, ""}, {"g", {"1"}, ""}, {"h", {"1"}, ""}, {"i", {"1"}, ""}},
                 1));

  QTest::newRow("no column list") << small << QJsonArray{withCleanKey(copy.at(0).toObject(), "columnList", QJsonArray())}
                                  << QString() << false << int(E_FAIL);
  QTest::newRow("entry not an object") << small << QJsonArray{42} << QString() << false << int(E_FAIL);
  QTest::newRow("more rows than the sheet") << small << QJsonArray{tooTall} << QString() << false << int(E_FAIL);
  QTest::newRow("more columns than the sheet") << small << QJsonArray{tooWide} << QString() << false << int(E_FAIL);
  QTest::newRow("sheet insert refused") << small << copy << "IQsWorkbook::insertSheet" << false << int(E_FAIL);
  QTest::newRow("list object refused") << small << copy << "IQsListObjects::add" << false << int(E_FAIL);
  QTest::newRow("no undo transaction") << small << copy << "IQsUndoTransaction::begin" << false << int(E_FAIL);
  // By the time of the commit the copy has been written, so this row needs all of it taken back.
  QTest::newRow("commit refused") << small << copy << "IQsUndoTransaction::commit" << false << int(E_FAIL);
  // Leaving is reported as E_ABORT, apart from the failures. The results are cast to int because
  // the data column is declared with exactly that type.
  QTest::newRow("user left") << small << copy << QString() << true << int(E_ABORT);
  // Two tables are needed here, as the selection serves to choose between them.
  QTest::newRow("selection unreadable")
    << kTwoTables << twoTableAnswer() << "IQsRangeSelection::count" << false << int(E_FAIL);
}

void TestApplyResult::refusedAnswerLeavesTheWorkbook()
{
  QFETCH(QString, literal);
  QFETCH(QJsonArray, tables);
  QFETCH(QString, failingOp);
  QFETCH(bool, exited);
  QFETCH(int, result);
  Analysed a;
  QVERIFY(a.open(literal));
  a.analysis->setExited(exited);
  const QString before = a.dump();
  const int undoSteps = a.env.host()->undoSteps(a.book.get());
  // Set only after the dump and the undo count were read, so the fault meets the call under test
  // and not the preparation.
  if (!failingOp.isEmpty())
    a.env.host()->faults().fail(failingOp);

  QCOMPARE(int(a.analysis->applyRecognizeResult(tables)), result);

  // Cleared first, so the checks below read the workbook through a host that works again.
  a.env.host()->faults().clearAll();
  QCOMPARE(a.dump(), before);
  QCOMPARE(a.env.host()->undoSteps(a.book.get()), undoSteps);
  QCOMPARE(a.env.host()->openTransactions(a.book.get()), 0);
  QCOMPARE(a.env.host()->batchDepth(a.book.get()), 0);
  // The analysis must not be left half set up: no source sheet, no copy, no pending sheet, no
  // fields.
  QVERIFY(!a.analysis->sourceSheet());
  QVERIFY(!a.analysis->isCleanedCopy(nullptr));
  QVERIFY(!a.analysis->isNewSheetPending());
  QVERIFY(!a.analysis->hasFields());
  // A refused answer uses the analysis up; even a good one is turned down afterwards.
  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{salesTableAnswer()}), E_FAIL);
}

void TestApplyResult::tableHoldingTheSelectionIsChosen_data()
{
  QTest::addColumn<QString>("extra");
  QTest::addColumn<QJsonArray>("tables");
  QTest::addColumn<QString>("label");

  const QJsonArray both = twoTableAnswer();
  // Row 2000000 lies beyond the sheet, and the next variant has three entries where four are
  // needed. Either way the first table drops out of the choice and the second is taken.
  QJsonArray firstOutside = both;
  firstOutside.replace(0, withCleanKey(both.at(0).toObject(), "tableRange", QJsonArray{0, 2000000, 0, 1}));
  QJsonArray firstMalformed = both;
  firstMalformed.replace(0, withCleanKey(both.at(0).toObject(), "tableRange", QJsonArray{0, 2, 0}));

  // E7 is (6, 4) in 0-based terms, inside the second table's rows 5 to 7 and columns 3 to 4.
  QTest::newRow("selection in the second") << "select E7" << both << "second";
  QTest::newRow("selection in the first") << "select A2:B3" << both << "first";
  QTest::newRow("selection in none") << "select H10" << both << "first";
  // A selection counts only when one table holds all of it. B2:D7 touches both and C7:D7 sticks
  // out of the second by one column, so both fall back to the first.
  QTest::newRow("selection across both") << "select B2:D7" << both << "first";
  QTest::newRow("selection only partly in the second") << "select C7:D7" << both << "first";
  // With no table holding the selection, a hidden first table gives way to a visible second; when
  // both are hidden the first is taken again.
  QTest::newRow("first table hidden") << "select H10\nhide 1:3" << both << "second";
  QTest::newRow("both tables hidden") << "select H10\nhide 1:8" << both << "first";
  QTest::newRow("first area outside the sheet") << "select H10" << firstOutside << "second";
  QTest::newRow("first area malformed") << "select H10" << firstMalformed << "second";
}

void TestApplyResult::tableHoldingTheSelectionIsChosen()
{
  QFETCH(QString, extra);
  QFETCH(QJsonArray, tables);
  QFETCH(QString, label);
  Analysed a;
  QVERIFY(a.open(kTwoTables + extra));

  QCOMPARE(a.analysis->applyRecognizeResult(tables), S_OK);

  QCOMPARE(a.analysis->tableLabel(), label);
  // The count covers the whole answer, including a table that could not be chosen.
  QCOMPARE(a.analysis->tableCount(), 2);
}

void TestApplyResult::resultIsAppliedOnce()
{
  Analysed a;
  QVERIFY(a.open(salesLiteral()));
  // An empty answer is a failure and also uses up the one attempt, as the next line shows.
  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray()), E_FAIL);
  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{salesTableAnswer()}), E_FAIL);
  QVERIFY(!a.analysis->hasFields());

  Analysed b;
  QVERIFY(b.open(salesLiteral()));
  QCOMPARE(b.analysis->applyRecognizeResult(QJsonArray{salesTableAnswer()}), S_OK);
  const QString before = b.dump();
  // The second answer would add a sheet if it were applied, so the unchanged dump proves that it
  // was not.
  QCOMPARE(b.analysis->applyRecognizeResult(QJsonArray{salesAnswerWithProofErrors(1)}), E_FAIL);
  QCOMPARE(b.dump(), before);
  QCOMPARE(b.analysis->fieldCount(), 4);
  QCOMPARE(b.analysis->sourceSheet(), static_cast<IKWorksheet*>(b.origin.get()));
}

// records is the number of existing pivot tables taken over. One covers the full table and one
// leaves out the last row; only the first matches. The cleaned copy is a new source that neither
// of them reads, hence 0.
void TestApplyResult::existingPivotTablesAreAdopted_data()
{
  QTest::addColumn<QString>("originName");
  QTest::addColumn<QJsonObject>("answer");
  QTest::addColumn<int>("records");

  QTest::newRow("table analysed in place") << "Data" << salesTableAnswer() << 1;
  QTest::newRow("cleaned copy") << "Data" << salesAnswerWithProofErrors(1) << 0;
  QTest::newRow("analysis started in the pivot table") << "Report" << salesTableAnswer() << 1;
}

void TestApplyResult::existingPivotTablesAreAdopted()
{
  QFETCH(QString, originName);
  QFETCH(QJsonObject, answer);
  QFETCH(int, records);
  Analysed a;
  QVERIFY(a.open(salesLiteral("sheet Report\nsheet Other\n"), originName));
  // Sheet 1 is Report and sheet 2 is Other. Both pivot tables must exist before bindPivotSource
  // looks for one.
  QsPtr<IQsPivotTable> overTable = pivotOver(a.book.get(), a.sheet(1).get(), 4);
  QsPtr<IQsPivotTable> overLess = pivotOver(a.book.get(), a.sheet(2).get(), 3);
  QVERIFY(overTable && overLess);
  // An analysis started inside a pivot table analyses its source.
  a.analysis->bindPivotSource();
  // bindPivotSource is called for every row, but only an origin inside a pivot table may change
  // the source.
  QCOMPARE(a.analysis->isPivotSource(), originName == QLatin1String("Report"));

  QCOMPARE(a.analysis->applyRecognizeResult(QJsonArray{answer}), S_OK);

  const auto& adopted = a.analysis->tableData()->records();
  QCOMPARE(int(adopted.size()), records);
  // front() on an empty container is undefined, so the row that expects no records skips it.
  if (records)
    QCOMPARE(adopted.front()->pivotTable(), overTable.get());
  if (a.analysis->isPivotSource()) {
    // The source is the sheet Data although the analysis was opened on Report.
    QCOMPARE(a.analysis->sourceSheet(), static_cast<IKWorksheet*>(a.sheet(0).get()));
    QCOMPARE(areaOf(a.analysis->tableData()->sourceRange()), QStringLiteral("0,0:4,3"));
    QCOMPARE(a.analysis->rowCount(), 4);
    QCOMPARE(a.analysis->cellCount(), 16);
    // The pivot table the analysis was started in is its analysis sheet.
    QCOMPARE(a.analysis->analysisSheet(), static_cast<IKWorksheet*>(a.origin.get()));
    // The three sheets of the literal; no copy was added.
    QCOMPARE(AnalysisHost::sheetCount(a.book.get()), 3);
  }
  QCOMPARE(a.analysis->fieldCount(), 4);
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below for its
// meta-object code to be built.
QTEST_MAIN(TestApplyResult)
#include "tst_applyresult.moc"
