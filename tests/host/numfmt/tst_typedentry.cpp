// Typed entry: what a typed text becomes in a cell, and the format a General cell takes.
#include <DateSerial.h>
#include <NFSettings.h>
#include <TypedEntry.h>

#include <QtTest>

using namespace qsnf;

// Lets a CellValue sit in a QVariant, which is how Qt Test stores the "value" column of
// entry_data() until QFETCH reads it back.
Q_DECLARE_METATYPE(qsnf::CellValue)

namespace {

CellValue number(double v)
{
  return CellValue::fromNumber(v);
}

CellValue text(const char* v)
{
  return CellValue::fromText(QString::fromUtf8(v));
}

} // namespace

class TestTypedEntry : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test runs this before each test function and each data row. currencyFollowsLocalSymbol()
  // switches the currency symbol to "$", and a setting left over from it would turn the ¥ rows
  // into text.
  void init() { resetSettings(); }

  // An empty "implied" means that the entry proposes no number format.
  void entry_data()
  {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("cellFormat");
    QTest::addColumn<CellValue>("value");
    QTest::addColumn<QString>("implied");

    // Serial day of 2021/1/5 in the 1900 system, where 1900/2/29 counts as day 60.
    const double jan5 = 44201.0;
    QTest::newRow("integer") << "42" << "General" << number(42) << "";
    QTest::newRow("leading zeros") << "007" << "General" << number(7) << "";
    QTest::newRow("signed decimal") << "-3.25" << "General" << number(-3.25) << "";
    QTest::newRow("plus sign") << "+5" << "General" << number(5) << "";
    QTest::newRow("point only fraction") << ".5" << "General" << number(0.5) << "";
    QTest::newRow("blanks around") << " 12 " << "General" << number(12) << "";
    QTest::newRow("grouping") << "1,234" << "General" << number(1234) << "#,##0";
    QTest::newRow("grouping with decimals") << "1,234.5" << "General" << number(1234.5) << "#,##0.00";
    // The group after a comma must have three digits; "34" has two, so the whole entry stays text.
    QTest::newRow("bad grouping is text") << "12,34" << "General" << text("12,34") << "";
    QTest::newRow("exponent") << "1.5e3" << "General" << number(1500) << "0.00E+00";
    QTest::newRow("parenthesised negative") << "(12)" << "General" << number(-12) << "";
    QTest::newRow("percent") << "12%" << "General" << number(0.12) << "0%";
    QTest::newRow("percent with decimals") << "12.5%" << "General" << number(0.125) << "0.00%";
    QTest::newRow("local currency") << "¥12.5" << "General" << number(12.5) << "¥#,##0.00";
    QTest::newRow("negative local currency") << "-¥3" << "General" << number(-3) << "¥#,##0";
    QTest::newRow("slash date") << "2021/1/5" << "General" << number(jan5) << "yyyy/m/d";
    QTest::newRow("dash date") << "2021-1-5" << "General" << number(jan5) << "yyyy/m/d";
    QTest::newRow("written date") << "2021年1月5日" << "General" << number(jan5) << "yyyy/m/d";
    QTest::newRow("date and time") << "2021/1/5 12:00" << "General" << number(jan5 + 0.5) << "yyyy/m/d h:mm";
    // 6:00:30 is 21630 of 86400 seconds, about 0.25035 of a day. The value keeps the seconds
    // although the implied format shows only hours and minutes.
    QTest::newRow("date time seconds") << "2021/1/5 6:00:30" << "General"
                                       << number(jan5 + (6 * 3600 + 30) / 86400.0) << "yyyy/m/d h:mm";
    QTest::newRow("time alone") << "18:00" << "General" << number(0.75) << "h:mm";
    QTest::newRow("mixed separators are text") << "2021/1-5" << "General" << text("2021/1-5") << "";
    QTest::newRow("no such day") << "2021/2/30" << "General" << text("2021/2/30") << "";
    QTest::newRow("bad hour") << "2021/1/5 25:00" << "General" << text("2021/1/5 25:00") << "";
    QTest::newRow("before 1900") << "1899/12/31" << "General" << text("1899/12/31") << "";
    // This day never existed, but the 1900 system numbers it 60, so it is accepted while 2021/2/30
    // is not.
    QTest::newRow("fake leap day") << "1900/2/29" << "General" << number(60) << "yyyy/m/d";
    QTest::newRow("TRUE") << "TRUE" << "General" << CellValue::fromBoolean(true) << "";
    QTest::newRow("false any case") << "fAlSe" << "General" << CellValue::fromBoolean(false) << "";
    QTest::newRow("plain text") << "Beijing" << "General" << text("Beijing") << "";
    QTest::newRow("text keeps blanks") << " a b " << "General" << text(" a b ") << "";
    // The apostrophe is dropped and forces text, so the zeros survive; without it "007" becomes 7,
    // as in the row "leading zeros".
    QTest::newRow("apostrophe keeps number as text") << "'007" << "General" << text("007") << "";
    QTest::newRow("lone minus") << "-" << "General" << text("-") << "";
    QTest::newRow("lone equals") << "=" << "General" << text("=") << "";
    // Under the "@" format the entry is stored as typed: numbers, dates, booleans and formulas are
    // not recognised.
    QTest::newRow("text format number") << "007" << "@" << text("007") << "";
    QTest::newRow("text format date") << "2021/1/5" << "@" << text("2021/1/5") << "";
    QTest::newRow("text format boolean") << "TRUE" << "@" << text("TRUE") << "";
    QTest::newRow("text format formula") << "=A1" << "@" << text("=A1") << "";
    // A cell with its own format still gets the parsed value, 0.12, but no implied format.
    QTest::newRow("formatted cell keeps format") << "12%" << "0.00" << number(0.12) << "";
    QTest::newRow("date cell keeps format") << "2021/1/5" << "yyyy-mm-dd" << number(jan5) << "";
    QTest::newRow("local General name") << "12%" << "常规" << number(0.12) << "0%";
    QTest::newRow("empty") << "" << "General" << CellValue() << "";
  }

  void entry()
  {
    QFETCH(QString, input);
    QFETCH(QString, cellFormat);
    QFETCH(CellValue, value);
    QFETCH(QString, implied);
    const TypedEntry entry = parseTypedEntry(input, cellFormat, false);
    QVERIFY(!entry.isFormula);
    // Comparing the kinds first makes a mismatch print both as integers. The message below uses 17
    // digits, enough to tell neighbouring doubles apart.
    QCOMPARE(int(entry.value.kind), int(value.kind));
    QVERIFY2(entry.value == value, qPrintable(entry.value.text + QString::number(entry.value.number, 'g', 17)));
    QCOMPARE(entry.impliedFormat, implied);
  }

  // The formula text keeps its equals sign, and the value holds #NAME? in place of a result, since
  // parsing does not evaluate.
  void formulaIsUnevaluated()
  {
    const TypedEntry entry = parseTypedEntry(QStringLiteral("=SUM(A1:A3)"), QStringLiteral("General"), false);
    QVERIFY(entry.isFormula);
    QCOMPARE(entry.formula, QStringLiteral("=SUM(A1:A3)"));
    QCOMPARE(entry.value, CellValue::fromError(CellError::Name));
    QCOMPARE(errorText(entry.value.error), QStringLiteral("#NAME?"));
    QVERIFY(entry.impliedFormat.isEmpty());
  }

  void datesIn1904Workbook()
  {
    const TypedEntry entry = parseTypedEntry(QStringLiteral("2021/1/5"), QStringLiteral("General"), true);
    QCOMPARE(entry.value, CellValue::fromNumber(44201.0 - kDate1904Offset));
    // A date in 1903 lies before the start of the 1904 system and has no serial there, so it stays
    // text.
    QCOMPARE(parseTypedEntry(QStringLiteral("1903/6/1"), QString(), true).value,
             CellValue::fromText(QStringLiteral("1903/6/1")));
  }

  void currencyFollowsLocalSymbol()
  {
    setLocalCurrencySymbol(QStringLiteral("$"));
    const TypedEntry dollars = parseTypedEntry(QStringLiteral("$1,200"), QStringLiteral("General"), false);
    QCOMPARE(dollars.value, CellValue::fromNumber(1200));
    QCOMPARE(dollars.impliedFormat, QStringLiteral("$#,##0"));
    // Only the symbol set at the moment is read as currency, so ¥ now leaves the entry as text.
    QCOMPARE(parseTypedEntry(QStringLiteral("¥5"), QStringLiteral("General"), false).value,
             CellValue::fromText(QStringLiteral("¥5")));
  }
};

QTEST_APPLESS_MAIN(TestTypedEntry)
#include "tst_typedentry.moc"
