#include "NumberFormat.h"

#include "DateSerial.h"
#include "DecimalText.h"
#include "NFSettings.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace qsnf {

namespace {

using Token = NumberFormat::Token;
using Section = NumberFormat::Section;

// A value no date format can show fills the cell with these.
const QString kNoDate = QStringLiteral("#######");

// Roles of a Group token (kept in Token::count).
constexpr int kGroupLiteral = 0;
constexpr int kGroupThousands = 1;
constexpr int kGroupDivisor = 2;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char16_t kWeekdayChars[] = u"日一二三四五六";

bool startsWith(const QString& text, int at, const QString& word, Qt::CaseSensitivity cs)
{
  return !word.isEmpty() && text.midRef(at, word.size()).compare(word, cs) == 0;
}

QStringList splitSections(const QString& format)
{
  QStringList sections;
  QString current;
  bool quoted = false;
  bool bracket = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!quoted && !bracket && c == QLatin1Char('\\') && i + 1 < format.size()) {
      current += c;
      current += format[++i];
      continue;
    }
    if (c == QLatin1Char('"') && !bracket)
      quoted = !quoted;
    else if (c == QLatin1Char('[') && !quoted)
      bracket = true;
    else if (c == QLatin1Char(']') && !quoted)
      bracket = false;
    if (c == QLatin1Char(';') && !quoted && !bracket) {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

class SectionParser
{
public:
  explicit SectionParser(const QString& text) : m_text(text) {}

  Section parse()
  {
    while (m_at < m_text.size())
      scanOne();
    classify();
    return m_section;
  }

private:
  void add(Token::Type type, const QString& text = QString(), int count = 0)
  {
    if (type == Token::Literal && !m_section.tokens.isEmpty() && m_section.tokens.last().type == Token::Literal) {
      m_section.tokens.last().text += text;
      return;
    }
    m_section.tokens.push_back(Token{type, text, count});
  }

  int runOf(QChar letter) const
  {
    int end = m_at;
    while (end < m_text.size() && m_text[end].toLower() == letter)
      ++end;
    return end - m_at;
  }

  void scanOne()
  {
    const QChar c = m_text[m_at];
    const QChar lower = c.toLower();
    const QString general = localGeneralName();
    if (c == QLatin1Char('"')) {
      int end = m_text.indexOf(QLatin1Char('"'), m_at + 1);
      if (end < 0)
        end = m_text.size();
      add(Token::Literal, m_text.mid(m_at + 1, end - m_at - 1));
      m_at = end + 1;
    } else if (c == QLatin1Char('\\')) {
      add(Token::Literal, m_text.mid(m_at + 1, 1));
      m_at += 2;
    } else if (c == QLatin1Char('_')) {
      add(Token::Literal, QStringLiteral(" "));
      m_at += 2;
    } else if (c == QLatin1Char('*')) {
      m_at += 2;
    } else if (c == QLatin1Char('[')) {
      int end = m_text.indexOf(QLatin1Char(']'), m_at + 1);
      if (end < 0)
        end = m_text.size();
      scanBracket(m_text.mid(m_at + 1, end - m_at - 1));
      m_at = end + 1;
    } else if (startsWith(m_text, m_at, QStringLiteral("General"), Qt::CaseInsensitive)) {
      add(Token::GeneralNumber);
      m_at += 7;
    } else if (startsWith(m_text, m_at, general, Qt::CaseInsensitive)) {
      add(Token::GeneralNumber);
      m_at += general.size();
    } else if (startsWith(m_text, m_at, QStringLiteral("AM/PM"), Qt::CaseInsensitive)
               || startsWith(m_text, m_at, QStringLiteral("上午/下午"), Qt::CaseSensitive)) {
      add(Token::AmPm, m_text.mid(m_at, 5));
      m_at += 5;
    } else if (startsWith(m_text, m_at, QStringLiteral("A/P"), Qt::CaseInsensitive)) {
      add(Token::AmPm, m_text.mid(m_at, 3));
      m_at += 3;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
      add(Token::Digit, QString(c));
      ++m_at;
    } else if (c == QLatin1Char('.')) {
      add(Token::Point);
      ++m_at;
    } else if (c == QLatin1Char(',')) {
      add(Token::Group);
      ++m_at;
    } else if (c == QLatin1Char('%')) {
      add(Token::Percent);
      ++m_at;
    } else if (c == QLatin1Char('@')) {
      add(Token::TextValue);
      ++m_at;
    } else if (lower == QLatin1Char('e')) {
      const QChar next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : QChar();
      if (next == QLatin1Char('+') || next == QLatin1Char('-')) {
        add(Token::Exponent, QString(next));
        m_at += 2;
      } else {
        add(Token::Year, QString(), 4); // the era year; the Gregorian year here
        ++m_at;
      }
    } else if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
               || lower == QLatin1Char('h') || lower == QLatin1Char('s')) {
      const int count = runOf(lower);
      const Token::Type type = lower == QLatin1Char('y')   ? Token::Year
                               : lower == QLatin1Char('m') ? Token::Month
                               : lower == QLatin1Char('d') ? Token::Day
                               : lower == QLatin1Char('h') ? Token::Hour
                                                           : Token::Second;
      add(type, QString(), count);
      m_at += count;
    } else if (lower == QLatin1Char('a') && runOf(lower) >= 3) {
      const int count = runOf(lower);
      add(Token::Weekday, QString(), count);
      m_at += count;
    } else {
      add(Token::Literal, QString(c));
      ++m_at;
    }
  }

  void scanBracket(const QString& body)
  {
    if (body.startsWith(QLatin1Char('$'))) {
      const QString symbol = body.mid(1).section(QLatin1Char('-'), 0, 0);
      if (!symbol.isEmpty())
        add(Token::Literal, symbol);
      m_section.hasCurrency = true;
      return;
    }
    const QString lower = body.toLower();
    const auto allOf = [&lower](QChar letter) {
      return !lower.isEmpty() && lower.count(letter) == lower.size();
    };
    if (allOf(QLatin1Char('h')))
      add(Token::ElapsedHours, QString(), body.size());
    else if (allOf(QLatin1Char('m')))
      add(Token::ElapsedMinutes, QString(), body.size());
    else if (allOf(QLatin1Char('s')))
      add(Token::ElapsedSeconds, QString(), body.size());
    // Colours, conditions and locale switches do not change the text.
  }

  static bool isDateToken(Token::Type type) { return type >= Token::Year; }

  // The date or time token before (step -1) or after (step 1) index i, or Literal.
  Token::Type neighbourDateToken(int i, int step) const
  {
    for (int k = i + step; k >= 0 && k < m_section.tokens.size(); k += step)
      if (isDateToken(m_section.tokens[k].type))
        return m_section.tokens[k].type;
    return Token::Literal;
  }

  void classify()
  {
    QVector<Token>& tokens = m_section.tokens;
    for (const Token& t : tokens) {
      m_section.isDate = m_section.isDate || isDateToken(t.type);
      m_section.isText = m_section.isText || t.type == Token::TextValue;
      m_section.isGeneral = m_section.isGeneral || t.type == Token::GeneralNumber;
    }
    if (m_section.isDate) {
      classifyDate();
      return;
    }
    classifyNumber();
  }

  void classifyDate()
  {
    QVector<Token>& tokens = m_section.tokens;
    for (int i = 0; i < tokens.size(); ++i) {
      Token& t = tokens[i];
      if (t.type == Token::Month && t.count <= 2) {
        const Token::Type before = neighbourDateToken(i, -1);
        const Token::Type after = neighbourDateToken(i, 1);
        if (before == Token::Hour || before == Token::ElapsedHours || after == Token::Second
            || after == Token::ElapsedSeconds)
          t.type = Token::Minute;
      } else if (t.type == Token::AmPm) {
        m_section.hasAmPm = true;
      } else if (t.type == Token::Digit) {
        t = Token{Token::Literal, t.text, 0};
      } else if (t.type == Token::Point || t.type == Token::Group || t.type == Token::Percent) {
        const char* text = t.type == Token::Point ? "." : t.type == Token::Group ? "," : "%";
        t = Token{Token::Literal, QLatin1String(text), 0};
      }
    }
  }

  void classifyNumber()
  {
    QVector<Token>& tokens = m_section.tokens;
    int exponentAt = tokens.size();
    for (int i = 0; i < tokens.size(); ++i) {
      if (tokens[i].type == Token::Exponent && exponentAt == tokens.size()) {
        exponentAt = i;
        m_section.hasExponent = true;
      } else if (tokens[i].type == Token::Exponent) {
        tokens[i] = Token{Token::Literal, QLatin1Char('E') + tokens[i].text, 0};
      }
    }
    int pointAt = -1;
    for (int i = 0; i < tokens.size(); ++i) {
      if (tokens[i].type != Token::Point)
        continue;
      if (pointAt < 0 && i < exponentAt)
        pointAt = i;
      else
        tokens[i] = Token{Token::Literal, QStringLiteral("."), 0};
    }
    const int integerEnd = pointAt >= 0 ? pointAt : exponentAt;
    const auto digitBetween = [&tokens](int from, int to) {
      for (int k = from; k < to; ++k)
        if (tokens[k].type == Token::Digit)
          return true;
      return false;
    };
    for (int i = 0; i < tokens.size(); ++i) {
      Token& t = tokens[i];
      if (t.type == Token::Percent)
        ++m_section.percent;
      if (t.type != Token::Group)
        continue;
      t.count = kGroupLiteral;
      if (i >= exponentAt)
        continue;
      const int partStart = i < integerEnd ? 0 : integerEnd;
      const int partEnd = i < integerEnd ? integerEnd : exponentAt;
      int previous = i - 1;
      while (previous >= 0 && tokens[previous].type == Token::Group)
        --previous;
      const bool followsDigit = previous >= partStart && previous >= 0 && tokens[previous].type == Token::Digit;
      if (i < integerEnd && digitBetween(partStart, i) && digitBetween(i + 1, partEnd)) {
        t.count = kGroupThousands;
        m_section.grouping = true;
      } else if (followsDigit && !digitBetween(i + 1, exponentAt)) {
        t.count = kGroupDivisor;
        ++m_section.divisorThousands;
      }
    }
    if (!m_section.hasExponent && pointAt < 0)
      findFractionSlash();
  }

  // "/" right after digit placeholders, followed by placeholders or a fixed denominator.
  void findFractionSlash()
  {
    const QVector<Token>& tokens = m_section.tokens;
    for (int i = 1; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.type != Token::Literal || !t.text.startsWith(QLatin1Char('/')) || tokens[i - 1].type != Token::Digit)
        continue;
      const bool placeholders = i + 1 < tokens.size() && tokens[i + 1].type == Token::Digit;
      const bool fixed = t.text.size() > 1 && t.text[1].isDigit() && t.text[1] != QLatin1Char('0');
      if (placeholders || fixed) {
        m_section.fractionSlash = i;
        return;
      }
    }
  }

  const QString& m_text;
  int m_at = 0;
  Section m_section;
};

QString padded(qint64 value, int width)
{
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Right-to-left placement of digits into placeholders; the leftmost takes the rest.
QVector<QString> fillFromRight(const QVector<QChar>& placeholders, const QString& digits)
{
  QVector<QString> out(placeholders.size());
  int next = digits.size() - 1;
  for (int p = placeholders.size() - 1; p >= 0; --p) {
    if (next >= 0) {
      out[p] = digits[next--];
      if (p == 0 && next >= 0)
        out[p].prepend(digits.left(next + 1));
    } else if (placeholders[p] == QLatin1Char('0')) {
      out[p] = QStringLiteral("0");
    } else if (placeholders[p] == QLatin1Char('?')) {
      out[p] = QStringLiteral(" ");
    }
  }
  return out;
}

// Left-to-right fraction digits; trailing zeros vanish under '#' and become blanks under '?'.
QVector<QString> fillFraction(const QVector<QChar>& placeholders, const QString& digits)
{
  QVector<QString> out(placeholders.size());
  for (int p = 0; p < placeholders.size(); ++p)
    out[p] = digits[p];
  for (int p = placeholders.size() - 1; p >= 0 && digits[p] == QLatin1Char('0'); --p) {
    if (placeholders[p] == QLatin1Char('#'))
      out[p].clear();
    else if (placeholders[p] == QLatin1Char('?'))
      out[p] = QStringLiteral(" ");
    else
      break;
  }
  return out;
}

class NumberRenderer
{
public:
  NumberRenderer(const Section& section, double value) : m_section(section), m_value(value) {}

  QString render()
  {
    collectPlaceholders();
    double shown = m_value * std::pow(100.0, m_section.percent) / std::pow(1000.0, m_section.divisorThousands);
    int exponent = 0;
    if (m_section.hasExponent)
      shown = normalise(shown, &exponent);
    DecimalText number = roundDecimal(shown, m_fraction.size());
    if (m_section.hasExponent && shown != 0.0 && mantissaOverflowed(number)) {
      exponent += exponentStep();
      number = roundDecimal(shown / std::pow(10.0, exponentStep()), m_fraction.size());
    }
    placeInteger(number.integer);
    const QVector<QString> fraction = fillFraction(m_fraction, number.fraction);
    const QVector<QString> exponentDigits = fillFromRight(m_exponent, QString::number(std::abs(exponent)));

    QString out;
    int integerIndex = 0, fractionIndex = 0, exponentIndex = 0;
    bool pastPoint = false, pastExponent = false;
    for (const Token& t : m_section.tokens) {
      switch (t.type) {
      case Token::Digit:
        if (pastExponent)
          out += exponentDigits[exponentIndex++];
        else if (pastPoint)
          out += fraction[fractionIndex++];
        else
          out += m_integerText[integerIndex++];
        break;
      case Token::Point:
        if (m_integer.isEmpty())
          out += number.integer; // ".00" still shows the whole part
        out += QLatin1Char('.');
        pastPoint = true;
        break;
      case Token::Group:
        if (t.count == kGroupLiteral)
          out += QLatin1Char(',');
        break;
      case Token::Percent:
        out += QLatin1Char('%');
        break;
      case Token::Exponent:
        pastExponent = true;
        out += QLatin1Char('E');
        if (exponent < 0)
          out += QLatin1Char('-');
        else if (t.text == QLatin1String("+"))
          out += QLatin1Char('+');
        break;
      case Token::Literal:
        out += t.text;
        break;
      default:
        break;
      }
    }
    return out;
  }

private:
  void collectPlaceholders()
  {
    bool pastPoint = false, pastExponent = false;
    for (const Token& t : m_section.tokens) {
      if (t.type == Token::Point)
        pastPoint = true;
      else if (t.type == Token::Exponent)
        pastExponent = true;
      if (t.type != Token::Digit)
        continue;
      const QChar kind = t.text.at(0);
      if (pastExponent)
        m_exponent << kind;
      else if (pastPoint) {
        m_fraction << kind;
      } else {
        m_integer << kind;
      }
    }
  }

  // Scientific formats: "0.00E+00" keeps one digit before the point, "##0.0E+0" moves
  // the exponent in steps of the placeholder count.
  int exponentStep() const
  {
    return !m_integer.isEmpty() && m_integer.first() == QLatin1Char('#') ? m_integer.size() : 1;
  }

  double normalise(double value, int* exponent) const
  {
    if (value == 0.0)
      return 0.0;
    int e = static_cast<int>(std::floor(std::log10(value)));
    const int step = exponentStep();
    if (step > 1)
      e = static_cast<int>(std::floor(double(e) / step)) * step;
    else
      e -= std::max(0, int(m_integer.size()) - 1);
    *exponent = e;
    return value / std::pow(10.0, e);
  }

  bool mantissaOverflowed(const DecimalText& number) const
  {
    const int allowed = exponentStep() > 1 ? exponentStep() : std::max(1, int(m_integer.size()));
    return number.integer.size() > allowed;
  }

  void placeInteger(const QString& digits)
  {
    if (!m_section.grouping) {
      m_integerText = fillFromRight(m_integer, digits);
      return;
    }
    // Grouped: pad to the '0' placeholders, group, and show it at the first placeholder.
    int minimum = 0;
    for (int p = m_integer.size() - 1; p >= 0; --p)
      if (m_integer[p] == QLatin1Char('0'))
        minimum = m_integer.size() - p;
    m_integerText = QVector<QString>(m_integer.size());
    if (!m_integerText.isEmpty())
      m_integerText[0] = groupThousands(digits.rightJustified(minimum, QLatin1Char('0')));
  }

  const Section& m_section;
  const double m_value;
  QVector<QChar> m_integer, m_fraction, m_exponent;
  QVector<QString> m_integerText;
};

// Fraction formats: an optional whole part, then numerator "/" denominator. The
// denominator is fixed ("# ?/8") or the best one its placeholders allow ("# ??/??").
class FractionRenderer
{
public:
  FractionRenderer(const Section& section, double value) : m_section(section), m_value(value) {}

  QString render()
  {
    const QVector<Token>& tokens = m_section.tokens;
    const int slash = m_section.fractionSlash;
    int numeratorStart = slash;
    while (numeratorStart > 0 && tokens[numeratorStart - 1].type == Token::Digit)
      --numeratorStart;
    QVector<QChar> whole, numerator, denominator;
    for (int k = 0; k < numeratorStart; ++k)
      if (tokens[k].type == Token::Digit)
        whole << tokens[k].text.at(0);
    for (int k = numeratorStart; k < slash; ++k)
      numerator << tokens[k].text.at(0);
    const QString slashText = tokens[slash].text;
    int digitsEnd = 1;
    while (digitsEnd < slashText.size() && slashText[digitsEnd].isDigit())
      ++digitsEnd;
    const qint64 fixedDenominator = slashText.mid(1, digitsEnd - 1).toLongLong();
    int denominatorEnd = slash + 1;
    if (fixedDenominator == 0)
      for (; denominatorEnd < tokens.size() && tokens[denominatorEnd].type == Token::Digit; ++denominatorEnd)
        denominator << tokens[denominatorEnd].text.at(0);

    qint64 wholeValue = 0;
    double rest = m_value;
    if (!whole.isEmpty()) {
      wholeValue = static_cast<qint64>(std::floor(m_value));
      rest = m_value - double(wholeValue);
    }
    qint64 num = 0, den = 1;
    if (fixedDenominator > 0) {
      den = fixedDenominator;
      num = std::llround(rest * double(den));
    } else {
      approximate(rest, qint64(std::pow(10.0, denominator.size())) - 1, &num, &den);
    }
    if (!whole.isEmpty() && num == den) {
      ++wholeValue;
      num = 0;
    }
    const bool blankFraction = num == 0;
    const QString wholeText = wholeValue == 0 && !blankFraction ? QString() : QString::number(wholeValue);
    const QVector<QString> wholeDigits = fillFromRight(whole, wholeText);
    const QVector<QString> numeratorDigits = fillFromRight(numerator, QString::number(num));
    const QString denominatorText = QString::number(den);
    const int fractionWidth = numerator.size() + 1
                              + (fixedDenominator > 0 ? digitsEnd - 1 : std::max(int(denominator.size()), 1));

    QString out;
    for (int k = 0; k < tokens.size(); ++k) {
      const Token& t = tokens[k];
      if (k == slash) {
        if (blankFraction && whole.isEmpty())
          out += QLatin1Char('0'); // nothing else would show the zero
        out += blankFraction ? QString(fractionWidth, QLatin1Char(' '))
                             : QLatin1Char('/') + (fixedDenominator > 0 ? slashText.left(digitsEnd).mid(1) : QString());
        out += slashText.mid(digitsEnd);
      } else if (t.type == Token::Digit && k < numeratorStart) {
        out += wholeDigits[wholeIndex(k)];
      } else if (t.type == Token::Digit && k < slash) {
        if (!blankFraction)
          out += numeratorDigits[k - numeratorStart];
      } else if (t.type == Token::Digit && k < denominatorEnd) {
        if (!blankFraction)
          out += denominatorDigit(denominator, denominatorText, k - slash - 1);
      } else if (t.type == Token::Literal) {
        out += t.text;
      } else if (t.type == Token::Percent) {
        out += QLatin1Char('%');
      } else if (t.type == Token::Group && t.count == kGroupLiteral) {
        out += QLatin1Char(',');
      }
    }
    return out;
  }

private:
  // Position of token k among the whole-part placeholders.
  int wholeIndex(int k) const
  {
    int index = 0;
    for (int i = 0; i < k; ++i)
      if (m_section.tokens[i].type == Token::Digit)
        ++index;
    return index;
  }

  // Left-aligned denominator: its digits first, then what the placeholders pad with.
  static QString denominatorDigit(const QVector<QChar>& placeholders, const QString& digits, int index)
  {
    const bool last = index == placeholders.size() - 1;
    if (index < digits.size())
      return last ? digits.mid(index) : QString(digits[index]);
    if (placeholders[index] == QLatin1Char('?'))
      return QStringLiteral(" ");
    return placeholders[index] == QLatin1Char('0') ? QStringLiteral("0") : QString();
  }

  // The closest num/den with den <= maxDenominator; the smallest such den wins ties.
  static void approximate(double value, qint64 maxDenominator, qint64* num, qint64* den)
  {
    double bestError = std::numeric_limits<double>::infinity();
    for (qint64 d = 1; d <= std::max<qint64>(1, maxDenominator); ++d) {
      const qint64 n = std::llround(value * double(d));
      const double error = std::fabs(value - double(n) / double(d));
      if (error < bestError - 1e-12) {
        bestError = error;
        *num = n;
        *den = d;
      }
    }
  }

  const Section& m_section;
  const double m_value;
};

QString renderDate(const Section& section, double serial, bool date1904)
{
  DateParts parts;
  if (!serialToParts(serial, date1904, &parts))
    return kNoDate;
  const qint64 totalSeconds = std::llround(serial * 86400.0);
  QString out;
  for (const Token& t : section.tokens) {
    switch (t.type) {
    case Token::Year:
      out += t.count <= 2 ? padded(parts.year % 100, 2) : QString::number(parts.year);
      break;
    case Token::Month:
      if (t.count <= 2)
        out += padded(parts.month, t.count);
      else if (t.count == 3)
        out += QLatin1String(kMonthNames[parts.month - 1]).left(3);
      else if (t.count == 4)
        out += QLatin1String(kMonthNames[parts.month - 1]);
      else
        out += QLatin1String(kMonthNames[parts.month - 1]).left(1);
      break;
    case Token::Day:
      if (t.count <= 2)
        out += padded(parts.day, t.count);
      else
        out += t.count == 3 ? QLatin1String(kDayNames[parts.dayOfWeek]).left(3)
                            : QLatin1String(kDayNames[parts.dayOfWeek]);
      break;
    case Token::Hour: {
      int hour = parts.hour;
      if (section.hasAmPm)
        hour = hour % 12 == 0 ? 12 : hour % 12;
      out += padded(hour, std::min(t.count, 2));
      break;
    }
    case Token::Minute:
      out += padded(parts.minute, std::min(t.count, 2));
      break;
    case Token::Second:
      out += padded(parts.second, std::min(t.count, 2));
      break;
    case Token::ElapsedHours:
      out += padded(totalSeconds / 3600, t.count);
      break;
    case Token::ElapsedMinutes:
      out += padded(totalSeconds / 60, t.count);
      break;
    case Token::ElapsedSeconds:
      out += padded(totalSeconds, t.count);
      break;
    case Token::AmPm: {
      const QStringList words = t.text.split(QLatin1Char('/'));
      out += parts.hour < 12 ? words.value(0) : words.value(1);
      break;
    }
    case Token::Weekday:
      out += (t.count >= 4 ? QStringLiteral("星期") : QString()) + QChar(kWeekdayChars[parts.dayOfWeek]);
      break;
    case Token::Literal:
      out += t.text;
      break;
    default:
      break;
    }
  }
  return out;
}

QString renderGeneral(const Section& section, double value)
{
  QString out;
  for (const Token& t : section.tokens) {
    if (t.type == Token::GeneralNumber)
      out += formatGeneral(value);
    else if (t.type == Token::Literal)
      out += t.text;
  }
  return out;
}

QString renderText(const Section& section, const QString& text)
{
  QString out;
  for (const Token& t : section.tokens) {
    if (t.type == Token::TextValue)
      out += text;
    else if (t.type == Token::Literal)
      out += t.text;
  }
  return out;
}

QString scientificGeneral(double value)
{
  int exponent = static_cast<int>(std::floor(std::log10(value)));
  DecimalText mantissa = roundDecimal(value / std::pow(10.0, exponent), 5);
  if (mantissa.integer.size() > 1) {
    ++exponent;
    mantissa = roundDecimal(value / std::pow(10.0, exponent), 5);
  }
  QString fraction = mantissa.fraction;
  while (fraction.endsWith(QLatin1Char('0')))
    fraction.chop(1);
  QString out = mantissa.integer.isEmpty() ? QStringLiteral("0") : mantissa.integer;
  if (!fraction.isEmpty())
    out += QLatin1Char('.') + fraction;
  out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  out += padded(std::abs(exponent), 2);
  return out;
}

} // namespace

QString formatGeneral(double value)
{
  if (!std::isfinite(value))
    return QStringLiteral("#NUM!");
  if (value == 0.0)
    return QStringLiteral("0");
  const double magnitude = std::fabs(value);
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  // At most 11 characters besides the sign, as a standard-width cell shows.
  constexpr int kWidth = 11;
  if (magnitude >= 1e11 || magnitude < 1e-9)
    return sign + scientificGeneral(magnitude);
  const int integerDigits = magnitude >= 1.0 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
  const DecimalText number = roundDecimal(magnitude, std::max(0, kWidth - 1 - integerDigits));
  if (number.integer.size() > kWidth)
    return sign + scientificGeneral(magnitude);
  QString fraction = number.fraction;
  while (fraction.endsWith(QLatin1Char('0')))
    fraction.chop(1);
  QString out = number.integer.isEmpty() ? QStringLiteral("0") : number.integer;
  if (!fraction.isEmpty())
    out += QLatin1Char('.') + fraction;
  if (out == QLatin1String("0"))
    return out;
  return sign + out;
}

NumberFormat NumberFormat::parse(const QString& format)
{
  NumberFormat parsed;
  const QString trimmed = format.trimmed();
  for (const QString& text : splitSections(trimmed.isEmpty() ? QStringLiteral("General") : format))
    parsed.m_sections.push_back(SectionParser(text).parse());
  return parsed;
}

NumberFormat NumberFormat::cached(const QString& format)
{
  // Keyed by the General name too, which changes how a format parses.
  thread_local QHash<QString, NumberFormat> cache;
  const QString key = localGeneralName() + QChar(0) + format;
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() > 4096)
      cache.clear();
    it = cache.insert(key, parse(format));
  }
  return it.value();
}

const NumberFormat::Section* NumberFormat::sectionFor(double value, double* shown, bool* addMinus) const
{
  QVector<const Section*> numbers;
  for (int i = 0; i < m_sections.size() && i < 3; ++i)
    if (!m_sections[i].isText)
      numbers << &m_sections[i];
  *shown = std::fabs(value);
  *addMinus = false;
  if (numbers.isEmpty() || (m_sections.first().isText))
    return nullptr;
  if (numbers.size() == 1) {
    *addMinus = value < 0;
    return numbers[0];
  }
  if (value < 0)
    return numbers[1];
  if (value == 0 && numbers.size() >= 3)
    return numbers[2];
  return numbers[0];
}

const NumberFormat::Section* NumberFormat::textSection() const
{
  for (int i = 0; i < m_sections.size(); ++i)
    if (m_sections[i].isText)
      return &m_sections[i];
  return m_sections.size() >= 4 ? &m_sections[3] : nullptr;
}

QString NumberFormat::formatNumber(double value, bool date1904) const
{
  if (!std::isfinite(value))
    return QStringLiteral("#NUM!");
  double shown = 0;
  bool minus = false;
  const Section* section = sectionFor(value, &shown, &minus);
  if (!section)
    return formatGeneral(value);
  if (section->isDate)
    return minus ? kNoDate : renderDate(*section, shown, date1904);
  const QString sign = minus ? QStringLiteral("-") : QString();
  if (section->isGeneral)
    return sign + renderGeneral(*section, shown);
  if (section->fractionSlash >= 0)
    return sign + FractionRenderer(*section, shown).render();
  return sign + NumberRenderer(*section, shown).render();
}

QString NumberFormat::formatValue(const CellValue& value, bool date1904) const
{
  switch (value.kind) {
  case CellValue::Number:
    return formatNumber(value.number, date1904);
  case CellValue::Text: {
    const Section* section = textSection();
    return section ? renderText(*section, value.text) : value.text;
  }
  case CellValue::Boolean:
    return value.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case CellValue::Error:
    return errorText(value.error);
  default:
    return QString();
  }
}

FormatKind NumberFormat::kindFor(double value) const
{
  double shown = 0;
  bool minus = false;
  const Section* section = sectionFor(value, &shown, &minus);
  if (!section)
    return m_sections.first().isText ? FormatKind::Text : FormatKind::General;
  if (section->isDate)
    return FormatKind::DateTime;
  if (section->isGeneral)
    return FormatKind::General;
  if (section->hasExponent)
    return FormatKind::Scientific;
  if (section->percent > 0)
    return FormatKind::Percent;
  const QString symbol = localCurrencySymbol();
  for (const Token& t : section->tokens)
    if (t.type == Token::Literal && (section->hasCurrency || (!symbol.isEmpty() && t.text.contains(symbol))))
      return FormatKind::Currency;
  return FormatKind::Number;
}

bool NumberFormat::isDateTime() const
{
  return m_sections.first().isDate;
}

bool NumberFormat::hasDatePart() const
{
  for (const Token& t : m_sections.first().tokens)
    if (t.type == Token::Year || t.type == Token::Month || t.type == Token::Day || t.type == Token::Weekday)
      return true;
  return false;
}

bool NumberFormat::hasTimePart() const
{
  for (const Token& t : m_sections.first().tokens)
    if (t.type >= Token::Hour && t.type <= Token::AmPm)
      return true;
  return false;
}

bool NumberFormat::isText() const
{
  return m_sections.first().isText;
}

bool NumberFormat::isGeneral() const
{
  const Section& first = m_sections.first();
  return first.isGeneral && first.tokens.size() == 1;
}

QString NumberFormat::literalText() const
{
  QString out;
  for (const Section& section : m_sections)
    for (const Token& t : section.tokens)
      if (t.type == Token::Literal)
        out += t.text;
  return out;
}

QString errorText(CellError error)
{
  switch (error) {
  case CellError::Null:
    return QStringLiteral("#NULL!");
  case CellError::Div0:
    return QStringLiteral("#DIV/0!");
  case CellError::Value:
    return QStringLiteral("#VALUE!");
  case CellError::Ref:
    return QStringLiteral("#REF!");
  case CellError::Name:
    return QStringLiteral("#NAME?");
  case CellError::Num:
    return QStringLiteral("#NUM!");
  case CellError::NA:
    return QStringLiteral("#N/A");
  }
  return QString();
}

} // namespace qsnf
