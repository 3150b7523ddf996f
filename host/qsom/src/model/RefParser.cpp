/*
 * Turns A1-style text into 0-based cell blocks and blocks back into text. parseReference cuts the
 * text into pieces and hands each to parseArea, which strips a sheet prefix and then tries the
 * cell, whole-column, whole-row and name patterns in that order. One bad piece rejects the whole
 * reference, so a caller gets all areas or nullopt.
 */
#include "RefParser.h"

#include <QRegularExpression>

namespace qsmodel {

// Letters are digits 1 to 26 with no zero, hence the final minus one: "BC" is 2 * 26 + 3 = 55, so
// column 54. The limit of three letters keeps the sum small ("ZZZ" is 18277).
int columnFromLetters(const QString& letters)
{
  if (letters.isEmpty() || letters.size() > 3)
    return -1;
  int col = 0;
  for (QChar ch : letters) {
    const QChar up = ch.toUpper();
    if (up < QLatin1Char('A') || up > QLatin1Char('Z'))
      return -1;
    col = col * 26 + (up.unicode() - 'A' + 1);
  }
  return col - 1;
}

QString columnLetters(int col0)
{
  QString out;
  // With no zero digit, one is taken off before both the remainder and the division: column 51
  // starts as n = 52, gives 'Z' (51 % 26 = 25), then n = 1 gives 'A', so "AZ".
  for (int n = col0 + 1; n > 0; n = (n - 1) / 26)
    out.prepend(QChar('A' + (n - 1) % 26));
  return out;
}

QString addressOf(const CellRect& rect, bool absolute)
{
  const QString d = absolute ? QStringLiteral("$") : QString();
  auto cell = [&d](int r, int c) { return d + columnLetters(c) + d + QString::number(r + 1); };
  QString out = cell(rect.r1, rect.c1);
  if (rect.r2 != rect.r1 || rect.c2 != rect.c1)
    out += QLatin1Char(':') + cell(rect.r2, rect.c2);
  return out;
}

namespace {

// Splits on commas outside quotes.
QStringList splitAreas(const QString& text)
{
  QStringList parts;
  QString current;
  bool quoted = false;
  for (QChar ch : text) {
    // A doubled quote inside a quoted sheet name flips the flag twice and so leaves it as it was.
    if (ch == QLatin1Char('\''))
      quoted = !quoted;
    if (ch == QLatin1Char(',') && !quoted) {
      parts << current;
      current.clear();
      continue;
    }
    current += ch;
  }
  parts << current;
  return parts;
}

std::optional<ParsedArea> parseArea(QString text, int rowCount, int colCount)
{
  ParsedArea area;
  text = text.trimmed();
  // The last '!' is the separator, because a quoted sheet name may hold one itself.
  const int bang = text.lastIndexOf(QLatin1Char('!'));
  if (bang >= 0) {
    QString sheet = text.left(bang);
    text = text.mid(bang + 1);
    if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
      sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (!isValidSheetName(sheet))
      return std::nullopt;
    area.sheetName = sheet;
  }
  static const QRegularExpression cells(
      QStringLiteral(R"(^\$?([A-Za-z]{1,3})\$?(\d{1,7})(?::\$?([A-Za-z]{1,3})\$?(\d{1,7}))?$)"));
  static const QRegularExpression cols(QStringLiteral(R"(^\$?([A-Za-z]{1,3}):\$?([A-Za-z]{1,3})$)"));
  static const QRegularExpression rows(QStringLiteral(R"(^\$?(\d{1,7}):\$?(\d{1,7})$)"));
  static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_\x{4e00}-\x{9fff}][\w.\x{4e00}-\x{9fff}]*$)"));

  // Row "0" in the text becomes -1 and is refused here.
  auto inBounds = [&](const CellRect& r) {
    return r.r1 >= 0 && r.c1 >= 0 && r.r2 < rowCount && r.c2 < colCount && r.r1 <= r.r2 && r.c1 <= r.c2;
  };
  QRegularExpressionMatch m = cells.match(text);
  if (m.hasMatch()) {
    int c1 = columnFromLetters(m.captured(1));
    int r1 = m.captured(2).toInt() - 1;
    int c2 = m.captured(3).isEmpty() ? c1 : columnFromLetters(m.captured(3));
    int r2 = m.captured(4).isEmpty() ? r1 : m.captured(4).toInt() - 1;
    // Corners may come in either order: "B3:A1" gives {0, 0, 2, 1}.
    area.rect = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    if (!inBounds(area.rect))
      return std::nullopt;
    return area;
  }
  m = cols.match(text);
  if (m.hasMatch()) {
    const int c1 = columnFromLetters(m.captured(1));
    const int c2 = columnFromLetters(m.captured(2));
    area.rect = {0, std::min(c1, c2), rowCount - 1, std::max(c1, c2)};
    area.wholeRows = true;
    return inBounds(area.rect) ? std::optional<ParsedArea>(area) : std::nullopt;
  }
  m = rows.match(text);
  if (m.hasMatch()) {
    const int r1 = m.captured(1).toInt() - 1;
    const int r2 = m.captured(2).toInt() - 1;
    area.rect = {std::min(r1, r2), 0, std::max(r1, r2), colCount - 1};
    area.wholeCols = true;
    return inBounds(area.rect) ? std::optional<ParsedArea>(area) : std::nullopt;
  }
  // Names come last, so "AB12" is a cell, and a cell outside the bounds fails rather than becoming
  // a name. A name with a sheet prefix is refused.
  if (bang < 0 && name.match(text).hasMatch()) {
    area.isName = true;
    area.name = text;
    return area;
  }
  return std::nullopt;
}

} // namespace

std::optional<QVector<ParsedArea>> parseReference(const QString& text, int rowCount, int colCount)
{
  if (text.trimmed().isEmpty())
    return std::nullopt;
  QVector<ParsedArea> areas;
  for (const QString& part : splitAreas(text)) {
    std::optional<ParsedArea> a = parseArea(part, rowCount, colCount);
    if (!a)
      return std::nullopt;
    areas.append(*a);
  }
  return areas;
}

} // namespace qsmodel
