/*
 * Measures the columns of an analysed table and stores the results in its fields. Numeric fields
 * get their statistics from the cells through computeColumnStatistics, text and date fields their
 * distinct values from a filter's item lists through readFilterItems. The second way changes the
 * book's filters, so it runs inside a transaction that is rolled back.
 */
#include "FieldProfiler.h"

#include "AnalysisTableData.h"
#include "FieldStatistics.h"
#include "KDataField.h"
#include "RolledBackTransaction.h"

#include "recognition/identify/RangeRecord.h"

#include <qsom/IQsFilter.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>

namespace {

// A pair of -1 and -2 stands for all columns, whose number comes from the limits; otherwise both
// ends count, so columns 2 to 5 are 4.
int columnCountOf(const RANGE& table)
{
  if (table.colFirst == -1 && table.colLast == -2)
    return table.limits ? table.limits->colCount : 0;
  return table.colLast - table.colFirst + 1;
}

} // namespace

HRESULT FieldProfiler::profileNumberFields(IQsCoreSheet* coreSheet, RANGE* table, KDataFieldList* fields)
{
  if (!coreSheet || !table || !fields)
    return E_FAIL;
  const int columns = columnCountOf(*table);
  if (fields->size() > columns)
    return E_FAIL;
  // Kept before the loop, which overwrites the record's column pair.
  const int firstColumn = table->colFirst == -1 ? 0 : table->colFirst;
  const bool wholeRows = table->rowFirst == -1 && table->rowLast == -2;
  // The record holds the header row; the statistics measure the rows under it.
  const int firstDataRow = (wholeRows ? 0 : table->rowFirst) + 1;
  const int lastRow = wholeRows ? (table->limits ? table->limits->rowCount - 1 : -1) : table->rowLast;

  HRESULT last = S_OK;
  bool skipped = false;
  for (KDataField* field : fields->pointers()) {
    auto* number = dynamic_cast<KNumberField*>(field);
    if (!number)
      continue;
    // The index comes from the service: a column outside the table is not measured.
    if (field->index() < 0 || field->index() >= columns) {
      skipped = true;
      continue;
    }
    std::vector<double> values(6, 0.0);
    std::vector<bool> missing(6, false);
    // With a first column of 2, field index 3 is measured in column 5.
    table->colFirst = table->colLast = firstColumn + field->index();
    validateRangeRecord(*table);
    last = S_OK;
    // A table with only a header row is not measured, and its numeric fields get zeros.
    if (firstDataRow <= lastRow) {
      RANGE column = *table;
      column.rowFirst = firstDataRow;
      column.rowLast = lastRow;
      validateRangeRecord(column);
      last = computeColumnStatistics(coreSheet, column, values, missing);
    }
    number->setStatistics(values[5], values[0], values[3], values[4]);
  }
  // A skipped column turns success into E_FAIL; a failure held in last keeps its own code.
  return FAILED(last) || !skipped ? last : E_FAIL;
}

HRESULT FieldProfiler::profileTextFields()
{
  if (!m_table.sourceRange())
    return S_OK;
  // Declared before the host references below, so it ends after they are released.
  RolledBackTransaction transaction(m_table.workbook());
  if (!transaction.isOpen())
    return S_OK;
  QsPtr<IQsListObject> list;
  m_table.sourceRange()->getListObject(list.put());
  if (list) {
    list->setShowAutoFilter(VARIANT_TRUE);
    if (QsPtr<IQsFilter> filter = filterOfListObject(list.get())) {
      if (SUCCEEDED(filter->showAll()))
        readFilterItems(filter.get(), &m_table.fields());
    }
    return S_OK;
  }
  QsPtr<IQsWorksheet> sheet = qsWorksheet(m_table.sourceSheet());
  if (QsPtr<IQsFilter> filter = filterOfSheet(sheet.get())) {
    if (SUCCEEDED(filter->showAll()))
      readFilterItems(filter.get(), &m_table.fields());
  } else if (SUCCEEDED(putAutoFilter(m_table.sourceRange()))) {
    // A filter just created has no criteria yet, so showAll is not called for it.
    if (QsPtr<IQsFilter> created = filterOfSheet(sheet.get()))
      readFilterItems(created.get(), &m_table.fields());
  }
  return S_OK;
}
