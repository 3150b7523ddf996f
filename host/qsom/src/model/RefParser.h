#pragma once
// A1-style reference texts: "A1", "$A$1:$B$3", "Sheet2!A1:B2", "'My Sheet'!A1", "A:C", "2:5",
// "A1,C3" (several areas) and defined names.

#include "QsModel.h"

#include <QStringList>

namespace qsmodel {

struct ParsedArea
{
  bool isName = false;
  QString name;      // the defined name, for a name
  QString sheetName; // empty: the current sheet
  CellRect rect;     // rows or columns span the whole extent when wholeRows / wholeCols
  bool wholeRows = false; // "A:C": every row
  bool wholeCols = false; // "2:5": every column
};

// Parses a reference; nullopt for garbage. rowCount and colCount bound the cells.
std::optional<QVector<ParsedArea>> parseReference(const QString& text, int rowCount, int colCount);

// "A" -> 0, "AB" -> 27; -1 for anything else.
int columnFromLetters(const QString& letters);
QString columnLetters(int col0);
// "A1" style address of a cell or block, absolute when asked ("$A$1:$B$3").
QString addressOf(const CellRect& rect, bool absolute);

} // namespace qsmodel
