/*
 * Turns the texts of a cell into a typed value, and writes numbers, titles and report parts back
 * out as text and JSON. classify tries a date, then a number, then settles for text; both readers
 * write into the CellValue only after every check has passed, so a failed attempt leaves nothing
 * behind for the next. The conclusions are put together from fmt and share, and Part::toJson packs
 * them with the table and chart data. A percent value is held as a fraction until fmt writes it.
 */
#include "values.h"

#include <QRegularExpression>

#include <cmath>

namespace standin::values {

namespace {

const QString kCurrencySigns = QStringLiteral("$¥￥€£");

// Both patterns are anchored, so the whole text must be a date: "2024/1/5 9:05" is one, "due
// 2024/1/5" is not.
bool readDate(const QString& t, CellValue* value)
{
  static const QRegularExpression numeric(
      QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  static const QRegularExpression chinese(QStringLiteral("^(\\d{4})年(\\d{1,2})月(?:(\\d{1,2})日)?$"));
  QRegularExpressionMatch m = numeric.match(t);
  const bool isNumeric = m.hasMatch();
  if (!isNumeric)
    m = chinese.match(t);
  if (!m.hasMatch())
    return false;
  // Only the 年月 form can lack a day: "2024年3月" becomes 2024/3/1.
  const int day = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), day);
  // The patterns count digits only; 2024/2/30 gets this far, is refused here and ends up as text.
  if (!date.isValid())
    return false;
  QTime time;
  const bool hasTime = isNumeric && !m.captured(4).isEmpty();
  if (hasTime) {
    time =
        QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    // A bad time refuses the whole text, so "2024/1/5 25:00" does not turn into a date that lost
    // its time.
    if (!time.isValid())
      return false;
  }
  value->kind = CellValue::Kind::Date;
  value->date = date;
  value->time = time;
  value->hasTime = hasTime;
  return true;
}

// With fromContent the text is the displayed form and its decoration comes off first: "¥1,200"
// gives 1200, "12.5%" gives 0.125. A value2 text has to parse as it stands.
bool readNumber(const QString& t, bool fromContent, CellValue* value)
{
  QString s = t;
  bool strippedPercent = false;
  if (fromContent) {
    s.remove(QLatin1Char(','));
    if (!s.isEmpty() && kCurrencySigns.contains(s.at(0)))
      s.remove(0, 1);
    if (s.endsWith(QLatin1Char('%'))) {
      s.chop(1);
      strippedPercent = true;
    }
  }
  if (s.isEmpty() || s.at(0).isSpace() || s.at(s.size() - 1).isSpace())
    return false;
  bool ok = false;
  double x = s.toDouble(&ok);
  if (!ok || !std::isfinite(x))
    return false;
  if (strippedPercent)
    x /= 100;
  value->kind = CellValue::Kind::Number;
  value->number = x;
  return true;
}

} // namespace

// A key that is absent or holds no JSON string reads as an empty text.
CellValue readCell(const QJsonObject& cell)
{
  return classify(cell.value(QStringLiteral("content")).toString(),
                  cell.value(QStringLiteral("value2")).toString(),
                  cell.value(QStringLiteral("numberFormatLocal")).toString());
}

CellValue classify(const QString& content, const QString& value2, const QString& format)
{
  CellValue value;
  value.format = format;
  value.text = (value2.isEmpty() ? content : value2).trimmed();
  if (value.text.isEmpty())
    return value;
  // The key is rebuilt from the parsed date, so "2024/01/05" and "2024年1月5日" fall into the same
  // group, "2024/1/5".
  if (readDate(value.text, &value)) {
    value.key = dateText(value.date, value.time, value.hasTime);
    return value;
  }
  value.key = value.text;
  if (readNumber(value.text, value2.isEmpty(), &value)) {
    value.percent = content.trimmed().endsWith(QLatin1Char('%')) || format.contains(QLatin1Char('%'));
    return value;
  }
  value.kind = CellValue::Kind::Text;
  return value;
}

// Seconds are not written, so two times within one minute give the same text.
QString dateText(const QDate& date, const QTime& time, bool hasTime)
{
  QString text = QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
  if (hasTime)
    text += QStringLiteral(" %1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
  return text;
}

QString fmt(double x, bool percent)
{
  if (percent)
    return fmt(x * 100) + QLatin1Char('%');
  // The tolerance absorbs binary noise: 0.29 * 100 is slightly below 29 and still prints "29". The
  // bound keeps llround within qint64.
  if (std::fabs(x) < 1e15 && std::fabs(x - std::round(x)) < 1e-9)
    return QString::number(static_cast<qint64>(std::llround(x)));
  // Two decimals guarantee a point, where the trimming of zeros stops: 95.50 gives "95.5", and
  // 3.001 goes through "3." to "3".
  QString text = QString::number(x, 'f', 2);
  while (text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text;
}

// total must not be zero; both callers here return earlier when it is not positive.
QString share(double v, double total)
{
  return QString::number(100 * v / total, 'f', 1) + QLatin1Char('%');
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
QString number15(double x)
{
  return QString::number(x, 'g', 15);
}

QString title(const QString& text)
{
  QString t = text;
  // Blanks rather than removal keep words apart: "Q1/Q2" becomes "Q1 Q2".
  for (QChar& c : t) {
    if (QStringLiteral("[]:*?/\\").contains(c))
      c = QLatin1Char(' ');
  }
  t = t.simplified();
  if (t.size() > 24) {
    // Never split a surrogate pair.
    t.truncate(t.at(23).isHighSurrogate() ? 23 : 24);
    t = t.trimmed();
  }
  return t.isEmpty() ? QStringLiteral("Analysis") : t;
}

double round2(double v)
{
  return qRound(v * 100) / 100.0;
}

QJsonObject Part::toJson() const
{
  QJsonObject part{{QStringLiteral("analysisType"), analysisType},
                   {QStringLiteral("conclusion"), conclusion},
                   {QStringLiteral("nameList"), QJsonArray::fromStringList(nameList)},
                   {QStringLiteral("chartTypeConclusionList"), alternatives}};
  QJsonArray rows;
  for (const QStringList& row : tableRows)
    rows.append(QJsonArray::fromStringList(row));
  part.insert(QStringLiteral("tableData"), rows);
  // The table view is present either way; chartData exists only along with a chart type.
  if (chartType.isEmpty()) {
    part.insert(QStringLiteral("views"), QJsonArray{QStringLiteral("table")});
  } else {
    part.insert(QStringLiteral("views"), QJsonArray{QStringLiteral("chart"), QStringLiteral("table")});
    QJsonArray ys;
    for (const Series& s : series) {
      QJsonArray numbers;
      for (const double v : s.values)
        numbers.append(v);
      ys.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("values"), numbers}});
    }
    part.insert(
        QStringLiteral("chartData"),
        QJsonObject{{QStringLiteral("chartType"), chartType},
                    {QStringLiteral("format"), percent ? QStringLiteral("%") : QString()},
                    {QStringLiteral("xValuesList"),
                     QJsonArray{QJsonObject{{QStringLiteral("name"), dimension},
                                            {QStringLiteral("values"), QJsonArray::fromStringList(labels)}}}},
                    {QStringLiteral("yValuesList"), ys}});
  }
  if (!pivotTableInfo.isEmpty())
    part.insert(QStringLiteral("pivotTableInfo"), pivotTableInfo);
  return part;
}

// labels runs parallel to values and must be at least as long.
QString rankingConclusion(const QStringList& labels, const QVector<double>& values, const QString& measure,
                          bool average, bool percent)
{
  if (values.isEmpty())
    return QString();
  int top = 0;
  int bottom = 0;
  double total = 0;
  bool negative = false;
  for (int i = 0; i < values.size(); ++i) {
    // Ties go to the first maximum but the last minimum, so three equal values name two different
    // groups.
    if (values[i] > values[top])
      top = i;
    if (values[i] <= values[bottom])
      bottom = i;
    total += values[i];
    negative = negative || values[i] < 0;
  }
  if (values.size() == 1)
    return QStringLiteral("%1 accounts for all of %2 (%3).").arg(labels[0], measure, fmt(values[0], percent));
  // A share needs a meaningful whole, which averages, negative values or a zero sum do not give.
  // The multi-argument arg replaces all places in one pass, so a label containing "%2" stays as it
  // is.
  if (average || negative || total <= 0)
    return QStringLiteral("%1 has the highest %2 (%3); %4 has the lowest (%5).")
        .arg(labels[top], measure, fmt(values[top], percent), labels[bottom], fmt(values[bottom], percent));
  return QStringLiteral("%1 has the highest %2 (%3), %4 of the total %5; %6 has the lowest (%7).")
      .arg(labels[top], measure, fmt(values[top], percent), share(values[top], total), fmt(total, percent),
           labels[bottom], fmt(values[bottom], percent));
}

QJsonArray alternative(const QStringList& chartTypes, const QString& conclusion, const QString& analysisType)
{
  return QJsonArray{QJsonObject{{QStringLiteral("chartTypes"), QJsonArray::fromStringList(chartTypes)},
                                {QStringLiteral("conclusion"), conclusion},
                                {QStringLiteral("analysisType"), analysisType}}};
}

QJsonArray barAlternatives(const Part& part, const QString& measure, const QString& dimension)
{
  QJsonArray list = alternative({QStringLiteral("rowBar")}, part.conclusion, part.analysisType);
  // value(0) yields an empty Series when there is none, which leaves just the row bar.
  const QVector<double> values = part.series.value(0).values;
  if (values.isEmpty() || values.size() > 8)
    return list;
  int top = 0;
  double total = 0;
  for (int i = 0; i < values.size(); ++i) {
    if (values[i] < 0)
      return list;
    if (values[i] > values[top])
      top = i;
    total += values[i];
  }
  if (total <= 0)
    return list;
  // at(0) unwraps the object; appending the array itself would nest it.
  list.append(alternative({QStringLiteral("pie"), QStringLiteral("doughnut")},
                          QStringLiteral("%1 makes up %2 of the total %3.")
                              .arg(part.labels[top], share(values[top], total), measure),
                          title(QStringLiteral("%1 share by %2").arg(measure, dimension)))
                  .at(0));
  return list;
}

} // namespace standin::values
