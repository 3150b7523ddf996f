#pragma once
// The cleaned copy of a recognised table: the service's "cleanTable" written to a new sheet
// as a list object with one header row. The pieces the writer uses on single cells are
// here too.

#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/qsmain.h>

#include <QJsonObject>
#include <QString>

#include <vector>

class ISmartAnalysisListener;
struct IQsWorkbook;

// What a written copy is made of. The table data takes it only once the copy stays in the
// workbook, so a copy that is rolled back leaves the table data as it was.
struct CleanTableCopy
{
  QsPtr<IQsWorksheet> sheet;
  QsPtr<IQsRange> range; // the list object's range, header row included
  int rowCount = 0;
  int cellCount = 0;
};

// Writes the answer's cleaned table into the workbook it is handed.
class CleanTableWriter
{
public:
  explicit CleanTableWriter(IQsWorkbook* book) : m_book(book) {}

  // AnalysisTableData::writeCleanTable.
  HRESULT write(int sheetIndex, const QString& sheetName, const QJsonObject& table, ISmartAnalysisListener* listener,
                CleanTableCopy& copy);

private:
  IQsWorkbook* m_book;
};

// The new sheet's base name for a copy of the sheet named origin.
QString cleanTableSheetName(const QString& origin);

// Sets only the number format of one cell (row and col absolute, 0-based).
HRESULT setCellNumberFormat(qsGridAreaService& area, int row, int col, const QString& numberFormat);

// Both colour entries of a format record become automatic; the list holds exactly two.
void resetFormatColours(std::vector<KXFColour>& colours);

// Enters a service text as if typed, except that a text the host could read as a formula
// (a leading "=", "+", "-" or "@") is stored as the literal text unless it is a signed
// number.
HRESULT enterServiceText(qsGridAreaService& area, int row, int col, const QString& text);

// True for a text that typed entry could turn into a formula.
bool mightEnterAsFormula(const QString& text);
