#include "AnalysisSheetRecord.h"

#include "KDataField.h"

#include "analysis/understand/KUnderstand.h"

#include <qsom/IQsPivot.h>

QsPtr<IQsWorksheet> qsWorksheet(IKWorksheet* sheet)
{
  return qs_cast<IQsWorksheet>(sheet);
}

QsPtr<IQsWorkbook> workbookOfSheet(IKWorksheet* sheet)
{
  QsPtr<IQsWorkbook> book;
  if (QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet))
    qsSheet->getWorkbook(book.put());
  return book;
}

AnalysisSheetRecord::AnalysisSheetRecord(IKWorksheet* sheet, AnalysisTableData* owner)
  : m_workbook(workbookOfSheet(sheet)), m_sheet(QsPtr<IKWorksheet>::share(sheet)), m_owner(owner)
{
}

AnalysisSheetRecord::~AnalysisSheetRecord()
{
  m_understanding.reset();
}

namespace {

bool containsName(const std::vector<KDataField*>& fields, const QString& name)
{
  for (const KDataField* field : fields) {
    if (field && field->name() == name)
      return true;
  }
  return false;
}

void appendNames(const std::vector<KDataField*>& fields, QStringList& out)
{
  for (const KDataField* field : fields) {
    if (field)
      out << field->name();
  }
}

} // namespace

bool AnalysisSheetRecord::isEmpty()
{
  if (!m_areasLoaded && m_pivotTable)
    loadAreas();
  return m_rows.empty() && m_columns.empty() && m_values.empty() && m_filters.empty();
}

bool AnalysisSheetRecord::isFieldPlaced(const QString& name)
{
  if (!m_areasLoaded && m_pivotTable)
    loadAreas();
  return containsName(m_rows, name) || containsName(m_columns, name) || containsName(m_values, name);
}

void AnalysisSheetRecord::areaFieldNames(QStringList& rows, QStringList& columns, QStringList& values)
{
  if (!m_areasLoaded && m_pivotTable)
    loadAreas();
  appendNames(m_rows, rows);
  appendNames(m_columns, columns);
  appendNames(m_values, values);
}

void AnalysisSheetRecord::setUnderstanding(std::unique_ptr<KUnderstand> report)
{
  m_understanding = std::move(report);
}

void AnalysisSheetRecord::deleteUnderstanding()
{
  m_understanding.reset();
}
