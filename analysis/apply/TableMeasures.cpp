/*
 * Measures a table range through the host: whether its lines are flagged, how many data rows it
 * has and how many cells hold a value. The two counts answer 0 when a host object cannot be had,
 * so 0 does not prove an empty table.
 */
#include "TableMeasures.h"

#include "RecordRange.h"

#include "analysis/model/AnalysisSheetRecord.h"
#include "analysis/pivot/PivotCreation.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>

namespace {

bool linesFlagged(IQsRange* lines)
{
  Variant flag;
  return lines && SUCCEEDED(lines->getLineFlag(flag.put())) && variantIsTrue(flag.get());
}

// Counts the reported cells that carry a value.
class KxQsSmartSheetEnum final : public ICellValueAcpt
{
public:
  int accept(int, int, const VARIANT* value) override
  {
    if (value)
      ++m_count;
    return 0;
  }
  int count() const { return m_count; }

private:
  int m_count = 0;
};

} // namespace

bool hasFlaggedLines(IQsWorksheet* sheet, const RANGE& table)
{
  QsPtr<IQsRange> range;
  if (FAILED(rangeFromRecord(sheet, table, range.put())))
    return false;
  QsPtr<IQsRange> lines;
  if (SUCCEEDED(range->rows(lines.put())) && linesFlagged(lines.get()))
    return true;
  return SUCCEEDED(range->columns(lines.put())) && linesFlagged(lines.get());
}

int dataRowCount(IQsRange* range)
{
  QsPtr<IQsRange> rows;
  long count = 0;
  if (!range || FAILED(range->rows(rows.put())) || !rows || FAILED(rows->count(&count)))
    return 0;
  // The header is taken off: 11 rows give 10, and a header alone gives 0.
  return count > 0 ? int(count - 1) : 0;
}

int nonEmptyCellCount(IKWorksheet* sheet, IQsRange* range)
{
  QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet);
  QsPtr<IQsCoreSheet> core;
  if (!qsSheet || !range || FAILED(qsSheet->getCoreSheet(core.put())) || !core)
    return 0;
  RANGE record = sheetRecord(core->getLimits());
  rangeToRecord(range, record);
  // Rows 4 to 9 become 5 to 9. A single row is counted as it stands, since dropping it would put
  // the first row after the last.
  if (record.rowLast > record.rowFirst) {
    ++record.rowFirst;
    // Checks the changed record before it is enumerated; this is where an unusable range raises.
    validateRangeRecord(record);
  }
  QsPtr<IQsCellData> cells;
  if (FAILED(core->getCellData(cells.put())) || !cells)
    return 0;
  KxQsSmartSheetEnum counter;
  cells->enumCells(record, &counter);
  return counter.count();
}
