// Report export to sheets: everything on a new sheet, the start cell beside a sheet's
// content, the table block, title lines, new-sheet names, failures that leave the workbook
// exactly as it was, one undo step, literal texts and the references an export leaves.
#include "ReportTestHost.h"

#include "analysis/report/ReportStartCell.h"
#include "analysis/understand/KUnderstand.h"

#include <qsom/IQsPivot.h>
#include <qsom/IQsUndoTransaction.h>

#include <QtTest>

namespace {

// The part is taken by value, so the caller's object stays as it is and calls can be nested to
// change two keys. An undefined value removes the key, which is how a part without a table or
// chart is made.
QJsonObject withKey(QJsonObject part, const QString& key, const QJsonValue& value)
{
  if (value.isUndefined())
    part.remove(key);
  else
    part.insert(key, value);
  return part;
}

// Every line of the dump that mentions the text.
QStringList dumpLinesWith(const QString& dump, const QString& text)
{
  QStringList out;
  for (const QString& line : dump.split(QLatin1Char('\n')))
    if (line.contains(text))
      out << line.trimmed();
  return out;
}

QsPtr<IQsPivotTable> pivotAt(IQsWorkbook* book, IQsWorksheet* source, IQsWorksheet* on, int row, int col)
{
  QsPtr<IQsPivotCaches> caches;
  QsPtr<IQsPivotCache> cache;
  QsPtr<IQsPivotTable> table;
  QsPtr<IQsRange> data;
  // Rows and columns count from 0, so the source becomes A1:B2 of the source sheet.
  RANGE r = ReportTestHost::cursor(source, 0, 0);
  r.rowLast = 1;
  r.colLast = 1;
  source->rangeOfRecord(r, data.put());
  // The table is still null if any of the steps fails, so the caller has to check the result
  // before it relies on a pivot being there.
  if (SUCCEEDED(book->getPivotCaches(caches.put()))
      && SUCCEEDED(caches->create(1, Variant::fromUnknown(data.get()).get(), Variant::fromInt(5).get(), cache.put())))
    cache->createPivotTable(Variant::fromUnknown(ReportTestHost::cell(on, row, col).get()).get(),
                            Variant::fromString(QString()).get(), Variant().get(), Variant::fromInt(5).get(),
                            table.put());
  return table;
}

// The answer of an export, or a failure when an exception escaped it.
HRESULT exportPart(const KReportPart& part, const QString& chartType, const QString& insertType, bool isNewSheet,
                   QString* name, bool* escaped)
{
  // Catching here lets the calling test go on to clear its faults and compare the workbook. The
  // flag is needed beside the answer, because E_FAIL is also what many rows expect from a plain
  // failure.
  try {
    return part.writeToSheet(chartType, insertType, isNewSheet, name, true);
  } catch (...) {
    *escaped = true;
    return E_FAIL;
  }
}

} // namespace

// Results are read in two ways: single cells and shapes through the host's helpers, and the dump
// of the workbook as text. Equal dumps before and after stand for an unchanged workbook.
class TestReportExport : public QObject
{
  Q_OBJECT

private slots:
  void everythingOnANewSheet();
  void startCell_data();
  void startCell();
  void tableBlock();
  void titleLine_data();
  void titleLine();
  void newSheetNames_data();
  void newSheetNames();
  void failureLeavesTheWorkbookAsItWas_data();
  void failureLeavesTheWorkbookAsItWas();
  void exportIsOneUndoStep();
  void serviceTextStaysText_data();
  void serviceTextStaysText();
  void referencesReturnToTheirBaseline();
  void reportWritesWithoutAWriterOfItsOwn();
};

void TestReportExport::everythingOnANewSheet()
{
  ReportTestHost env;
  auto part = env.part(salesPart());
  QString name;
  // An empty insert type means everything: title line, conclusion, chart and table in one export.
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), true, &name, true), S_OK);
  QCOMPARE(name, QStringLiteral("Sales_1"));
  // Adding a sheet must not take the user away from the sheet the export was started on.
  QCOMPARE(env.activeSheetName(), QStringLiteral("Report"));
  QsPtr<IQsWorksheet> sheet = env.sheetNamed(name);
  QVERIFY(sheet);

  // Title line in A2: bold 13 pt, only the title's own characters in the accent colour.
  QCOMPARE(env.text(sheet.get(), 1, 0), QStringLiteral("Sales “Region”“Amount”"));
  QCOMPARE(env.font(sheet.get(), 1, 0), QStringLiteral("13/-1/微软雅黑"));
  // There must be one coloured run, from character 1 over 5 characters, which is just the word
  // Sales. The quoted names after it keep the colour of the cell.
  QCOMPARE(dumpLinesWith(env.dump(), QStringLiteral("run ")).size(), 1);
  QVERIFY(dumpLinesWith(env.dump(), QStringLiteral("run ")).first().endsWith(QLatin1String("run 1+5:ffb5752f")));
  // Conclusion in A3, its row not fitted in this export.
  QCOMPARE(env.text(sheet.get(), 2, 0), QStringLiteral("North sells most."));
  QCOMPARE(env.font(sheet.get(), 2, 0), QStringLiteral("12/0/微软雅黑"));
  QCOMPARE(env.rowHeight(sheet.get(), 2), 15.0);
  // The chart from A4, without a title: the conclusion is in a cell already.
  const ChartText chart = env.chartText(sheet.get(), 1);
  // Without the title line and conclusion above it, the chart would start higher: exported alone
  // it begins at A2.
  QCOMPARE(chart.topLeft, QStringLiteral("A4"));
  QCOMPARE(chart.hasTitle, 0);
  QCOMPARE(chart.series.size(), 1);
  // The table right below the chart (its last row is 18), columns fitted, block option set; A2 selected.
  QCOMPARE(env.text(sheet.get(), 18, 0), QStringLiteral("Region"));
  // Indexes count from 0 while the chart's rows are given from 1. The header at index 18 is row
  // 19, directly under the chart, and this cell is in row 22.
  QCOMPARE(env.text(sheet.get(), 21, 1), QStringLiteral("1"));
  QCOMPARE(env.font(sheet.get(), 18, 0), QStringLiteral("11/-1/微软雅黑"));
  QCOMPARE(env.font(sheet.get(), 19, 0), QStringLiteral("11/0/微软雅黑"));
  int blockOption = 0;
  env.cell(sheet.get(), 20, 1)->getBlockOption(&blockOption);
  QCOMPARE(blockOption, -1);
  QVERIFY(!dumpLinesWith(env.dump(), QStringLiteral("widths 1=")).isEmpty());
  QVERIFY(!dumpLinesWith(env.dump(), QStringLiteral("selection A2 active A2")).isEmpty());

  // The next export of the same part takes the next number.
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), true, &name, true), S_OK);
  QCOMPARE(name, QStringLiteral("Sales_2"));
  // New sheets stand in front of the report sheet. That sheet is still the active one after the
  // first export, so the second new sheet comes between the first and it.
  QCOMPARE(env.sheetNames(), (QStringList{"Sales_1", "Sales_2", "Report", "Other"}));
}

void TestReportExport::startCell_data()
{
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("start");
  // One column is left free after the last used one: F is followed by an empty G, and the start is
  // in H. The row comes from the pivot table, which begins in row 3.
  QTest::newRow("pivot at row 3, used range to F") << "pivot" << "H3";
  // The picture reaches further right than the cells, to J, so J counts and not F. Leaving K free
  // gives L, and without a pivot the row is 1.
  QTest::newRow("shapes to J, used range to F") << "shapes" << "L1";
  // Content that begins so far out is not counted. The answer is C1, the same cell that a first
  // export to the empty sheet takes.
  QTest::newRow("used range from column 10000, no pivot") << "far" << "C1";
  // The first chart begins at C1 and covers eight columns, C to J, so the next start is L after
  // the free column K.
  QTest::newRow("a second export") << "export" << "L1";
}

void TestReportExport::startCell()
{
  QFETCH(QString, content);
  QFETCH(QString, start);
  ReportTestHost env;
  QsPtr<IQsWorksheet> other = env.sheet(1);
  if (content == QLatin1String("pivot")) {
    QVERIFY(pivotAt(env.book.get(), env.report.get(), other.get(), 2, 0));
    QVERIFY(env.host()->type(other.get(), QStringLiteral("F1"), QStringLiteral("x")));
  } else if (content == QLatin1String("shapes")) {
    QVERIFY(env.host()->type(other.get(), QStringLiteral("F1"), QStringLiteral("x")));
    QVERIFY(env.host()->addPicture(other.get(), 100, 20, 360, 100)); // reaches into J
  } else if (content == QLatin1String("far")) {
    QVERIFY(env.host()->type(other.get(), QStringLiteral("NTQ2"), QStringLiteral("x"))); // column 10001
  } else {
    // No sheet is made here, so a null pointer for the sheet name is accepted.
    QCOMPARE(env.part(salesPart(), other.get())->writeToSheet(QStringLiteral("bar"), QStringLiteral("chart"), false, nullptr, false),
             S_OK);
    QCOMPARE(env.chartText(other.get(), 1).topLeft, QStringLiteral("C1"));
  }
  // The cursor goes in as A2, which no row expects, so an answer that matches must have been
  // written by findReportStartCell.
  RANGE at = env.cursor(other.get(), 1, 0);
  QCOMPARE(findReportStartCell(other.get(), at), S_OK);
  QsPtr<IQsRange> cell;
  other->rangeOfRecord(at, cell.put());
  QCOMPARE(env.address(cell.get()), start);
}

void TestReportExport::tableBlock()
{
  ReportTestHost env;
  // The second row is shorter than the header, which makes the block three columns wide with two
  // cells that have no text.
  const QJsonArray rows{QJsonArray{"h1", "h2", "h3"}, QJsonArray{"a"}, QJsonArray{"b", "c", "d"}};
  auto part = env.part(withKey(salesPart(), QStringLiteral("tableData"), rows));
  QString name;
  // The table alone is written without a chart type, which is left empty here.
  QCOMPARE(part->writeToSheet(QString(), QStringLiteral("table"), true, &name, false), S_OK);
  QsPtr<IQsWorksheet> sheet = env.sheetNamed(name);
  QCOMPARE(env.text(sheet.get(), 2, 0), QStringLiteral("a"));
  QCOMPARE(env.text(sheet.get(), 2, 1), QString());
  QCOMPARE(env.text(sheet.get(), 3, 2), QStringLiteral("d"));
  // The short row's missing cells still get the block's look.
  QCOMPARE(env.font(sheet.get(), 2, 2), QStringLiteral("11/0/微软雅黑"));
  QsPtr<IQsBorders> borders;
  int style = 0;
  quint32 colour = 0;
  env.cell(sheet.get(), 2, 2)->getBorders(borders.put());
  borders->getLineStyle(&style);
  borders->getColor(&colour);
  QCOMPARE(style, 1);
  QCOMPARE(colour, 0xFFF4DDCEu);
  // Header: bold, light text on the accent fill.
  QsPtr<IQsInterior> fill;
  QsPtr<IQsFont> headerFont;
  quint32 fillColour = 0;
  int theme = 0;
  env.cell(sheet.get(), 1, 2)->getInterior(fill.put());
  fill->getColor(&fillColour);
  env.cell(sheet.get(), 1, 2)->getFont(headerFont.put());
  headerFont->getThemeColor(&theme);
  QCOMPARE(fillColour, 0xFFB5752Fu);
  QCOMPARE(theme, 1);
  int alignment = 0;
  env.cell(sheet.get(), 3, 1)->getHorizontalAlignment(&alignment);
  QCOMPARE(alignment, -4131);
  env.cell(sheet.get(), 3, 1)->getVerticalAlignment(&alignment);
  QCOMPARE(alignment, -4108);
  // "table" alone fits rows, not columns, and leaves the block option alone.
  const QString dump = env.dump();
  // The dump counts rows from 1, so rows 2 to 4 are the header and the two data rows, which the
  // cell checks above address as 1 to 3.
  QVERIFY(!dumpLinesWith(dump, QStringLiteral("heights 2=15,3=15,4=15")).isEmpty());
  QVERIFY(dumpLinesWith(dump, QStringLiteral("widths 1=")).isEmpty());
  // Starts at 1 so that the expected 0 has to come from the call and not from the variable.
  int blockOption = 1;
  env.cell(sheet.get(), 1, 0)->getBlockOption(&blockOption);
  QCOMPARE(blockOption, 0);
}

void TestReportExport::titleLine_data()
{
  QTest::addColumn<QJsonValue>("names");
  QTest::addColumn<QString>("line");
  QTest::newRow("no names, no trailing space") << QJsonValue(QJsonArray()) << "Sales";
  QTest::newRow("names in curly quotes, no separator") << QJsonValue(QJsonArray{"A", "B"}) << "Sales “A”“B”";
  QTest::newRow("empty names left out") << QJsonValue(QJsonArray{"", "B", ""}) << "Sales “B”";
  // Empty names have to be dropped before the space is added. Looking only at the length of the
  // list would leave "Sales " with a blank at the end.
  QTest::newRow("only empty names") << QJsonValue(QJsonArray{""}) << "Sales";
}

void TestReportExport::titleLine()
{
  QFETCH(QJsonValue, names);
  QFETCH(QString, line);
  ReportTestHost env;
  auto part = env.part(withKey(salesPart(), QStringLiteral("nameList"), names));
  QString name;
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), true, &name, false), S_OK);
  QCOMPARE(env.text(env.sheetNamed(name).get(), 1, 0), line);
}

void TestReportExport::newSheetNames_data()
{
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("existing");
  QTest::addColumn<QString>("sheetName");
  // The slash is not allowed in a sheet name and becomes an underscore; then the number follows
  // after another one.
  QTest::newRow("a forbidden character") << "a/b" << "" << "a_b_1";
  // The name may have 31 characters at most. The 40 are cut to 30 so that the number still fits,
  // and the underscore before the number is lost in the cut.
  QTest::newRow("more than 31 characters") << QString(40, QLatin1Char('x')) << "" << QString(30, QLatin1Char('x')) + "1";
  // Sheet names are compared without regard to case, so SALES_1 already uses up number 1.
  QTest::newRow("a clash in another case") << "Sales" << "SALES_1" << "Sales_2";
}

void TestReportExport::newSheetNames()
{
  QFETCH(QString, title);
  QFETCH(QString, existing);
  QFETCH(QString, sheetName);
  ReportTestHost env;
  if (!existing.isEmpty())
    QCOMPARE(env.sheet(1)->setName(BStr(existing).get()), S_OK);
  auto part = env.part(withKey(salesPart(), QStringLiteral("analysisType"), title));
  QString name;
  // Writing the conclusion is enough here, since only the name of the new sheet matters.
  QCOMPARE(part->writeToSheet(QString(), QStringLiteral("conclusion"), true, &name, false), S_OK);
  QCOMPARE(name, sheetName);
  // The name handed back must be the one the sheet really has, not only the one that was asked
  // for.
  QVERIFY(env.sheetNamed(name));
}

void TestReportExport::failureLeavesTheWorkbookAsItWas_data()
{
  QTest::addColumn<QString>("book");
  QTest::addColumn<QString>("fault");
  QTest::addColumn<bool>("yieldsNull");
  QTest::addColumn<QString>("insertType");
  QTest::addColumn<QString>("chartType");
  QTest::addColumn<QString>("without");
  QTest::addColumn<bool>("newSheet");
  QTest::addColumn<int>("answer");
  const QString normal;
  // With 20 rows the title, conclusion and chart still fit, as on a new sheet the chart ends in
  // row 18. The table runs on to row 22 and is what breaks the limit.
  const QString fewRows = QStringLiteral("book Rep\nlimits 20 100\nsheet Report\n| a | b |\nsheet Other");
  // On a new sheet writing begins in row 2, which a book of one row does not have.
  const QString oneRow = QStringLiteral("book Rep\nlimits 1 100\nsheet Report\nsheet Other");
  // Each case in the loop runs twice, because a new sheet must be taken away again on failure,
  // while on the report sheet just the written content has to go.
  for (bool newSheet : {true, false}) {
    const char* where = newSheet ? "new sheet" : "report sheet";
    // Returns the row by reference so that the values can be streamed into it. The temporary text
    // of the name may end with the statement, as newRow keeps its own copy.
    auto row = [&](const char* what) -> QTestData& {
      return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(what), QLatin1String(where))));
    };
    row("no transaction") << normal << "IQsWorkbook::getUndoTransaction" << true << "" << "bar" << "" << newSheet
                          << int(E_FAIL);
    row("begin fails") << normal << "IQsUndoTransaction::begin" << false << "" << "bar" << "" << newSheet << int(E_FAIL);
    row("table beyond the row limit") << fewRows << "" << false << "" << "bar" << "" << newSheet << int(E_INVALIDARG);
    row("start cell outside a one-row book") << oneRow << "" << false << "conclusion" << "bar" << "" << newSheet
                                             << int(E_INVALIDARG);
    // Three failing calls with two insert types give six rows for each kind of sheet. With
    // everything exported, title and conclusion come before the chart, so more than the chart has
    // to be undone.
    for (const char* insert : {"chart", ""})
      for (const char* op : {"IQsShapes::addChart", "IQsShape::getChart", "IQsChart::getSeriesCollection"})
        row(qPrintable(QStringLiteral("%1 fails, %2").arg(op, *insert ? "chart only" : "everything")))
            << normal << op << false << insert << "bar" << "" << newSheet << int(E_FAIL);
    // This program is no spreadsheet application, so no web shape can be made.
    row("web shape not made, chart only") << normal << "" << false << "chart" << "unknown" << "" << newSheet << int(E_FAIL);
    row("web shape not made, everything") << normal << "" << false << "" << "unknown" << "" << newSheet << int(E_FAIL);
    // Having nothing to write is not a failure: the answer is S_FALSE, and even a requested new
    // sheet must not be left behind.
    row("table without rows") << normal << "" << false << "table" << "" << "tableData" << newSheet << int(S_FALSE);
    row("chart without data") << normal << "" << false << "chart" << "" << "chartData" << newSheet << int(S_FALSE);
  }
  // Stands outside the loop because the used range matters when a free start cell is sought on a
  // sheet that already exists.
  QTest::newRow("existing sheet without a used range")
      << normal << "IQsWorksheet::getUsedRange" << true << "" << "bar" << "" << false << int(E_FAIL);
}

void TestReportExport::failureLeavesTheWorkbookAsItWas()
{
  QFETCH(QString, book);
  QFETCH(QString, fault);
  QFETCH(bool, yieldsNull);
  QFETCH(QString, insertType);
  QFETCH(QString, chartType);
  QFETCH(QString, without);
  QFETCH(bool, newSheet);
  QFETCH(int, answer);
  ReportTestHost env(book.isEmpty() ? ReportTestHost::defaultBook() : book);
  QVERIFY(env.book);
  auto part = env.part(without.isEmpty() ? salesPart() : withKey(salesPart(), without, QJsonValue::Undefined));
  // The dump and the step count are taken before the fault is set, so that reading them does not
  // run into it.
  const QString before = env.dump();
  const int steps = env.host()->undoSteps(env.book.get());
  if (!fault.isEmpty()) {
    if (yieldsNull)
      env.host()->faults().yieldNull(fault);
    else
      env.host()->faults().fail(fault, E_FAIL, QsFaults::Always);
  }
  // No sheet has this name, so leaving it untouched passes the check below just as well as
  // clearing it would.
  QString name = QStringLiteral("unchanged");
  bool escaped = false;
  const HRESULT hr = exportPart(*part, chartType, insertType, newSheet, &name, &escaped);
  // The faults must go before the checks, since those read the workbook through the same host.
  env.host()->faults().clearAll();
  // Checked before the answer: an escaped exception also gives E_FAIL and would otherwise look
  // like the expected failure.
  QVERIFY(!escaped);
  QCOMPARE(int(hr), answer);
  QCOMPARE(env.dump(), before);
  QCOMPARE(env.activeSheetName(), QStringLiteral("Report"));
  // No name of a sheet that is not there is handed back.
  if (newSheet && hr != S_FALSE)
    QVERIFY2(!env.sheetNamed(name), qPrintable(name));
  // When nothing was written, the undo list must not gain an empty step.
  if (hr == S_FALSE)
    QCOMPARE(env.host()->undoSteps(env.book.get()), steps);
}

void TestReportExport::exportIsOneUndoStep()
{
  ReportTestHost env;
  auto part = env.part(salesPart());
  const QString before = env.dump();
  const int steps = env.host()->undoSteps(env.book.get());
  // Title, conclusion, chart and table are four kinds of change, but the count may rise by one
  // only, so that a single undo brings back the first dump.
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), false, nullptr, true), S_OK);
  QCOMPARE(env.host()->undoSteps(env.book.get()), steps + 1);
  QVERIFY(env.host()->undo(env.book.get()));
  QCOMPARE(env.dump(), before);

  // On a new sheet the sheet stays when the export is undone: it was added before the step.
  QString name;
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), true, &name, true), S_OK);
  QVERIFY(env.host()->undo(env.book.get()));
  QsPtr<IQsWorksheet> sheet = env.sheetNamed(name);
  QVERIFY(sheet);
  // The step covers what was written on the sheet, so after the undo both the chart and the title
  // text in A2 are gone.
  QCOMPARE(env.shapeCount(sheet.get()), 0L);
  QCOMPARE(env.text(sheet.get(), 1, 0), QString());
}

void TestReportExport::serviceTextStaysText_data()
{
  QTest::addColumn<bool>("hostParses");
  QTest::addColumn<QString>("conclusion");
  // Two host modes with three texts give six rows. The texts begin with =, + and @, which a
  // spreadsheet may take as the start of a formula.
  for (bool parses : {false, true})
    for (const char* text : {"=1+2", "+A1", "@x"})
      QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(text, parses ? "typed" : "literal"))) << parses << text;
}

void TestReportExport::serviceTextStaysText()
{
  QFETCH(bool, hostParses);
  QFETCH(QString, conclusion);
  ReportTestHost env;
  // In this mode the host treats a value it is given like typed input, so a plain =1+2 would
  // become a formula. The export has to protect the text for both modes.
  env.host()->setValueParsesText(hostParses);
  // The same text is used as conclusion and as table cell, because the two are written at
  // different places: A3 and, below the table's header, A20.
  const QJsonArray rows{QJsonArray{"head"}, QJsonArray{conclusion}};
  auto part = env.part(withKey(withKey(salesPart(), QStringLiteral("conclusion"), conclusion), QStringLiteral("tableData"), rows));
  QString name;
  QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), true, &name, false), S_OK);
  QsPtr<IQsWorksheet> sheet = env.sheetNamed(name);
  QCOMPARE(env.text(sheet.get(), 2, 0), conclusion);
  QCOMPARE(env.text(sheet.get(), 19, 0), conclusion);
  // Reading the right text back is not enough, as the cell could still hold a formula; the dump is
  // therefore searched for one as well.
  QVERIFY(dumpLinesWith(env.dump(), QStringLiteral(" f:")).isEmpty());
}

void TestReportExport::referencesReturnToTheirBaseline()
{
  ReportTestHost env;
  // Both counts are taken before the part exists, so that whatever it holds is included in the
  // comparison.
  const int objects = QsHost::liveObjects();
  const ULONG sheetRefs = QsHost::references(env.report.get());
  {
    // The inner block ends the life of the part before the counts are read again; inside the block
    // its references would still be counted.
    auto part = env.part(salesPart());
    QString name;
    QCOMPARE(part->writeToSheet(QStringLiteral("bar"), QString(), true, &name, true), S_OK);
    // The exported sheet and its chart are live objects too, so the sheet has to be deleted for
    // the total to come back to the first count.
    QVERIFY(env.host()->deleteSheet(env.sheetNamed(name).get()));
  }
  QCOMPARE(QsHost::references(env.report.get()), sheetRefs);
  QCOMPARE(QsHost::liveObjects(), objects);
}

void TestReportExport::reportWritesWithoutAWriterOfItsOwn()
{
  ReportTestHost env;
  KUnderstand report(QsPtr<IUnknown>::share(env.report.get()));
  QJsonArray parts;
  // The first argument is null here, so the report has to get by without that object, both when it
  // loads its parts and when it inserts one.
  report.loadParts(nullptr, QJsonArray{salesPart()}, parts);
  QString name;
  QCOMPARE(report.insertPart(QStringLiteral("mountNode1"), QStringLiteral("pie"), QStringLiteral("chart"), true, &name,
                             false),
           S_OK);
  // The chart type given to insertPart must reach the writer: pie is drawn as type 5.
  QCOMPARE(env.chartText(env.sheetNamed(name).get(), 1).type, 5);
}

QTEST_GUILESS_MAIN(TestReportExport)
#include "tst_reportexport.moc"
