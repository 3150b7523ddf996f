/*
 * Turns number-format text into sections of typed tokens in three steps. The text is first cut at
 * its semicolons, then SectionParser scans each piece from left to right into tokens, and finally
 * classify settles what depends on context: whether "m" is a month or a minute, what a comma does,
 * and where a fraction slash stands. Classification must wait for the whole section because it
 * looks at tokens on both sides. Malformed input raises no error; unknown characters become
 * literal text and an unclosed quote or bracket runs to the end of its section.
 */
#include "FormatParser.h"

#include "NFSettings.h"

#include <QStringList>

namespace qsnf {

namespace {

using Token = NumberFormat::Token;
using Section = NumberFormat::Section;

bool startsWith(const QString& text, int at, const QString& word, Qt::CaseSensitivity cs)
{
  // An empty word must not match: scanOne advances by the word's length, so it would stay on the
  // same character forever.
  return !word.isEmpty() && text.midRef(at, word.size()).compare(word, cs) == 0;
}

// Cuts the format at separators but leaves quotes, brackets and backslashes in the pieces, since
// scanOne decodes them later. An empty format gives one empty section.
QStringList splitSections(const QString& format)
{
  QStringList sections;
  QString current;
  bool quoted = false;
  bool bracket = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    // An escaped character is copied with its backslash, so "\;" does not split and an escaped
    // quote does not open a quoted run.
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

// Parses one section and is meant for a single parse() call, as position and result are never
// reset. It keeps a reference to the text, which must outlive it.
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
    // Neighbouring literals are joined. findFractionSlash relies on this: in "# ?/8" the "/" and
    // "8" arrive separately and must end up as the one token "/8".
    if (type == Token::Literal && !m_section.tokens.isEmpty() && m_section.tokens.last().type == Token::Literal) {
      m_section.tokens.last().text += text;
      return;
    }
    m_section.tokens.push_back(Token{type, text, count});
  }

  // Length of the run of one letter from the current position, ignoring case; letter must be lower
  // case.
  int runOf(QChar letter) const
  {
    int end = m_at;
    while (end < m_text.size() && m_text[end].toLower() == letter)
      ++end;
    return end - m_at;
  }

  // Consumes one element and always moves m_at forward. The order of the tests matters: whole
  // words such as General and AM/PM come before the single letters, or the "M" of AM/PM would be
  // read as a month. m_at may end up past the end of the text, which parse() takes as finished.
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
      // The character after "_" only names a width, so a single space stands for it.
      add(Token::Literal, QStringLiteral(" "));
      m_at += 2;
    } else if (c == QLatin1Char('*')) {
      // The repeat-to-fill mark and its character add nothing to the text.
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
      // Both spellings are five characters long; the text is kept as typed because its halves are
      // what gets shown.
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
      // Only a sign after "E" makes it an exponent, as in "0.00E+00".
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
      // "[$-804]" only names a locale; "[$¥-804]" shows a symbol.
      if (!symbol.isEmpty()) {
        add(Token::Literal, symbol);
        m_section.hasCurrency = true;
      }
      return;
    }
    const QString lower = body.toLower();
    // The empty check keeps "[]" from counting as elapsed hours, since zero matches would equal
    // zero length.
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

  // Rests on the declaration order of Token::Type: the date and time types must stand from Year
  // onwards and the number and text types before it.
  static bool isDateToken(Token::Type type) { return type >= Token::Year; }

  // The date or time token before (step -1) or after (step 1) index i, or Literal.
  Token::Type neighbourDateToken(int i, int step) const
  {
    // Literals and digits are passed over, so in "h:mm" the neighbour before "mm" is the hour and
    // not the colon.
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
    // One date token makes the whole section a date, even when it also holds digit placeholders.
    if (m_section.isDate) {
      classifyDate();
      return;
    }
    classifyNumber();
  }

  // Settles month against minute and turns number tokens into literals, because renderDate skips
  // types it does not know: without this "d.m.yyyy" would lose its dots.
  void classifyDate()
  {
    QVector<Token>& tokens = m_section.tokens;
    for (int i = 0; i < tokens.size(); ++i) {
      Token& t = tokens[i];
      // In "h:mm" the hour before decides and in "mm:ss" the second after; "yyyy-mm-dd" has
      // neither and stays a month. Three or more letters are always a month.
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

  // Fixes the exponent first, then the decimal point, then the commas, as each step needs the
  // bounds found by the one before. Surplus exponents and points become literals, so the renderer
  // meets at most one of each.
  void classifyNumber()
  {
    QVector<Token>& tokens = m_section.tokens;
    // The token count stands for "no exponent", so the comparisons below hold without a special
    // case.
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
      // A comma is shown as text unless one of the rules below claims it.
      t.count = Token::GroupLiteral;
      if (i >= exponentAt)
        continue;
      const int partStart = i < integerEnd ? 0 : integerEnd;
      const int partEnd = i < integerEnd ? integerEnd : exponentAt;
      int previous = i - 1;
      // Earlier commas are skipped so that each one in a trailing run counts: both in "0.0,,"
      // divide, scaling by a million.
      while (previous >= 0 && tokens[previous].type == Token::Group)
        --previous;
      const bool followsDigit = previous >= partStart && previous >= 0 && tokens[previous].type == Token::Digit;
      // In "#,##0," the first comma has digits on both sides and groups, while the last has none
      // after it and divides by 1000, so 12345678 shows as 12,346.
      if (i < integerEnd && digitBetween(partStart, i) && digitBetween(i + 1, partEnd)) {
        t.count = Token::GroupThousands;
        m_section.grouping = true;
      } else if (followsDigit && !digitBetween(i + 1, exponentAt)) {
        t.count = Token::GroupDivisor;
        ++m_section.divisorThousands;
      }
    }
    // A section with a point or an exponent is never treated as a fraction.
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
      // A literal denominator must start with 1 to 9; zero is what the renderer takes to mean that
      // placeholders follow.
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

} // namespace

QVector<NumberFormat::Section> parseSections(const QString& format)
{
  QVector<Section> sections;
  for (const QString& text : splitSections(format))
    sections.push_back(SectionParser(text).parse());
  return sections;
}

} // namespace qsnf
