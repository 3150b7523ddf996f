/*
 * Ties a worksheet to its pivot table and to the report made for it, and passes the actual work
 * on. Reading and binding the pivot go to the m_pivot member, which lives as long as the record;
 * layout changes and request building go to helper objects created for a single call. The
 * questions about placed fields load the pivot areas on first use, so callers need not do it
 * beforehand. The record owns its report and drops it before its other members are destroyed.
 */
#include "AnalysisSheetRecord.h"

#include "KDataField.h"

#include "analysis/pivot/SheetRecordLayout.h"
#include "analysis/understand/KUnderstand.h"
#include "analysis/understandrequest/UnderstandRequestBuilder.h"

#include <qsom/IQsPivot.h>

QsPtr<IQsWorksheet> qsWorksheet(IKWorksheet* sheet)
{
  return qs_cast<IQsWorksheet>(sheet);
}

// The result is empty when the sheet does not offer the IQsWorksheet interface.
QsPtr<IQsWorkbook> workbookOfSheet(IKWorksheet* sheet)
{
  QsPtr<IQsWorkbook> book;
  if (QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet))
    qsSheet->getWorkbook(book.put());
  return book;
}

// Starts without a pivot table; bindPivotTable supplies one later.
AnalysisSheetRecord::AnalysisSheetRecord(IKWorksheet* sheet, AnalysisTableData* owner)
  : m_workbook(workbookOfSheet(sheet)), m_sheet(QsPtr<IKWorksheet>::share(sheet)), m_owner(owner),
    m_pivot(nullptr, owner)
{
}

namespace {

// The given sheet wins, and the pivot's own worksheet is asked for when the first yields nothing.
// With neither, the result is empty.
QsPtr<IQsWorksheet> sheetOfTable(IKWorksheet* sheet, IQsPivotTable* pivot)
{
  QsPtr<IQsWorksheet> out = qsWorksheet(sheet);
  if (!out && pivot)
    pivot->getWorksheet(out.put());
  return out;
}

} // namespace

// Both initializers resolve the sheet the same way, so workbook and sheet belong together even
// when the caller passes just the pivot. The temporary pointer lives to the end of its
// initializer, long enough for share to receive a live sheet.
AnalysisSheetRecord::AnalysisSheetRecord(IKWorksheet* sheet, IQsPivotTable* pivot, AnalysisTableData* owner)
  : m_workbook(workbookOfSheet(sheetOfTable(sheet, pivot).get())),
    m_sheet(QsPtr<IKWorksheet>::share(sheetOfTable(sheet, pivot).get())),
    m_owner(owner),
    m_pivot(pivot, owner)
{
}

AnalysisSheetRecord::~AnalysisSheetRecord()
{
  // Resetting here destroys the report while the sheet, workbook and pivot members still exist.
  m_understanding.reset();
}

namespace {

// Null entries are skipped, and names are compared exactly, including case.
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

// Areas are loaded once, and just when a pivot table is there to read. Filters count here, so a
// pivot with nothing but a filter field is not empty.
bool AnalysisSheetRecord::isEmpty()
{
  if (!areasLoaded() && pivotTable())
    loadAreas();
  return rows().empty() && columns().empty() && values().empty() && filters().empty();
}

// Filters are left out, unlike in isEmpty: a field that sits in the filter area alone is reported
// as not placed.
bool AnalysisSheetRecord::isFieldPlaced(const QString& name)
{
  if (!areasLoaded() && pivotTable())
    loadAreas();
  return containsName(rows(), name) || containsName(columns(), name) || containsName(values(), name);
}

// Names are appended to whatever the lists already hold, so a caller wanting just this record's
// names passes empty ones. The parameters hide the accessors of the same name, hence the explicit
// this.
void AnalysisSheetRecord::areaFieldNames(QStringList& rows, QStringList& columns, QStringList& values)
{
  if (!areasLoaded() && pivotTable())
    loadAreas();
  appendNames(this->rows(), rows);
  appendNames(this->columns(), columns);
  appendNames(this->values(), values);
}

// Takes ownership; a report set earlier is destroyed by the assignment.
void AnalysisSheetRecord::setUnderstanding(std::unique_ptr<KUnderstand> report)
{
  m_understanding = std::move(report);
}

void AnalysisSheetRecord::deleteUnderstanding()
{
  m_understanding.reset();
}

HRESULT AnalysisSheetRecord::buildUnderstandRequest(QJsonObject& request)
{
  return UnderstandRequestBuilder(*this).build(request);
}

HRESULT AnalysisSheetRecord::pivotTableToJson(QJsonObject& out)
{
  return UnderstandRequestBuilder(*this).pivotTableToJson(out);
}

void AnalysisSheetRecord::bindPivotTable(IQsPivotTable* table)
{
  m_pivot.bind(table);
}

// Unbinding with null clears the report's parts but keeps the report object, which
// deleteUnderstanding would remove. The pivot is rebound first, so the parts are cleared when the
// old table is no longer bound.
void AnalysisSheetRecord::rebindPivotTable(IQsPivotTable* table)
{
  m_pivot.rebind(table);
  if (!table && m_understanding)
    m_understanding->clearParts();
}

void AnalysisSheetRecord::loadAreas()
{
  m_pivot.loadAreas();
}

void AnalysisSheetRecord::reloadAreas()
{
  m_pivot.reloadAreas();
}

HRESULT AnalysisSheetRecord::readAxisFields(int orientation, std::vector<KDataField*>& out)
{
  return m_pivot.readAxisFields(orientation, out);
}

HRESULT AnalysisSheetRecord::readAreaFields(int orientation, std::vector<KDataField*>& out)
{
  return m_pivot.readAreaFields(orientation, out);
}

void AnalysisSheetRecord::placedFields(std::vector<KDataField*>& out)
{
  m_pivot.placedFields(out);
}

HRESULT AnalysisSheetRecord::deletePivotTable()
{
  return m_pivot.deleteTable();
}

void AnalysisSheetRecord::syncUsedFields()
{
  m_pivot.syncUsedFields();
}

HRESULT AnalysisSheetRecord::areaFieldsJson(int orientation, QJsonArray& out)
{
  return m_pivot.areaFieldsJson(orientation, out);
}

HRESULT AnalysisSheetRecord::pivotFieldJson(IQsPivotField* field, QJsonObject& out)
{
  return m_pivot.pivotFieldJson(field, out);
}

// The layout object is made for this one call, as in the layout methods below. Anything that must
// last between two calls has to be kept in the record, not in the layout object.
HRESULT AnalysisSheetRecord::placeField(KDataField* field, bool toPageArea, bool restoreSelection)
{
  return SheetRecordLayout(*this).placeField(field, toPageArea, restoreSelection);
}

HRESULT AnalysisSheetRecord::applyAutoLayout(const std::vector<KDataField*>& fields)
{
  return SheetRecordLayout(*this).applyAutoLayout(fields);
}

HRESULT AnalysisSheetRecord::writeLayout(const std::vector<KDataField*>& rows, const std::vector<KDataField*>& columns,
                                         const std::vector<KDataField*>& values)
{
  return SheetRecordLayout(*this).writeLayout(rows, columns, values);
}

HRESULT AnalysisSheetRecord::clearArea(int area)
{
  return SheetRecordLayout(*this).clearArea(area);
}

HRESULT AnalysisSheetRecord::setDataFieldFunction(KDataField* field, int function)
{
  return SheetRecordLayout(*this).setDataFieldFunction(field, function);
}

HRESULT AnalysisSheetRecord::removeFieldFromPivot(KDataField* field, bool restoreSelection)
{
  return SheetRecordLayout(*this).removeFieldFromPivot(field, restoreSelection);
}

HRESULT AnalysisSheetRecord::removePageField(KDataField* field)
{
  return SheetRecordLayout(*this).removePageField(field);
}

HRESULT AnalysisSheetRecord::layOutFields(const std::vector<KDataField*>& fields, bool restoreSelection)
{
  return SheetRecordLayout(*this).layOutFields(fields, restoreSelection);
}

// Rows and columns arrive as names here, whereas writeLayout expects field pointers.
HRESULT AnalysisSheetRecord::writeRecommendedLayout(const QStringList& rows, const QStringList& columns,
                                                    const std::vector<KRecommendDataField>& values)
{
  return SheetRecordLayout(*this).writeRecommendedLayout(rows, columns, values);
}

void AnalysisSheetRecord::restoreBinding(IQsPivotTable* before)
{
  SheetRecordLayout(*this).restoreBinding(before);
}
