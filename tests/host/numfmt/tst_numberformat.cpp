// Shown texts of numbers, texts, booleans and errors under number formats, date serials
// of both date systems, and the core number-format functions.
#include <DateSerial.h>
#include <NFSettings.h>
#include <NumberFormat.h>
#include <qsom/qsnumfmt.h>

#include <QtTest>

#include <cmath>

using namespace qsnf;

// Most checks here are tables: a _data function lists rows and the function of the same name runs
// once for each. Numbers and dates go through NumberFormat::parse and are compared as exact text,
// so padding blanks count. The _XNF and _qor functions are checked on top of that, partly against
// NumberFormat itself.
class TestNumberFormat : public QObject
{
  Q_OBJECT

private slots:
  // Runs before every row. The local currency symbol, the General name and the language are shared
  // settings that some tests change, and without the reset a later row would see them.
  void init() { resetSettings(); }

  void shownNumber_data()
  {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("General integer") << "General" << 42.0 << "42";
    QTest::newRow("General empty format") << "" << 1.5 << "1.5";
    QTest::newRow("General 11 digits") << "General" << 12345678901.0 << "12345678901";
    // General writes whole numbers of up to 11 digits in full; the twelfth switches to scientific
    // form with six significant digits.
    QTest::newRow("General 12 digits") << "General" << 123456789012.0 << "1.23457E+11";
    // The width limit of 11 characters includes the decimal point: 0. and nine digits here, seven
    // digits, the point and three digits for 1234567.891.
    QTest::newRow("General third") << "General" << 1.0 / 3.0 << "0.333333333";
    QTest::newRow("General fits width") << "General" << 1234567.891234 << "1234567.891";
    QTest::newRow("General negative") << "General" << -2.5 << "-2.5";
    QTest::newRow("General tiny") << "General" << 1.5e-10 << "1.5E-10";
    QTest::newRow("General float noise") << "General" << 0.1 + 0.2 << "0.3";
    // Rounding to a whole number gives 100000000000, which has 12 digits, so the width has to be
    // judged after rounding and not before.
    QTest::newRow("General rounds up to width") << "General" << 99999999999.7 << "1E+11";
    QTest::newRow("General local name") << "常规" << 0.25 << "0.25";
    QTest::newRow("General with literal") << "General\" kg\"" << 3.0 << "3 kg";
    QTest::newRow("text format shows number") << "@" << 12.5 << "12.5";
    QTest::newRow("0") << "0" << 2.5 << "3";
    QTest::newRow("0 negative rounds away") << "0" << -2.5 << "-3";
    // The double nearest to 2.675 lies slightly below it, so rounding the exact binary value would
    // give 2.67. The expected text follows the decimal digits instead.
    QTest::newRow("0.00") << "0.00" << 2.675 << "2.68";
    // The value has 16 significant digits and is stored exactly. Going through 15 digits with ties
    // to even would end in 262 instead of 263.
    QTest::newRow("0 exact tie at the 16th digit rounds away") << "0" << 112589990684262.5 << "112589990684263";
    QTest::newRow("0.00 seventeen-digit value") << "0.00" << 2.0 / 3.0 << "0.67";
    QTest::newRow("0.00 zero") << "0.00" << 0.0 << "0.00";
    // The sign comes from the value, not from the rounded digits, so it stays although all shown
    // digits are zero.
    QTest::newRow("0.00 negative small") << "0.00" << -0.001 << "-0.00";
    QTest::newRow("#,##0") << "#,##0" << 1234567.4 << "1,234,567";
    QTest::newRow("#,##0 zero") << "#,##0" << 0.0 << "0";
    // Rounding precedes grouping: 999.5 becomes 1000 and only then gains its separator.
    QTest::newRow("#,##0 below thousand") << "#,##0" << 999.5 << "1,000";
    QTest::newRow("#,##0.00") << "#,##0.00" << -1234.5 << "-1,234.50";
    QTest::newRow("#,### zero is blank") << "#,###" << 0.0 << "";
    QTest::newRow("0.000 near variant") << "0.000" << 1.0005 << "1.001";
    // The point is part of the format and stays even when # leaves no digit behind it.
    QTest::newRow("#.## trailing point") << "#.##" << 5.0 << "5.";
    QTest::newRow("#.## fraction") << "#.##" << 0.5 << ".5";
    QTest::newRow(".00 whole part kept") << ".00" << 12.5 << "12.50";
    QTest::newRow("00000 zip code") << "00000" << 123.0 << "00123";
    // Digits fill the places from the right across the literal: 4567 behind the dash, 123 before
    // it.
    QTest::newRow("literal inside digits") << "000-0000" << 1234567.0 << "123-4567";
    // A comma after the last digit place divides by 1000, so 1234.567 is rounded and grouped to
    // 1,235.
    QTest::newRow("thousands divisor") << "#,##0," << 1234567.0 << "1,235";
    // Scaling comes first: 0.125 becomes 12.5, and the tie rounds away from zero to 13.
    QTest::newRow("0%") << "0%" << 0.125 << "13%";
    QTest::newRow("0.00%") << "0.00%" << 0.12345 << "12.35%";
    QTest::newRow("0.0% near variant") << "0.0%" << 1.0 << "100.0%";
    QTest::newRow("scientific") << "0.00E+00" << 12345.0 << "1.23E+04";
    QTest::newRow("scientific small") << "0.00E+00" << 0.00012 << "1.20E-04";
    // The mantissa 9.999 rounds to 10.00, so the exponent has to rise by one and the mantissa
    // become 1.00.
    QTest::newRow("scientific rounds into next power") << "0.00E+00" << 9.999 << "1.00E+01";
    // Three whole places keep the exponent a multiple of 3: 12345 is 12.345E+3, shown with one
    // decimal.
    QTest::newRow("engineering") << "##0.0E+0" << 12345.0 << "12.3E+3";
    QTest::newRow("local currency") << "¥#,##0.00" << 1234.5 << "¥1,234.50";
    // The automatic minus goes in front of the whole section, before the currency sign.
    QTest::newRow("local currency negative") << "¥#,##0.00" << -0.5 << "-¥0.50";
    QTest::newRow("bracket currency") << "[$¥-804]#,##0.00" << 1234.5 << "¥1,234.50";
    QTest::newRow("bracket dollar") << "[$$-409]#,##0" << 12.0 << "$12";
    // A negative section receives the value without its sign and supplies its own mark, here the
    // brackets.
    QTest::newRow("two sections negative") << "#,##0.00;(#,##0.00)" << -5.0 << "(5.00)";
    // With two sections zero belongs to the first one; a third section, as in the next row, takes
    // it over.
    QTest::newRow("two sections zero") << "0.0;-0.0" << 0.0 << "0.0";
    QTest::newRow("three sections zero") << "0;-0;\"zero\"" << 0.0 << "zero";
    QTest::newRow("colour ignored") << "0.00;[Red]-0.00" << -1.0 << "-1.00";
    // The backslash makes the space a literal, and _) leaves one blank in place of the bracket's
    // width.
    QTest::newRow("escaped and spacing") << "0\\ \"pcs\"_)" << 4.0 << "4 pcs ";
    QTest::newRow("fill ignored") << "* #,##0" << 7.0 << "7";
    QTest::newRow("question mark pads") << "0.0?" << 1.5 << "1.5 ";
    QTest::newRow("fraction") << "# ?/?" << 1.5 << "1 1/2";
    // The empty whole part shows nothing, but the space after it stays and leads the text.
    QTest::newRow("fraction below one") << "# ?/?" << 0.5 << " 1/2";
    // Without a remainder the fraction turns into blanks of the same width: one separating space
    // plus three for ?/? makes four.
    QTest::newRow("fraction of a whole number") << "# ?/?" << 2.0 << "2    ";
    // With one digit 8/9 is the largest proper fraction, and 0.99 is closer to 1, so the whole
    // part goes up to 3.
    QTest::newRow("fraction rounds up to whole") << "# ?/?" << 2.99 << "3    ";
    QTest::newRow("fraction two digits") << "# ?\?/??" << 0.3333 << "  1/3 ";
    // 16/7 is about 2.286, the closest to 2.3 with a denominator of one digit. The numerator may
    // outgrow its single place.
    QTest::newRow("improper fraction") << "?/?" << 2.3 << "16/7";
    // A fixed denominator is kept as written, so 2/8 is not reduced to 1/4.
    QTest::newRow("fixed denominator") << "# ?/8" << 1.25 << "1 2/8";
    QTest::newRow("negative fraction") << "# ?/?" << -1.5 << "-1 1/2";
    QTest::newRow("empty zero section") << "0;-0;;@" << 0.0 << "";
    // Values and formats past what a double carries: no integer overflow, no endless search.
    QTest::newRow("fraction of a value past 2^63") << "# ?/?" << 1e20 << "1E+20";
    // Fraction formats give way to the scientific form of General here. Six significant digits
    // would be 9.00720, and the last zero is dropped.
    QTest::newRow("fraction past 2^53 without whole part") << "?/?" << 9007199254740994.0 << "9.0072E+15";
    // The value is below 2^53, but its numerator would be 4e15 * 8 = 3.2e16, which is above it.
    QTest::newRow("fixed denominator past 2^53") << "?/8" << 4e15 << "4E+15";
    // The 2 fills one of the twenty denominator places, which leaves 19 blanks.
    QTest::newRow("twenty-digit denominator") << "# ?/????????????????????" << 0.5
                                              << " 1/2" + QString(19, QLatin1Char(' '));
    // The empty whole part leaves one space, the numerator 3 is padded by eight blanks, and 10 is
    // followed by seven.
    QTest::newRow("nine-digit fraction") << "# ?????????" "/?????????" << 0.3
                                         << QString(9, QLatin1Char(' ')) + "3/10" + QString(7, QLatin1Char(' '));
    QTest::newRow("nine-digit fraction of a third") << "?????????" "/?????????" << 1.0 / 3.0
                                                    << QString(8, QLatin1Char(' ')) + "1/3" + QString(8, QLatin1Char(' '));
    // Here 192583 takes six of nine places and 1360120 seven, hence three and two blanks besides
    // the space after the 3.
    QTest::newRow("nine-digit fraction of pi") << "# ?????????" "/?????????" << 3.14159265358979
                                               << "3    192583/1360120  ";
    // Scaling by 100 would give 1e309, beyond the largest double of about 1.8e308, so hash marks
    // stand in for the number.
    QTest::newRow("scientific overflowing to infinity") << "0E+0%" << 1e307 << "#######";
    QTest::newRow("percent overflowing to infinity") << "0%" << 1e307 << "#######";
    QTest::newRow("scientific of the smallest double") << "0.00E+00" << 5e-324 << "4.94E-324";
    QTest::newRow("General of the smallest double") << "General" << 5e-324 << "4.94066E-324";
  }

  // The date system passed as false plays no part for these formats; it matters in shownDate.
  void shownNumber()
  {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat::parse(format).formatNumber(value, false), expected);
  }

  void shownDate_data()
  {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("expected");

    const double day = 44270.0;                           // 2021-03-15, a Monday
    const double evening = day + (22 * 3600 + 30 * 60 + 45) / 86400.0; // 22:30:45
    QTest::newRow("yyyy/m/d") << "yyyy/m/d" << day << false << "2021/3/15";
    QTest::newRow("yyyy-mm-dd") << "yyyy-mm-dd" << day << false << "2021-03-15";
    QTest::newRow("yyyy/mm/dd near variant") << "yyyy/mm/dd" << day << false << "2021/03/15";
    QTest::newRow("yyyy/m") << "yyyy/m" << day << false << "2021/3";
    QTest::newRow("m/d") << "m/d" << day << false << "3/15";
    QTest::newRow("yyyy") << "yyyy" << day << false << "2021";
    QTest::newRow("yy") << "yy" << day << false << "21";
    QTest::newRow("mmm") << "mmm" << day << false << "Mar";
    QTest::newRow("mmmm") << "mmmm" << day << false << "March";
    QTest::newRow("d") << "d" << day << false << "15";
    QTest::newRow("ddd") << "ddd" << day << false << "Mon";
    QTest::newRow("dddd") << "dddd" << day << false << "Monday";
    QTest::newRow("aaaa") << "aaaa" << day << false << "星期一";
    QTest::newRow("d h") << "d h" << evening << false << "15 22";
    QTest::newRow("yyyy/m/d h") << "yyyy/m/d h" << evening << false << "2021/3/15 22";
    // The same letter has two meanings in one format: m is the month after a year and the minutes
    // after an hour.
    QTest::newRow("yyyy/m/d h:mm") << "yyyy/m/d h:mm" << evening << false << "2021/3/15 22:30";
    QTest::newRow("yyyy/m/d h:mm:ss") << "yyyy/m/d h:mm:ss" << evening << false << "2021/3/15 22:30:45";
    QTest::newRow("h:mm") << "h:mm" << evening << false << "22:30";
    QTest::newRow("h:mm AM/PM") << "h:mm AM/PM" << evening << false << "10:30 PM";
    QTest::newRow("h:mm am/pm keeps case") << "h:mm am/pm" << day + 0.25 << false << "6:00 am";
    // Hour 0 reads as 12 on the twelve-hour clock, while 22 in the row above it becomes 10.
    QTest::newRow("midnight 12 AM") << "h AM/PM" << day << false << "12 AM";
    // No hour is present, so the seconds that follow are what make mm minutes; the month would
    // show 03.
    QTest::newRow("mm:ss minutes") << "mm:ss" << evening << false << "30:45";
    // Square brackets stop the wrap at 24: one and a half days are 36 hours.
    QTest::newRow("elapsed hours") << "[h]:mm" << 1.5 << false << "36:00";
    QTest::newRow("quoted units") << "yyyy\"年\"m\"月\"d\"日\"" << day << false << "2021年3月15日";
    QTest::newRow("unquoted units") << "m月d日" << day << false << "3月15日";
    // 59.6 seconds round to 60, which has to carry into the minute instead of showing 0:00:60.
    QTest::newRow("seconds round to next minute") << "h:mm:ss" << day + 59.6 / 86400.0 << false << "0:01:00";
    QTest::newRow("1904 system") << "yyyy/m/d" << 0.0 << true << "1904/1/1";
    // The two systems lie 1462 days apart, so 44270 and 42808 name the same day.
    QTest::newRow("1904 same day") << "yyyy/m/d" << day - 1462.0 << true << "2021/3/15";
    QTest::newRow("serial 1") << "yyyy/m/d" << 1.0 << false << "1900/1/1";
    // Serial 0 is shown as day 0 of January. Together with serial 60, shown as 29 February 1900,
    // it has a text but no day in the real calendar.
    QTest::newRow("serial 0") << "yyyy/m/d" << 0.0 << false << "1900/1/0";
    QTest::newRow("fake leap day") << "yyyy/m/d" << 60.0 << false << "1900/2/29";
    QTest::newRow("day after leap day") << "yyyy/m/d" << 61.0 << false << "1900/3/1";
    QTest::newRow("last day") << "yyyy/m/d" << 2958465.0 << false << "9999/12/31";
    QTest::newRow("after last day") << "yyyy/m/d" << 2958466.0 << false << "#######";
    QTest::newRow("negative") << "yyyy/m/d" << -1.0 << false << "#######";
    // The last day is the same in both systems, so the 1904 limit is 2958465 - 1462 = 2957003 and
    // this serial lies beyond it.
    QTest::newRow("1904 after last day") << "yyyy/m/d" << 2958465.0 << true << "#######";
    QTest::newRow("date with text section") << "yyyy/m/d;@" << day << false << "2021/3/15";
  }

  void shownDate()
  {
    QFETCH(QString, format);
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat::parse(format).formatNumber(serial, date1904), expected);
  }

  // The kind travels as an int and shownValue builds the matching cell value from it, with fixed
  // contents for text, boolean and error.
  void shownValue_data()
  {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text under General") << "General" << int(CellValue::Text) << "abc";
    QTest::newRow("text under number") << "0.00" << int(CellValue::Text) << "abc";
    QTest::newRow("text under @") << "@" << int(CellValue::Text) << "abc";
    // The fourth section is for text and puts it where @ stands. When that section is empty, as in
    // the next row, the text is hidden.
    QTest::newRow("text section") << "0;-0;0;\"[\"@\"]\"" << int(CellValue::Text) << "[abc]";
    QTest::newRow("text hidden by empty section") << "0;-0;0;" << int(CellValue::Text) << "";
    // Booleans and errors have fixed texts that the number format does not alter.
    QTest::newRow("boolean") << "0.00" << int(CellValue::Boolean) << "TRUE";
    QTest::newRow("error") << "0.00" << int(CellValue::Error) << "#NAME?";
    QTest::newRow("empty") << "0.00" << int(CellValue::Empty) << "";
  }

  void shownValue()
  {
    QFETCH(QString, format);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // Stays as constructed for the Empty row, which no branch below handles.
    CellValue value;
    if (kind == CellValue::Text)
      value = CellValue::fromText(QStringLiteral("abc"));
    else if (kind == CellValue::Boolean)
      value = CellValue::fromBoolean(true);
    else if (kind == CellValue::Error)
      value = CellValue::fromError(CellError::Name);
    QCOMPARE(NumberFormat::parse(format).formatValue(value, false), expected);
  }

  void serialsRoundTrip_data()
  {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<double>("serial");

    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << false << 1.0;
    // The step from 59 here to 61 for the next real day leaves room for the fake leap day at 60.
    QTest::newRow("1900-02-28") << QDate(1900, 2, 28) << false << 59.0;
    QTest::newRow("1900-03-01") << QDate(1900, 3, 1) << false << 61.0;
    QTest::newRow("2021-01-05") << QDate(2021, 1, 5) << false << 44201.0;
    QTest::newRow("9999-12-31") << QDate(9999, 12, 31) << false << 2958465.0;
    QTest::newRow("1904-01-01") << QDate(1904, 1, 1) << true << 0.0;
    QTest::newRow("2021-01-05 1904") << QDate(2021, 1, 5) << true << 44201.0 - 1462.0;
  }

  void serialsRoundTrip()
  {
    QFETCH(QDate, date);
    QFETCH(bool, date1904);
    QFETCH(double, serial);
    QCOMPARE(dateToSerial(date, date1904), serial);
    QCOMPARE(serialToDate(serial, date1904), date);
    // Half a day is 0.5 and exact in binary, so the time survives both directions without
    // rounding.
    const QDateTime noon(date, QTime(12, 0));
    QCOMPARE(dateTimeToSerial(noon, date1904), serial + 0.5);
    QCOMPARE(serialToDateTime(serial + 0.5, date1904), noon);
  }

  void serialsWithoutCalendarDay()
  {
    // 1900-01-00 and the fake 1900-02-29 have serials but no QDate.
    QVERIFY(!serialToDate(0.0, false).isValid());
    QVERIFY(!serialToDate(60.0, false).isValid());
    double serial = 0;
    // Parts can name the fake leap day where a QDate cannot, but only in the 1900 system. The 1904
    // system refuses it as well as the day before its own start.
    QVERIFY(partsToSerial(1900, 2, 29, 0, 0, 0, false, &serial));
    QCOMPARE(serial, 60.0);
    QVERIFY(!partsToSerial(1900, 2, 29, 0, 0, 0, true, &serial));
    QVERIFY(!partsToSerial(1903, 12, 31, 0, 0, 0, true, &serial));
    // dateToSerial has no separate success value, so it signals a date before the system's start,
    // or an invalid one, with NaN.
    QVERIFY(std::isnan(dateToSerial(QDate(1899, 12, 31), false)));
    QVERIFY(std::isnan(dateToSerial(QDate(), false)));
  }

  // OLE dates count from 30 December 1899, so 1 January 1900 is 2 there and serial 1 here. From
  // March 1900 the fake leap day closes that gap and both numbers agree.
  void oleDatesOfSerials_data()
  {
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<double>("oleDate");

    QTest::newRow("modern day") << 44201.5 << false << 44201.5;
    QTest::newRow("January 1900") << 1.0 << false << 2.0;
    QTest::newRow("1904 offset") << 0.0 << true << 1462.0;
  }

  void oleDatesOfSerials()
  {
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(double, oleDate);
    QCOMPARE(serialToOleDate(serial, date1904), oleDate);
    QCOMPARE(oleDateToSerial(oleDate, date1904), serial);
  }

  void formatResultKinds_data()
  {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<unsigned>("flags");

    QTest::newRow("General") << "General" << 1.0 << int(QsNFKindGeneral) << 0u;
    QTest::newRow("number") << "0.00" << 1.0 << int(QsNFKindNumber) << 0u;
    QTest::newRow("percent") << "0%" << 1.0 << int(QsNFKindPercent) << 0u;
    QTest::newRow("currency") << "¥#,##0.00" << 1.0 << int(QsNFKindCurrency) << 0u;
    QTest::newRow("bracket currency") << "[$$-409]#,##0.00" << 1.0 << int(QsNFKindCurrency) << 0u;
    // Without a symbol between $ and the dash the bracket names just a locale, so the kind stays a
    // plain number.
    QTest::newRow("locale bracket only") << "[$-409]0.00" << 1.0 << int(QsNFKindNumber) << 0u;
    QTest::newRow("locale bracket date") << "[$-804]yyyy/m/d" << 1.0 << int(QsNFKindDateTime)
                                         << unsigned(QsNFFlagDateTime | QsNFFlagDate);
    QTest::newRow("scientific") << "0.00E+00" << 1.0 << int(QsNFKindScientific) << 0u;
    QTest::newRow("text") << "@" << 1.0 << int(QsNFKindText) << 0u;
    QTest::newRow("date") << "yyyy/m/d" << 1.0 << int(QsNFKindDateTime)
                          << unsigned(QsNFFlagDateTime | QsNFFlagDate);
    QTest::newRow("date and time") << "yyyy/m/d h:mm" << 1.0 << int(QsNFKindDateTime)
                                   << unsigned(QsNFFlagDateTime | QsNFFlagDate | QsNFFlagTime);
    QTest::newRow("time") << "h:mm" << 1.0 << int(QsNFKindDateTime) << unsigned(QsNFFlagDateTime | QsNFFlagTime);
    // 3e6 is beyond the last serial, 2958465. The text becomes hash marks, yet the call succeeds
    // and the kind and flags still describe a date.
    QTest::newRow("date out of range") << "yyyy/m/d" << 3e6 << int(QsNFKindDateTime)
                                       << unsigned(QsNFFlagDateTime | QsNFFlagDate);
    // The value picks the section first and the kind is that section's, so a date format can yield
    // a number.
    QTest::newRow("negative section is a number") << "yyyy/m/d;0.00" << -1.0 << int(QsNFKindNumber) << 0u;
  }

  void formatResultKinds()
  {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(int, kind);
    QFETCH(unsigned, flags);
    QsNFResult result;
    QCOMPARE(_XNFFormatEx2(value, format, false, &result), S_OK);
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.flags, flags);
    // Holds the function to NumberFormat's text, so that the two ways to format a value cannot
    // drift apart.
    QCOMPARE(result.text, NumberFormat::parse(format).formatNumber(value, false));
  }

  void formatHonoursDate1904()
  {
    QsNFResult result;
    QCOMPARE(_XNFFormatEx2(0.0, QStringLiteral("yyyy/m/d"), true, &result), S_OK);
    QCOMPARE(result.text, QStringLiteral("1904/1/1"));
    // A null result pointer is reported with an error code instead of being written through.
    QCOMPARE(_XNFFormatEx2(0.0, QStringLiteral("yyyy/m/d"), false, nullptr), E_POINTER);
  }

  void localCurrencySymbol_data()
  {
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("shows");

    QTest::newRow("plain") << "¥" << "¥#,##0.00" << true;
    QTest::newRow("bracket") << "¥" << "[$¥-804]#,##0.00" << true;
    QTest::newRow("quoted") << "¥" << "\"¥\"0" << true;
    // The symbol counts wherever it stands, even in a section that positive values never reach.
    QTest::newRow("negative section only") << "¥" << "0;¥-0" << true;
    QTest::newRow("other symbol") << "¥" << "[$$-409]#,##0.00" << false;
    QTest::newRow("number") << "¥" << "#,##0.00" << false;
    QTest::newRow("General") << "¥" << "General" << false;
    QTest::newRow("set symbol") << "$" << "[$$-409]#,##0.00" << true;
    // Setting a symbol replaces the former one, so ¥ is an ordinary character again.
    QTest::newRow("set symbol, old one no longer local") << "$" << "¥#,##0.00" << false;
  }

  void localCurrencySymbol()
  {
    QFETCH(QString, symbol);
    QFETCH(QString, format);
    QFETCH(bool, shows);
    setLocalCurrencySymbol(symbol);
    QCOMPARE(_XNF_QS_IsLocalCurrencySymbol(format), shows);
  }

  // A format that is neither a built-in one nor the local name of General gives an empty string.
  // The local name in force is the one that counts: once it is Standard, 常规 is unknown.
  void localToBuiltin_data()
  {
    QTest::addColumn<QString>("generalName");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("builtin");

    QTest::newRow("local General") << "常规" << "常规" << "General";
    QTest::newRow("builtin General any case") << "常规" << "general" << "General";
    QTest::newRow("builtin number") << "常规" << "0.00" << "0.00";
    QTest::newRow("builtin date") << "常规" << "yyyy/m/d" << "yyyy/m/d";
    QTest::newRow("unknown") << "常规" << "0.0000\"x\"" << "";
    QTest::newRow("other local name") << "Standard" << "Standard" << "General";
    QTest::newRow("old local name unknown") << "Standard" << "常规" << "";
  }

  void localToBuiltin()
  {
    QFETCH(QString, generalName);
    QFETCH(QString, local);
    QFETCH(QString, builtin);
    setLocalGeneralName(generalName);
    QCOMPARE(_qor_NF_LocalToBuiltin(local), builtin);
  }

  // Looks the formats up through cached while the name changes in between, so both lookups have to
  // follow the name that is set at that moment.
  void localGeneralNameFormats()
  {
    setLocalGeneralName(QStringLiteral("Standard"));
    QCOMPARE(NumberFormat::cached(QStringLiteral("Standard")).formatNumber(0.5, false), QStringLiteral("0.5"));
    resetSettings();
    QCOMPARE(NumberFormat::cached(QStringLiteral("常规")).formatNumber(0.5, false), QStringLiteral("0.5"));
  }

  // The first check relies on init having restored the default, whatever language an earlier test
  // set.
  void currentLanguage()
  {
    QCOMPARE(_qor_GetCurrentLanguage(), LANGID(0x804));
    setCurrentLanguage(0x411);
    QCOMPARE(_qor_GetCurrentLanguage(), LANGID(0x411));
  }
};

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
