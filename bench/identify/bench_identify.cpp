// Identification and export of large sheets in the stand-in host: scan, export and JSON
// figures per million cells, host calls per cell, the longest stretch without a yield, and
// the ratio to a plain loop over the same cells of the stand-in's cell store.
#include <recognition/identify/ISmartAnalysisListener.h>
#include <recognition/identify/KIdentifyTable.h>

#include <Impl.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/qsmain.h>
#include <qsom/QsHost.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Letters have no zero digit, hence the c - 1 in both steps: 0 gives A, 25 gives Z, 26 gives AA.
// For 499, c is 500: 499 % 26 = 5 gives F, then c is 19 and gives S, so the name is SF.
QString columnName(int col)
{
  QString name;
  for (int c = col + 1; c > 0; c = (c - 1) / 26)
    name.prepend(QChar('A' + (c - 1) % 26));
  return name;
}

// Takes zero-based positions: (0, 0) is A1 and (59999, 499) is SF60000.
QString cellName(int row, int col)
{
  return columnName(col) + QString::number(row + 1);
}

// Numbers, dates, currency and text, one kind per column.
QString mixedSheet(int rows, int cols)
{
  QString out;
  QTextStream s(&out);
  s << "sheet Data\n";
  // Row 0 holds the field names. Below it the column number modulo 4 picks the kind, so each
  // column keeps one kind all the way down; row 1 of column 3 reads 6.5.
  for (int r = 0; r < rows; ++r) {
    s << '|';
    for (int c = 0; c < cols; ++c) {
      if (r == 0)
        s << " Field " << c << " |";
      else if (c % 4 == 0)
        s << " item" << r << '_' << c << " |";
      else if (c % 4 == 1)
        s << ' ' << (r * 0.25 + c) << " |";
      else if (c % 4 == 2)
        s << " 2021/" << (1 + r % 12) << '/' << (1 + r % 28) << " |";
      else
        s << ' ' << (r * 3 + c) << ".5 |";
    }
    s << '\n';
  }
  // Columns 3, 7, 11 and so on hold the amounts. The format starts at row 1, which leaves the
  // header out.
  for (int c = 3; c < cols; c += 4)
    s << "format " << cellName(1, c) << ':' << cellName(rows - 1, c) << " ¥#,##0.00\n";
  s << "select A1:B2\n";
  return out;
}

// Every column holds one value somewhere down a 60000-row block.
QString sparseSheet()
{
  QString out;
  QTextStream s(&out);
  s << "sheet Sparse\n";
  // A1 and the last entry, SF60000, fix opposite corners, so the block is 60000 x 500 wherever the
  // values between them fall.
  s << "at A1\n| top |\n";
  // 7919 shares no factor with 60000, so these columns all get different rows: column 1 uses row
  // 7919, column 8 uses 63352 % 60000 = 3352.
  for (int c = 1; c < 500; ++c)
    s << "at " << cellName(int((qint64(c) * 7919) % 60000), c) << "\n| v" << c << " |\n";
  s << "at " << cellName(59999, 499) << "\n| end |\n";
  return out;
}

// 10,000 areas of two rows: 1000 pairs of rows by 10 columns.
QString mergedSheet()
{
  QString out;
  QTextStream s(&out);
  s << "sheet Merged\n";
  // Only even rows carry text. They are the upper rows of the pairs merged below, so no merge
  // covers a second text.
  for (int r = 0; r < 2000; ++r) {
    s << '|';
    for (int c = 0; c < 10; ++c)
      s << (r % 2 == 0 ? QStringLiteral(" m%1_%2 |").arg(r).arg(c) : QStringLiteral(" |"));
    s << '\n';
  }
  for (int r = 0; r < 2000; r += 2)
    for (int c = 0; c < 10; ++c)
      s << "merge " << cellName(r, c) << ':' << cellName(r + 1, c) << '\n';
  return out;
}

// The peak of the whole process so far, in KiB, or 0 if it cannot be read. It is not reset between
// sheets, so a later sheet's figure includes earlier peaks; a run with --only shows one sheet
// alone.
long peakRssKb()
{
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Measures the time between yields; never cancels.
class GapListener : public ISmartAnalysisListener
{
public:
  // Needed before the first onProgress, as note() reads this clock; m_last goes back to 0 together
  // with it.
  void start()
  {
    m_clock.start();
    m_last = 0;
  }
  // Closes the stretch between the last yield and the end of the work, which no further onProgress
  // would report.
  void finish() { note(); }
  void finalRelease() override {}
  void onProgress() override
  {
    // Raised before note(), so the first gap is recorded under number 1.
    ++yields;
    note();
  }
  long addRef() override { return ++m_refs; }
  // Never deletes: the listener lives on the stack of measure, which outlasts the calls it is
  // passed to. The count starts at 1 for that owner.
  long release() override { return --m_refs; }
  void cancel() override {}
  bool isCancelled() override { return false; }

  double maxGapMs = 0;
  int yields = 0;

private:
  void note()
  {
    const qint64 now = m_clock.nsecsElapsed();
    const double gap = (now - m_last) / 1e6;
    if (gap > maxGapMs) {
      maxGapMs = gap;
      maxGapAtYield = yields;
    }
    m_last = now;
  }

public:
  int maxGapAtYield = 0;

private:
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  long m_refs = 1;
};

// Times are totals in milliseconds for one sheet; print scales them to a million cells. All values
// stay 0 when the fixture could not be opened.
struct Figures
{
  double cells = 0;
  double scanMs = 0;
  double exportMs = 0;
  double documentMs = 0;
  double parseMs = 0;
  double qtWriteMs = 0;
  double floorMs = 0;
  double floorTextMs = 0;
  double hostReadsMs = 0;
  double hostReadsMaxStretchMs = 0;
  qint64 jsonBytes = 0;
  double hostCallsPerCell = 0;
  double maxGapMs = 0;
  int tables = 0;
  int maxGapAt = 0;
  int yields = 0;
};

double msSince(const QElapsedTimer& t)
{
  return t.nsecsElapsed() / 1e6;
}

// Reads every cell of the rectangle straight from the store: the value, and with shown
// text also what the grid would show.
double floorLoop(IQsWorkbook* book, const IdentifyRange& rect, bool shownText, qint64& checksum)
{
  auto* impl = static_cast<qshost::BookImpl*>(book);
  const qsmodel::SheetData& data = impl->state().sheets.first().data;
  qshost::CellTexts texts;
  texts.formats = &impl->formats();
  QElapsedTimer t;
  t.start();
  for (int r = rect.rowFirst; r <= rect.rowLast; ++r)
    for (int c = rect.colFirst; c <= rect.colLast; ++c) {
      const qsmodel::Cell* cell = qsmodel::cellAtPos(data, r, c);
      if (!cell)
        continue;
      // The sum gives the reads a result that is used later, so the optimiser cannot drop the
      // loop.
      checksum += int(cell->value.kind) + cell->formatId;
      if (shownText)
        checksum += texts.shownText(cell).size();
    }
  return msSince(t);
}

// The host calls reading one cell makes, without identification around them.
double hostReadLoop(IQsWorksheet* sheet, const IdentifyRange& rect, double& maxStretchMs)
{
  QsPtr<IQsWorkbook> book;
  sheet->getWorkbook(book.put());
  QsPtr<IQsCoreBook> coreBook;
  book->getCoreBook(coreBook.put());
  QsPtr<IQsCellService> service;
  coreBook->getCellService(service.put());
  QsPtr<IQsCoreSheet> core;
  sheet->getCoreSheet(core.put());
  QsPtr<IQsCellTextReader> reader;
  _qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), reader.putVoid());
  reader->bindSheet(core.get());
  QElapsedTimer t;
  t.start();
  qint64 stretchStart = 0;
  int counted = 0;
  maxStretchMs = 0;
  for (int r = rect.rowFirst; r <= rect.rowLast; ++r)
    for (int c = rect.colFirst; c <= rect.colLast; ++c) {
      // Takes the time at every 1024th cell and keeps the longest such stretch. Cells skipped
      // below count too, and a last stretch of fewer than 1024 cells is not measured.
      if (++counted == 1024) {
        counted = 0;
        const qint64 now = t.nsecsElapsed();
        maxStretchMs = std::max(maxStretchMs, (now - stretchStart) / 1e6);
        stretchStart = now;
      }
      // The product of zero-based row and column keeps the full sheets whole: 1999 * 499 = 997501
      // and 19999 * 49 = 979951 are below the limit. On the 60000 x 500 block the far cells, up to
      // 59999 * 499, are passed over.
      if (qint64(r) * c > 1000000)
        continue;
      BSTR text = nullptr;
      reader->getDisplayText(r, c, 0, &text, 0, -1, 0, 0);
      // The text belongs to the caller and is freed for each cell; the token and format pointers
      // are only borrowed.
      SysFreeString(text);
      const QsToken* token = nullptr;
      service->getValueToken(0, r, c, &token);
      const IQsCellFormat* format = nullptr;
      service->getCellFormat(0, r, c, &format);
      // Filled anew for each cell, because expandToMergedArea can widen the record it is given.
      RANGE cell;
      cell.limits = core->getLimits();
      cell.sheetFirst = cell.sheetLast = 0;
      cell.rowFirst = cell.rowLast = r;
      cell.colFirst = cell.colLast = c;
      core->expandToMergedArea(&cell);
    }
  return msSince(t);
}

// Runs the three identification steps on one object, each using the result of the step before, and
// then the comparison loops over the same work range.
Figures measure(QsHost* host, const QString& literal)
{
  Figures f;
  QString error;
  QsPtr<IQsWorkbook> book = host->openWorkbook(literal, &error);
  if (!book) {
    std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
    return f;
  }
  QsPtr<IQsWorksheet> sheet;
  book->getActiveSheet(sheet.put());

  GapListener listener;
  // The host's log runs on from sheet to sheet, so only the difference belongs to this one. Taken
  // before the constructor, whose calls count as well.
  const int callsBefore = host->log().total();
  KIdentifyTable identification(sheet.get(), IdentifyModeSheet);
  IdentifyRange work = identification.workRange();
  // Limits the range to what identification covers, so the per-cell figures divide by the right
  // number. The bounds are inclusive and zero-based, hence the - 1 here and the + 1 below.
  work.rowLast = std::min(work.rowLast, IdentifyMaxRows - 1);
  work.colLast = std::min(work.colLast, IdentifyMaxColumns - 1);
  f.cells = double(work.rowLast - work.rowFirst + 1) * (work.colLast - work.colFirst + 1);

  // One listener spans all three steps, so a stretch that crosses from one step into the next is
  // measured whole.
  listener.start();
  QElapsedTimer t;
  t.start();
  std::vector<IdentifyRange> tables;
  identification.identify(tables, &listener);
  f.scanMs = msSince(t);
  f.tables = int(tables.size());

  t.restart();
  std::vector<IdentifyTableJson> tableTexts;
  identification.tablesToJson(tables, tableTexts, &listener);
  f.exportMs = msSince(t);

  t.restart();
  QByteArray document;
  identification.toJson(tableTexts, document, &listener);
  f.documentMs = msSince(t);
  // Has to come before maxGapMs is read, or the last stretch would be missing.
  listener.finish();
  f.maxGapMs = listener.maxGapMs;
  f.maxGapAt = listener.maxGapAtYield;
  f.yields = listener.yields;
  f.jsonBytes = document.size();
  // Computed before hostReadLoop, whose own host calls would otherwise be counted.
  f.hostCallsPerCell = (host->log().total() - callsBefore) / std::max(f.cells, 1.0);

  t.restart();
  const QJsonDocument parsed = QJsonDocument::fromJson(document);
  f.parseMs = msSince(t);
  t.restart();
  const QByteArray rewritten = parsed.toJson(QJsonDocument::Compact);
  f.qtWriteMs = msSince(t);
  // Qt writes object keys in sorted order, so equal bytes also show that the document's keys are
  // sorted and its form is compact. A difference only warns; the figures are still returned.
  if (rewritten != document)
    std::fprintf(stderr, "warning: document differs from the writer's form\n");

  qint64 checksum = 0;
  f.floorMs = floorLoop(book.get(), work, false, checksum);
  f.floorTextMs = floorLoop(book.get(), work, true, checksum);
  f.hostReadsMs = hostReadLoop(sheet.get(), work, f.hostReadsMaxStretchMs);
  // Reads the sum so that it counts as used; the value 42 has no meaning.
  if (checksum == 42)
    std::fprintf(stderr, "\n");

  // Lets go of the sheet before its workbook is closed.
  sheet.reset();
  host->closeWorkbook(book.get());
  return f;
}

void print(const char* name, const Figures& f)
{
  // Scales a total to a million cells: 600 ms over 30 million cells prints as 20. The lower bound
  // of 1 keeps the division defined for a fixture that did not open.
  const double perM = 1e6 / std::max(f.cells, 1.0);
  std::printf("== %s: %.0f cells in the work range, %d tables\n", name, f.cells, f.tables);
  std::printf("  scan_ms_per_M:          %10.1f  (total %.1f)\n", f.scanMs * perM, f.scanMs);
  std::printf("  export_ms_per_M:        %10.1f  (total %.1f)\n", f.exportMs * perM, f.exportMs);
  std::printf("  json_document_ms_per_M: %10.1f  (assembly of the compact text)\n", f.documentMs * perM);
  std::printf("  json_bytes_per_M:       %10.0f  (total %lld)\n", f.jsonBytes * perM, (long long)f.jsonBytes);
  std::printf("  qt_parse_ms_per_M:      %10.1f  (QJsonDocument::fromJson of the text)\n", f.parseMs * perM);
  std::printf("  qt_write_ms_per_M:      %10.1f  (QJsonDocument::toJson of that)\n", f.qtWriteMs * perM);
  std::printf("  host_calls_per_cell:    %10.2f\n", f.hostCallsPerCell);
  std::printf("  max_yield_gap_ms:       %10.2f  (after yield %d of %d)\n", f.maxGapMs, f.maxGapAt, f.yields);
  std::printf("  floor_ms_per_M:         %10.1f  (store lookups)\n", f.floorMs * perM);
  std::printf("  floor_text_ms_per_M:    %10.1f  (store lookups and shown text)\n", f.floorTextMs * perM);
  std::printf("  host_reads_ms_per_M:    %10.1f  (the host calls of the export alone; longest 1024 cells %.2f ms)\n", f.hostReadsMs * perM, f.hostReadsMaxStretchMs);
  std::printf("  peak_rss_kb:            %10ld\n", peakRssKb());
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QsPtr<IKApplication> core = KQsCoreApplication::create();
  QsHost* host = QsHost::of(core.get());

  // "--only tall", "dense", "sparse" or "merged" measures one sheet alone (for profiling).
  if (app.arguments().contains(QStringLiteral("--only"))) {
    // The sheet's name has to be the last argument; an unknown name measures nothing and the run
    // still ends with 0.
    if (app.arguments().last() == QLatin1String("tall"))
      print("dense 20000 x 50, mixed", measure(host, mixedSheet(20000, 50)));
    else if (app.arguments().last() == QLatin1String("merged"))
      print("10,000 merged areas (2000 x 10)", measure(host, mergedSheet()));
    else if (app.arguments().last() == QLatin1String("dense"))
      print("dense 2000 x 500, mixed", measure(host, mixedSheet(2000, 500)));
    else if (app.arguments().last() == QLatin1String("sparse"))
      print("60000 x 500 block, one value per column", measure(host, sparseSheet()));
    return 0;
  }
  // Kept in a variable, as is the sparse sheet's, because the summary lines at the end need them.
  const Figures dense = measure(host, mixedSheet(2000, 500));
  print("dense 2000 x 500, mixed numbers, dates, currency and text", dense);
  print("dense 20000 x 50, mixed", measure(host, mixedSheet(20000, 50)));
  const Figures sparse = measure(host, sparseSheet());
  print("60000 x 500 block, one value per column", sparse);
  print("10,000 merged areas (2000 x 10)", measure(host, mergedSheet()));

  // Scan, export and assembly of the text together; Qt's parsing and writing are comparison
  // figures and stay out.
  const double identifyAndExport = dense.scanMs + dense.exportMs + dense.documentMs;
  std::printf("\ndense 1M cells: identification + export %.1f ms, floor %.1f ms (lookups), %.1f ms (lookups and "
              "shown text)\n",
              identifyAndExport, dense.floorMs, dense.floorTextMs);
  // The floor is the bare store loop; every exported cell also carries its shown text, so the
  // ratio to a loop that formats it as well comes first, for reading the figure.
  std::printf("identify_export_vs_text_floor: %.2f\n", identifyAndExport / std::max(dense.floorTextMs, 1e-3));
  // The bound of 0.001 ms avoids a division by zero when the floor was not measured.
  std::printf("identify_export_vs_floor: %.2f\n", identifyAndExport / std::max(dense.floorMs, 1e-3));
  std::printf("max_yield_gap_ms: %.2f\n", dense.maxGapMs);
  // The work range's limits with one value per column: nearly every cell is an empty one.
  std::printf("sparse_work_range_ms: %.0f\n", sparse.scanMs + sparse.exportMs + sparse.documentMs);
  return 0;
}
