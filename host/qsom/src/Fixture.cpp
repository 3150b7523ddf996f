// Workbooks from compact table literals and CSV files (test support).
#include "Fixture.h"

#include "model/RefParser.h"

#include <QFile>
#include <functional>
#include <QRegularExpression>
#include <QTextStream>

namespace qshost {

using qsmodel::CellRect;

namespace {

// Builds test workbooks by running a literal line by line, and fills the first sheet from a CSV
// file. The loader keeps a cursor made of the current sheet, the next row and a start column: grid
// lines write cells there and move it down, while directives move it or change the workbook or the
// current sheet. Order matters, because a directive sees just what earlier lines set up. The first
// bad line ends the load with a message, and what came before it stays in the workbook. Filters
// are applied once all lines have run.
struct Loader
{
  explicit Loader(BookImpl* b) : book(b) {}

  BookImpl* book;
  // Set by ensureSheet or startSheet; sheet() relies on one of them having run.
  int sheetId = 0;
  // Row and column of the cursor count from 0.
  int nextRow = 0;
  int startCol = 0;
  bool sheetStarted = false;
  QString error;

  // Passes 0 where the filter code passes EvFormatsChanged, so loading does not ask for that
  // event.
  qsmodel::SheetData* sheet() { return book->editSheet(sheetId, 0); }

  // Returns false so that a caller can report and leave in one statement.
  bool fail(int line, const QString& what)
  {
    error = QStringLiteral("line %1: %2").arg(line).arg(what);
    return false;
  }

  // Lines that come before any "sheet" directive work on the workbook's first sheet, which must
  // exist.
  void ensureSheet()
  {
    if (sheetStarted)
      return;
    sheetStarted = true;
    sheetId = book->state().sheets.first().id;
  }

  // The first "sheet" line renames the sheet the workbook already has; later ones add sheets. If
  // cells or another sheet-level directive came first, the first sheet keeps its name and even the
  // first "sheet" line adds one.
  bool startSheet(const QString& name, int line)
  {
    if (!qsmodel::isValidSheetName(name))
      return fail(line, QStringLiteral("bad sheet name \"%1\"").arg(name));
    if (!sheetStarted) {
      sheetStarted = true;
      sheetId = book->state().sheets.first().id;
      if (book->isNameTaken(name, sheetId))
        return fail(line, QStringLiteral("duplicate sheet name \"%1\"").arg(name));
      sheet()->name = name;
    } else {
      if (book->isNameTaken(name, 0))
        return fail(line, QStringLiteral("duplicate sheet name \"%1\"").arg(name));
      sheetId = book->addSheet(-1, name);
    }
    // Each sheet starts filling at A1 again.
    nextRow = 0;
    startCol = 0;
    return true;
  }

  // Accepts exactly one plain area. Several areas, a defined name or a reference with a sheet name
  // give no result.
  std::optional<CellRect> rect(const QString& text)
  {
    const BookLimits* lim = book->limits();
    const auto areas = qsmodel::parseReference(text, lim->rowCount, lim->colCount);
    if (!areas || areas->size() != 1 || areas->first().isName || !areas->first().sheetName.isEmpty())
      return std::nullopt;
    return areas->first().rect;
  }

  // Both ends are included: A1:B2 makes four calls, row by row.
  template <class Fn>
  void eachCell(const CellRect& r, Fn fn)
  {
    for (int row = r.r1; row <= r.r2; ++row)
      for (int col = r.c1; col <= r.c2; ++col)
        fn(row, col);
  }

  // Changes one aspect and keeps the rest: each cell's present format is read, altered and
  // interned again. A "format" line followed by a "font" line on the same cells therefore adds up.
  void applyFormat(const CellRect& r, const std::function<void(qsmodel::CellFormat&)>& change)
  {
    qsmodel::SheetData* d = sheet();
    eachCell(r, [&](int row, int col) {
      qsmodel::CellFormat f = book->formats().at(qsmodel::cellFormatId(*d, row, col));
      change(f);
      qsmodel::setCellFormatId(*d, row, col, book->formats().intern(f));
    });
  }

  void gridRow(const QString& line)
  {
    ensureSheet();
    // "| a | | b |" becomes three fields, the middle one empty. With the start column at 0, a goes
    // to column 0, b to column 2, and column 1 is left alone. A line holding only "|" writes
    // nothing but still uses up a row.
    QString body = line.trimmed().mid(1);
    if (body.endsWith(QLatin1Char('|')))
      body.chop(1);
    const QStringList fields = body.split(QLatin1Char('|'));
    for (int i = 0; i < fields.size(); ++i)
      putCell(nextRow, startCol + i, fields[i].trimmed());
    ++nextRow;
  }

  void putCell(int row, int col, const QString& text)
  {
    // An empty field leaves the cell as it is rather than clearing it.
    if (text.isEmpty())
      return;
    // A leading apostrophe stores the rest as text, so '007 keeps its zeros. Other fields go
    // through enterText.
    if (text.startsWith(QLatin1Char('\''))) {
      qsmodel::setCellValue(*sheet(), row, col, qsmodel::CellValue::makeText(text.mid(1)));
      return;
    }
    enterText(book, sheetId, row, col, text, true);
  }

  // Handles one directive and answers false, with error set, when it is malformed. The order of
  // the tests is part of the syntax: workbook settings come first, then "sheet", then what acts on
  // the current sheet, and last what takes a range.
  bool directive(const QString& line, int lineNo)
  {
    const QString keyword = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
    const QStringList args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (keyword == QLatin1String("book")) {
      book->name = rest;
      return true;
    }
    if (keyword == QLatin1String("limits")) {
      // toInt gives 0 for text that is no number, so the same test catches words and values below
      // 1.
      if (args.size() != 2 || args[0].toInt() < 1 || args[1].toInt() < 1)
        return fail(lineNo, QStringLiteral("limits needs a row and a column count"));
      // References are parsed against these limits, so this line belongs before any that need the
      // new size.
      book->limitsForSetup().rowCount = args[0].toInt();
      book->limitsForSetup().colCount = args[1].toInt();
      return true;
    }
    if (keyword == QLatin1String("date1904")) {
      book->setDate1904(true);
      return true;
    }
    if (keyword == QLatin1String("sheet"))
      return startSheet(rest, lineNo);
    // Must stay after the "sheet" test. Run earlier, it would mark the first sheet as started, and
    // a leading "sheet" line would add a second one instead of renaming the first.
    ensureSheet();
    if (keyword == QLatin1String("active")) {
      book->editState(0).activeSheetId = sheetId;
      return true;
    }
    if (keyword == QLatin1String("protect")) {
      sheet()->isProtected = true;
      return true;
    }
    if (keyword == QLatin1String("at")) {
      const auto r = rect(rest);
      if (!r)
        return fail(lineNo, QStringLiteral("bad cell \"%1\"").arg(rest));
      // Only the top left cell counts: B3 sets row 2 and column 1.
      nextRow = r->r1;
      startCol = r->c1;
      return true;
    }
    if (keyword == QLatin1String("hide")) {
      static const QRegularExpression span(QStringLiteral(R"(^(\d+)(?::(\d+))?$)"));
      const auto m = span.match(rest);
      if (!m.hasMatch())
        return fail(lineNo, QStringLiteral("hide needs rows such as 3 or 3:5"));
      // Rows are written from 1 and stored from 0, so "3:5" hides rows 2 to 4 and "3" just row 2.
      // These are the sheet's own hidden rows, apart from those a filter hides.
      const int first = m.captured(1).toInt() - 1;
      const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt() - 1;
      for (int r = first; r <= last; ++r)
        sheet()->hiddenRows.insert(r);
      return true;
    }
    if (keyword == QLatin1String("select")) {
      const BookLimits* lim = book->limits();
      // Unlike rect(), this takes several areas. The first one supplies the active cell.
      const auto areas = qsmodel::parseReference(rest, lim->rowCount, lim->colCount);
      if (!areas)
        return fail(lineNo, QStringLiteral("bad selection \"%1\"").arg(rest));
      QVector<CellRect> sel;
      for (const auto& a : *areas)
        sel.append(a.rect);
      sheet()->selection = sel;
      sheet()->activeRow = sel.first().r1;
      sheet()->activeCol = sel.first().c1;
      return true;
    }
    if (keyword == QLatin1String("criterion")) {
      qsmodel::SheetData* d = sheet();
      // Reaches the sheet's own filter only, so the "autofilter" line has to come first; tables'
      // filters are not set this way.
      if (!d->autoFilter || args.isEmpty())
        return fail(lineNo, QStringLiteral("criterion needs an autofilter and a field"));
      const int field = args[0].toInt();
      if (field < 1 || field > d->autoFilter->area.colCount())
        return fail(lineNo, QStringLiteral("criterion field out of the filter"));
      // Everything after the field number is the criterion, inner spaces included. It is stored
      // here and takes effect at the end of the load.
      d->autoFilter->criteria.insert(field - 1, qsmodel::FilterCriterion{1, rest.section(QLatin1Char(' '), 1), 0, 0});
      return true;
    }
    // The rest take a range first.
    if (args.isEmpty())
      return fail(lineNo, QStringLiteral("%1 needs a range").arg(keyword));
    // The range is checked before the keyword is known. A mistyped keyword without a range is
    // therefore reported as needing one.
    const auto r = rect(args[0]);
    if (!r)
      return fail(lineNo, QStringLiteral("bad range \"%1\"").arg(args[0]));
    // Taken from the raw text and not from args, so a number format may contain spaces.
    const QString tail = rest.section(QLatin1Char(' '), 1);
    if (keyword == QLatin1String("format")) {
      if (tail.isEmpty())
        return fail(lineNo, QStringLiteral("format needs a number format"));
      applyFormat(*r, [&](qsmodel::CellFormat& f) { f.numFmt = tail; });
      return true;
    }
    if (keyword == QLatin1String("font")) {
      // A missing or unreadable height becomes 0 and is refused. A twip is a twentieth of a point:
      // 220 is 11 points.
      const int height = args.value(1).toInt();
      if (height <= 0)
        return fail(lineNo, QStringLiteral("font needs a height in twips"));
      // Without the word "bold" the cells are set to not bold, even if an earlier line made them
      // bold.
      const bool bold = args.contains(QStringLiteral("bold"));
      applyFormat(*r, [&](qsmodel::CellFormat& f) {
        f.fontHeight = std::uint16_t(height);
        f.bold = bold;
      });
      return true;
    }
    if (keyword == QLatin1String("align")) {
      // The flag is needed because 0 is a valid code and also what toInt gives for bad text.
      bool ok = false;
      const int code = args.value(1).toInt(&ok);
      if (!ok || code < 0 || code > 7)
        return fail(lineNo, QStringLiteral("align needs a code 0..7"));
      applyFormat(*r, [&](qsmodel::CellFormat& f) { f.hAlign = code; });
      return true;
    }
    if (keyword == QLatin1String("merge")) {
      if (!qsmodel::addMerge(*sheet(), *r))
        return fail(lineNo, QStringLiteral("merge overlaps another"));
      return true;
    }
    if (keyword == QLatin1String("autofilter")) {
      qsmodel::FilterData f;
      f.id = book->nextEntityId();
      f.area = *r;
      // Replaces an earlier filter of the sheet together with its criteria.
      sheet()->autoFilter = f;
      book->filterObject(f.id, sheetId);
      return true;
    }
    if (keyword == QLatin1String("list")) {
      // Keeps the same rule as adding a table through the object model: no two tables share a
      // cell.
      for (const auto& l : sheet()->lists)
        if (l.range.intersects(*r))
          return fail(lineNo, QStringLiteral("list overlaps another"));
      qsmodel::ListObjectData l;
      l.id = book->nextEntityId();
      l.name = QStringLiteral("Table%1").arg(l.id);
      l.range = *r;
      l.showAutoFilter = !args.contains(QStringLiteral("nobuttons"));
      l.filter.id = book->nextEntityId();
      l.filter.area = *r;
      sheet()->lists.append(l);
      book->listObject(l.id, sheetId);
      book->filterObject(l.filter.id, sheetId);
      return true;
    }
    return fail(lineNo, QStringLiteral("unknown directive \"%1\"").arg(keyword));
  }
};

} // namespace

// Stops at the first error; the workbook then holds what the earlier lines built, with its filters
// not yet applied.
QString loadFixture(BookImpl* book, const QString& literal)
{
  Loader loader(book);
  const QStringList lines = literal.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    // Skipped lines still count, so the reported number is the line's place in the literal,
    // starting at 1.
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    // A grid row cannot fail, so the comma expression turns it into true.
    const bool ok = line.startsWith(QLatin1Char('|')) ? (loader.gridRow(line), true) : loader.directive(line, i + 1);
    if (!ok)
      return loader.error;
  }
  // Criteria given in the literal hide their rows now that every cell is there.
  for (const qsmodel::SheetState& s : book->state().sheets)
    refilter(book, *book->editSheet(s.id, 0));
  return QString();
}

namespace {

// Splits one CSV record; quotes may hold commas and doubled quotes.
QStringList csvFields(const QString& line)
{
  QStringList fields;
  QString current;
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar ch = line[i];
    if (quoted) {
      // The doubled quote has to be tested before the closing one. The record "a ""b"", c",d gives
      // the two fields a "b", c and d.
      if (ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        current += ch;
        ++i;
      } else if (ch == QLatin1Char('"')) {
        quoted = false;
      } else {
        current += ch;
      }
    } else if (ch == QLatin1Char('"')) {
      // A quote opens a quoted part even in the middle of a field: ab"c,d" is the single field
      // abc,d.
      quoted = true;
    } else if (ch == QLatin1Char(',')) {
      fields << current;
      current.clear();
    } else {
      current += ch;
    }
  }
  // The last field has no comma after it. An empty line gives one empty field, and "a," gives two.
  fields << current;
  return fields;
}

} // namespace

// Fills the first sheet from its top left cell, one line of the file to one row. On an error the
// rows already entered remain.
QString loadCsv(BookImpl* book, const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return QStringLiteral("cannot read %1").arg(path);
  QTextStream in(&file);
  in.setCodec("UTF-8");
  const int sheetId = book->state().sheets.first().id;
  const BookLimits* lim = book->limits();
  int row = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Checked once a line has been read, so a file that exactly fills the sheet passes. With a
    // limit of three rows, the fourth line is refused.
    if (row >= lim->rowCount)
      return QStringLiteral("%1 has more rows than the sheet").arg(path);
    const QStringList fields = csvFields(line);
    // The width is checked before any cell of the row is entered, so a row goes in whole or not at
    // all.
    if (fields.size() > lim->colCount)
      return QStringLiteral("%1 has more columns than the sheet").arg(path);
    for (int c = 0; c < fields.size(); ++c)
      if (!fields[c].isEmpty())
        enterText(book, sheetId, row, c, fields[c], true);
    // An empty line still uses up a row, which keeps sheet rows in step with file lines.
    ++row;
  }
  return QString();
}

} // namespace qshost
