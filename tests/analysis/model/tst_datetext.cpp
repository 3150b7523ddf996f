// Date texts of the filter lists: parsing, grouping keys, criteria text and the level that
// a column's number formats call for.
#include "analysis/model/DateText.h"

#include <QtTest>

// Checks the text functions that turn a date text into parts, a grouping key or criteria text, and
// number formats into a grouping level. Each slot runs over the rows of its _data partner.
// Together the tables fix the rule that text which does not fit is refused or handed back
// unchanged, and never half converted into a wrong date.
class TestDateText : public QObject
{
  Q_OBJECT

private slots:
  void parseDateText_data();
  void parseDateText();
  void groupKeyAtEachLevel_data();
  void groupKeyAtEachLevel();
  void groupKeyOfNonDates_data();
  void groupKeyOfNonDates();
  void normalizeDateText_data();
  void normalizeDateText();
  void levelFromFormats_data();
  void levelFromFormats();
};

void TestDateText::parseDateText_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("parsed");
  QTest::addColumn<QList<int>>("parts"); // year, month, day, hour, minute; preset -1

  QTest::newRow("full date and time") << QStringLiteral("2021年3月15日 10:30") << true
                                      << QList<int>{2021, 3, 15, 10, 30};
  // An hour is accepted without a minute; the minute then keeps its preset -1.
  QTest::newRow("date with hour only") << QStringLiteral("2021年3月15日 10") << true
                                       << QList<int>{2021, 3, 15, 10, -1};
  QTest::newRow("date ending in day") << QStringLiteral("2021年3月15日") << true
                                      << QList<int>{2021, 3, 15, -1, -1};
  QTest::newRow("year and month") << QStringLiteral("2021年3月") << true
                                  << QList<int>{2021, 3, -1, -1, -1};
  QTest::newRow("month and day") << QStringLiteral("3月15日") << true
                                 << QList<int>{-1, 3, 15, -1, -1};
  QTest::newRow("year only") << QStringLiteral("2021年") << true << QList<int>{2021, -1, -1, -1, -1};
  QTest::newRow("month only") << QStringLiteral("3月") << true << QList<int>{-1, 3, -1, -1, -1};
  QTest::newRow("day only") << QStringLiteral("15日") << true << QList<int>{-1, -1, 15, -1, -1};
  // A number without any unit is read as a year.
  QTest::newRow("bare number is a year") << QStringLiteral("2021") << true
                                         << QList<int>{2021, -1, -1, -1, -1};
  QTest::newRow("blanks around a part") << QStringLiteral(" 2021 年3月") << true
                                        << QList<int>{2021, 3, -1, -1, -1};
  // With a year present, a day needs a month between them. The parse fails and must not have
  // written the year on the way.
  QTest::newRow("year and day without month") << QStringLiteral("2021年15日") << false
                                              << QList<int>{-1, -1, -1, -1, -1};
  // The unit has no number in front of it, so the whole text is refused and the valid month after
  // it is not used.
  QTest::newRow("year unit at position 0") << QStringLiteral("年3月") << false
                                           << QList<int>{-1, -1, -1, -1, -1};
  QTest::newRow("units out of order") << QStringLiteral("3月2021年") << false
                                      << QList<int>{-1, -1, -1, -1, -1};
  // Unlike a day with no month at all, this parses, but yields the year alone; the misplaced month
  // and day are left out.
  QTest::newRow("day before month") << QStringLiteral("2021年15日3月") << true
                                    << QList<int>{2021, -1, -1, -1, -1};
  QTest::newRow("plain text") << QStringLiteral("north") << false << QList<int>{-1, -1, -1, -1, -1};
  QTest::newRow("empty") << QString() << false << QList<int>{-1, -1, -1, -1, -1};
}

void TestDateText::parseDateText()
{
  QFETCH(QString, text);
  QFETCH(bool, parsed);
  QFETCH(QList<int>, parts);
  // Presetting -1 shows which parts were written: a part the text lacks, and every part after a
  // failure, must still be -1.
  QList<int> got{-1, -1, -1, -1, -1};
  // The leading :: is needed because the slot of the same name hides the free function inside this
  // class.
  QCOMPARE(::parseDateText(text, &got[0], &got[1], &got[2], &got[3], &got[4]), parsed);
  QCOMPARE(got, parts);
}

void TestDateText::groupKeyAtEachLevel_data()
{
  QTest::addColumn<int>("level");
  QTest::addColumn<QString>("key");
  const QString y = QStringLiteral("2021年"), m = QStringLiteral("3月"), d = QStringLiteral("5日");
  QTest::newRow("0 year-month-day") << 0 << y + m + d;
  QTest::newRow("1 year-month") << 1 << y + m;
  QTest::newRow("2 month-day") << 2 << m + d;
  QTest::newRow("3 year") << 3 << y;
  QTest::newRow("4 month") << 4 << m;
  QTest::newRow("5 day") << 5 << d;
  // The hour follows the day directly, with neither a blank nor a unit, so these keys differ from
  // the cell's own text.
  QTest::newRow("6 with hour") << 6 << y + m + d + QStringLiteral("9");
  QTest::newRow("7 with hour and minute") << 7 << y + m + d + QStringLiteral("9:7");
  // A level above 7 gives the text back as it stands, leading zeros included.
  QTest::newRow("outside the levels") << 8 << QStringLiteral("2021年03月05日 09:07");
}

void TestDateText::groupKeyAtEachLevel()
{
  QFETCH(int, level);
  QFETCH(QString, key);
  // Leading zeros of the text are not carried into the key.
  QCOMPARE(dateGroupKey(QStringLiteral("2021年03月05日 09:07"), level), key);
}

void TestDateText::groupKeyOfNonDates_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("not a date") << QStringLiteral("unknown");
  // Zero parts make no key, so this text is returned as it is, like one that is no date.
  QTest::newRow("all parts zero") << QStringLiteral("0年0月0日");
  QTest::newRow("year and day without month") << QStringLiteral("2021年15日");
}

void TestDateText::groupKeyOfNonDates()
{
  QFETCH(QString, text);
  // Returning the text itself gives each such value a group of its own instead of losing it.
  QCOMPARE(dateGroupKey(text, DateGroupYearMonth), text);
}

void TestDateText::normalizeDateText_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("normalized");
  QTest::newRow("date") << QStringLiteral("2021年3月15日") << QStringLiteral("3/15/2021");
  // Date and time are separated by two blanks in the result.
  QTest::newRow("date and time keeps the hour text")
    << QStringLiteral("2021年3月15日 10:30") << QStringLiteral("3/15/2021  10:30");
  // The parts are copied as text, so 03 stays 03, whereas dateGroupKey turns the same month into
  // 3.
  QTest::newRow("parts copied as they stand") << QStringLiteral("2021年03月05日")
                                              << QStringLiteral("03/05/2021");
  // A time counts only with hour and minute together; a lone hour is dropped and the date remains.
  QTest::newRow("hour without minute") << QStringLiteral("2021年3月15日 10") << QStringLiteral("3/15/2021");
  // An empty result marks text that is not a complete date with its units in order.
  QTest::newRow("no day unit") << QStringLiteral("2021年3月") << QString();
  QTest::newRow("month not a number") << QStringLiteral("2021年x月15日") << QString();
  QTest::newRow("units out of order") << QStringLiteral("15日3月2021年") << QString();
}

void TestDateText::normalizeDateText()
{
  QFETCH(QString, text);
  QFETCH(QString, normalized);
  QCOMPARE(::normalizeDateText(text), normalized);
}

void TestDateText::levelFromFormats_data()
{
  QTest::addColumn<QStringList>("formats");
  QTest::addColumn<int>("level");
  // The same letter m stands for the month after yyyy and for the minutes after h, so its place in
  // the format decides.
  QTest::newRow("long date with time") << QStringList{QStringLiteral("yyyy/m/d h:mm")} << 7;
  QTest::newRow("date with hour") << QStringList{QStringLiteral("yyyy/m/d h")} << 6;
  QTest::newRow("date") << QStringList{QStringLiteral("yyyy/m/d")} << 0;
  QTest::newRow("year and month") << QStringList{QStringLiteral("yyyy/m")} << 1;
  QTest::newRow("month and day") << QStringList{QStringLiteral("m/d")} << 2;
  QTest::newRow("year") << QStringList{QStringLiteral("yyyy")} << 3;
  QTest::newRow("month") << QStringList{QStringLiteral("mmm")} << 4;
  // Without year and month the hour is disregarded and the day alone sets the level.
  QTest::newRow("day and hour without year and month") << QStringList{QStringLiteral("d h")} << 5;
  // Level 0 is also the result when no date letter is found, so it does not prove that the column
  // has a date format.
  QTest::newRow("general") << QStringList{QStringLiteral("General")} << 0;
  QTest::newRow("letters collected over cells")
    << QStringList{QStringLiteral("yyyy"), QStringLiteral("m/d")} << 0;
  // Cell order matters: the time was seen before any full date, so the result is level 0 and not
  // 7.
  QTest::newRow("time letters count only after a full date")
    << QStringList{QStringLiteral("h:mm"), QStringLiteral("yyyy/m/d")} << 0;
}

void TestDateText::levelFromFormats()
{
  QFETCH(QStringList, formats);
  QFETCH(int, level);
  // The flags are shared by all formats of a row and are not reset between them. That is how yyyy
  // in one cell and m/d in the next add up to a full date.
  bool y = false, m = false, d = false, h = false, mi = false;
  for (const QString& format : formats)
    formatDateLetters(format, &y, &m, &d, &h, &mi);
  QCOMPARE(int(levelFromDateLetters(y, m, d, h, mi)), level);
}

QTEST_APPLESS_MAIN(TestDateText)
#include "tst_datetext.moc"
