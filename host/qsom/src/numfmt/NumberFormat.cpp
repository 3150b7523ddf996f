/*
 * Picks the section of a parsed format that applies to a value and hands it to the renderers.
 * formatValue branches on the kind of value and sends numbers to formatNumber, which asks
 * sectionFor for the section, the magnitude to show and whether a minus sign goes in front.
 * kindFor makes the same choice, so the kind it reports belongs to the section that shows the
 * number. Queries such as isDateTime and isText look at the first section only, while literalText
 * walks through all of them.
 */
#include "NumberFormat.h"

#include "FormatParser.h"
#include "FormatRender.h"
#include "NFSettings.h"

#include <QHash>

#include <cmath>

namespace qsnf {

NumberFormat NumberFormat::parse(const QString& format)
{
  NumberFormat parsed;
  const QString trimmed = format.trimmed();
  // Trimming only decides whether the format is blank; the untrimmed text is parsed, so spaces
  // around a format stay part of it.
  parsed.m_sections = parseSections(trimmed.isEmpty() ? QStringLiteral("General") : format);
  return parsed;
}

NumberFormat NumberFormat::cached(const QString& format)
{
  // Another local name of General changes how formats parse: start afresh after any change
  // of the settings.
  thread_local std::uint32_t generation = 0;
  thread_local QHash<QString, NumberFormat> cache;
  if (settingsGeneration() != generation) {
    cache.clear();
    generation = settingsGeneration();
  }
  auto it = cache.constFind(format);
  if (it == cache.constEnd()) {
    // The size is tested before the insert and the whole cache dropped at once, so it holds at
    // most 4097 formats.
    if (cache.size() > 4096)
      cache.clear();
    it = cache.insert(format, parse(format));
  }
  return it.value();
}

// A null result means the first section is text, and the number is then shown as General. Under
// "0.00" the value -3 gives shown 3 with addMinus set; under "0.00;(0.00)" it gives the second
// section and no minus, because that section itself says how negatives look.
const NumberFormat::Section* NumberFormat::sectionFor(double value, double* shown, bool* addMinus) const
{
  // The first three sections that are not text, without a container: this runs per cell.
  const Section* numbers[3] = {};
  int count = 0;
  for (int i = 0; i < m_sections.size() && i < 3; ++i)
    if (!m_sections[i].isText)
      numbers[count++] = &m_sections[i];
  *shown = std::fabs(value);
  *addMinus = false;
  if (count == 0 || (m_sections.first().isText))
    return nullptr;
  if (count == 1) {
    *addMinus = value < 0;
    return numbers[0];
  }
  if (value < 0)
    return numbers[1];
  // With only two number sections, zero falls through to the first.
  if (value == 0 && count >= 3)
    return numbers[2];
  return numbers[0];
}

const NumberFormat::Section* NumberFormat::textSection() const
{
  for (int i = 0; i < m_sections.size(); ++i)
    if (m_sections[i].isText)
      return &m_sections[i];
  // A fourth section takes texts by its position, even without "@".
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
  // A lone date section has no negative form: -1 under "yyyy/m/d" shows kNoDateText.
  if (section->isDate)
    return minus ? kNoDateText : renderDate(*section, shown, date1904);
  const QString sign = minus ? QStringLiteral("-") : QString();
  if (section->isGeneral)
    return sign + renderGeneral(*section, shown);
  return sign + renderNumber(*section, shown);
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
  // The first match wins from here on, so a currency format with a percent sign counts as Percent.
  if (section->hasExponent)
    return FormatKind::Scientific;
  if (section->percent > 0)
    return FormatKind::Percent;
  if (section->hasCurrency)
    return FormatKind::Currency;
  // Catches a local symbol that stands in the section as literal text without hasCurrency being
  // set.
  const QString symbol = localCurrencySymbol();
  for (const Token& t : section->tokens)
    if (t.type == Token::Literal && !symbol.isEmpty() && t.text.contains(symbol))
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
  // Relies on Token::Type listing Hour to AmPm in one run: a new time token must go inside it, and
  // Weekday must stay outside.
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
  // A General section with literals around it has more than one token and does not count as plain
  // General.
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
