#pragma once
// The number-format engine: a format text is parsed once into sections of tokens and then
// turns values into the text a cell shows.
//
// Supported: General (up to 11 characters, scientific from 1E+11 and below 1E-9), digit
// placeholders 0 # ?, "." and "," (grouping, or a divisor of 1000 after the last digit),
// "%", E+ and E- exponents, "@", quoted and escaped literals, "_x" spacing, "*x" fill
// (ignored), [$sym-lcid] currency symbols, colours and conditions in brackets (ignored),
// fractions ("# ?/?", "# ??/??", "# ?/8"), up to four sections (positive; negative;
// zero; text), date letters y m d (with mmm,
// mmmm, ddd, dddd), times h m s with AM/PM or A/P, elapsed [h] [m] [s], weekdays aaa/aaaa.

#include "CellValue.h"

#include <QString>
#include <QVector>

namespace qsnf {

// What a format does with numbers; the values of QsNFResult::kind.
enum class FormatKind {
  General = 0,
  Number = 1,
  Currency = 2,
  Percent = 3,
  Scientific = 4,
  Text = 5,
  DateTime = 7,
};

// The shown text of a number under General.
QString formatGeneral(double value);

class NumberFormat
{
public:
  struct Token
  {
    enum Type {
      Literal,
      Digit,     // text: '0', '#' or '?'
      Point,     // the decimal point of the number
      Group,     // a thousands separator or a divisor, per role
      Percent,
      Exponent,  // text: "+" or "-"
      TextValue, // '@'
      GeneralNumber,
      Year,
      Month,
      Day,
      Hour,
      Minute,
      Second,
      ElapsedHours,
      ElapsedMinutes,
      ElapsedSeconds,
      AmPm,      // text: the two words, e.g. "AM/PM"
      Weekday,   // count 3 or 4: the local weekday names
    };
    // What a Group token does, kept in its count.
    enum GroupRole { GroupLiteral = 0, GroupThousands = 1, GroupDivisor = 2 };

    Type type = Literal;
    QString text;
    int count = 0;
  };

  struct Section
  {
    QVector<Token> tokens;
    bool isDate = false;
    bool isText = false;
    bool isGeneral = false;
    bool hasCurrency = false;
    // Number layout, filled for numeric sections.
    int percent = 0;
    int divisorThousands = 0;
    bool grouping = false;
    bool hasExponent = false;
    int fractionSlash = -1; // the "/" token of a fraction format such as "# ?/?"
    bool hasAmPm = false;
  };

  NumberFormat() = default;
  // The parsed form of a format text; an empty text is General.
  static NumberFormat parse(const QString& format);
  // A parsed format from a per-thread cache (formats repeat across cells). The copy shares
  // the cached data, so it is cheap and stays valid whatever the cache does later.
  static NumberFormat cached(const QString& format);

  QString formatNumber(double value, bool date1904) const;
  QString formatValue(const CellValue& value, bool date1904) const;

  // The kind of the section that shows this number.
  FormatKind kindFor(double value) const;
  // True when the first section shows dates or times.
  bool isDateTime() const;
  bool hasDatePart() const;
  bool hasTimePart() const;
  // True when the first section is the text format "@".
  bool isText() const;
  bool isGeneral() const;
  // The literal text the format shows around values, currency symbols included.
  QString literalText() const;

  const QVector<Section>& sections() const { return m_sections; }

private:
  const Section* sectionFor(double value, double* shown, bool* addMinus) const;
  const Section* textSection() const;

  QVector<Section> m_sections;
};

} // namespace qsnf
