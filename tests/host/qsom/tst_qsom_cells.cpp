// The cell store as the add-on reads it: used range, shown texts, merges, value tokens,
// the statistics evaluator, cell enumeration, range records, references and the writers.
#include "QsomTestSupport.h"

#include <cstring>

namespace {

// Makes a new reader for each call, so no text kept inside an earlier reader can answer. Row and
// column count from zero. The two failure markers tell a missing reader from a failed read.
QString displayText(IQsWorksheet* sheet, int row, int col)
{
  QsPtr<IQsCellTextReader> reader;
  if (FAILED(_qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), reader.putVoid())))
    return QStringLiteral("<no reader>");
  reader->bindSheet(coreSheetOf(sheet).get());
  BStr text;
  if (FAILED(reader->getDisplayText(row, col, 0, text.put(), 0, -1, 0, 0)))
    return QStringLiteral("<fail>");
  return text.toQString();
}

// Writes a reference token over rows r1..r2 of one column, as the add-on does.
void setReference(QsToken* ref, int sheet, int r1, int r2, int col)
{
  // Clears bits 4 to 17 and bit 20 of the first word, keeps the others, then sets bit 21 and the
  // low four bits. A word that is already 0x20000F comes out unchanged.
  ref->w0 = (ref->w0 & 0xFFEC000Fu) | 0x20000Fu;
  ref->w[0] = 0;
  // First and last sheet are the same, and so are first and last column; rows count from zero and
  // r2 is included. The six values fill 24 bytes from w[1] on.
  const std::int32_t words[6] = {sheet, sheet, r1, r2, col, col};
  std::memcpy(&ref->w[1], words, sizeof words);
}

// Turns one element into text for a joined comparison. Any error becomes the word error, whatever
// its code, and a kind not expected here shows its number in base 16.
QString element(const QsToken* matrix, int i)
{
  const QsToken* e = nullptr;
  if (FAILED(GetMatrixTokenElement(matrix, i, 0, &e)) || !e)
    return QStringLiteral("<none>");
  switch (qsTokenKind(e)) {
  case QsTokenInt: return QString::number(qsTokenInt(e));
  case QsTokenDouble: return QString::number(qsTokenDouble(e));
  case QsTokenError: return QStringLiteral("error");
  default: return QStringLiteral("kind %1").arg(qsTokenKind(e), 0, 16);
  }
}

class Collector : public ICellValueAcpt
{
public:
  int accept(int row, int col, const VARIANT* value) override
  {
    // A cell can be reported without a value, for example one that has just a format; the word
    // null records that.
    QString v = QStringLiteral("null");
    if (value) {
      // The passed variant is const and belongs to the caller, so the text is made from a copy of
      // it.
      Variant copy;
      VariantCopy(copy.ptr(), value);
      v = copy.toQString();
    }
    seen << QStringLiteral("%1,%2=%3").arg(row).arg(col).arg(v);
    // The cell is logged before the stop is decided, so stopAfter 2 leaves exactly two entries.
    // The default of -1 cannot equal a size, so it lets the enumeration run to its end.
    return seen.size() == stopAfter ? -1 : 0;
  }
  QStringList seen;
  int stopAfter = -1;
};

// A cell typed by the user: its reference and the text ("" clears it).
struct TypedCell
{
  QString cell;
  QString text;
};
using TypedCells = QVector<TypedCell>;

// The shown texts of the block A1:L12, one line a row, "." for an empty cell.
QString blockText(IQsWorksheet* sheet)
{
  QStringList rows;
  for (int r = 0; r < 12; ++r) {
    QStringList cells;
    for (int c = 0; c < 12; ++c) {
      const QString text = displayText(sheet, r, c);
      cells << (text.isEmpty() ? QStringLiteral(".") : text);
    }
    rows << cells.join(QLatin1Char(' '));
  }
  return rows.join(QLatin1Char('\n'));
}

// What changes after a cell's shown text was read once.
enum class ShownChange
{
  Value,
  Format,
  DateSystem,
  GeneralName,
  UndoneFormat,
};

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace and after
// both types. addColumn and QFETCH need it to carry them.
Q_DECLARE_METATYPE(TypedCells)
Q_DECLARE_METATYPE(ShownChange)

class TestQsomCells : public QObject
{
  Q_OBJECT

private slots:
  void usedRangeCountsFormatOnlyCells();
  // Qt Test finds the rows of a test in the slot with the same name plus _data and runs the test
  // once for each row, so the two names have to change together.
  void typedCellsReadBackInAnyOrderAndUndo_data();
  void typedCellsReadBackInAnyOrderAndUndo();
  void displayTextUnderNumberFormats_data();
  void displayTextUnderNumberFormats();
  void keptShownTextFollowsChanges_data();
  void keptShownTextFollowsChanges();
  void mergedAreasWidenAndHideText();
  void mergedAreaLookupFollowsChangesAndRollback();
  void valueTokensStayPutWhileManyMoreAreRead();
  void valueTokensAndVariants_data();
  void valueTokensAndVariants();
  void evaluatorMatrixSplitsAtErrorCells();
  void evaluatorSkipsHiddenRows();
  void enumCellsIsRowMajorAndStops();
  void rangeRecordRule_data();
  void rangeRecordRule();
  void parseReference_data();
  void parseReference();
  void formatRecordCarriesFontAndAlignment();
  void gridAreaWritersTypedLiteralAndFormat();
  void dateCellsIn1904Workbook();
};

void TestQsomCells::usedRangeCountsFormatOnlyCells()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("at B2\n| 1 | x |\nformat E6 0.00\nsheet Empty"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> used;
  QVERIFY(SUCCEEDED(sheet->getUsedRange(used.put())));
  long row = 0, col = 0, rows = 0, cols = 0;
  used->row(&row);
  used->column(&col);
  QsPtr<IQsRange> rowsOf, colsOf;
  used->rows(rowsOf.put());
  used->columns(colsOf.put());
  rowsOf->count(&rows);
  colsOf->count(&cols);
  // Counted from one, B2 to E6 starts at row 2, column 2 and covers rows 2 to 6 and columns B to
  // E: 5 by 4. E6 counts although it has just a format.
  QCOMPARE(QList<long>({row, col, rows, cols}), QList<long>({2, 2, 5, 4}));
  int r1, c1, r2, c2;
  coreSheetOf(sheet.get())->getUsedArea(&r1, &c1, &r2, &c2);
  // The core sheet counts from zero and gives corners, not sizes: B2 is 1,1 and E6 is 5,4.
  QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 5, 4}));

  // The format-only cell holds no value.
  QsPtr<IQsRange> e6 = rangeOf(sheet.get(), 5, 4, 5, 4);
  Variant v;
  e6->getValue(v.put());
  QCOMPARE(v.vt(), VARTYPE(VT_EMPTY));

  QsPtr<IQsWorksheet> empty = sheetAt(book.get(), 1);
  empty->getUsedRange(used.put());
  used->row(&row);
  used->column(&col);
  // For an empty sheet the used range still starts at A1, while the core area has its last row and
  // column before the first, so a loop over it runs zero times.
  QCOMPARE(row, 1L);
  QCOMPARE(col, 1L);
  coreSheetOf(empty.get())->getUsedArea(&r1, &c1, &r2, &c2);
  QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({0, 0, -1, -1}));
}

void TestQsomCells::typedCellsReadBackInAnyOrderAndUndo_data()
{
  QTest::addColumn<TypedCells>("writes");
  QTest::addColumn<QList<int>>("usedArea"); // r1, c1, r2, c2 afterwards

  // The sheet starts with p q r in B2:D2 and s t u in B3:D3.
  QTest::newRow("rows above and below, bottom first")
      << TypedCells{{"C9", "a"}, {"A7", "b"}, {"K1", "c"}, {"B1", "d"}} << QList<int>{0, 0, 8, 10};
  // Row 2 now reaches from A to J, columns 0 to 9. The last row stays 2 because s t u are still in
  // row 3.
  QTest::newRow("a row with gaps, out of order")
      << TypedCells{{"J2", "a"}, {"F2", "b"}, {"A2", "c"}, {"H2", "d"}} << QList<int>{1, 0, 2, 9};
  // Clearing C2 and B3 does not narrow the area: B2 still holds column B, and D2 and D3 hold
  // column D.
  QTest::newRow("overwrite and clear inside a row")
      << TypedCells{{"C2", "a"}, {"C2", ""}, {"D3", "b"}, {"B3", ""}} << QList<int>{1, 1, 2, 3};
  // Just B3:D3 is left, so the area shrinks from both ends. E5, typed and then cleared, must not
  // keep row 5 in it.
  QTest::newRow("clear the first and the last row")
      << TypedCells{{"E5", "a"}, {"B2", ""}, {"C2", ""}, {"D2", ""}, {"E5", ""}} << QList<int>{2, 1, 2, 3};
  // After six clears the sheet is empty, and the two writes then span the area from corner to
  // corner, A1 to L12, which is also all that blockText reads.
  QTest::newRow("clear everything, then write far away")
      << TypedCells{{"B2", ""}, {"C2", ""}, {"D2", ""}, {"B3", ""}, {"C3", ""}, {"D3", ""}, {"L12", "z"}, {"A1", "y"}}
      << QList<int>{0, 0, 11, 11};
}

void TestQsomCells::typedCellsReadBackInAnyOrderAndUndo()
{
  QFETCH(TypedCells, writes);
  QFETCH(QList<int>, usedArea);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("at B2\n| p | q | r |\n| s | t | u |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // Taken before the first write, for the comparison after the undo steps.
  const QString before = h.host->dump(book.get());

  // What each cell should show, kept beside the sheet.
  QMap<QPair<int, int>, QString> expected;
  const QStringList start{"p", "q", "r", "s", "t", "u"};
  // Three cells a row starting at B2: for i = 4, the t, this gives row 2 and column 2 counted from
  // zero, which is C3.
  for (int i = 0; i < start.size(); ++i)
    expected[{1 + i / 3, 1 + i % 3}] = start[i];
  for (const TypedCell& w : writes) {
    QVERIFY(h.host->type(sheet.get(), w.cell, w.text));
    // Works for references with one column letter: L12 gives row 12 - 1 = 11 and column 'L' - 'A'
    // = 11.
    const QPair<int, int> at{w.cell.mid(1).toInt() - 1, w.cell[0].unicode() - 'A'};
    if (w.text.isEmpty())
      expected.remove(at);
    else
      expected[at] = w.text;
  }
  QStringList rows;
  for (int r = 0; r < 12; ++r) {
    QStringList cells;
    // Same layout as blockText, with a dot for each cell that should be empty, so a stray text in
    // the block fails the comparison as much as a missing one.
    for (int c = 0; c < 12; ++c)
      cells << expected.value({r, c}, QStringLiteral("."));
    rows << cells.join(QLatin1Char(' '));
  }
  QCOMPARE(blockText(sheet.get()), rows.join(QLatin1Char('\n')));
  int r1, c1, r2, c2;
  coreSheetOf(sheet.get())->getUsedArea(&r1, &c1, &r2, &c2);
  QCOMPARE(QList<int>({r1, c1, r2, c2}), usedArea);

  // Every write was its own step; undoing them all gives back the sheet as it was.
  for (int i = 0; i < writes.size(); ++i)
    QVERIFY(h.host->undo(book.get()));
  QCOMPARE(h.host->dump(book.get()), before);
}

void TestQsomCells::displayTextUnderNumberFormats_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("numberFormat");
  QTest::newRow("fixed decimals") << "0.5" << "0.00" << "0.50" << "0.00";
  QTest::newRow("grouping") << "1234.5" << "#,##0.00" << "1,234.50" << "#,##0.00";
  // 12.5% lies halfway and is rounded up to 13%, not to the even 12%.
  QTest::newRow("percent") << "0.125" << "0%" << "13%" << "0%";
  // No format is set here; typing the percent sign gives the cell the format 0%.
  QTest::newRow("typed percent implies format") << "12%" << "" << "12%" << "0%";
  QTest::newRow("leading zeros become a number") << "007" << "" << "7" << "General";
  QTest::newRow("apostrophe keeps text") << "'007" << "" << "007" << "General";
  // The same digits as two rows above, but the cell is already a text cell when they are typed, so
  // the zeros stay.
  QTest::newRow("text format keeps digits") << "007" << "@" << "007" << "@";
  QTest::newRow("typed date") << "2021/3/15" << "" << "2021/3/15" << "yyyy/m/d";
  // 44270 is the serial of the day typed as a date in the row before, so both rows show the same
  // text.
  QTest::newRow("serial under date format") << "44270" << "yyyy/m/d" << "2021/3/15" << "yyyy/m/d";
  QTest::newRow("chinese date units") << "44270" << "yyyy\"年\"m\"月\"d\"日\"" << "2021年3月15日" << "yyyy\"年\"m\"月\"d\"日\"";
  QTest::newRow("date and time") << "2021/3/15 10:30" << "" << "2021/3/15 10:30" << "yyyy/m/d h:mm";
  QTest::newRow("currency symbol") << "1.5" << "¥#,##0.00" << "¥1.50" << "¥#,##0.00";
  QTest::newRow("boolean") << "true" << "" << "TRUE" << "General";
  QTest::newRow("formula left unevaluated") << "=A1+1" << "" << "#NAME?" << "General";
  // Twelve digits are too long for General, which changes to exponent form with six significant
  // digits.
  QTest::newRow("general long number") << "123456789012" << "" << "1.23457E+11" << "General";
}

void TestQsomCells::displayTextUnderNumberFormats()
{
  QFETCH(QString, typed);
  QFETCH(QString, format);
  QFETCH(QString, shown);
  QFETCH(QString, numberFormat);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet S"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // The format goes in before the text because it decides how the text is read: 007 typed first
  // would already be the number 7 when the text format arrived.
  if (!format.isEmpty())
    QVERIFY(h.host->setFormat(sheet.get(), QStringLiteral("B3"), format));
  QVERIFY(h.host->type(sheet.get(), QStringLiteral("B3"), typed));
  // The same cell is read in two ways, through the text reader and through the range, and both
  // have to agree. B3 is row 2, column 1 counted from zero.
  QCOMPARE(displayText(sheet.get(), 2, 1), shown);
  QsPtr<IQsRange> b3 = rangeOf(sheet.get(), 2, 1, 2, 1);
  QCOMPARE(rangeText(b3.get()), shown);
  BStr fmt;
  b3->getNumberFormat(fmt.put());
  QCOMPARE(fmt.toQString(), numberFormat);
}

void TestQsomCells::keptShownTextFollowsChanges_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<ShownChange>("change");
  QTest::newRow("new value") << "0.00" << ShownChange::Value;
  QTest::newRow("new format") << "0.00" << ShownChange::Format;
  QTest::newRow("1904 date system") << "yyyy/m/d" << ShownChange::DateSystem;
  // The cell's format is the local name of General. Once the host calls General by another name,
  // this text no longer means General and the shown text has to change.
  QTest::newRow("local name of General") << "常规" << ShownChange::GeneralName;
  QTest::newRow("format change undone") << "0.00" << ShownChange::UndoneFormat;
}

void TestQsomCells::keptShownTextFollowsChanges()
{
  QFETCH(QString, format);
  QFETCH(ShownChange, change);
  TestHost h;
  // A failing QVERIFY returns from the test early, so a destructor puts the alias back on every
  // way out. It is declared after h and therefore runs while the host still exists.
  struct DefaultGeneralName
  {
    QsHost* host;
    ~DefaultGeneralName() { host->setGeneralAlias(QStringLiteral("常规")); }
  } restore{h.host};
  // The same cell in a workbook read before the change and in one read only after it.
  auto setUp = [&](QsPtr<IQsWorkbook>& book) {
    // A QVERIFY that fails inside this lambda or the next one records the failure but leaves just
    // the lambda, not the test.
    book = h.open(QStringLiteral("sheet S"));
    QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
    QVERIFY(h.host->setFormat(sheet.get(), QStringLiteral("A1"), format));
    // One value serves all the rows: it shows as 44270.50 under 0.00 and as a date under yyyy/m/d.
    QVERIFY(h.host->type(sheet.get(), QStringLiteral("A1"), QStringLiteral("44270.5")));
  };
  auto apply = [&](IQsWorkbook* book) {
    QsPtr<IQsWorksheet> sheet = sheetAt(book, 0);
    switch (change) {
    case ShownChange::Value: QVERIFY(h.host->type(sheet.get(), QStringLiteral("A1"), QStringLiteral("7"))); break;
    case ShownChange::Format: QVERIFY(h.host->setFormat(sheet.get(), QStringLiteral("A1"), QStringLiteral("0.0%"))); break;
    // The date system is set on one workbook, the name of General on the host.
    case ShownChange::DateSystem: h.host->setDate1904(book, true); break;
    case ShownChange::GeneralName: h.host->setGeneralAlias(QStringLiteral("Standard")); break;
    // Two steps that cancel out: the text must come back to what it was, not stay at the percent
    // text.
    case ShownChange::UndoneFormat:
      QVERIFY(h.host->setFormat(sheet.get(), QStringLiteral("A1"), QStringLiteral("0.0%")));
      QVERIFY(h.host->undo(book));
      break;
    }
  };

  QsPtr<IQsWorkbook> readEarly;
  setUp(readEarly);
  QsPtr<IQsWorksheet> early = sheetAt(readEarly.get(), 0);
  // This first read gives the store a text to keep; without it the test could not show that an old
  // text is dropped.
  const QString before = displayText(early.get(), 0, 0);
  QCOMPARE(rangeText(rangeOf(early.get(), 0, 0, 0, 0).get()), before);
  apply(readEarly.get());

  // A setting applies to every workbook: the late one is made under it.
  QsPtr<IQsWorkbook> readLate;
  setUp(readLate);
  // The alias is a host setting already changed by the first apply, so the late workbook was set
  // up under it.
  if (change != ShownChange::GeneralName)
    apply(readLate.get());
  const QString after = displayText(sheetAt(readLate.get(), 0).get(), 0, 0);

  // Makes sure that the change really shows. Without this, a change with no effect would pass the
  // comparisons below; for the undone format the text has to be equal instead.
  QCOMPARE(displayText(early.get(), 0, 0) != before, change != ShownChange::UndoneFormat);
  // The late workbook is not read before its change, so its text cannot be an old one and serves
  // as the expected value.
  QCOMPARE(displayText(early.get(), 0, 0), after);
  QCOMPARE(rangeText(rangeOf(early.get(), 0, 0, 0, 0).get()), after);
}

void TestQsomCells::mergedAreasWidenAndHideText()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| | | |\n| | Title | |\nmerge B2:C3"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsCoreSheet> core = coreSheetOf(sheet.get());
  RANGE cell;
  // The record is filled from the sheet first, which brings in the row and column limits that its
  // validity depends on; then the cell is set.
  sheet->fillRangeRecord(&cell);
  // C3, the far corner of the merged block. The record is widened in place to B2:C3, rows 1 to 2
  // and columns 1 to 2.
  cell.rowFirst = cell.rowLast = 2;
  cell.colFirst = cell.colLast = 2;
  QVERIFY(SUCCEEDED(core->expandToMergedArea(&cell)));
  QCOMPARE(QList<int>({cell.rowFirst, cell.rowLast, cell.colFirst, cell.colLast}), QList<int>({1, 2, 1, 2}));
  RANGE outside = cell;
  outside.rowFirst = outside.rowLast = 0;
  outside.colFirst = outside.colLast = 0;
  // A cell outside any merged area is a success too and leaves the record as it was.
  QVERIFY(SUCCEEDED(core->expandToMergedArea(&outside)));
  QCOMPARE(QList<int>({outside.rowFirst, outside.rowLast, outside.colFirst, outside.colLast}), QList<int>({0, 0, 0, 0}));
  RANGE bad = outside;
  // A first row of 6 after a last row of 5 is refused, not swapped.
  bad.rowLast = 5;
  bad.rowFirst = 6;
  QCOMPARE(core->expandToMergedArea(&bad), E_INVALIDARG);

  QCOMPARE(displayText(sheet.get(), 1, 1), QStringLiteral("Title"));
  // Just the top left cell of a merged area shows text; the cells it covers read as empty.
  QCOMPARE(displayText(sheet.get(), 2, 2), QString());

  auto blockFlag = [&](int r1, int c1, int r2, int c2) {
    Variant v;
    rangeOf(sheet.get(), r1, c1, r2, c2)->getBlockFlag(v.put());
    // A null variant means that the range is partly merged: A1:C3 below holds the block B2:C3 and
    // single cells around it.
    return v.vt() == VT_NULL ? QStringLiteral("mixed") : v.toQString();
  };
  QCOMPARE(blockFlag(1, 1, 2, 2), QStringLiteral("True"));
  QCOMPARE(blockFlag(0, 0, 0, 0), QStringLiteral("False"));
  QCOMPARE(blockFlag(0, 0, 2, 2), QStringLiteral("mixed"));
}

// Enough areas to be looked up through an index, one of them taller than the index lists
// row by row; the lookup must see areas cleared, added and brought back by a rollback.
void TestQsomCells::mergedAreaLookupFollowsChangesAndRollback()
{
  QString literal = QStringLiteral("| a | b |\n");
  // Makes twelve areas of two rows by two columns, A1:B2 to A23:B24; r = 4 gives A5:B6.
  for (int r = 0; r < 24; r += 2)
    literal += QStringLiteral("merge A%1:B%2\n").arg(r + 1).arg(r + 2);
  literal += QStringLiteral("merge D1:D200\n");
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(literal);
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsCoreSheet> core = coreSheetOf(sheet.get());
  auto areaAt = [&](int row, int col) {
    RANGE cell;
    sheet->fillRangeRecord(&cell);
    cell.rowFirst = cell.rowLast = row;
    cell.colFirst = cell.colLast = col;
    // An empty list equals none of the expected areas, so a failed lookup fails the comparison.
    if (FAILED(core->expandToMergedArea(&cell)))
      return QList<int>();
    return QList<int>({cell.rowFirst, cell.rowLast, cell.colFirst, cell.colLast});
  };
  // B6 lies in A5:B6, rows 4 to 5 counted from zero.
  QCOMPARE(areaAt(5, 1), QList<int>({4, 5, 0, 1}));
  QCOMPARE(areaAt(150, 3), QList<int>({0, 199, 3, 3}));
  // Column C, right beside the tall area in D, must not be taken into it.
  QCOMPARE(areaAt(150, 2), QList<int>({150, 150, 2, 2}));
  // The literal puts b into B1, but the merge with A1 hides it.
  QCOMPARE(displayText(sheet.get(), 0, 1), QString());

  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  QVERIFY(SUCCEEDED(undo->begin(1)));
  // Clearing A1:B6 removes the first three areas along with the contents. A7:B8 lies just below
  // and has to stay, as the lookup at row 7 shows.
  QVERIFY(SUCCEEDED(rangeOf(sheet.get(), 0, 0, 5, 1)->clear()));
  QVERIFY(SUCCEEDED(rangeOf(sheet.get(), 30, 0, 31, 0)->merge()));
  QCOMPARE(areaAt(5, 1), QList<int>({5, 5, 1, 1}));
  QCOMPARE(areaAt(7, 0), QList<int>({6, 7, 0, 1}));
  QCOMPARE(areaAt(31, 0), QList<int>({30, 31, 0, 0}));

  QVERIFY(SUCCEEDED(undo->rollback()));
  // Each lookup has to follow the rollback: the cleared area is back, the one added at A31:A32 is
  // gone, and the tall one is unchanged.
  QCOMPARE(areaAt(5, 1), QList<int>({4, 5, 0, 1}));
  QCOMPARE(areaAt(31, 0), QList<int>({31, 31, 0, 0}));
  QCOMPARE(areaAt(150, 3), QList<int>({0, 199, 3, 3}));
  QCOMPARE(displayText(sheet.get(), 0, 0), QStringLiteral("a"));
  // B1 is covered by A1 again, so its text is hidden as before.
  QCOMPARE(displayText(sheet.get(), 0, 1), QString());
}

void TestQsomCells::valueTokensAndVariants_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<uint>("kind");
  QTest::addColumn<int>("vt");
  QTest::addColumn<QString>("text");
  // Cell numbers are doubles, whole or not, as dates need them to be.
  QTest::newRow("whole number") << "42" << uint(QsTokenDouble) << int(VT_R8) << "42";
  QTest::newRow("double") << "2.5" << uint(QsTokenDouble) << int(VT_R8) << "2.5";
  QTest::newRow("text") << "abc" << uint(QsTokenText) << int(VT_BSTR) << "abc";
  QTest::newRow("boolean") << "FALSE" << uint(QsTokenBool) << int(VT_BOOL) << "False";
  QTest::newRow("error of a formula") << "=1/0" << uint(QsTokenError) << int(VT_ERROR) << "";
  // An empty cell has no token at all: the pointer is null and its kind reads as 0.
  QTest::newRow("empty") << "" << 0u << int(VT_EMPTY) << "";
}

void TestQsomCells::valueTokensAndVariants()
{
  QFETCH(QString, typed);
  QFETCH(uint, kind);
  QFETCH(int, vt);
  QFETCH(QString, text);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet S"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  if (!typed.isEmpty())
    h.host->type(sheet.get(), QStringLiteral("C4"), typed);
  QsPtr<IQsCellService> service = cellServiceOf(book.get());
  // Starts as a non-null address that is not a token, so the null for an empty cell must have been
  // written by the call and cannot be left over.
  const QsToken* token = reinterpret_cast<const QsToken*>(1);
  QVERIFY(SUCCEEDED(service->getValueToken(0, 3, 2, &token)));
  QCOMPARE(qsTokenKind(token), kind);
  QCOMPARE(token == nullptr, kind == 0);
  Variant v;
  // The null token of the empty row goes through here as well and has to give VT_EMPTY.
  QVERIFY(SUCCEEDED(TokenToVariant(token, v.put())));
  QCOMPARE(int(v.vt()), vt);
  // The error row is compared by its type alone.
  if (vt != VT_ERROR)
    QCOMPARE(v.toQString(), text);
  // A negative row is refused, not treated as an empty cell.
  QCOMPARE(service->getValueToken(0, -1, 2, &token), E_INVALIDARG);
}

// A token handed out stays valid while the sheet's values do not change, however many
// other cells are read after it (the store grows meanwhile).
void TestQsomCells::valueTokensStayPutWhileManyMoreAreRead()
{
  constexpr int kRows = 20000;
  QString literal;
  // Even rows hold texts and odd rows numbers, so rows 0 and 1 give one token of each kind to
  // watch.
  for (int r = 0; r < kRows; ++r)
    literal += r % 2 ? QStringLiteral("| %1 |\n").arg(r) : QStringLiteral("| t%1 |\n").arg(r);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(literal);
  QsPtr<IQsCellService> service = cellServiceOf(book.get());
  const QsToken* text = nullptr;
  const QsToken* number = nullptr;
  QVERIFY(SUCCEEDED(service->getValueToken(0, 0, 0, &text)));
  QVERIFY(SUCCEEDED(service->getValueToken(0, 1, 0, &number)));
  // Copies of the tokens themselves, taken before the other reads, to compare byte by byte
  // afterwards.
  const QsToken textCopy = *text;
  const QsToken numberCopy = *number;
  for (int r = 2; r < kRows; ++r) {
    const QsToken* t = nullptr;
    QVERIFY(SUCCEEDED(service->getValueToken(0, r, 0, &t)) && t);
  }
  QCOMPARE(std::memcmp(text, &textCopy, sizeof textCopy), 0);
  QCOMPARE(std::memcmp(number, &numberCopy, sizeof numberCopy), 0);
  // Equal bytes show just that the token is unchanged; reading the text checks that what it refers
  // to is still there too.
  QCOMPARE(qsStringFromBstr(qsTokenText(text)), QStringLiteral("t0"));
  const QsToken* again = nullptr;
  QVERIFY(SUCCEEDED(service->getValueToken(0, 0, 0, &again)));
  // A second read gives the same address, not a new token with equal contents.
  QCOMPARE(again, text);
}

void TestQsomCells::evaluatorMatrixSplitsAtErrorCells()
{
  TestHost h;
  // Column A: 1, 2, #N/A, 10, text, blank, 4.5
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |\n| 2 |\n| #N/A |\n| 10 |\n| x |\n| |\n| 4.5 |"));
  QsPtr<IQsCellService> service = cellServiceOf(book.get());
  QsPtr<IQsStatEvaluator> eval;
  QVERIFY(SUCCEEDED(service->getStatEvaluator(eval.put())));
  const QsToken* err = nullptr;
  service->getValueToken(0, 2, 0, &err);
  QCOMPARE(qsTokenKind(err), uint(QsTokenError));

  QsToken* ref = nullptr;
  // One reference token serves all the runs; setReference rewrites its rows each time.
  QVERIFY(SUCCEEDED(CreateStRefToken(0x20000F, 0, &ref)));
  auto result = [&](QList<QPair<int, int>> runs) {
    // Starts a new calculation. Without it the counts and sums of the earlier call would be added
    // to this one.
    eval->reset(0);
    for (const auto& run : runs) {
      setReference(ref, 0, run.first, run.second, 0);
      if (FAILED(eval->addReference(ref)))
        return QStringLiteral("<refused>");
    }
    QsToken* m = nullptr;
    if (FAILED(eval->getResult(&m)))
      return QStringLiteral("<fail>");
    QStringList e;
    for (int i = 1; i <= 5; ++i)
      e << element(m, i);
    // The caller destroys the result matrix, and does so after its elements have been turned into
    // text.
    DestroyExecToken(m);
    return e.join(QLatin1Char(' '));
  };
  // Elements 1..5: non-empty count, numeric count, max, min, sum.
  QCOMPARE(result({{0, 1}, {3, 6}}), QStringLiteral("5 4 10 1 17.5"));
  // With the error cell inside the run, it counts as non-empty but not as a number, and maximum,
  // minimum and sum become errors. This is why the runs above go around it.
  QCOMPARE(result({{0, 6}}), QStringLiteral("6 4 error error error"));
  // A text and a blank: one non-empty cell and no number, so the last three elements are 0, not
  // errors.
  QCOMPARE(result({{4, 5}}), QStringLiteral("1 0 0 0 0"));
  QCOMPARE(DestroyExecToken(ref), S_OK);
  QCOMPARE(DestroyExecToken(ref), E_INVALIDARG); // already gone: refused, not freed twice
}

void TestQsomCells::evaluatorSkipsHiddenRows()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 |\n| 100 |\n| 3 |\nhide 2"));
  QsPtr<IQsStatEvaluator> eval;
  cellServiceOf(book.get())->getStatEvaluator(eval.put());
  QsToken* ref = nullptr;
  CreateStRefToken(0x20000F, 0, &ref);
  // The reference covers all three rows, the hidden one included, so leaving out its 100 is up to
  // the evaluator.
  setReference(ref, 0, 0, 2, 0);
  eval->reset(0);
  eval->addReference(ref);
  QsToken* m = nullptr;
  eval->getResult(&m);
  // Element 5 is the sum, 1 + 3 = 4, and element 3 the maximum, which would be 100 if the hidden
  // row counted.
  QCOMPARE(element(m, 5), QStringLiteral("4"));
  QCOMPARE(element(m, 3), QStringLiteral("3"));
  DestroyExecToken(m);
  DestroyExecToken(ref);
}

void TestQsomCells::enumCellsIsRowMajorAndStops()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| a | | b |\n| | c | |\nformat B1 0.00\nat A40\n| far |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsCellData> data;
  coreSheetOf(sheet.get())->getCellData(data.put());
  RANGE all;
  sheet->fillRangeRecord(&all);
  all.rowFirst = 0;
  all.rowLast = 1;
  all.colFirst = 0;
  all.colLast = 2;
  Collector collect;
  QVERIFY(SUCCEEDED(data->enumCells(all, &collect)));
  // B1 has just a format and comes as null; A2 and C2 have nothing and are not reported at all.
  QCOMPARE(collect.seen, QStringList({"0,0=a", "0,1=null", "0,2=b", "1,1=c"}));
  Collector stopper;
  stopper.stopAfter = 2;
  // The pair -1 and -2 stands for the whole extent, here of the rows and of the columns.
  all.rowFirst = all.colFirst = -1;
  all.rowLast = all.colLast = -2;
  // Stopping from the callback is not a failure of the enumeration.
  QVERIFY(SUCCEEDED(data->enumCells(all, &stopper)));
  QCOMPARE(stopper.seen, QStringList({"0,0=a", "0,1=null"}));
}

void TestQsomCells::rangeRecordRule_data()
{
  QTest::addColumn<QList<int>>("pairs"); // sheet, rows, columns
  QTest::addColumn<bool>("valid");
  QTest::newRow("whole extent everywhere") << QList<int>{-1, -2, -1, -2, -1, -2} << true;
  // -1 as the first value is valid together with -2 as the last, not with an ordinary index.
  QTest::newRow("-1 with other last") << QList<int>{0, 0, -1, 5, 0, 0} << false;
  QTest::newRow("first after last") << QList<int>{0, 0, 3, 2, 0, 0} << false;
  // Indexes count from zero, so with the limit of 100 rows the last valid row is 99, as in the
  // next row of data.
  QTest::newRow("row at row count") << QList<int>{0, 0, 0, 100, 0, 0} << false;
  QTest::newRow("row below row count") << QList<int>{0, 0, 0, 99, 0, 0} << true;
  QTest::newRow("column at column count") << QList<int>{0, 0, 0, 0, 20, 20} << false;
  QTest::newRow("sheet 65535") << QList<int>{65535, 65535, 0, 0, 0, 0} << true;
  QTest::newRow("sheet 65536") << QList<int>{65536, 65536, 0, 0, 0, 0} << false;
  QTest::newRow("negative first") << QList<int>{0, 0, -3, 2, 0, 0} << false;
}

void TestQsomCells::rangeRecordRule()
{
  QFETCH(QList<int>, pairs);
  QFETCH(bool, valid);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("limits 100 20\n| x |"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  RANGE r;
  sheet->fillRangeRecord(&r);
  r.sheetFirst = pairs[0];
  r.sheetLast = pairs[1];
  r.rowFirst = pairs[2];
  r.rowLast = pairs[3];
  r.colFirst = pairs[4];
  r.colLast = pairs[5];
  // The same rule is asked in three places, the record, the reference object and the enumeration,
  // and they have to agree on each row.
  QCOMPARE(r.isValid(), valid);
  QsPtr<IQsRangeRef> ref;
  QVERIFY(SUCCEEDED(_qscore_CreateObject(CLSID_QsRangeRef(), qsIidOf<IQsRangeRef>(), ref.putVoid())));
  QCOMPARE(SUCCEEDED(ref->init(0, r)), valid);
  QsPtr<IQsCellData> data;
  coreSheetOf(sheet.get())->getCellData(data.put());
  Collector c;
  // Just the refusal is compared, not success: a record may be valid and still name a sheet that
  // this workbook does not have, such as 65535.
  QCOMPARE(data->enumCells(r, &c) == E_INVALIDARG, !valid);
}

void TestQsomCells::parseReference_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("areas"); // kind:sheet:r1-r2:c1-c2 per area, or "fail"
  // Kind 0 is an area; B3 on the first sheet is row 2 and column 1 counted from zero.
  QTest::newRow("cell") << "B3" << "0:0:2-2:1-1";
  QTest::newRow("block") << "A1:B3" << "0:0:0-2:0-1";
  QTest::newRow("absolute") << "$A$1:$B$3" << "0:0:0-2:0-1";
  QTest::newRow("other sheet") << "Data!A1:B2" << "0:1:0-1:0-1";
  QTest::newRow("quoted sheet") << "'My Data'!C5" << "0:2:4-4:2-2";
  QTest::newRow("two areas") << "A1,C3" << "0:0:0-0:0-0 0:0:2-2:2-2";
  // Whole columns carry -1 and -2 as their rows, which prints as -1--2.
  QTest::newRow("whole columns") << "B:C" << "0:0:-1--2:1-2";
  QTest::newRow("name") << "Sales" << "1";
  QTest::newRow("garbage") << "A1:" << "fail";
  QTest::newRow("unknown sheet") << "Nope!A1" << "fail";
  // The workbook is limited to 1000 rows, so this well-formed reference fails.
  QTest::newRow("beyond limits") << "A2000" << "fail";
}

void TestQsomCells::parseReference()
{
  QFETCH(QString, text);
  QFETCH(QString, areas);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("limits 1000 50\nsheet S\nsheet Data\nsheet My Data\nsheet Last"));
  QsPtr<IQsCoreBook> core;
  book->getCoreBook(core.put());
  QsPtr<IBookOp> op;
  core->getBookOp(op.put());
  QsParseRecord context;
  // References without a sheet name belong to this sheet; a name in the text, as in Data!A1:B2,
  // takes precedence.
  context.sheetIndex = 0;
  QsPtr<IQsRefResult> result;
  const HRESULT hr = op->parseReference(BStr(text).get(), &context, result.put(), 2);
  if (areas == QLatin1String("fail")) {
    QVERIFY(FAILED(hr));
    // A failed parse must not hand out a result object.
    QVERIFY(!result);
    return;
  }
  QVERIFY(SUCCEEDED(hr));
  int n = 0;
  result->count(&n);
  QStringList got;
  for (int i = 0; i < n; ++i) {
    int kind = -1;
    result->kind(i, &kind);
    // An area is read for kind 0 alone; for another kind the number itself is the expected text.
    if (kind != 0) {
      got << QString::number(kind);
      continue;
    }
    RANGE r;
    QVERIFY(SUCCEEDED(result->area(i, &r)));
    got << QStringLiteral("0:%1:%2-%3:%4-%5").arg(r.sheetFirst).arg(r.rowFirst).arg(r.rowLast).arg(r.colFirst).arg(r.colLast);
  }
  QCOMPARE(got.join(QLatin1Char(' ')), areas);
}

void TestQsomCells::formatRecordCarriesFontAndAlignment()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("| 1 | 2 |\nfont A1 210 bold\nalign A1 3\nformat B1 常规"));
  QsPtr<IQsCellService> service = cellServiceOf(book.get());
  const IQsCellFormat* f = nullptr;
  QVERIFY(SUCCEEDED(service->getCellFormat(0, 0, 0, &f)));
  QVERIFY(f && f->font);
  // A twip is a twentieth of a point, so 210 is 10.5 points.
  QCOMPARE(int(f->font->heightTwips), 210);
  QCOMPARE(int(f->font->bold), 1);
  // The alignment sits in three bits of flags0, bits 2 to 4.
  QCOMPARE((f->flags0 >> 2) & 7, 3);
  QCOMPARE(QString::fromUtf16(f->localNumFmt), QStringLiteral("General"));
  QVERIFY(SUCCEEDED(service->getCellFormat(0, 0, 1, &f)));
  QCOMPARE(QString::fromUtf16(f->localNumFmt), QStringLiteral("常规"));
  // B1 keeps the local name it was given, so code that compares formats has to map it back first.
  QCOMPARE(_qor_NF_LocalToBuiltin(QString::fromUtf16(f->localNumFmt)), QStringLiteral("General"));

  // Makes the next call fail on purpose. f still points to the format of B1, so the call itself
  // has to set it to null.
  h.host->faults().fail(QStringLiteral("IQsCellService::getCellFormat"));
  QCOMPARE(service->getCellFormat(0, 0, 0, &f), E_FAIL);
  QVERIFY(!f);
}

void TestQsomCells::gridAreaWritersTypedLiteralAndFormat()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("sheet S"));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsCoreBook> core;
  book->getCoreBook(core.put());
  QsPtr<IBookOp> op;
  core->getBookOp(op.put());
  RANGE area;
  sheet->fillRangeRecord(&area);
  area.rowFirst = 0;
  area.rowLast = 9;
  area.colFirst = 0;
  area.colLast = 3;
  qsGridAreaService grid(op.get(), area, 0);
  QVERIFY(grid.isValid());

  QVERIFY(SUCCEEDED(qsContent::SetCellValue(grid, 0, 0, QStringLiteral("12%"))));
  // The same text as in the cell above, but kept as it is: the first writer reads 12% as the
  // number 0.12, this one stores three characters.
  QVERIFY(SUCCEEDED(qsContent2::SetCellValue(grid, 1, 0, QStringLiteral("12%"), 1)));
  // The area ends at row 9, so row 10 is refused although the sheet has it.
  QCOMPARE(qsContent::SetCellValue(grid, 10, 0, QStringLiteral("x")), E_INVALIDARG);
  Variant typed, literal;
  rangeOf(sheet.get(), 0, 0, 0, 0)->getValue(typed.put());
  rangeOf(sheet.get(), 1, 0, 1, 0)->getValue(literal.put());
  QCOMPARE(typed.vt(), VARTYPE(VT_R8));
  QCOMPARE(typed.get().dblVal, 0.12);
  QCOMPARE(literal.toQString(), QStringLiteral("12%"));

  KXF xf;
  // The mask says which fields of the record count; a field without its bit is ignored.
  xf.mask |= KXF::MaskNumFmt;
  const QString fmt = QStringLiteral("0.000");
  // Copies the five UTF-16 units of the format and no terminator, so the end of the text depends
  // on the rest of numFmt being zero.
  std::memcpy(xf.numFmt, fmt.utf16(), size_t(fmt.size()) * 2);
  QVERIFY(SUCCEEDED(qsFormat::SetCellFormat(grid, 0, 0, xf)));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 0, 0, 0, 0).get()), QStringLiteral("0.120"));
  KXF tooLong;
  tooLong.mask |= KXF::MaskNumFmt;
  // Fills the array to its last unit and leaves no room for a terminator; such a format is
  // refused.
  std::fill(std::begin(tooLong.numFmt), std::end(tooLong.numFmt), u'0');
  QCOMPARE(qsFormat::SetCellFormat(grid, 0, 0, tooLong), E_INVALIDARG);
  // An unmasked record changes nothing.
  KXF nothing;
  // The last unit is left alone, so the format itself would not be too long; the unset mask is
  // what keeps it from being applied.
  std::fill(std::begin(nothing.numFmt), std::end(nothing.numFmt) - 1, u'0');
  QVERIFY(SUCCEEDED(qsFormat::SetCellFormat(grid, 0, 0, nothing)));
  QCOMPARE(rangeText(rangeOf(sheet.get(), 0, 0, 0, 0).get()), QStringLiteral("0.120"));

  RANGE bad = area;
  bad.rowLast = -5;
  // Construction does not report the bad area. isValid tells, and the writers refuse to work with
  // such a grid.
  qsGridAreaService invalid(op.get(), bad, 0);
  QVERIFY(!invalid.isValid());
  QVERIFY(FAILED(qsContent::SetCellValue(invalid, 0, 0, QStringLiteral("x"))));
}

void TestQsomCells::dateCellsIn1904Workbook()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QStringLiteral("date1904\n| 2021/3/15 |"));
  QsPtr<IQsCellService> service = cellServiceOf(book.get());
  QVERIFY(service->isDate1904());
  const QsToken* t = nullptr;
  service->getValueToken(0, 0, 0, &t);
  Variant v;
  TokenToVariant(t, v.put());
  Variant v2, value;
  QsPtr<IQsRange> a1 = rangeOf(sheetAt(book.get(), 0).get(), 0, 0, 0, 0);
  // getValue2 gives the serial as it is stored, getValue a date variant.
  a1->getValue2(v2.put());
  a1->getValue(value.put());
  // The stored serial counts from 1904; the date value is the same day as an OLE date.
  QCOMPARE(v.toQString(), QString::number(44270 - 1462));
  // The two date systems lie 1462 days apart, so 2021/3/15 is stored as 44270 - 1462 = 42808.
  QCOMPARE(v2.get().dblVal, double(44270 - 1462));
  QCOMPARE(value.vt(), VARTYPE(VT_DATE));
  QCOMPARE(value.toQString(), QStringLiteral("2021/3/15"));
  // The shown text takes the date system into account too; 42808 read with the 1900 system would
  // be a day four years earlier.
  QCOMPARE(rangeText(a1.get()), QStringLiteral("2021/3/15"));
}

// Runs with a QCoreApplication and no GUI, so the tests in this class cannot use widgets.
QTEST_GUILESS_MAIN(TestQsomCells)
#include "tst_qsom_cells.moc"
