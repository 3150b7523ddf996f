/*
 * Turns a typed text into a cell value by trying readings in a fixed order: text format, formula,
 * apostrophe, number, date or time, boolean, and at last plain text. parseTypedEntry drives this;
 * parseNumberEntry and parseDateEntry return false when a text is not theirs, which lets the next
 * reading have its turn. Both also propose a format, which is passed on only when the cell's own
 * format is plain General.
 */
#include "TypedEntry.h"

#include "DateSerial.h"
#include "NFSettings.h"
#include "NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace qsnf {

namespace {

struct NumberEntry
{
  double value = 0;
  QString impliedFormat;
};

// Strips the text from the outside in: brackets or a sign, then the currency symbol, then the
// percent sign. With "¥" as the symbol, "-¥5" is therefore a number and "¥-5" is not. "(1,234.50)"
// gives -1234.5 and "#,##0.00".
bool parseNumberEntry(QString text, NumberEntry* out)
{
  bool negative = false;
  if (text.size() > 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
    negative = true;
    text = text.mid(1, text.size() - 2);
  }
  if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
    // Brackets already mean negative, so "(-5)" is not a number.
    if (negative)
      return false;
    negative = text.startsWith(QLatin1Char('-'));
    text.remove(0, 1);
  }
  const QString symbol = localCurrencySymbol();
  const bool currency = !symbol.isEmpty() && text.startsWith(symbol);
  if (currency)
    text.remove(0, symbol.size());
  const bool percent = text.endsWith(QLatin1Char('%'));
  if (percent)
    text.chop(1);

  // Commas must split the whole part into threes: "1,234" matches, "12,34" does not.
  static const QRegularExpression number(
      QStringLiteral("^(\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
  const QRegularExpressionMatch m = number.match(text);
  // Either side of the point may be missing but not both: ".5" and "5." pass, "." and "e5" do not.
  if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) == 0))
    return false;
  const bool grouped = m.captured(1).contains(QLatin1Char(','));
  const bool decimals = m.capturedLength(2) > 0;
  const bool exponent = m.capturedLength(3) > 0;
  if (currency && exponent)
    return false;
  bool ok = false;
  double value = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
  // A number too large for a double, such as "1e999", is refused here and ends up as text.
  if (!ok || !std::isfinite(value))
    return false;
  if (percent)
    value /= 100.0;
  out->value = negative ? -value : value;

  // Percent goes before currency, exponent and grouping: "12.5%" gives 0.125 and "0.00%". A plain
  // "12" implies no format.
  if (percent)
    out->impliedFormat = decimals ? QStringLiteral("0.00%") : QStringLiteral("0%");
  else if (currency)
    out->impliedFormat = symbol + (decimals ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0"));
  else if (exponent)
    out->impliedFormat = QStringLiteral("0.00E+00");
  else if (grouped)
    out->impliedFormat = decimals ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0");
  return true;
}

struct DateEntry
{
  double serial = 0;
  QString impliedFormat;
};

int capturedInt(const QRegularExpressionMatch& m, int group)
{
  return m.capturedLength(group) > 0 ? m.captured(group).toInt() : 0;
}

// Reads hour, minute and second from three consecutive groups starting at first and gives a
// fraction of a day: "6:30" is 23400 / 86400, about 0.2708. A group that captured nothing counts
// as 0, so a date without a time adds 0.
bool timeOfDay(const QRegularExpressionMatch& m, int first, double* out)
{
  const int hour = capturedInt(m, first);
  const int minute = capturedInt(m, first + 1);
  const int second = capturedInt(m, first + 2);
  if (hour > 23 || minute > 59 || second > 59)
    return false;
  *out = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return true;
}

bool parseDateEntry(const QString& text, bool date1904, DateEntry* out)
{
  // The \2 demands the same separator twice, so "2021/1-5" does not match.
  static const QRegularExpression numeric(QStringLiteral(
      "^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
  static const QRegularExpression written(QStringLiteral(
      "^(\\d{4})年(\\d{1,2})月(\\d{1,2})日(?:\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
  static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));

  QRegularExpressionMatch m = timeOnly.match(text);
  if (m.hasMatch()) {
    if (!timeOfDay(m, 1, &out->serial))
      return false;
    out->impliedFormat = m.capturedLength(3) > 0 ? QStringLiteral("h:mm:ss") : QStringLiteral("h:mm");
    return true;
  }
  int year = 0, month = 0, day = 0, timeGroup = 0;
  if ((m = numeric.match(text)).hasMatch()) {
    year = capturedInt(m, 1);
    month = capturedInt(m, 3);
    day = capturedInt(m, 4);
    // The separator takes a group of its own in this pattern, so the hour is group 5 here and
    // group 4 in the written form.
    timeGroup = 5;
  } else if ((m = written.match(text)).hasMatch()) {
    year = capturedInt(m, 1);
    month = capturedInt(m, 2);
    day = capturedInt(m, 3);
    timeGroup = 4;
  } else {
    return false;
  }
  double serial = 0, time = 0;
  if (!partsToSerial(year, month, day, 0, 0, 0, date1904, &serial) || !timeOfDay(m, timeGroup, &time))
    return false;
  out->serial = serial + time;
  out->impliedFormat = m.capturedLength(timeGroup) > 0 ? QStringLiteral("yyyy/m/d h:mm") : QStringLiteral("yyyy/m/d");
  return true;
}

} // namespace

TypedEntry parseTypedEntry(const QString& input, const QString& cellFormat, bool date1904)
{
  TypedEntry entry;
  if (input.isEmpty())
    return entry;
  const NumberFormat format = NumberFormat::cached(cellFormat);
  // Tested ahead of the formula sign, so "=1+1" typed into a "@" cell stays text.
  if (format.isText()) {
    entry.value = CellValue::fromText(input);
    return entry;
  }
  // A lone "=" is not a formula and falls through to text.
  if (input.startsWith(QLatin1Char('=')) && input.size() > 1) {
    entry.isFormula = true;
    entry.formula = input;
    entry.value = CellValue::fromError(CellError::Name);
    return entry;
  }
  if (input.startsWith(QLatin1Char('\''))) {
    entry.value = CellValue::fromText(input.mid(1));
    return entry;
  }

  const QString text = input.trimmed();
  QString implied;
  NumberEntry number;
  DateEntry date;
  if (parseNumberEntry(text, &number)) {
    entry.value = CellValue::fromNumber(number.value);
    implied = number.impliedFormat;
  } else if (parseDateEntry(text, date1904, &date)) {
    entry.value = CellValue::fromNumber(date.serial);
    implied = date.impliedFormat;
  } else if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
             || text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
    entry.value = CellValue::fromBoolean(text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
  } else {
    // Trimming served only the attempts above; the text is stored as typed, spaces included.
    entry.value = CellValue::fromText(input);
  }
  if (format.isGeneral())
    entry.impliedFormat = implied;
  return entry;
}

} // namespace qsnf
