#pragma once
// Finds the data tables on a sheet and writes them as the identification document. One
// object serves one export; it yields to the event loop while it works, and stops when the
// sheet goes away or the listener is cancelled. It holds its own references to the sheet and
// the listener, so either may be let go by others while it yields. A selection query that
// fails, or a record outside the workbook, is raised as HResultException.

#include "CellReading.h"
#include "IdentifyEngine.h"
#include "IdentifyLineFilter.h"
#include "IdentifyRange.h"

#include <oleaut/qsptr.h>

#include <QByteArray>
#include <QJsonObject>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct IQsWorksheet;
struct IQsCellService;
struct IQsCellTextReader;
struct IQsCoreSheet;
struct IQsRange;
struct BookLimits;
class ISmartAnalysisListener;

class KIdentifyTable
{
public:
  KIdentifyTable(IUnknown* sheet, IdentifyMode mode);
  virtual ~KIdentifyTable();
  KIdentifyTable(const KIdentifyTable&) = delete;
  KIdentifyTable& operator=(const KIdentifyTable&) = delete;

  // Appends the table blocks in column order; none when the scan was stopped.
  virtual void identify(std::vector<IdentifyRange>& tables, ISmartAnalysisListener* listener);
  // Writes the tables array (and the selection) into the document, taking the tables' texts;
  // false when stopped. A large document is copied in slices with yields between them.
  virtual bool toJson(std::vector<IdentifyTableJson>& tables, QByteArray& document, ISmartAnalysisListener* listener);

  // The identification document. A stopped export leaves out as it was.
  void exportJson(QJsonObject& out, ISmartAnalysisListener* listener);
  // The same document as compact JSON text, as the request body carries it; false, with out
  // untouched, when stopped.
  bool exportJsonText(QByteArray& out, ISmartAnalysisListener* listener);

  // False when stopped (then no block).
  bool scanColumns(std::vector<std::pair<int, int>>& blocks, ISmartAnalysisListener* listener);
  bool isCellNonEmpty(int sheetIndex, int row, int col);
  void collectSelectionRangeList();
  bool tablesToJson(const std::vector<IdentifyRange>& tables, std::vector<IdentifyTableJson>& out,
                    ISmartAnalysisListener* listener);
  bool tableToJson(const IdentifyRange& table, int tableIndex, IdentifyTableJson& out,
                   ISmartAnalysisListener* listener);
  void readCell(int sheetIndex, int row, int col, IdentifyCells& cell);

  void setKeepGoing(IdentifyKeepGoingFn keepGoing) { m_keepGoing = keepGoing; }

  IdentifyMode mode() const { return m_mode; }
  const IdentifyRange& workRange() const { return m_workRange; }
  const IdentifyRange& usedRect() const { return m_usedRect; }
  const IdentifyRange& selectionBox() const { return m_selectionBox; }
  const std::vector<IdentifyRange>& selectionAreas() const { return m_selectionAreas; }
  const IdentifyLineFilter* lineFilter() const { return m_lineFilter.get(); }

protected:
  // The used range object is replaced by a pivot source range.
  void replaceUsedRange(QsPtr<IQsRange> range, const IdentifyRange& rect);
  IQsRange* usedRange() const { return m_usedRange.get(); }
  // Appends the tables array, yielding between slices of the copy; false when stopped.
  bool appendTables(std::vector<IdentifyTableJson>& tables, QByteArray& document, ISmartAnalysisListener* listener,
                    const char* wrapKey = nullptr);
  void setWorkRange(const IdentifyRange& range) { m_workRange = range; }
  IdentifyKeepGoingFn keepGoing() const { return m_keepGoing; }

private:
  class HostCells;

  bool runExport(QByteArray& document, ISmartAnalysisListener* listener);
  void buildLineFilter();
  int sheetIndex() const;
  const BookLimits* limits() const;
  const CellFormatFacts& formatFacts(const IQsCellFormat* record);

  QsPtr<IQsWorksheet> m_sheet;
  QsPtr<IQsCellService> m_cellService;
  QsPtr<IQsCellTextReader> m_textReader;
  IdentifyMode m_mode;
  IdentifyRange m_workRange;
  QsPtr<IQsRange> m_usedRange;
  IdentifyRange m_usedRect;
  IdentifyRange m_selectionBox;
  std::vector<IdentifyRange> m_selectionAreas;
  std::unique_ptr<IdentifyLineFilter> m_lineFilter;
  IdentifyKeepGoingFn m_keepGoing = nullptr;

  QsPtr<IQsCoreSheet> m_coreSheet;
  std::unique_ptr<HostCells> m_cells;
  std::unique_ptr<IdentifyTableExport> m_exporter;
  std::unordered_map<const IQsCellFormat*, CellFormatFacts> m_formatFacts;
  CellFormatFacts m_freshFacts;
  CellValueText m_valueText;
  bool m_exporting = false;
  bool m_selectionCollected = false;
  bool m_scanStopped = false;
};

// The data source of a pivot table: its tables come from the source range when the used
// range does not lie inside it. Its document is "pivotTableList".
class KIdentifyPivotTableSource : public KIdentifyTable
{
public:
  KIdentifyPivotTableSource(IUnknown* sheet, IQsRange* sourceRange);

  bool toJson(std::vector<IdentifyTableJson>& tables, QByteArray& document, ISmartAnalysisListener* listener) override;
  // Appends the work range as one table block.
  void addSourceRange(std::vector<IdentifyRange>& tables) const;
};

// Identification with a keep-going callback and no listener (the line-filter modes).
void identifySheetToJson(IUnknown* sheet, IdentifyMode mode, IdentifyKeepGoingFn keepGoing, QJsonObject& out);
