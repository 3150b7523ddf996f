/*
 * Keeps a sheet's texts in a hash and its merged areas in a list, and answers the identification's
 * cell queries from them while counting the reads. The listener beside it counts progress calls
 * and references, and can cancel itself at a chosen progress call.
 */
#pragma once
// A cell source over a small grid literal, for the scan and export without a host.

#include <recognition/identify/IdentifyEngine.h>
#include <recognition/identify/ISmartAnalysisListener.h>

#include <QHash>
#include <QStringList>

#include <vector>

class FakeCellSource : public IdentifyCellSource
{
public:
  // Rows separated by '\n', cells by '|'; "" is an empty cell.
  explicit FakeCellSource(const QString& grid = QString())
  {
    const QStringList rows = grid.split(QLatin1Char('\n'));
    for (int r = 0; r < rows.size(); ++r) {
      const QStringList cells = rows[r].split(QLatin1Char('|'));
      for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
          set(r, c, cells[c]);
    }
  }

  void set(int r, int c, const QString& text) { texts.insert(key(r, c), text); }
  void addMerge(int r1, int r2, int c1, int c2) { merges.push_back(IdentifyRange(r1, r2, c1, c2)); }

  QString displayText(int row, int col) override
  {
    ++textReads;
    return texts.value(key(row, col));
  }
  // The first merge holding the cell wins; without one, area stays as the caller set it.
  bool expandToMergedArea(int row, int col, IdentifyRange& area) override
  {
    for (const IdentifyRange& m : merges)
      if (m.contains(row, col)) {
        area = m;
        return true;
      }
    return false;
  }
  void readCell(int row, int col, IdentifyCells& cell) override
  {
    ++cellReads;
    // This goes through displayText, so one cell read also counts as a text read.
    cell.content = displayText(row, col);
    IdentifyRange area(row, row, col, col);
    // The cast assigns only the range part, leaving the content just read in place.
    if (expandToMergedArea(row, col, area))
      static_cast<IdentifyRange&>(cell) = area;
  }
  bool isSheetDisposed() override { return disposed; }
  bool isSourceRangeUsable() override { return rangeUsable; }
  std::uint16_t uiLanguage() override { return 0x804; }

  // Row 2, column 3 gives 0x200000003. The quint32 step keeps a negative column from spilling into
  // the row's half.
  static quint64 key(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }

  QHash<quint64, QString> texts;
  std::vector<IdentifyRange> merges;
  bool disposed = false;
  bool rangeUsable = true;
  int textReads = 0;
  int cellReads = 0;
};

// A listener that counts what identification tells it.
class FakeListener : public ISmartAnalysisListener
{
public:
  void finalRelease() override { ++finalReleases; }
  void onProgress() override
  {
    ++progress;
    // Zero, the default, turns this off.
    if (cancelAtProgress > 0 && progress >= cancelAtProgress)
      cancelled = true;
  }
  long addRef() override { return ++refs; }
  long release() override
  {
    if (--refs == 0)
      finalRelease();
    return refs;
  }
  void cancel() override { cancelled = true; }
  bool isCancelled() override { return cancelled; }

  // Starts at the owner's reference, so balanced calls end at 1.
  long refs = 1;
  int progress = 0;
  int finalReleases = 0;
  int cancelAtProgress = 0;
  bool cancelled = false;
};
