// Table identification of a small random sheet: the input's bytes give the sheet's size,
// its cells (numbers, texts, dates, booleans, errors, formulas), number formats, merged
// areas, hidden rows, a filter and the selection; the sheet is identified and exported in
// one of the modes, and the document must parse and stay inside the sheet.
#include "recognition/identify/KIdentifyTable.h"

#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// The sheet has 1 to 12 rows and 1 to 8 columns, since the harness adds 1 to a byte taken modulo
// these limits. The column limit must stay at 26 or below, because cellName() writes a column as a
// single letter.
constexpr int MaxRows = 12;
constexpr int MaxCols = 8;

const char* const kTexts[] = {"North", "x y", "12", "-3.5", "0.5", "1e5", "2021/3/15", "2021/3/15 10:30", "12%",
                              "TRUE", "FALSE", "#N/A", "#DIV/0!", "=A1", "'007", "¥12", "1,234", "3:30", "合计", ""};
const char* const kFormats[] = {"0.00",     "#,##0.00", "yyyy/m/d", "yyyy/m/d h:mm", "0%",  "@",
                                "General",  "¥#,##0.00", "0.00E+00", "[h]:mm:ss",   "m/d", "常规",
                                "# ?/?",    ";;;",      "0;-0;\"zero\"", "aaaa",     "[Red]0.0"};

// Reads the input from the front; past its end every byte is 0.
class Bytes
{
public:
  Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // A byte comes back as 0 to 255, and reading beyond the input is allowed, so callers need no
  // size checks.
  int next() { return m_at < m_size ? m_data[m_at++] : 0; }
  // The bound must be above zero. An exhausted input yields 0, which ends the counted loops and
  // picks the first choice: an empty input gives a 1 x 1 sheet with an empty cell.
  int below(int bound) { return next() % bound; }

private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// Takes zero-based indexes and answers the one-based A1 form: row 2, column 1 becomes "B3".
QString cellName(int row, int col)
{
  return QChar('A' + col) + QString::number(row + 1);
}

// A rectangle inside rows x cols, as "B2:C4".
QString areaIn(Bytes& bytes, int rows, int cols)
{
  const int r1 = bytes.below(rows), c1 = bytes.below(cols);
  // The second corner is the first plus an offset inside what is left, so the corners are ordered
  // and the bound is at least 1. With 5 rows and r1 = 3, below(2) gives r2 = 3 or 4.
  const int r2 = r1 + bytes.below(rows - r1), c2 = c1 + bytes.below(cols - c1);
  return cellName(r1, c1) + ':' + cellName(r2, c2);
}

QString cellText(Bytes& bytes)
{
  // Kinds 3 to 7 all fall through to the table of fixed texts, so five of the eight kinds give a
  // text chosen to look like a number, date, boolean, error or formula.
  const int kind = bytes.below(8);
  if (kind == 0)
    return QString();
  // Two bytes form a signed 16-bit number that is cut into eighths: 12 becomes 1.5, and the range
  // is -4096 to 4095.875. QString::number() then keeps six significant digits.
  if (kind == 1)
    return QString::number(qint16(bytes.next() << 8 | bytes.next()) / 8.0);
  if (kind == 2) {
    // A few printable characters of the input, never the literal's own separators.
    QString text;
    // Takes up to five characters from space to '~'. A dropped '|' still uses up its byte and its
    // turn, so the text can be shorter than the count drawn.
    for (int n = bytes.below(6); n > 0; --n) {
      const char c = char(' ' + bytes.below(95));
      if (c != '|')
        text += QLatin1Char(c);
    }
    return text;
  }
  return QString::fromUtf8(kTexts[bytes.below(int(std::size(kTexts)))]);
}

// Builds the workbook text that openWorkbook() parses: the optional date line, then the grid, then
// the directives that refer to cells of that grid. The bytes are consumed in the same sequence, so
// moving a step changes what an existing input means.
QString sheetLiteral(Bytes& bytes, int rows, int cols)
{
  QString literal;
  if (bytes.below(4) == 0)
    literal += QStringLiteral("date1904\n");
  for (int r = 0; r < rows; ++r) {
    QStringList cells;
    for (int c = 0; c < cols; ++c)
      cells << cellText(bytes);
    literal += QStringLiteral("| %1 |\n").arg(cells.join(QStringLiteral(" | ")));
  }
  // Up to three formats are laid over random areas, which may overlap. The two-argument arg()
  // fills both places in one pass, so a '%' inside a format such as "0%" is not taken for a
  // placeholder.
  for (int n = bytes.below(4); n > 0; --n)
    literal += QStringLiteral("format %1 %2\n")
                   .arg(areaIn(bytes, rows, cols), QString::fromUtf8(kFormats[bytes.below(int(std::size(kFormats)))]));
  for (int n = bytes.below(3); n > 0; --n)
    literal += QStringLiteral("merge %1\n").arg(areaIn(bytes, rows, cols));
  if (bytes.below(4) == 0)
    literal += QStringLiteral("hide %1\n").arg(1 + bytes.below(rows));
  // The filter spans the whole grid, so a criterion column from 1 to cols falls inside it. The
  // cell text goes in with the last arg(), as a "%1" within it would otherwise be replaced by a
  // later one.
  if (bytes.below(4) == 0) {
    literal += QStringLiteral("autofilter A1:%1\n").arg(cellName(rows - 1, cols - 1));
    literal += QStringLiteral("criterion %1 %2\n").arg(1 + bytes.below(cols)).arg(cellText(bytes));
  }
  if (bytes.below(2) == 0)
    literal += QStringLiteral("select %1,%2\n").arg(areaIn(bytes, rows, cols), areaIn(bytes, rows, cols));
  if (bytes.below(4) == 0)
    literal += QStringLiteral("font %1 %2\n").arg(areaIn(bytes, rows, cols)).arg(100 + bytes.below(200));
  if (bytes.below(4) == 0)
    literal += QStringLiteral("align %1 %2\n").arg(areaIn(bytes, rows, cols)).arg(bytes.below(8));
  return literal;
}

// Passed to KIdentifyTable::setKeepGoing(). It does not ask for a stop, which is why the harness
// may treat a failed export as an error.
bool keepGoing()
{
  return true;
}

// True for a whole JSON number within low to high. For a fraction toInt() answers its default, low
// - 1, so 2.5 with low = 0 is compared with -1 and fails.
bool isInt(const QJsonValue& value, int low, int high)
{
  return value.isDouble() && value.toDouble() == double(value.toInt(low - 1)) && value.toInt() >= low
         && value.toInt() <= high;
}

// "(first, last)" with low <= first <= last <= high.
bool isSpan(const QString& text, int low, int high)
{
  // The pattern is compiled once and shared by all calls. It wants exactly one space after the
  // comma and has no place for a sign, so "(1,2)" and "(-1, 2)" both fail.
  static const QRegularExpression span(QStringLiteral("^\\((\\d+), (\\d+)\\)$"));
  const QRegularExpressionMatch match = span.match(text);
  if (!match.hasMatch())
    return false;
  const int first = match.captured(1).toInt(), last = match.captured(2).toInt();
  return low <= first && first <= last && last <= high;
}

// In the line-filter modes a block or area of excluded lines compacts to last = first - 1.
bool tableInside(const QJsonValue& value, int index, int rows, int cols, bool compacted)
{
  // With slack 1, a table starting at row 3 may end at row 2, meaning no rows are left. Without it
  // the end must be at or after the start.
  const int slack = compacted ? 1 : 0;
  const QJsonObject table = value.toObject();
  const QJsonArray start = table.value(QLatin1String("tableStart")).toArray();
  const QJsonArray end = table.value(QLatin1String("tableEnd")).toArray();
  // Sizes and start are checked before the end, whose lower limit is taken from the start. A
  // missing key reads as an empty array and fails the size test.
  if (!value.isObject() || start.size() != 2 || end.size() != 2 || !isInt(start[0], 0, rows - 1)
      || !isInt(start[1], 0, cols - 1) || !isInt(end[0], start[0].toInt() - slack, rows - 1)
      || !isInt(end[1], start[1].toInt() - slack, cols - 1))
    return false;
  // The index is compared as a string, so table 0 must carry "0"; the number 0 is a different JSON
  // type and fails.
  if (table.value(QLatin1String("tableIndex")) != QJsonValue(QString::number(index))
      || !isInt(table.value(QLatin1String("cellCount")), 0, INT_MAX))
    return false;
  const QJsonObject info = table.value(QLatin1String("tableInfo")).toObject();
  for (auto row = info.begin(); row != info.end(); ++row) {
    bool number = false;
    const int r = row.key().toInt(&number);
    // Row keys are sheet rows and must lie within the table's own rows. A table compacted to last
    // = first - 1 has no such row, so its tableInfo has to be empty.
    if (!number || r < start[0].toInt() || r > end[0].toInt() || !row.value().isObject())
      return false;
    const QJsonObject cells = row.value().toObject();
    for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
      const QJsonObject object = cell.value().toObject();
      // Column spans are held to the sheet's width, not to the table's own columns.
      if (!isSpan(cell.key(), 0, cols - 1) || !object.value(QLatin1String("content")).isString())
        return false;
      // The key is optional, but when present it must be a span string; another type reads as an
      // empty string and fails.
      const QJsonValue mergeRows = object.value(QLatin1String("mergerows"));
      if (!mergeRows.isUndefined() && !isSpan(mergeRows.toString(), 0, rows - 1))
        return false;
    }
  }
  return true;
}

// Checks one [first row, first column, last row, last column] entry, with the same slack as
// tableInside().
bool selectionInside(const QJsonValue& value, int rows, int cols, bool compacted)
{
  const QJsonArray area = value.toArray();
  if (area.size() != 4 || !isInt(area[0], 0, rows - 1) || !isInt(area[1], 0, cols - 1))
    return false;
  const int slack = compacted ? 1 : 0;
  return isInt(area[2], area[0].toInt() - slack, rows - 1) && isInt(area[3], area[1].toInt() - slack, cols - 1);
}

bool documentInside(const QJsonObject& document, IdentifyMode mode, int rows, int cols)
{
  if (document.value(QLatin1String("recommendChart")) != QJsonValue(true))
    return false;
  // Pivot-source documents have a shape of their own: tables sit under "sourceTable" in each list
  // entry, no slack is given, and no selection is looked for.
  if (mode == IdentifyModePivotSource) {
    const QJsonArray list = document.value(QLatin1String("pivotTableList")).toArray();
    for (int i = 0; i < list.size(); ++i) {
      if (!tableInside(list[i].toObject().value(QLatin1String("sourceTable")), i, rows, cols, false))
        return false;
    }
    // toArray() turns a missing list into an empty one that passes the loop, so the key's type is
    // tested separately. An empty list is accepted.
    return document.value(QLatin1String("pivotTableList")).isArray();
  }
  const bool compacted = mode == IdentifyModeLineFilterA || mode == IdentifyModeLineFilterB;
  const QJsonArray tables = document.value(QLatin1String("tableList")).toArray();
  for (int i = 0; i < tables.size(); ++i) {
    if (!tableInside(tables[i], i, rows, cols, compacted))
      return false;
  }
  const QJsonValue selection = document.value(QLatin1String("selectionRangeList"));
  for (const QJsonValue& area : selection.toArray()) {
    if (!selectionInside(area, rows, cols, compacted))
      return false;
  }
  return document.value(QLatin1String("tableList")).isArray() && selection.isArray();
}

QsHost* host = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // QCoreApplication keeps references to argc and argv, and both statics live until the process
  // exits. The application is made first and so destroyed after the core that runs under it.
  static QCoreApplication app(*argc, *argv);
  static QsPtr<IKApplication> core = KQsCoreApplication::create();  // one host for the run
  host = QsHost::of(core.get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Bytes bytes(data, size);
  // The first three bytes give rows, columns and mode, and the rest go to sheetLiteral(). Bytes 7,
  // 3, 2 mean 8 rows, 4 columns and IdentifyModeSheet.
  const int rows = 1 + bytes.below(MaxRows);
  const int cols = 1 + bytes.below(MaxCols);
  const IdentifyMode modes[] = {IdentifyModeLineFilterA, IdentifyModeLineFilterB, IdentifyModeSheet,
                                IdentifyModePivotSource};
  const IdentifyMode mode = modes[bytes.below(4)];
  QString error;
  const QString literal = sheetLiteral(bytes, rows, cols);
  QsPtr<IQsWorkbook> book = host->openWorkbook(literal, &error);
  if (!book) {
    if (error.isEmpty())
      __builtin_trap();  // a refused literal says why
    return 0;
  }
  QsPtr<IQsWorksheet> sheet;
  book->getActiveSheet(sheet.put());
  QByteArray text;
  bool exported = false;
  if (mode == IdentifyModePivotSource) {
    QsPtr<IQsRange> used;
    sheet->getUsedRange(used.put());
    KIdentifyPivotTableSource identification(sheet.get(), used.get());
    exported = identification.exportJsonText(text, nullptr);
  } else {
    KIdentifyTable identification(sheet.get(), mode);
    identification.setKeepGoing(keepGoing);
    exported = identification.exportJsonText(text, nullptr);
  }
  if (!exported)
    __builtin_trap();  // nothing stops this export
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject())
    __builtin_trap();
  // The limits are the generated rows and cols, so a result that reaches past the grid ends the
  // run. With FUZZ_VERBOSE set, the sheet and the document are printed first.
  if (!documentInside(document.object(), mode, rows, cols)) {
    if (qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
      fprintf(stderr, "mode %d, %d x %d\n%s\n%s\n", mode, rows, cols, qPrintable(literal), text.constData());
    __builtin_trap();
  }
  // The sheet reference is released before its workbook is closed; the identification objects have
  // already gone with their blocks.
  sheet.reset();
  host->closeWorkbook(book.get());
  host->log().clear();  // the stand-in's records of host calls would grow with every input
  return 0;
}
