// Prints timings of the stand-in object model on a 60000-row sheet: building it inside one
// transaction, reading every value token and shown text, one column's filter list, the
// evaluator over a column, and a snapshot begin plus rollback; then what the host's reads
// of a cell cost per million cells (the reads an export makes, on stored and on empty cells),
// one figure a line.
#include <qsom/IQsCore.h>
#include <qsom/IQsFilter.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsUndoTransaction.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>
#include <qsom/qsmain.h>

#include <oleaut/oleholders.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRows = 60000;
constexpr int kCols = 8;

// Header row and kRows rows of numbers and short texts, in one transaction.
void fillSheet(IQsWorkbook* book, const RANGE& area)
{
  QsPtr<IQsCoreBook> core;
  book->getCoreBook(core.put());
  QsPtr<IBookOp> op;
  core->getBookOp(op.put());
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  undo->begin(1);
  {
    qsGridAreaService grid(op.get(), area, 0);
    for (int c = 0; c < kCols; ++c)
      qsContent2::SetCellValue(grid, 0, c, QStringLiteral("F%1").arg(c), 1);
    for (int r = 1; r <= kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        qsContent2::SetCellValue(grid, r, c, c % 2 ? QString::number(r % 997) : QStringLiteral("t%1").arg(r % 50), c % 2 ? 0 : 1);
  }
  undo->commit(nullptr, 0, 0);
}

// The reads an export makes of every cell of rows [r1, r2] and columns [0, kCols): the
// shown text, the value token, the format record and the merged area.
double readCells(IQsWorksheet* sheet, IQsCellService* service, IQsCellTextReader* reader, int r1, int r2)
{
  QsPtr<IQsCoreSheet> core;
  sheet->getCoreSheet(core.put());
  RANGE cell;
  sheet->fillRangeRecord(&cell);
  QElapsedTimer timer;
  timer.start();
  for (int r = r1; r <= r2; ++r)
    for (int c = 0; c < kCols; ++c) {
      BSTR text = nullptr;
      reader->getDisplayText(r, c, 0, &text, 0, -1, 0, 0);
      SysFreeString(text);
      const QsToken* token = nullptr;
      service->getValueToken(0, r, c, &token);
      const IQsCellFormat* format = nullptr;
      service->getCellFormat(0, r, c, &format);
      cell.rowFirst = cell.rowLast = r;
      cell.colFirst = cell.colLast = c;
      core->expandToMergedArea(&cell);
    }
  return timer.nsecsElapsed() / 1e6;
}

void report(const char* what, qint64 ms, qint64 items)
{
  QTextStream(stdout) << QStringLiteral("%1: %2 ms for %3 (%4 per second)\n")
                             .arg(QLatin1String(what))
                             .arg(ms)
                             .arg(items)
                             .arg(ms > 0 ? items * 1000 / ms : items * 1000);
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication qapp(argc, argv);
  QsPtr<IKApplication> app = KQsCoreApplication::create();
  QsHost* host = QsHost::of(app.get());
  QsPtr<IQsWorkbook> book = host->newWorkbook(QStringLiteral("Bench"));
  QsPtr<IQsWorksheet> sheet;
  book->getActiveSheet(sheet.put());
  QsPtr<IQsCoreBook> core;
  book->getCoreBook(core.put());
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  RANGE area;
  sheet->fillRangeRecord(&area);
  area.rowFirst = 0;
  area.rowLast = kRows;
  area.colFirst = 0;
  area.colLast = kCols - 1;
  QElapsedTimer timer;
  timer.start();
  fillSheet(book.get(), area);
  report("build (literal and typed writes)", timer.elapsed(), qint64(kRows) * kCols);

  QsPtr<IQsCellService> service;
  core->getCellService(service.put());
  timer.restart();
  qint64 tokens = 0;
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const QsToken* t = nullptr;
      if (SUCCEEDED(service->getValueToken(0, r, c, &t)) && t)
        ++tokens;
    }
  report("value tokens", timer.elapsed(), tokens);

  QsPtr<IQsCoreSheet> coreSheet;
  sheet->getCoreSheet(coreSheet.put());
  QsPtr<IQsCellTextReader> reader;
  _qscore_CreateObject(CLSID_QsCellTextReader(), qsIidOf<IQsCellTextReader>(), reader.putVoid());
  reader->bindSheet(coreSheet.get());
  timer.restart();
  for (int r = 0; r <= kRows; ++r) {
    BStr text;
    reader->getDisplayText(r, 1, 0, text.put(), 0, -1, 0, 0);
  }
  report("shown texts of one column", timer.elapsed(), kRows + 1);

  QsPtr<IQsRange> all;
  sheet->getUsedRange(all.put());
  Variant result;
  all->autoFilter(Variant().get(), Variant().get(), Variant::fromInt(1).get(), Variant().get(), Variant().get(), result.put());
  QsPtr<IQsFilter> filter;
  sheet->getFilter(filter.put());
  timer.restart();
  QsPtr<IQsFilterColumn> column;
  const std::vector<IQsFilterItem*>* items = nullptr;
  filter->getColumnItems(0, 0x4000, 0, 0, column.put(), &items);
  report("filter list of a text column", timer.elapsed(), kRows);

  QsPtr<IQsStatEvaluator> eval;
  service->getStatEvaluator(eval.put());
  QsToken* ref = nullptr;
  CreateStRefToken(0x20000F, 0, &ref);
  const std::int32_t words[6] = {0, 0, 1, kRows, 1, 1};
  std::memcpy(&ref->w[1], words, sizeof words);
  timer.restart();
  eval->reset(0);
  eval->addReference(ref);
  QsToken* matrix = nullptr;
  eval->getResult(&matrix);
  report("evaluator over a column", timer.elapsed(), kRows);
  DestroyExecToken(matrix);
  DestroyExecToken(ref);

  timer.restart();
  undo->begin(1);
  QsPtr<IQsRange> cell;
  RANGE one = area;
  one.rowFirst = one.rowLast = 5;
  one.colFirst = one.colLast = 5;
  sheet->rangeOfRecord(one, cell.put());
  cell->setValue(Variant::fromInt(1).get());
  undo->rollback();
  report("begin, one write, rollback", timer.elapsed(), 1);

  QTextStream(stdout) << QStringLiteral("host calls: %1\n").arg(host->log().total());

  // Per million cells, on a workbook nobody read yet: the first reads make the shown texts
  // and tokens, the second find them kept; then empty cells below the table.
  QsPtr<IQsWorkbook> fresh = host->newWorkbook(QStringLiteral("Reads"));
  QsPtr<IQsWorksheet> freshSheet;
  fresh->getActiveSheet(freshSheet.put());
  RANGE freshArea;
  freshSheet->fillRangeRecord(&freshArea);
  freshArea.rowFirst = 0;
  freshArea.rowLast = kRows;
  freshArea.colFirst = 0;
  freshArea.colLast = kCols - 1;
  fillSheet(fresh.get(), freshArea);
  QsPtr<IQsCoreBook> freshCore;
  fresh->getCoreBook(freshCore.put());
  QsPtr<IQsCellService> freshService;
  freshCore->getCellService(freshService.put());
  QsPtr<IQsCoreSheet> freshCoreSheet;
  freshSheet->getCoreSheet(freshCoreSheet.put());
  reader->bindSheet(freshCoreSheet.get());
  const double cells = double(kRows + 1) * kCols;
  const double firstMs = readCells(freshSheet.get(), freshService.get(), reader.get(), 0, kRows);
  const double againMs = readCells(freshSheet.get(), freshService.get(), reader.get(), 0, kRows);
  const int emptyRows = 1000000 / kCols;
  const double emptyMs = readCells(freshSheet.get(), freshService.get(), reader.get(), kRows + 1, kRows + emptyRows);
  std::printf("host_reads_ms_per_M: %.1f\n", firstMs * 1e6 / cells);
  std::printf("host_reads_again_ms_per_M: %.1f\n", againMs * 1e6 / cells);
  std::printf("host_empty_reads_ms_per_M: %.1f\n", emptyMs * 1e6 / (double(emptyRows) * kCols));
  return 0;
}
