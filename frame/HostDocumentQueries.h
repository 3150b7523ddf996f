#pragma once
// Questions about the user's current documents, asked of the host each time: which workbook
// and sheet are active, whether they forbid analysis commands, whether a cell is being
// edited, whether the user is signed in, whether a sheet holds data; and conversions between
// host ranges or address texts and range records.
//
// Where a window is optional, null means the application's active document and a window
// means that window's active view. Every boolean query answers false when an object along
// the way is missing.

#include <oleaut/qsptr.h>
#include <qsom/IQsCore.h>

#include <QString>

class KxMainWindow;
struct IKWorksheet;
struct IQsRange;
struct IQsWorkbook;
struct IQsWorksheet;

namespace TavioHelper {

// Stops a cell enumeration at the first cell with a value; format-only cells go by.
class KxQsSmartSheetEnum : public ICellValueAcpt
{
public:
  int accept(int row, int col, const VARIANT* value) override;
  bool found() const { return m_found; }

private:
  bool m_found = false;
};

} // namespace TavioHelper

// The spreadsheet application's active sheet.
QsPtr<IQsWorksheet> activeSheet();
QsPtr<IQsWorkbook> activeWorkbook(KxMainWindow* window = nullptr);

// The workbook's structure is protected.
bool isBookProtected(KxMainWindow* window = nullptr);
// The workbook carries a state object that is set.
bool isBookRestricted(KxMainWindow* window = nullptr);
bool isActiveSheetProtected(KxMainWindow* window = nullptr);
// A cell of the current main window's document is being edited.
bool isCellEditing();
// The user is signed in to the suite's cloud account.
bool isLoggedIn();

// The sheet has a cell with a value inside a non-empty used area; formats alone are no data.
// A whole-sheet record the host's limits make invalid counts as no data.
bool sheetHasData(IKWorksheet* sheet);
// For the window's sheet, or the application's active sheet when the window shows none.
bool activeSheetHasData(KxMainWindow* window = nullptr);

// The cells selected in the core application's active window; null for none or a drawing
// object.
QsPtr<IQsRange> currentSelectionRange();

// Parses one plain area of the workbook ("A1:B2", "Sheet2!A1", "=A1"). A leading "=" is
// removed from address itself. E_FAIL without workbook or core book, for text the host
// cannot parse, several areas or an area that is not a cell block. A host error while the
// areas are read is raised as HResultException.
HRESULT parseRangeAddress(IQsWorkbook* book, QString& address, RANGE* out);

// The range's rows and columns, 0-based, into out's row and column pairs (sheet pair and
// limits untouched). E_FAIL for a null out or an empty range; a rows or columns query that
// fails leaves last = first.
HRESULT rangeToRect(IQsRange* range, RANGE* out);
