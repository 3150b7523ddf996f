#include "FormatRender.h"

#include "DateSerial.h"
#include "DecimalText.h"

#include <QStringList>

#include <cmath>

namespace qsnf {

namespace {

using Token = NumberFormat::Token;
using Section = NumberFormat::Section;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char16_t kWeekdayChars[] = u"日一二三四五六";

QString padded(qint64 value, int width)
{
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// From 2^53 on a double has no fraction left, and its whole part may not fit an integer.
constexpr double kLargestExactWhole = 9007199254740992.0;
// A double carries 15 significant decimal digits; more denominator digits add nothing.
constexpr int kMaxDenominatorDigits = 15;
// What a cell shows for a number its format cannot render (scaled past the double range).
const QString kNoNumberText = QStringLiteral("#######");

// value / 10^exponent without passing through an infinite or zero power of ten, which the
// smallest doubles (exponents down to -324) would need.
double scaledDown(double value, int exponent)
{
  if (exponent < -300)
    return (value * 1e300) / std::pow(10.0, exponent + 300);
  return value / std::pow(10.0, exponent);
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
    if (m_value == 0.0)
      shown = 0.0;
    if (!std::isfinite(shown))
      return kNoNumberText;
    int exponent = 0;
    if (m_section.hasExponent)
      shown = normalise(shown, &exponent);
    DecimalText number = roundDecimal(shown, m_fraction.size());
    if (m_section.hasExponent && shown != 0.0 && mantissaOverflowed(number)) {
      exponent += exponentStep();
      number = roundDecimal(scaledDown(shown, exponentStep()), m_fraction.size());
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
        if (t.count == Token::GroupLiteral)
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
    return scaledDown(value, e);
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

    if (m_value >= kLargestExactWhole)
      return formatGeneral(m_value);
    qint64 wholeValue = 0;
    double rest = m_value;
    if (!whole.isEmpty()) {
      wholeValue = static_cast<qint64>(std::floor(m_value));
      rest = m_value - double(wholeValue);
    }
    qint64 num = 0, den = 1;
    if (fixedDenominator > 0) {
      den = fixedDenominator;
      const double scaled = std::round(rest * double(den));
      if (scaled >= kLargestExactWhole)
        return formatGeneral(m_value);
      num = static_cast<qint64>(scaled);
    } else {
      qint64 maxDenominator = 1;
      for (int d = 0; d < std::min(int(denominator.size()), kMaxDenominatorDigits); ++d)
        maxDenominator *= 10;
      approximate(rest, maxDenominator - 1, &num, &den);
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
      } else if (t.type == Token::Group && t.count == Token::GroupLiteral) {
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

  // The closest num/den with den <= maxDenominator, a smaller den winning near ties: the
  // last convergent of value's continued fraction within the bound, or the semiconvergent
  // after it when that is closer. value is not negative and below 2^53.
  static void approximate(double value, qint64 maxDenominator, qint64* num, qint64* den)
  {
    constexpr double kNearTie = 1e-12;
    const qint64 bound = std::max<qint64>(1, maxDenominator);
    const auto error = [value](qint64 n, qint64 d) { return std::fabs(value - double(n) / double(d)); };
    qint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0; // the two previous convergents
    double x = value;
    // A double's expansion ends, or loses its meaning, well within 64 terms.
    for (int term = 0; term < 64; ++term) {
      const double a = std::floor(x);
      const double p2 = a * double(p1) + double(p0);
      const double q2 = a * double(q1) + double(q0);
      if (q2 > double(bound) || p2 >= kLargestExactWhole) {
        qint64 k = (bound - q0) / q1;
        if (p1 > 0)
          k = std::min<qint64>(k, (qint64(kLargestExactWhole) - 1 - p0) / p1);
        if (k > 0 && error(p0 + k * p1, q0 + k * q1) < error(p1, q1) - kNearTie) {
          p1 = p0 + k * p1;
          q1 = q0 + k * q1;
        }
        break;
      }
      p0 = p1;
      q0 = q1;
      p1 = static_cast<qint64>(p2);
      q1 = static_cast<qint64>(q2);
      if (error(p1, q1) <= kNearTie || x - a <= 0.0)
        break;
      x = 1.0 / (x - a);
    }
    *num = p1;
    *den = q1;
  }

  const Section& m_section;
  const double m_value;
};

} // namespace

QString renderDate(const Section& section, double serial, bool date1904)
{
  DateParts parts;
  if (!serialToParts(serial, date1904, &parts))
    return kNoDateText;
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

namespace {

QString scientificGeneral(double value)
{
  int exponent = static_cast<int>(std::floor(std::log10(value)));
  DecimalText mantissa = roundDecimal(scaledDown(value, exponent), 5);
  if (mantissa.integer.size() > 1) {
    ++exponent;
    mantissa = roundDecimal(scaledDown(value, exponent), 5);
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

QString renderNumber(const Section& section, double value)
{
  if (section.fractionSlash >= 0)
    return FractionRenderer(section, value).render();
  return NumberRenderer(section, value).render();
}

} // namespace qsnf
