#include "HeaderText.h"

#include <qsom/qsmain.h>

#include <QRegularExpression>

#include <array>

namespace {

// Half-width forms U+FF61..U+FFDC indexed by their full-width source in U+3000..U+31FF, built
// once from the Unicode compatibility (narrow) decompositions.
class NarrowTable
{
public:
  NarrowTable()
  {
    m_map.fill(0);
    for (char16_t half = 0xFF61; half <= 0xFFDC; ++half) {
      const QChar hc(half);
      if (hc.decompositionTag() != QChar::Narrow)
        continue;
      const QString full = hc.decomposition();
      if (full.size() == 1 && inTable(full.at(0).unicode()))
        m_map[full.at(0).unicode() - Base] = half;
    }
    // The spacing sound marks share the half-width marks with the combining ones.
    m_map[0x309B - Base] = 0xFF9E;
    m_map[0x309C - Base] = 0xFF9F;
  }

  char16_t narrow(char16_t u) const { return inTable(u) ? m_map[u - Base] : 0; }

private:
  static constexpr char16_t Base = 0x3000;
  static bool inTable(char16_t u) { return u >= Base && u < Base + 0x200; }
  std::array<char16_t, 0x200> m_map;
};

const NarrowTable& narrowTable()
{
  static const NarrowTable table;
  return table;
}

// Voiced and semi-voiced letters of the ka, sa, ta and ha rows become the half-width base
// letter and a half-width sound mark.
bool splitSoundMark(char16_t u, char16_t& base, char16_t& mark)
{
  const QChar c(u);
  if (c.decompositionTag() != QChar::Canonical)
    return false;
  const QString parts = c.decomposition();
  if (parts.size() != 2)
    return false;
  const char16_t b = parts.at(0).unicode();
  const char16_t m = parts.at(1).unicode();
  if (b < 0x30AB || b > 0x30DB)
    return false;
  if (m == 0x3099)
    mark = 0xFF9E;
  else if (m == 0x309A)
    mark = 0xFF9F;
  else
    return false;
  base = narrowTable().narrow(b);
  return base != 0;
}

const std::array<char16_t, 7> FullWidthSigns = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9};

bool isOpening(QChar c)
{
  return c == u'(' || c == u'|' || c == QChar(0xFF08);
}
bool isClosing(QChar c)
{
  return c == u')' || c == u'|' || c == QChar(0xFF09);
}

// The bracket rule, done in one pass instead of with backtracking patterns. It applies when
// an opening bracket follows some text and a closing one follows it; then everything from
// the first opening bracket to the last closing one after it goes. (Whitespace, line breaks
// included, is already gone when this runs.)
void removeBracketedPart(QString& text)
{
  int firstOpening = -1;
  bool openingAfterText = false;
  int lastClosing = -1;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (openingAfterText && isClosing(c))
      lastClosing = i;
    if (isOpening(c)) {
      if (firstOpening < 0)
        firstOpening = i;
      if (i > 0)
        openingAfterText = true;
    }
  }
  if (lastClosing < 0)
    return;
  // The removal's closing bracket is the last one after the first opening; lastClosing
  // already lies after an opening bracket that follows text, so it is that one.
  text.remove(firstOpening, lastClosing - firstOpening + 1);
}

} // namespace

QString toHalfWidth(const QString& text, std::uint16_t uiLanguage)
{
  QString out;
  out.reserve(text.size());
  const NarrowTable& table = narrowTable();
  for (const QChar qc : text) {
    const char16_t u = qc.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) {
      out.append(QChar(char16_t(u - 0xFEE0)));
    } else if (u == 0x3000) {
      out.append(QLatin1Char(' '));
    } else if (u >= 0xFFE0 && u <= 0xFFE6) {
      out.append(QChar(FullWidthSigns[u - 0xFFE0]));
    } else if (u == 0x2015) {
      out.append(uiLanguage == LanguageJapanese ? QChar(0xFF70) : qc);
    } else if (u >= 0x3131 && u <= 0x3164) {
      const char16_t half = table.narrow(u);
      out.append(half ? QChar(half) : qc);
    } else if (u >= 0x3001 && u <= 0x30FC) {
      char16_t base = 0;
      char16_t mark = 0;
      if (const char16_t half = table.narrow(u)) {
        out.append(QChar(half));
      } else if (splitSoundMark(u, base, mark)) {
        out.append(QChar(base));
        out.append(QChar(mark));
      } else {
        out.append(qc);
      }
    } else {
      out.append(qc);
    }
  }
  return out;
}

void normalizeHeaderText(const QString& text, QString& out, std::uint16_t uiLanguage)
{
  out = toHalfWidth(text, uiLanguage);
  if (out.isEmpty())
    return;
  static const QRegularExpression blanks(QStringLiteral("[\\s]+"));
  out.remove(blanks);
  if (!out.isEmpty())
    removeBracketedPart(out);
}

QString toHalfWidth(const QString& text)
{
  return toHalfWidth(text, _qor_GetCurrentLanguage());
}

void normalizeHeaderText(const QString& text, QString& out)
{
  normalizeHeaderText(text, out, _qor_GetCurrentLanguage());
}
