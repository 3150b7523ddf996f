// Identification against the stand-in host: range records, cell reading under number
// formats, the document of a fixture sheet, pivot sources, line filters, and stopping when
// the sheet is deleted or the runner cancelled inside the nested event loop.
#include "FakeCellSource.h"
#include "HostSheet.h"

#include <recognition/identify/HResultException.h>
#include <recognition/identify/HeaderText.h>
#include <recognition/identify/KIdentifyTable.h>
#include <recognition/identify/RangeRecord.h>

#include <oleaut/oleholders.h>
#include <qsom/IQsRange.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

// Lets an IdentifyRange be a test data column and be fetched again with QFETCH.
Q_DECLARE_METATYPE(IdentifyRange)

namespace {

QString fixturePath(const QString& name)
{
  return QStringLiteral(TAVIO_IDENTIFY_FIXTURES "/") + name;
}

// An unreadable file gives an empty string; for an expected document, the isObject check in
// fixtureDocument then stops the test.
QString readText(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

// Turns the validation's exception into a result code, so that good and bad records can go through
// the same QCOMPARE. Exceptions of other types pass through.
HRESULT validationResult(const RANGE& record)
{
  try {
    validateRangeRecord(record);
  } catch (const HResultException& e) {
    return e.hresult();
  }
  return S_OK;
}

QsPtr<IQsRange> usedRangeOf(IQsWorksheet* sheet)
{
  QsPtr<IQsRange> range;
  sheet->getUsedRange(range.put());
  return range;
}

// The cell starts as the single cell asked for; readCell may widen it to a merged area, so callers
// check its rectangle as well as its texts.
IdentifyCells readOne(KIdentifyTable& identification, int row, int col)
{
  IdentifyCells cell(row, col);
  identification.readCell(0, row, col, cell);
  return cell;
}

// Goes from the sheet to its workbook, the core book and then the service. A step that fails or
// gives nothing ends the walk with a null service, which callers have to check.
QsPtr<IQsCellService> cellServiceOf(IQsWorksheet* sheet)
{
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsCoreBook> core;
  QsPtr<IQsCellService> service;
  if (SUCCEEDED(sheet->getWorkbook(book.put())) && book && SUCCEEDED(book->getCoreBook(core.put())) && core)
    core->getCellService(service.put());
  return service;
}

// Stores the number exactly as given, without a typed entry's parse.
bool storeNumber(IQsWorksheet* sheet, double value)
{
  RANGE a1;
  QsPtr<IQsCoreSheet> core;
  if (FAILED(sheet->getCoreSheet(core.put())) || !core)
    return false;
  // The limits have to come from the sheet itself, as a record without them has no room for any
  // row. The zeros then name cell A1 of the first sheet, so this suits literals whose sheet is the
  // first.
  a1.limits = core->getLimits();
  a1.sheetFirst = a1.sheetLast = 0;
  a1.rowFirst = a1.rowLast = a1.colFirst = a1.colLast = 0;
  QsPtr<IQsRange> cell;
  if (FAILED(sheet->rangeOfRecord(a1, cell.put())) || !cell)
    return false;
  Variant number = Variant::fromDouble(value);
  return SUCCEEDED(cell->setValue(number.get()));
}

} // namespace

class TestIdentifyHost : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanup();

  void rangeRecordValidity_data();
  void rangeRecordValidity();
  void sheetRecordOfOneSheet();
  void rangeToRecordFromHostRange();
  void rangeToRecordLeavesRecordAlone();

  void readCellUnderFormats_data();
  void readCellUnderFormats();
  void readCellMergedArea();
  void numberValueTexts_data();
  void numberValueTexts();

  void fixtureDocument();
  void fixtureDocumentBytes();
  void selectionCollectedBeyondTheCaps();
  void failingSelectionQueryThrows_data();
  void failingSelectionQueryThrows();
  void pivotSourceWorkRange_data();
  void pivotSourceWorkRange();
  void rowColumnCutOnTheHost();
  void lineFilterModeCompactsHiddenRows();
  void keepGoingFalseWritesNothing();
  void noTextReaderFindsNoTable();

  void sheetDeletedDuringScan();
  void runnerCancelledDuringExport();
  void sheetInsertedBeforeDuringExport();
  void halfWidthFollowsTheHostLanguage();

private:
  int m_liveBaseline = 0;
};

void TestIdentifyHost::initTestCase()
{
  // Counted once, before the first test, so that objects living for the whole run are part of the
  // baseline and do not look like leaks.
  m_liveBaseline = QsHost::liveObjects();
}

// Runs after each test function and each data row, when the test's locals, its HostSheet included,
// are already destroyed. A test that keeps a host pointer beyond its own scope would therefore
// fail here.
void TestIdentifyHost::cleanup()
{
  // Every host reference taken by identification is given back.
  QCOMPARE(QsHost::liveObjects(), m_liveBaseline);
}

void TestIdentifyHost::rangeRecordValidity_data()
{
  QTest::addColumn<QVector<int>>("pairs"); // sheetFirst, sheetLast, rowFirst, rowLast, colFirst, colLast
  QTest::addColumn<bool>("valid");
  // The pair -1, -2 stands for the whole extent of a dimension. It counts only as a pair: -1 with
  // any other last index, as in the next row, is refused.
  QTest::newRow("whole extent everywhere") << QVector<int>{-1, -2, -1, -2, -1, -2} << true;
  QTest::newRow("first -1 without -2") << QVector<int>{0, 0, -1, 5, -1, -2} << false;
  QTest::newRow("first after last") << QVector<int>{0, 0, 3, 2, 0, 0} << false;
  QTest::newRow("row at the row count") << QVector<int>{0, 0, 0, 100, 0, 0} << false;
  QTest::newRow("row just inside") << QVector<int>{0, 0, 0, 99, 0, 9} << true;
  QTest::newRow("column at the column count") << QVector<int>{0, 0, 0, 0, 0, 10} << false;
  // Sheet indexes are bounded by a fixed 65535, not by the record's limits, which cover rows and
  // columns only.
  QTest::newRow("last sheet index") << QVector<int>{65535, 65535, 0, 0, 0, 0} << true;
  QTest::newRow("sheet index too large") << QVector<int>{65536, 65536, 0, 0, 0, 0} << false;
  QTest::newRow("negative first") << QVector<int>{0, 0, -2, -2, 0, 0} << false;
}

void TestIdentifyHost::rangeRecordValidity()
{
  QFETCH(QVector<int>, pairs);
  QFETCH(bool, valid);
  // 100 rows and 10 columns, so row 99 and column 9 are the last valid indexes, and the data rows
  // with 100 and 10 lie just past them.
  static const BookLimits limits{100, 10};
  RANGE record;
  record.limits = &limits;
  record.sheetFirst = pairs[0];
  record.sheetLast = pairs[1];
  record.rowFirst = pairs[2];
  record.rowLast = pairs[3];
  record.colFirst = pairs[4];
  record.colLast = pairs[5];
  QCOMPARE(validationResult(record), valid ? S_OK : E_INVALIDARG);
}

// Without an index the record spans the whole book. With one, both sheet members take that index
// while the rows keep the whole-extent pair.
void TestIdentifyHost::sheetRecordOfOneSheet()
{
  static const BookLimits limits{100, 10};
  const RANGE book = sheetRecord(&limits);
  QCOMPARE(book.limits, &limits);
  QCOMPARE(QVector<int>({book.sheetFirst, book.sheetLast, book.rowFirst, book.rowLast, book.colFirst, book.colLast}),
           QVector<int>({-1, -2, -1, -2, -1, -2}));
  const RANGE sheet = sheetRecord(&limits, 3);
  QCOMPARE(QVector<int>({sheet.sheetFirst, sheet.sheetLast, sheet.rowFirst, sheet.rowLast}),
           QVector<int>({3, 3, -1, -2}));
  // An index a failed query left at -1 is no sheet.
  QVERIFY_EXCEPTION_THROWN(sheetRecord(&limits, -1), HResultException);
  QVERIFY_EXCEPTION_THROWN(sheetRecord(&limits, 65536), HResultException);
}

void TestIdentifyHost::rangeToRecordFromHostRange()
{
  // The second table starts at B3 and has three rows of two cells, so its used range is B3:C5. In
  // zero-based indexes that is sheet 1, rows 2 to 4, columns 1 to 2.
  HostSheet s(QStringLiteral("sheet One\n| a |\nsheet Two\nat B3\n| 1 | 2 |\n| 3 | 4 |\n| 5 | 6 |"));
  QVERIFY2(s.book, qPrintable(s.error));
  QsPtr<IQsSheets> sheets;
  s.book->getWorksheets(sheets.put());
  QsPtr<IQsWorksheet> second;
  QCOMPARE(sheets->sheetAt(1, second.put()), S_OK);
  QsPtr<IQsRange> used = usedRangeOf(second.get());

  QsPtr<IQsCoreSheet> core;
  second->getCoreSheet(core.put());
  RANGE record;
  record.limits = core->getLimits();
  rangeToRecord(used.get(), record);
  QCOMPARE(record.sheetFirst, 1);
  QCOMPARE(record.sheetLast, 1);
  QCOMPARE(record.rowFirst, 2);
  QCOMPARE(record.rowLast, 4);
  QCOMPARE(record.colFirst, 1);
  QCOMPARE(record.colLast, 2);

  // A failed columns query leaves the last column at the first.
  s.host->faults().fail(QStringLiteral("IQsRange::columns"));
  RANGE narrow;
  narrow.limits = core->getLimits();
  rangeToRecord(used.get(), narrow);
  s.host->faults().clearAll();
  // Only the columns query fails, so the row pair is still filled completely, while the column
  // pair shrinks to the first column, 1.
  QCOMPARE(narrow.rowLast, 4);
  QCOMPARE(narrow.colLast, 1);

  // Pairs are checked as they are written: a stale row pair fails at the sheet step.
  RANGE stale;
  stale.limits = core->getLimits();
  stale.rowFirst = 7;
  stale.rowLast = 3;
  QVERIFY_EXCEPTION_THROWN(rangeToRecord(used.get(), stale), HResultException);
  // The old value is still there: the exception came while the sheet pair was being written,
  // before the range's rows could replace 7 and 3.
  QCOMPARE(stale.rowFirst, 7);

  // A record without limits has no room for rows.
  RANGE noLimits;
  QVERIFY_EXCEPTION_THROWN(rangeToRecord(used.get(), noLimits), HResultException);
}

// A fresh record holds -1, -2 in its pairs. It must keep them, and no exception may come, when the
// range is null, when its worksheet query yields null and when that query fails.
void TestIdentifyHost::rangeToRecordLeavesRecordAlone()
{
  HostSheet s(QStringLiteral("| a | b |"));
  QsPtr<IQsRange> used = usedRangeOf(s.sheet.get());
  RANGE record;
  rangeToRecord(nullptr, record);
  QCOMPARE(record.rowFirst, -1);

  s.host->faults().yieldNull(QStringLiteral("IQsRange::worksheet"), 1);
  rangeToRecord(used.get(), record);
  QCOMPARE(record.sheetFirst, -1);
  QCOMPARE(record.rowLast, -2);

  s.host->faults().fail(QStringLiteral("IQsRange::worksheet"));
  rangeToRecord(used.get(), record);
  QCOMPARE(record.colFirst, -1);
  s.host->faults().clearAll();
}

// An empty value2 means that the shown text already equals the stored value's text, and an empty
// numberFormat that the format is general. Size 11 and alignment 1 are what a cell without font or
// align lines reports.
void TestIdentifyHost::readCellUnderFormats_data()
{
  QTest::addColumn<QString>("literal");
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("value2");
  QTest::addColumn<QString>("numberFormat");
  QTest::addColumn<float>("fontSize");
  QTest::addColumn<int>("alignment");
  QTest::newRow("currency with the local symbol") << QStringLiteral("| 0.5 |\nformat A1 ¥#,##0.00") << "¥0.50"
                                                  << "0.5" << "¥#,##0.00" << 11.0f << 1;
  // Day 0 of this system is 1904/1/1. January to March of that leap year take 91 days, so day 100
  // is April 10, and the half day is 12:00. The value text adds the seconds that the format leaves
  // out.
  QTest::newRow("date-time, 1904 system")
      << QStringLiteral("date1904\n| 100.5 |\nformat A1 yyyy/m/d h:mm") << "1904/4/10 12:00"
      << "1904/4/10 12:00:00" << "yyyy/m/d h:mm" << 11.0f << 1;
  QTest::newRow("date-time, 1900 system")
      << QStringLiteral("| 44201.25 |\nformat A1 yyyy/m/d h:mm") << "2021/1/5 6:00" << "2021/1/5 6:00:00"
      << "yyyy/m/d h:mm" << 11.0f << 1;
  // The last date serial is 2958465, for 9999/12/31. This value lies past it, so it is written as
  // a plain number; the empty content only means that the shown text is not compared.
  QTest::newRow("beyond the date window stays a number")
      << QStringLiteral("| 2958466.5 |\nformat A1 yyyy/m/d") << "" << "2958466.5" << "yyyy/m/d" << 11.0f << 1;
  QTest::newRow("general is not written") << QStringLiteral("| 12.5 |") << "12.5" << "" << "" << 11.0f << 1;
  // The localized name of the general format must be recognised too, or it would be written out as
  // a number format of its own.
  QTest::newRow("local alias of general") << QStringLiteral("| 7 |\nformat A1 常规") << "7" << "" << "" << 11.0f << 1;
  QTest::newRow("text format") << QStringLiteral("| '007 |\nformat A1 @") << "007" << "" << "@" << 11.0f << 1;
  QTest::newRow("percent") << QStringLiteral("| 0.25 |\nformat A1 0%") << "25%" << "0.25" << "0%" << 11.0f << 1;
  // A twip is a twentieth of a point, so 210 twips are 10.5 points.
  QTest::newRow("font of 210 twips") << QStringLiteral("| x |\nfont A1 210") << "x" << "" << "" << 10.5f << 1;
  // The align line and the result use different codes: 1 in the literal is expected back as -4131,
  // 3 as -4152. The rows down to "distributed" pin this mapping.
  QTest::newRow("left") << QStringLiteral("| x |\nalign A1 1") << "x" << "" << "" << 11.0f << -4131;
  QTest::newRow("right") << QStringLiteral("| x |\nalign A1 3") << "x" << "" << "" << 11.0f << -4152;
  QTest::newRow("fill") << QStringLiteral("| x |\nalign A1 4") << "x" << "" << "" << 11.0f << 5;
  QTest::newRow("justify") << QStringLiteral("| x |\nalign A1 5") << "x" << "" << "" << 11.0f << -4130;
  QTest::newRow("centre across") << QStringLiteral("| x |\nalign A1 6") << "x" << "" << "" << 11.0f << 7;
  QTest::newRow("distributed") << QStringLiteral("| x |\nalign A1 7") << "x" << "" << "" << 11.0f << -4117;
  // The shown text and the value text differ only in case, and that is enough for value2 to be
  // written.
  QTest::newRow("boolean") << QStringLiteral("| TRUE |") << "TRUE" << "True" << "" << 11.0f << 1;
}

void TestIdentifyHost::readCellUnderFormats()
{
  QFETCH(QString, literal);
  QFETCH(QString, content);
  QFETCH(QString, value2);
  QFETCH(QString, numberFormat);
  QFETCH(float, fontSize);
  QFETCH(int, alignment);
  HostSheet s(literal);
  QVERIFY2(s.book, qPrintable(s.error));
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  const IdentifyCells cell = readOne(identification, 0, 0);
  // Rows with an empty content column make no claim about the shown text.
  if (!content.isEmpty())
    QCOMPARE(cell.content, content);
  QCOMPARE(cell.value2, value2);
  QCOMPARE(cell.numberFormatLocal, numberFormat);
  QCOMPARE(cell.fontSize, fontSize);
  QCOMPARE(cell.alignment, alignment);
  QVERIFY(cell.isSingleCell());
}

void TestIdentifyHost::readCellMergedArea()
{
  HostSheet s(QStringLiteral("| top | |\n| | |\nmerge A1:B2"));
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  // B2 is covered by the merge that starts at A1, so reading it must return the area of rows 0 to
  // 1 and columns 0 to 1.
  const IdentifyCells covered = readOne(identification, 1, 1);
  QVERIFY(covered.sameRect(IdentifyRange(0, 1, 0, 1)));
  // The texts are those of the visited cell.
  QCOMPARE(covered.content, QString());
  QCOMPARE(readOne(identification, 0, 0).content, QStringLiteral("top"));
  // Emptiness goes by the merged area, unlike the text: B2 counts as filled because A1 holds
  // "top", though its own content is empty.
  QVERIFY(identification.isCellNonEmpty(0, 1, 1));
}

void TestIdentifyHost::numberValueTexts_data()
{
  // The stored value's text as the request carries it: fifteen significant digits, the
  // exponent form beyond them or below 1E-04, and no minus on zero.
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("whole") << 12.0 << "12";
  QTest::newRow("negative whole") << -7.0 << "-7";
  QTest::newRow("beyond int32") << 2147483648.0 << "2147483648";
  QTest::newRow("fifteen digits, whole") << 123456789012345.0 << "123456789012345";
  QTest::newRow("1E+14") << 1e14 << "100000000000000";
  // 1E+14 has fifteen digits and is written out in full; this one would need sixteen, so it takes
  // the exponent form.
  QTest::newRow("1E+15") << 1e15 << "1E+15";
  QTest::newRow("sixteen digits, whole") << 1234567890123456.0 << "1.23456789012346E+15";
  QTest::newRow("negative half") << -0.5 << "-0.5";
  QTest::newRow("negative fraction") << -1234.5678 << "-1234.5678";
  QTest::newRow("fifteen digits") << 0.123456789012345 << "0.123456789012345";
  QTest::newRow("seventeen digits rounded") << 1.2345678901234567 << "1.23456789012346";
  // The shortest text ends in 5 after fifteen digits and would round up to 0.86269036324351. The
  // double itself lies slightly below that tie, so the rounding has to start from the exact value
  // and go down.
  QTest::newRow("shortest text on a tie, value below it") << 0.8626903632435095 << "0.862690363243509";
  QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << "0.3";
  QTest::newRow("a third") << (1.0 / 3) << "0.333333333333333";
  QTest::newRow("two thirds") << (2.0 / 3) << "0.666666666666667";
  QTest::newRow("seventeen digits, large") << 123456789012345678.0 << "1.23456789012346E+17";
  QTest::newRow("1E-04") << 0.0001 << "0.0001";
  QTest::newRow("below 1E-04") << 0.00001234 << "1.234E-05";
  QTest::newRow("1E-05") << 1e-5 << "1E-05";
  QTest::newRow("tiny") << 1.5e-300 << "1.5E-300";
  // The shortest text that reads back as this double is 5E-324; fifteen digits of its exact value
  // give the longer text expected here.
  QTest::newRow("smallest double") << 5e-324 << "4.94065645841247E-324";
  QTest::newRow("1E+20") << 1e20 << "1E+20";
  QTest::newRow("largest double") << 1.7976931348623157e308 << "1.79769313486232E+308";
  QTest::newRow("negative huge") << -2.5e100 << "-2.5E+100";
  QTest::newRow("minus zero") << -0.0 << "0";
  QTest::newRow("zero") << 0.0 << "0";
  QTest::newRow("rounds up to a new digit") << 9.9999999999999995 << "10";
  // The plain or exponent form is chosen after rounding: fifteen digits turn this into a one with
  // fifteen zeros, which no longer fits the plain form.
  QTest::newRow("999999999999999.5") << 999999999999999.5 << "1E+15";
}

void TestIdentifyHost::numberValueTexts()
{
  QFETCH(double, value);
  QFETCH(QString, text);
  HostSheet s(QStringLiteral("| x |"));
  QVERIFY2(s.book, qPrintable(s.error));
  QVERIFY(storeNumber(s.sheet.get(), value));
  QsPtr<IQsCellService> service = cellServiceOf(s.sheet.get());
  QVERIFY(service);
  QCOMPARE(cellValueText(0, 0, 0, service.get()), text);
  // The export writes the same text wherever the shown text differs from it.
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  const IdentifyCells cell = readOne(identification, 0, 0);
  // value2 is left empty when the shown text is already the value's text, so in that case the
  // content has to be the expected text.
  QCOMPARE(cell.value2.isEmpty() ? cell.content : cell.value2, text);
}

void TestIdentifyHost::fixtureDocument()
{
  HostSheet s(readText(fixturePath(QStringLiteral("small.qs"))));
  QVERIFY2(s.book, qPrintable(s.error));
  const QJsonDocument expected = QJsonDocument::fromJson(readText(fixturePath("small.json")).toUtf8());
  QVERIFY(expected.isObject());

  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  QByteArray text;
  QVERIFY(identification.exportJsonText(text, nullptr));
  // Prints the actual text before the comparison below ends the test, so that a difference can be
  // looked up in the log.
  if (QJsonDocument::fromJson(text) != expected)
    qWarning().noquote() << text;
  QCOMPARE(QJsonDocument::fromJson(text), expected);
  // The text is exactly what the sorted-key writer makes of the same document.
  QCOMPARE(text, expected.toJson(QJsonDocument::Compact));

  KIdentifyTable again(s.sheet.get(), IdentifyModeSheet);
  // The export adds to the object it is given, so a key that was there before has to survive
  // beside tableList.
  QJsonObject object{{"kept", 1}};
  again.exportJson(object, nullptr);
  QCOMPARE(object.value("tableList"), expected.object().value("tableList"));
  QCOMPARE(object.value("kept").toInt(), 1);
}

void TestIdentifyHost::fixtureDocumentBytes()
{
  // The request body's bytes as the sorted-key writer made them for this sheet.
  HostSheet s(readText(fixturePath(QStringLiteral("mixed.qs"))));
  QVERIFY2(s.book, qPrintable(s.error));
  QFile expected(fixturePath(QStringLiteral("mixed.json")));
  QVERIFY(expected.open(QIODevice::ReadOnly));
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  QByteArray text;
  QVERIFY(identification.exportJsonText(text, nullptr));
  // Compares bytes without parsing, so key order, spacing and number texts all count. Only white
  // space around the fixture's text, such as a final line break, is ignored.
  QCOMPARE(text, expected.readAll().trimmed());
}

void TestIdentifyHost::selectionCollectedBeyondTheCaps()
{
  // SG is column 19 * 26 + 7 = 501, index 500, one past the last column that is read. The only
  // value is thus out of reach and no table is found, yet the selection A1:B2 must still be
  // collected.
  HostSheet s(QStringLiteral("at SG1\n| far |\nselect A1:B2"));
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  QCOMPARE(identification.workRange().colFirst, 500);
  std::vector<IdentifyRange> tables;
  identification.identify(tables, nullptr);
  QVERIFY(tables.empty());
  QCOMPARE(int(identification.selectionAreas().size()), 1);
  QVERIFY(identification.selectionBox().sameRect(IdentifyRange(0, 1, 0, 1)));
}

void TestIdentifyHost::failingSelectionQueryThrows_data()
{
  QTest::addColumn<QString>("op");
  QTest::newRow("count") << QStringLiteral("IQsRangeSelection::count");
  QTest::newRow("item") << QStringLiteral("IQsRangeSelection::item");
}

void TestIdentifyHost::failingSelectionQueryThrows()
{
  QFETCH(QString, op);
  HostSheet s(QStringLiteral("| a | b |\nselect A1:B1"));
  s.host->faults().fail(op, E_OUTOFMEMORY);
  FakeListener listener;
  QJsonObject doc;
  HRESULT raised = S_OK;
  try {
    // Construction and export both stand inside the try, so the test does not depend on which of
    // them runs the failing query.
    KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
    identification.exportJson(doc, &listener);
  } catch (const HResultException& e) {
    raised = e.hresult();
  }
  s.host->faults().clearAll();
  QCOMPARE(raised, E_OUTOFMEMORY);
  QVERIFY(doc.isEmpty());
  // Only the listener's initial reference is left, so one taken before the exception was given
  // back while the stack unwound.
  QCOMPARE(listener.refs, 1L);
}

void TestIdentifyHost::pivotSourceWorkRange_data()
{
  QTest::addColumn<QString>("source");
  QTest::addColumn<IdentifyRange>("work");
  // The work range is the overlap of the source with the used range A1:B3. A1:D10 is cut to rows 0
  // to 2 and columns 0 to 1, while A1:A2 lies inside and stays as it is.
  QTest::newRow("source holds the used range") << QStringLiteral("A1:D10") << IdentifyRange(0, 2, 0, 1);
  QTest::newRow("source inside the used range") << QStringLiteral("A1:A2") << IdentifyRange(0, 1, 0, 0);
}

void TestIdentifyHost::pivotSourceWorkRange()
{
  QFETCH(QString, source);
  QFETCH(IdentifyRange, work);
  HostSheet s(QStringLiteral("| h1 | h2 |\n| 1 | 2 |\n| 3 | 4 |"));
  QsPtr<IQsRangeRef> ref;
  QsPtr<IQsCoreSheet> core;
  s.sheet->getCoreSheet(core.put());
  RANGE record;
  record.limits = core->getLimits();
  record.sheetFirst = record.sheetLast = 0;
  const QStringList corners = source.split(':');
  // Reads one column letter followed by the row number: D10 gives column 3 and row 9. Columns of
  // two letters are not handled.
  auto cell = [](const QString& a1, int& row, int& col) {
    col = a1.at(0).unicode() - 'A';
    row = a1.mid(1).toInt() - 1;
  };
  cell(corners[0], record.rowFirst, record.colFirst);
  cell(corners[1], record.rowLast, record.colLast);
  QsPtr<IQsRange> sourceRange;
  QCOMPARE(s.sheet->rangeOfRecord(record, sourceRange.put()), S_OK);

  KIdentifyPivotTableSource identification(s.sheet.get(), sourceRange.get());
  QVERIFY(identification.workRange().sameRect(work));

  QByteArray text;
  QVERIFY(identification.exportJsonText(text, nullptr));
  const QJsonObject doc = QJsonDocument::fromJson(text).object();
  // keys() is sorted, so this list is exact: a pivot source's document carries neither tableList
  // nor selectionRangeList.
  QCOMPARE(doc.keys(), (QStringList{"pivotTableList", "recommendChart"}));
  QCOMPARE(doc.value("recommendChart").toBool(), true);
  const QJsonArray list = doc.value("pivotTableList").toArray();
  QCOMPARE(list.size(), 1);
  const QJsonObject table = list[0].toObject().value("sourceTable").toObject();
  QCOMPARE(list[0].toObject().keys(), QStringList{"sourceTable"});
  QCOMPARE(table.value("tableEnd").toArray(), (QJsonArray{work.rowLast, work.colLast}));
}

void TestIdentifyHost::rowColumnCutOnTheHost()
{
  // Rows 2005 and 2006 are indexes 2004 and 2005, and SF is column 19 * 26 + 6 = 500, index 499.
  // The first pair is the last that is read, so cell (499, 499) must appear under row 2004 and row
  // 2005 must be missing.
  HostSheet s(QStringLiteral("at A2005\n| near |\nat SF2005\n| far |\nat A2006\n| near |\nat SF2006\n| far |"));
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  QByteArray text;
  QVERIFY(identification.exportJsonText(text, nullptr));
  // The values in A and SF do not touch and form two tables; entry 1 is the far one.
  const QJsonObject info = QJsonDocument::fromJson(text)
                               .object()
                               .value("tableList")
                               .toArray()[1]
                               .toObject()
                               .value("tableInfo")
                               .toObject();
  QVERIFY(info.value("2004").toObject().contains("(499, 499)"));
  QVERIFY(!info.contains("2005"));
}

void TestIdentifyHost::lineFilterModeCompactsHiddenRows()
{
  // With row 2 hidden, sheet rows 1 and 3 become document rows 0 and 1. So "c" is found under "1",
  // the table ends at [1,1], and the selection A3:B3 is written as [1,0,1,1].
  HostSheet s(QStringLiteral("| a | b |\n| hidden | x |\n| c | d |\nhide 2\nselect A3:B3"));
  QJsonObject doc;
  identifySheetToJson(s.sheet.get(), IdentifyModeLineFilterA, nullptr, doc);
  const QJsonObject table = doc.value("tableList").toArray()[0].toObject();
  QCOMPARE(table.value("tableInfo").toObject().keys(), (QStringList{"0", "1"}));
  QCOMPARE(table.value("tableInfo").toObject().value("1").toObject().value("(0, 0)").toObject().value("content"),
           QJsonValue("c"));
  QCOMPARE(table.value("tableEnd").toArray(), (QJsonArray{1, 1}));
  QCOMPARE(doc.value("selectionRangeList").toArray()[0].toArray(), (QJsonArray{1, 0, 1, 1}));
}

namespace {
// The callback is a plain function and cannot carry state of its own, so the count lives here and
// has to be reset before each use.
int keepGoingCalls = 0;
bool keepGoingTwice()
{
  return ++keepGoingCalls <= 2;
}
} // namespace

void TestIdentifyHost::keepGoingFalseWritesNothing()
{
  HostSheet s(QStringLiteral("| a | b |\n| c | d |"));
  keepGoingCalls = 0;
  QJsonObject doc;
  identifySheetToJson(s.sheet.get(), IdentifyModeLineFilterB, keepGoingTwice, doc);
  // The callback agrees twice and refuses from the third call on. Work done up to then must not
  // leave a partial document behind.
  QVERIFY(doc.isEmpty());
}

void TestIdentifyHost::noTextReaderFindsNoTable()
{
  HostSheet s(QStringLiteral("| a | b |"));
  s.host->setCreateObjectFails(true);
  // Object creation fails only while the constructor runs. The identification is then left without
  // a work range, and its later export still succeeds, with an empty table list.
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  s.host->setCreateObjectFails(false);
  QVERIFY(!identification.workRange().isSet());
  QByteArray text;
  QVERIFY(identification.exportJsonText(text, nullptr));
  QCOMPARE(QJsonDocument::fromJson(text).object().value("tableList").toArray().size(), 0);

  KIdentifyTable withoutSheet(nullptr, IdentifyModeSheet);
  QVERIFY(withoutSheet.exportJsonText(text, nullptr));
  // A null sheet is accepted as well and gives the complete frame of the document, with its lists
  // empty and its keys in sorted order.
  QCOMPARE(text, QByteArray("{\"recommendChart\":true,\"selectionRangeList\":[],\"tableList\":[]}"));
}

void TestIdentifyHost::sheetDeletedDuringScan()
{
  // Column A is empty down to row 3000, so the scan yields before it reaches the value.
  HostSheet s(QStringLiteral("sheet Keep\n| x |\nsheet Data\nat A3000\n| late |\nat B1\n| b |\nactive"));
  QVERIFY2(s.book, qPrintable(s.error));
  // A reference of the test's own keeps the sheet object alive after its deletion, so that
  // isDisposed can still be asked.
  QsPtr<IQsWorksheet> data = QsPtr<IQsWorksheet>::share(s.sheet.get());
  FakeListener listener;
  QsHost* host = s.host;
  // Being queued, the deletion waits until events are next processed, which first happens when the
  // scan yields. A direct call would delete the sheet before the identification starts.
  QMetaObject::invokeMethod(
      this, [host, data] { host->deleteSheet(data.get()); }, Qt::QueuedConnection);

  QJsonObject doc;
  {
    // The inner block destroys the identification before the checks, so the reference count covers
    // whatever it held.
    KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
    identification.exportJson(doc, &listener);
  }
  QVERIFY(data->isDisposed());
  QVERIFY(doc.isEmpty());
  QCOMPARE(listener.refs, 1L);
  // The scan stopped at the deletion, before any progress was reported to the listener.
  QCOMPARE(listener.progress, 0);
  s.sheet.reset();
}

void TestIdentifyHost::runnerCancelledDuringExport()
{
  // Dense enough that the export yields several times; the scan itself never does.
  QString literal;
  // 60 rows of 50 cells make the 3000 filled cells that the cellCount check at the end expects.
  for (int r = 0; r < 60; ++r) {
    QStringList row;
    for (int c = 0; c < 50; ++c)
      row << QString::number(r * 50 + c);
    literal += QStringLiteral("| %1 |\n").arg(row.join(QStringLiteral(" | ")));
  }
  HostSheet s(literal);
  FakeListener listener;
  // The listener cancels itself inside its second progress call. The export must stop right there,
  // with no third call, and leave the document empty.
  listener.cancelAtProgress = 2;
  QJsonObject doc;
  {
    KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
    identification.exportJson(doc, &listener);
  }
  QVERIFY(doc.isEmpty());
  QCOMPARE(listener.progress, 2);
  QCOMPARE(listener.refs, 1L);

  // Not cancelled, the same sheet exports.
  FakeListener quiet;
  KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
  identification.exportJson(doc, &quiet);
  QCOMPARE(doc.value("tableList").toArray()[0].toObject().value("cellCount").toInt(), 3000);
}

void TestIdentifyHost::sheetInsertedBeforeDuringExport()
{
  // The identified sheet moves from index 1 to 2 while the export yields; it must go on
  // reading its own values and formats, not those of the sheet now at its old index.
  QString literal = QStringLiteral("sheet Other\n| other | other |\nsheet Data\n");
  // Each row has its own first value, r + 0.5, and nineteen cells of 1.5, which fills columns A to
  // T. Row 99 starts with 99.5.
  for (int r = 0; r < 100; ++r)
    literal += QStringLiteral("| %1 |%2\n").arg(r + 0.5).arg(QStringLiteral(" 1.5 |").repeated(19));
  literal += QStringLiteral("format A1:T100 0.00\nactive\n");
  HostSheet s(literal);
  QVERIFY2(s.book, qPrintable(s.error));
  QsPtr<IQsWorkbook> book = s.book;
  bool inserted = false;
  // Runs at the export's first yield. The lambda holds its own reference to the book, and writing
  // to inserted is sound because the flag outlives the export that runs it.
  QMetaObject::invokeMethod(
      this,
      [book, &inserted] {
        QsPtr<IQsWorksheet> added;
        BStr name(QStringLiteral("Inserted"));
        inserted = SUCCEEDED(book->insertSheet(0, name.get(), added.put(), 1, 1));
      },
      Qt::QueuedConnection);
  QByteArray text;
  {
    KIdentifyTable identification(s.sheet.get(), IdentifyModeSheet);
    QVERIFY(identification.exportJsonText(text, nullptr));
  }
  // Proves that the export did yield and the insertion took place; without this, the checks below
  // would pass with the sheet never having moved.
  QVERIFY(inserted);
  // Row 99 lies at the end of the data, after the yields. The sheet now at index 1 has a single
  // row, so reading by the old index could not give these texts.
  const QJsonObject last = QJsonDocument::fromJson(text)
                               .object()
                               .value("tableList")
                               .toArray()[0]
                               .toObject()
                               .value("tableInfo")
                               .toObject()
                               .value("99")
                               .toObject();
  // The format shows 99.5 as 99.50, and as the two differ the stored value is written too. All
  // three entries must come from the moved sheet.
  QCOMPARE(last.value("(0, 0)").toObject(),
           (QJsonObject{{"content", "99.50"}, {"numberFormatLocal", "0.00"}, {"value2", "99.5"}}));
  QCOMPARE(last.value("(19, 19)").toObject().value("value2"), QJsonValue("1.5"));
}

void TestIdentifyHost::halfWidthFollowsTheHostLanguage()
{
  HostSheet s(QStringLiteral("| x |"));
  const LANGID before = s.host->language();
  s.host->setLanguage(0x411);
  // The same character gives different results before and after the switch, so the language must
  // be asked of the host on every call and not remembered from the first.
  QCOMPARE(toHalfWidth(QStringLiteral("\u2015")), QStringLiteral("\uFF70"));
  s.host->setLanguage(0x804);
  QCOMPARE(toHalfWidth(QStringLiteral("\u2015")), QStringLiteral("\u2015"));
  s.host->setLanguage(before);
}

// The application object created here is needed by the queued calls and nested event loops of the
// tests above.
QTEST_MAIN(TestIdentifyHost)
#include "tst_identify_host.moc"
