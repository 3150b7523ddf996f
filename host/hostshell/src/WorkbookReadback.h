#pragma once
// What the add-on wrote into a workbook, read back through the host's object model as any
// macro of the user could: the sheets' pivot tables and charts.

#include <QString>
#include <QTextStream>

struct IQsWorkbook;
struct IQsWorksheet;

// The sheet's name, empty when it cannot be read.
QString worksheetName(IQsWorksheet* sheet);
// Each pivot table of the sheet: its name, range and fields by area, then its cells.
void printPivotTables(IQsWorksheet* sheet, QTextStream& out);
// Each chart on a sheet of the book: its sheet, top-left cell, type and title, then each
// series' name, categories and values.
void printCharts(IQsWorkbook* book, QTextStream& out);
