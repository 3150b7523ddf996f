#pragma once
// Sheets, ranges and cell texts of a stand-in workbook, read the way tests compare them.

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QString>

// Null when the book has no such sheet.
inline QsPtr<IQsWorksheet> sheetAt(IQsWorkbook* book, int index0)
{
  QsPtr<IQsSheets> sheets;
  QsPtr<IQsWorksheet> sheet;
  if (book && SUCCEEDED(book->getWorksheets(sheets.put())) && sheets)
    sheets->sheetAt(index0, sheet.put());
  return sheet;
}

// -1 when the sheets cannot be read.
inline int sheetCount(IQsWorkbook* book)
{
  QsPtr<IQsSheets> sheets;
  int n = -1;
  if (book && SUCCEEDED(book->getWorksheets(sheets.put())) && sheets)
    sheets->count(&n);
  return n;
}

inline QString sheetName(IQsWorksheet* sheet)
{
  BStr name;
  return sheet && SUCCEEDED(sheet->getName(name.put())) ? name.toQString() : QString();
}

// The record of the block r1:c1..r2:c2 of a sheet (0-based, inclusive).
inline RANGE recordOf(IQsWorksheet* sheet, int r1, int c1, int r2, int c2)
{
  RANGE record;
  if (sheet)
    sheet->fillRangeRecord(&record);
  record.rowFirst = r1;
  record.rowLast = r2;
  record.colFirst = c1;
  record.colLast = c2;
  return record;
}

// Null when the block cannot be made.
inline QsPtr<IQsRange> rangeOf(IQsWorksheet* sheet, int r1, int c1, int r2, int c2)
{
  QsPtr<IQsRange> range;
  if (sheet)
    sheet->rangeOfRecord(recordOf(sheet, r1, c1, r2, c2), range.put());
  return range;
}

// The text a cell shows; "<fail>" when it cannot be read.
inline QString cellText(IQsWorksheet* sheet, int row, int col)
{
  BStr text;
  QsPtr<IQsRange> cell = rangeOf(sheet, row, col, row, col);
  return cell && SUCCEEDED(cell->getText(text.put())) ? text.toQString() : QStringLiteral("<fail>");
}

// "A1" for (0, 0), "AA10" for (9, 26).
inline QString cellName(int row0, int col0)
{
  QString letters;
  for (int c = col0 + 1; c > 0; c = (c - 1) / 26)
    letters.prepend(QChar('A' + (c - 1) % 26));
  return letters + QString::number(row0 + 1);
}
