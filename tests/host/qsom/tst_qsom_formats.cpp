// Cell formats through ranges: font, character colours, fill, borders, alignment and the
// block option read back and shown in the dump, undone by a rollback; autofit sizes.
#include "QsomTestSupport.h"

#include <qsom/IQsFont.h>

namespace {

// The three rows fill A1:B3, that is rows 0 to 2 and columns 0 to 1 in the zero-based calls below.
// D1 and the fourth row stay empty, which the character colour and autofit tests count on.
const char* kBook = R"(book Fmt
sheet Data
| Name  | Amount |
| pen   | 5      |
| ink   | 700000 |)";

// The result of getFont is not checked, so callers need a range that has a font. The returned
// pointer is a temporary that lives to the end of the full expression, long enough for one chained
// setter or getter.
QsPtr<IQsFont> fontOf(IQsRange* range)
{
  QsPtr<IQsFont> font;
  range->getFont(font.put());
  return font;
}

// Gives the trimmed dump lines in dump order, or an empty list when none match. Callers take
// value(0), which yields an empty string instead of reading past the end. A trailing space in a
// prefix such as "D1 " keeps D10 and its like out.
QStringList dumpLines(QsHost* host, IQsWorkbook* book, const QString& prefix)
{
  QStringList out;
  for (const QString& line : host->dump(book).split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(prefix))
      out << line.trimmed();
  return out;
}

} // namespace

class TestQsomFormats : public QObject
{
  Q_OBJECT

private slots:
  void formatsReadBackAndRollBack();
  void characterColoursLastUntilTheValueChanges();
  // Qt Test pairs this slot with the test by the _data suffix and runs the test once for each row
  // it adds.
  void badFormatArgumentsChangeNothing_data();
  void badFormatArgumentsChangeNothing();
  void autoFitSizesRowsAndColumns();
};

void TestQsomFormats::formatsReadBackAndRollBack()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  const QString before = h.host->dump(book.get());
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  // The setters have to run between begin and rollback, otherwise the rollback at the end would
  // have nothing to take back and the final comparison would fail.
  QCOMPARE(undo->begin(1), S_OK);

  // The arguments of rangeOf are first row, first column, last row, last column, counted from 0.
  // So 0, 0, 2, 1 is A1:B3, and 0, 0, 0, 1 below is A1:B1.
  QsPtr<IQsRange> block = rangeOf(sheet.get(), 0, 0, 2, 1);
  QsPtr<IQsRange> header = rangeOf(sheet.get(), 0, 0, 0, 1);
  QCOMPARE(fontOf(header.get())->setBold(Variant::fromInt(-1).get()), S_OK);
  // The colour has its top bit set, so it travels as a negative LONG: 0xFF0000FF becomes
  // -16776961. The getter returns the same bits as an unsigned value.
  QCOMPARE(fontOf(header.get())->setColor(Variant::fromInt(LONG(0xFF0000FFu)).get()), S_OK);
  // Set after the plain colour on purpose of the checks below: both are read back, so a theme
  // colour must not wipe the colour that was set first.
  QCOMPARE(fontOf(header.get())->setThemeColor(Variant::fromInt(1).get()), S_OK);
  QsPtr<IQsInterior> interior;
  QCOMPARE(header->getInterior(interior.put()), S_OK);
  QCOMPARE(interior->setColor(Variant::fromInt(LONG(0xFFB5752Fu)).get()), S_OK);
  QsPtr<IQsBorders> borders;
  QCOMPARE(block->getBorders(borders.put()), S_OK);
  QCOMPARE(borders->setLineStyle(Variant::fromInt(1).get()), S_OK);
  QCOMPARE(borders->setColor(Variant::fromInt(LONG(0xFFF4DDCEu)).get()), S_OK);
  QCOMPARE(block->setHorizontalAlignment(Variant::fromInt(-4131).get()), S_OK);
  // Horizontal and vertical codes are checked separately. The -4131 used for the horizontal
  // setting above is refused as a vertical one in badFormatArgumentsChangeNothing.
  QCOMPARE(block->setVerticalAlignment(Variant::fromInt(-4108).get()), S_OK);
  QCOMPARE(block->setBlockOption(Variant::fromInt(-1).get()), S_OK);

  // Every cell of the block, inner ones included, reads back what the block was given.
  QsPtr<IQsRange> inner = rangeOf(sheet.get(), 1, 1, 1, 1);
  // Each variable starts at a value other than the one expected from its first read, so a getter
  // that succeeds without writing is still caught.
  int bold = 1, theme = 0, style = 0, h1 = 0, v1 = 0, blockOption = 0;
  quint32 colour = 0, fill = 0, borderColour = 0;
  // B2 lies in the block but outside the header, so it must not pick up the header's bold. True
  // reads back as -1, not 1.
  QCOMPARE(fontOf(inner.get())->getBold(&bold), S_OK);
  QCOMPARE(bold, 0);
  QCOMPARE(fontOf(header.get())->getBold(&bold), S_OK);
  QCOMPARE(bold, -1);
  fontOf(header.get())->getColor(&colour);
  fontOf(header.get())->getThemeColor(&theme);
  interior->getColor(&fill);
  QsPtr<IQsBorders> innerBorders;
  inner->getBorders(innerBorders.put());
  innerBorders->getLineStyle(&style);
  innerBorders->getColor(&borderColour);
  inner->getHorizontalAlignment(&h1);
  inner->getVerticalAlignment(&v1);
  inner->getBlockOption(&blockOption);
  QCOMPARE(colour, 0xFF0000FFu);
  QCOMPARE(theme, 1);
  QCOMPARE(fill, 0xFFB5752Fu);
  QCOMPARE(style, 1);
  QCOMPARE(borderColour, 0xFFF4DDCEu);
  QCOMPARE(h1, -4131);
  QCOMPARE(v1, -4108);
  QCOMPARE(blockOption, -1);
  // Proves that the dump shows formats at all; without this, the comparison after the rollback
  // could pass with the formats still in place.
  QVERIFY(h.host->dump(book.get()) != before);

  QCOMPARE(undo->rollback(), S_OK);
  QCOMPARE(h.host->dump(book.get()), before);
}

void TestQsomFormats::characterColoursLastUntilTheValueChanges()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // D1 is empty in the loaded book, so the text and the colour run seen here come from this test
  // alone.
  QsPtr<IQsRange> cell = rangeOf(sheet.get(), 0, 3, 0, 3);
  QCOMPARE(cell->setValue(Variant::fromString(QStringLiteral("Title “a”")).get()), S_OK);
  QsPtr<IQsCharacters> chars;
  // Start counts from 1 and is followed by a length. The text has nine characters, so 1 and 5
  // cover "Title", while 7 and 3 further down cover the quoted letter with both curly quotes.
  QCOMPARE(cell->getCharacters(Variant::fromInt(1).get(), Variant::fromInt(5).get(), chars.put()), S_OK);
  QsPtr<IQsFont> font;
  QCOMPARE(chars->getFont(font.put()), S_OK);
  QCOMPARE(font->setColor(Variant::fromInt(LONG(0xFFB5752Fu)).get()), S_OK);
  // Everything up to the first closing bracket of the D1 line is cut away, which leaves the run
  // list. There "1+5:ffb5752f" reads as start 1, length 5 and the colour in hex.
  QCOMPARE(dumpLines(h.host, book.get(), QStringLiteral("D1 ")).value(0).section(QLatin1Char(']'), 1).trimmed(),
           QStringLiteral("run 1+5:ffb5752f"));

  // Characters past the run keep the cell's colour.
  QsPtr<IQsCharacters> rest;
  cell->getCharacters(Variant::fromInt(7).get(), Variant::fromInt(3).get(), rest.put());
  QsPtr<IQsFont> restFont;
  rest->getFont(restFont.put());
  // Starts at 1 so that the expected 0 has to be written by the getter.
  quint32 colour = 1;
  QCOMPARE(restFont->getColor(&colour), S_OK);
  QCOMPARE(colour, 0u);
  // A font reached through characters refuses bold with E_NOTIMPL, although the font of a whole
  // range accepts it.
  QCOMPARE(restFont->setBold(Variant::fromInt(-1).get()), E_NOTIMPL);

  // Runs belong to the text they were set on, so writing a new value must drop them rather than
  // colour the first five letters of "other".
  QCOMPARE(cell->setValue(Variant::fromString(QStringLiteral("other")).get()), S_OK);
  QVERIFY(!dumpLines(h.host, book.get(), QStringLiteral("D1 ")).value(0).contains(QLatin1String("run")));
}

void TestQsomFormats::badFormatArgumentsChangeNothing_data()
{
  // The tag selects a branch in the test. "autofit" has no branch of its own and lands in the
  // final else, so a new tag without a matching branch would quietly test autofit again.
  QTest::addColumn<QString>("call");
  QTest::newRow("horizontal alignment code") << "hAlign";
  QTest::newRow("vertical alignment code") << "vAlign";
  QTest::newRow("characters from 0") << "chars";
  QTest::newRow("colour as text") << "colour";
  // A1:B3 is neither whole rows nor whole columns, and autofit is refused for it. The last test
  // gets the two kinds of range that are accepted.
  QTest::newRow("autofit of a block") << "autofit";
}

void TestQsomFormats::badFormatArgumentsChangeNothing()
{
  QFETCH(QString, call);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  QsPtr<IQsRange> block = rangeOf(sheet.get(), 0, 0, 2, 1);
  const QString before = h.host->dump(book.get());
  HRESULT hr = S_OK;
  QsPtr<IQsCharacters> chars;
  if (call == QLatin1String("hAlign"))
    hr = block->setHorizontalAlignment(Variant::fromInt(5).get());
  else if (call == QLatin1String("vAlign"))
    hr = block->setVerticalAlignment(Variant::fromInt(-4131).get());
  else if (call == QLatin1String("chars"))
    hr = block->getCharacters(Variant::fromInt(0).get(), Variant::fromInt(2).get(), chars.put());
  else if (call == QLatin1String("colour"))
    hr = fontOf(block.get())->setColor(Variant::fromString(QStringLiteral("red")).get());
  else
    hr = block->autoFit();
  // Which failure code comes back is left open; what counts is that the call fails and that the
  // dump below shows no partial change.
  QVERIFY(FAILED(hr));
  QCOMPARE(h.host->dump(book.get()), before);
}

void TestQsomFormats::autoFitSizesRowsAndColumns()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> sheet = sheetAt(book.get(), 0);
  // Only A2 gets 13 points. That raises the height of row 2 alone, and it also enters into the
  // width of column A.
  QCOMPARE(fontOf(rangeOf(sheet.get(), 1, 0, 1, 0).get())->setSize(Variant::fromDouble(13).get()), S_OK);
  QsPtr<IQsRange> rows;
  QsPtr<IQsRange> columns;
  // Reaches down to row 4, one past the data, so that the fit also meets an empty row.
  QsPtr<IQsRange> block = rangeOf(sheet.get(), 0, 0, 3, 1);
  QCOMPARE(block->getEntireRows(0, rows.put()), S_OK);
  QCOMPARE(block->getEntireColumns(0, columns.put()), S_OK);
  QCOMPARE(rows->autoFit(), S_OK);
  QCOMPARE(columns->autoFit(), S_OK);

  // 11 pt rows get 15 points, the 13 pt one 17.75; the empty fourth row stays at the default.
  QCOMPARE(dumpLines(h.host, book.get(), QStringLiteral("heights")),
           QStringList{QStringLiteral("heights 1=15,2=17.75,3=15 default=15")});
  // Widths follow the longest shown text of each column and its font.
  QCOMPARE(dumpLines(h.host, book.get(), QStringLiteral("widths")),
           QStringList{QStringLiteral("widths 1=30.25,2=42.5")});
  double width = 0;
  // The width read through the range must be the same figure that the dump lists for column 2.
  QCOMPARE(rangeOf(sheet.get(), 0, 1, 0, 1)->getColumnWidth(&width), S_OK);
  QCOMPARE(width, 42.5);
  // The same fit twice changes nothing: it is computed, not accumulated.
  const QString fitted = h.host->dump(book.get());
  // Both fits run again on rows and columns that already carry fitted sizes; a fit that added to
  // the current size would show up in the dump.
  rows->autoFit();
  columns->autoFit();
  QCOMPARE(h.host->dump(book.get()), fitted);
}

// The main function made here starts a QCoreApplication, so no GUI platform is needed. The moc
// include after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestQsomFormats)
#include "tst_qsom_formats.moc"
