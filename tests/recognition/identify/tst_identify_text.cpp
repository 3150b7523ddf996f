// Header-text normalisation and the compact JSON text the export writes.
#include <recognition/identify/HeaderText.h>
#include <recognition/identify/IdentifyRowJson.h>
#include <recognition/identify/JsonText.h>
#include <recognition/identify/NumberText.h>

#include <oleaut/oleholders.h>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

// The rule as first written with backtracking patterns; the normaliser must agree with it.
QString normalizeWithPatterns(const QString& halfWidth)
{
  // The halfWidth argument must already have gone through toHalfWidth; nothing here converts
  // full-width letters or the ideographic space. Blanks go first, so a leading blank can't count
  // as the text that must stand before a bracket.
  QString out = halfWidth;
  out.remove(QRegularExpression(QStringLiteral("[\\s]+")));
  // The guard needs at least one character before an opening bracket and a closing one after it,
  // so "(note)" stays whole. The removal is greedy and starts at the first opening: "(a)b(c)"
  // passes because "(a)b" stands before the second bracket, and then loses everything. Inside a
  // character class "|" is a plain character, which makes a bar both an opening and a closing
  // bracket.
  if (out.contains(QRegularExpression(QStringLiteral("^(.+([(|（].*[)|）]).*)+$"))))
    out.remove(QRegularExpression(QStringLiteral("[(|（].*[(|（|)|）]*[)|）]")));
  return out;
}

// Gives the text Qt writes for one value. QJsonDocument takes an object or array at the top, so
// the value is wrapped as {"k":v}; dropping the five characters before v and the final brace
// leaves v alone.
QByteArray qtCompact(const QJsonValue& v)
{
  QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("k"), v}}).toJson(QJsonDocument::Compact);
  return text.mid(5, text.size() - 6);
}

// Numbers of every kind the writers meet: any bit pattern, decimals of up to seventeen digits
// at every scale, and whole numbers around 2^53 and 2^64.
QVector<double> sampleNumbers(int count)
{
  // The fixed seed gives the same numbers on each run, so a mismatch can be reproduced.
  QRandomGenerator random(20261229);
  QVector<double> out;
  // The kind follows from the count of numbers kept, not of numbers drawn. A draw that turns out
  // infinite or NaN leaves the count as it was, and the same kind is drawn again, so the four
  // kinds stay evenly mixed.
  while (out.size() < count) {
    double v = 0;
    switch (out.size() % 4) {
    case 0: {
      const quint64 bits = random.generate64();
      std::memcpy(&v, &bits, sizeof v);
      break;
    }
    case 1: {
      const qint64 mantissa = qint64(random.generate64() % 100000000000000000ull);
      v = double(mantissa) * std::pow(10.0, random.bounded(-40, 40));
      break;
    }
    case 2:
      // A shift of 0 to 39 bits spreads the magnitudes from just below 2^64 down to a few tens of
      // millions or less.
      v = double(random.generate64() >> random.bounded(0, 40)) * (random.bounded(2) ? 1 : -1);
      break;
    default:
      // Dividing by a power of two, at most 2^19, is exact in binary, so these values have finite
      // fractions such as 3/8 = 0.375.
      v = double(random.bounded(-100000, 100000)) / double(1 << random.bounded(0, 20));
    }
    // JSON has no form for infinity or NaN, and random bit patterns do produce them.
    if (std::isfinite(v))
      out.append(v);
  }
  return out;
}

// Converts through a VARIANT, from double to BSTR, as the reference for writeValueText. A failed
// conversion or a result of another type gives an empty text.
QByteArray hostValueText(double value)
{
  Variant number = Variant::fromDouble(value);
  Variant text;
  if (FAILED(number.changeType(VT_BSTR, &text)) || text.vt() != VT_BSTR)
    return QByteArray();
  return qsStringFromBstr(text.get().bstrVal).toLatin1();
}

// Runs one of the number writers on a stack buffer. The writer returns the length, which sets the
// size of the copy, so no terminating zero is needed; the text must fit in numbertext::MaxLength
// characters.
QByteArray written(int (*write)(double, char*), double value)
{
  char text[numbertext::MaxLength];
  return QByteArray(text, write(value, text));
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row, so
// both names have to change together.
class TestIdentifyText : public QObject
{
  Q_OBJECT

private slots:
  void halfWidth_data();
  void halfWidth();
  void normalize_data();
  void normalize();
  void normalizeLongTextWithoutClosingBracket();
  void jsonStringMatchesQtWriter_data();
  void jsonStringMatchesQtWriter();
  void jsonDoubleMatchesQtWriter_data();
  void jsonDoubleMatchesQtWriter();
  void numberTextsMatchTheirReferences();
  void decimalKeyOrder();
  void rowMembersSortedAndReplaced();
};

void TestIdentifyText::halfWidth_data()
{
  QTest::addColumn<QString>("in");
  QTest::addColumn<int>("language");
  QTest::addColumn<QString>("out");
  const int zh = 0x804;
  QTest::newRow("full-width ascii") << QStringLiteral("ＡＢｃ１！～") << zh << QStringLiteral("ABc1!~");
  QTest::newRow("ideographic space") << QStringLiteral("a\u3000b") << zh << QStringLiteral("a b");
  QTest::newRow("signs") << QStringLiteral("\uFFE0\uFFE1\uFFE2\uFFE3\uFFE4\uFFE5\uFFE6") << zh
                         << QStringLiteral("\u00A2\u00A3\u00AC\u00AF\u00A6\u00A5\u20A9");
  // U+2015 depends on the language: it stays under 0x804 and becomes the half-width long mark
  // U+FF70 under 0x411. The other rows use 0x804.
  QTest::newRow("bar, not japanese") << QStringLiteral("\u2015") << zh << QStringLiteral("\u2015");
  QTest::newRow("bar, japanese") << QStringLiteral("\u2015") << 0x411 << QStringLiteral("\uFF70");
  QTest::newRow("hangul jamo") << QStringLiteral("\u3131\u314F\u3164") << zh << QStringLiteral("\uFFA1\uFFC2\uFFA0");
  QTest::newRow("katakana") << QStringLiteral("カタカナ") << zh << QStringLiteral("ｶﾀｶﾅ");
  // A voiced kana becomes two characters, the base letter and a separate sound mark, so these four
  // characters turn into eight. Output can therefore be longer than input.
  QTest::newRow("voiced ka sa ta ha") << QStringLiteral("ガザダバ") << zh << QStringLiteral("ｶﾞｻﾞﾀﾞﾊﾞ");
  QTest::newRow("semi-voiced ha") << QStringLiteral("パポ") << zh << QStringLiteral("ﾊﾟﾎﾟ");
  QTest::newRow("voiced u has no pair") << QStringLiteral("ヴ") << zh << QStringLiteral("ヴ");
  QTest::newRow("punctuation and long mark") << QStringLiteral("。「」、・ー") << zh << QStringLiteral("｡｢｣､･ｰ");
  QTest::newRow("sound marks") << QStringLiteral("\u309B\u309C") << zh << QStringLiteral("\uFF9E\uFF9F");
  QTest::newRow("hiragana stays") << QStringLiteral("ひらがな") << zh << QStringLiteral("ひらがな");
  QTest::newRow("small letters") << QStringLiteral("ァッャ") << zh << QStringLiteral("ｧｯｬ");
  QTest::newRow("cjk stays") << QStringLiteral("价格") << zh << QStringLiteral("价格");
}

void TestIdentifyText::halfWidth()
{
  QFETCH(QString, in);
  QFETCH(int, language);
  QFETCH(QString, out);
  QCOMPARE(toHalfWidth(in, std::uint16_t(language)), out);
}

void TestIdentifyText::normalize_data()
{
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("out");
  QTest::newRow("unit in brackets") << QStringLiteral("Price(USD)") << QStringLiteral("Price");
  QTest::newRow("nothing before the bracket") << QStringLiteral("(note)") << QStringLiteral("(note)");
  QTest::newRow("first opening to last closing") << QStringLiteral("(a)b(c)") << QString();
  QTest::newRow("full-width brackets") << QStringLiteral("金额（元）") << QStringLiteral("金额");
  QTest::newRow("full-width ascii brackets") << QStringLiteral("金额\uFF08元\uFF09") << QStringLiteral("金额");
  QTest::newRow("blanks go") << QStringLiteral(" a\tb \n c ") << QStringLiteral("abc");
  QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
  QTest::newRow("only ideographic spaces") << QStringLiteral("\u3000\u3000") << QString();
  // The first bar opens and the last one closes, so "|b|" is removed as a bracketed part would be.
  QTest::newRow("bar counts as a bracket") << QStringLiteral("a|b|c") << QStringLiteral("ac");
  QTest::newRow("no closing bracket") << QStringLiteral("x(y") << QStringLiteral("x(y");
  QTest::newRow("closing before opening") << QStringLiteral("x)y(z") << QStringLiteral("x)y(z");
  QTest::newRow("spaces inside brackets") << QStringLiteral("Total ( sum )") << QStringLiteral("Total");
  QTest::newRow("bracket at the end only") << QStringLiteral("ab()") << QStringLiteral("ab");
  QTest::newRow("text after the last bracket stays") << QStringLiteral("a(b)c") << QStringLiteral("ac");
  // The text "(x)y" before the second bracket satisfies the guard, but removal begins at index 0
  // and ends at the last closing bracket, leaving "w".
  QTest::newRow("leading bracket, later pair") << QStringLiteral("(x)y(z)w") << QStringLiteral("w");
  QTest::newRow("nested") << QStringLiteral("a((b))") << QStringLiteral("a");
  QTest::newRow("empty") << QString() << QString();
}

// Checks each row twice, against the expected text and against the pattern form. The second
// comparison needs the same language in both calls, since both start from the half-width text.
void TestIdentifyText::normalize()
{
  QFETCH(QString, in);
  QFETCH(QString, out);
  QString result;
  normalizeHeaderText(in, result, 0x804);
  QCOMPARE(result, out);
  QCOMPARE(result, normalizeWithPatterns(toHalfWidth(in, 0x804)));
}

void TestIdentifyText::normalizeLongTextWithoutClosingBracket()
{
  // A long cell with opening brackets and no closing one: the text stays whole.
  const QString manyOpenings = QStringLiteral("a") + QString(9999, QLatin1Char('('));
  // The pattern form isn't run on this text: backtracking could try each opening against the whole
  // rest, on the order of 50 million steps for 9999 brackets.
  QString out;
  normalizeHeaderText(manyOpenings, out, 0x804);
  QCOMPARE(out, manyOpenings);

  // Here a pair does exist, followed by 9996 openings, again 10000 characters in total. Removal
  // has to stop at the last closing bracket, index 3, and keep the tail. The out string still
  // holds the previous result, so this also shows that it is replaced and not appended to.
  const QString tail(9996, QLatin1Char('('));
  normalizeHeaderText(QStringLiteral("a(b)") + tail, out, 0x804);
  QCOMPARE(out, QStringLiteral("a") + tail);
}

void TestIdentifyText::jsonStringMatchesQtWriter_data()
{
  QTest::addColumn<QString>("s");
  QTest::newRow("plain") << QStringLiteral("abc 123");
  QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c/");
  QTest::newRow("named controls") << QStringLiteral("\b\f\n\r\t");
  QTest::newRow("other controls") << QString::fromUtf16(u"\u0001\u001f\u007f", 3);
  QTest::newRow("cjk") << QStringLiteral("价格（元）");
  QTest::newRow("two-byte") << QStringLiteral("café ¥");
  QTest::newRow("surrogate pair") << QString::fromUtf16(u"x\U0001F600y");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  QTest::newRow("lone surrogates") << QString::fromUtf16(lone);
  QTest::newRow("empty") << QString();
}

void TestIdentifyText::jsonStringMatchesQtWriter()
{
  QFETCH(QString, s);
  QByteArray mine;
  jsontext::appendString(mine, s);
  QCOMPARE(mine, qtCompact(s));
}

void TestIdentifyText::jsonDoubleMatchesQtWriter_data()
{
  QTest::addColumn<double>("d");
  QTest::newRow("half") << 10.5;
  // Widening the float exposes its rounding: the value is about 10.05000019, not 10.05, and the
  // extra digits must show.
  QTest::newRow("float of 10.05") << double(10.05f);
  QTest::newRow("whole") << 12.0;
  QTest::newRow("small") << 0.1;
  QTest::newRow("large") << 1e21;
  QTest::newRow("two million") << 2e6;
  QTest::newRow("minus two million") << -2e6;
  QTest::newRow("a million") << 1e6;
  QTest::newRow("1e15") << 1e15;
  QTest::newRow("1e16") << 1e16;
  // Up to 2^53 a double holds whole numbers exactly; from there its neighbours are 2 apart, so
  // 2^53 + 2 is the next value.
  QTest::newRow("2^53") << 9007199254740992.0;
  QTest::newRow("2^53 + 2") << 9007199254740994.0;
  // Doubles just below 2^63 are 1024 apart, which makes this 2^63 - 1024. It fits a signed 64-bit
  // integer and 2^63 does not, while minus 2^63 still does.
  QTest::newRow("largest below 2^63") << 9223372036854774784.0;
  QTest::newRow("2^63") << 9223372036854775808.0;
  QTest::newRow("minus 2^63") << -9223372036854775808.0;
  QTest::newRow("1.5e19") << 1.5e19;
  QTest::newRow("1e20") << 1e20;
  QTest::newRow("minus zero") << -0.0;
  QTest::newRow("zero") << 0.0;
  QTest::newRow("minus a half") << -0.5;
  QTest::newRow("1e-7") << 1e-7;
  QTest::newRow("123456.789") << 123456.789;
  QTest::newRow("1.5e300") << 1.5e300;
  QTest::newRow("smallest double") << 5e-324;
}

void TestIdentifyText::jsonDoubleMatchesQtWriter()
{
  QFETCH(double, d);
  QByteArray mine;
  jsontext::appendDouble(mine, d);
  QCOMPARE(mine, qtCompact(d));
}

void TestIdentifyText::numberTextsMatchTheirReferences()
{
  // The value text against the host's own string conversion, the JSON form against Qt's
  // writer, on the same numbers.
  const QVector<double> numbers = sampleNumbers(60000);
  QJsonArray array;
  for (double v : numbers)
    array.append(v);
  // Writes the numbers in one go and cuts the text apart: the outer brackets are taken off, and
  // the commas left are separators because no JSON number contains one. The size check below keeps
  // the indexing by i valid.
  const QList<QByteArray> qtTexts =
      QJsonDocument(array).toJson(QJsonDocument::Compact).chopped(1).mid(1).split(',');
  QCOMPARE(qtTexts.size(), numbers.size());
  for (int i = 0; i < numbers.size(); ++i) {
    const double v = numbers[i];
    const QByteArray valueText = written(numbertext::writeValueText, v);
    const QByteArray hostText = hostValueText(v);
    const QByteArray jsonText = written(numbertext::writeJsonNumber, v);
    if (valueText == hostText && jsonText == qtTexts[i])
      continue;
    // Reached on a mismatch only, so at least one comparison below fails. The same suffix on both
    // sides leaves the outcome unchanged and puts the number, with 17 digits, into the failure
    // message.
    const QByteArray of = " of " + QByteArray::number(v, 'g', 17);
    QCOMPARE(valueText + of, hostText + of);
    QCOMPARE(jsonText + of, qtTexts[i] + of);
  }
}

// Keys must come in the order of their decimal texts, not of their values: "10" precedes "2"
// because '1' sorts before '2'. QJsonObject orders its keys as text, and the row writer has to
// match its output.
void TestIdentifyText::decimalKeyOrder()
{
  const DecimalKeyOrder order(21);
  QStringList texts;
  for (int k : order.keys())
    texts << QString::number(k);
  QStringList sorted = texts;
  std::sort(sorted.begin(), sorted.end());
  QCOMPARE(texts, sorted);
  QCOMPARE(texts.mid(0, 4), (QStringList{"0", "1", "10", "11"}));
}

void TestIdentifyText::rowMembersSortedAndReplaced()
{
  const DecimalKeyOrder order(20);
  IdentifyRowJson row(order);
  QJsonObject expected;
  // Column 2 comes twice, so its second member must replace the first. Three members remain, in
  // the order "(10, 11)", "(2, 3)", "(3, 4)". The value goes into the returned buffer between
  // beginMember and endMember.
  for (int c : {2, 10, 3, 2}) {
    QByteArray& out = row.beginMember(c, c + 1);
    out.append(QByteArray::number(c * 100));
    row.endMember();
    expected.insert(QStringLiteral("(%1, %2)").arg(c).arg(c + 1), c * 100);
  }
  QByteArray text;
  row.appendTo(text);
  QCOMPARE(text, QJsonDocument(expected).toJson(QJsonDocument::Compact));

  row.clear();
  QVERIFY(row.isEmpty());
  // appendTo adds to the text it is given, so the old content has to go first.
  text.clear();
  row.appendTo(text);
  QCOMPARE(text, QByteArray("{}"));

  // Empty cells, written only with the row, in key order and replacing like any member.
  expected = QJsonObject();
  const QJsonObject emptyCell{{QStringLiteral("content"), QString()}};
  for (int c : {11, 3, 1}) {
    row.addEmptyCell(c);
    expected.insert(QStringLiteral("(%1, %1)").arg(c), emptyCell);
  }
  // The last write wins in both directions. Column 3 is an empty cell and then becomes 7; column 1
  // is empty, becomes 8 and is then made empty again. The result holds "(1, 1)", "(11, 11)" and
  // "(3, 3)" in that order, since a comma sorts before a digit.
  row.beginMember(3, 3).append("7");
  row.endMember();
  expected.insert(QStringLiteral("(3, 3)"), 7);
  row.beginMember(1, 1).append("8");
  row.endMember();
  row.addEmptyCell(1);
  expected.insert(QStringLiteral("(1, 1)"), emptyCell);
  text.clear();
  row.appendTo(text);
  QCOMPARE(text, QJsonDocument(expected).toJson(QJsonDocument::Compact));
}

QTEST_APPLESS_MAIN(TestIdentifyText)
#include "tst_identify_text.moc"
