/*
 * Prints the pivot tables and charts of a workbook by walking the host's object model. One path
 * starts from a single sheet and goes through its pivot tables to their fields and cells; the
 * other goes from the book through sheets and shapes to charts and their series. The model's
 * collections are counted first and then read by index from 1. A failed call does not stop the
 * run: the item is skipped, or an empty text, zero or question mark takes its place.
 */
#include "WorkbookReadback.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsChart.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <QStringList>

namespace {

// Rows of a pivot table printed before the rest is cut short.
constexpr long kShownRows = 20;

// Column numbers are base 26 without a zero digit, hence the minus one in both steps. For 28, 27 %
// 26 = 1 gives B and 27 / 26 = 1 gives A, so the result is AB; 52 gives AZ. Zero or less gives an
// empty string.
QString columnLetters(long column)
{
  QString letters;
  for (; column > 0; column = (column - 1) / 26)
    letters.prepend(QLatin1Char(char('A' + (column - 1) % 26)));
  return letters;
}

// Counts the rows when the flag is set, otherwise the columns. Every failure answers 0, which
// makes the cell loops in printPivotTable run no times.
long lineCount(IQsRange* range, bool rows)
{
  QsPtr<IQsRange> lines;
  long count = 0;
  if (FAILED(rows ? range->rows(lines.put()) : range->columns(lines.put())) || !lines || FAILED(lines->count(&count)))
    return 0;
  return count;
}

QString cellAddress(IQsRange* range)
{
  long row = 0;
  long column = 0;
  if (!range || FAILED(range->row(&row)) || FAILED(range->column(&column)))
    return QStringLiteral("?");
  return columnLetters(column) + QString::number(row);
}

QString rangeAddress(IQsRange* range)
{
  long row = 0;
  long column = 0;
  if (!range || FAILED(range->row(&row)) || FAILED(range->column(&column)))
    return QStringLiteral("?");
  // Both ends are inclusive, hence the minus one: a range starting at row 3, column 2 with 5 rows
  // and 4 columns ends at row 7, column 5 and prints as B3:E7.
  const long lastRow = row + lineCount(range, true) - 1;
  const long lastColumn = column + lineCount(range, false) - 1;
  return columnLetters(column) + QString::number(row) + QLatin1Char(':') + columnLetters(lastColumn) +
         QString::number(lastRow);
}

// Row and column count from 1 at the range's own top-left cell, not at the sheet's. A cell that
// cannot be read gives an empty string, so its neighbours keep their places in the printed line.
QString cellText(IQsRange* range, long row, long column)
{
  Variant cell;
  if (FAILED(range->getCellItem(Variant::fromInt(row).get(), Variant::fromInt(column).get(), cell.put())) ||
      cell.vt() != VT_DISPATCH)
    return QString();
  const QsPtr<IQsRange> item = qs_cast<IQsRange>(cell.get().pdispVal);
  BStr text;
  if (!item || FAILED(item->getText(text.put())))
    return QString();
  return text.toQString();
}

QStringList fieldNames(IQsPivotTable* table, int orientation)
{
  QsPtr<IUnknown> area;
  QStringList names;
  if (FAILED(table->fieldsByOrientation(orientation, Variant().get(), area.put())))
    return names;
  // The host answers with a plain IUnknown. Anything that is not a fields collection gives no
  // names, the same as an empty area.
  const QsPtr<IQsPivotFields> fields = qs_cast<IQsPivotFields>(area.get());
  long count = 0;
  if (!fields || FAILED(fields->count(&count)))
    return names;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotField> field;
    BStr name;
    // A field whose name cannot be read is left out, so the list can be shorter than the count.
    if (SUCCEEDED(fields->item(Variant::fromInt(i).get(), field.put())) && field && SUCCEEDED(field->getName(name.put())))
      names << name.toQString();
  }
  return names;
}

void printPivotTable(IQsPivotTable* table, QTextStream& out)
{
  BStr name;
  QsPtr<IQsRange> range;
  // These two results are not checked: a missing name prints as empty quotes, and a missing range
  // prints as a question mark and ends the output before the cells.
  table->getName(name.put());
  table->getTableRange(range.put());
  out << "  Pivot table \"" << name.toQString() << "\" at " << rangeAddress(range.get());
  const std::pair<int, const char*> areas[] = {
      {QsPivotPage, "filters"}, {QsPivotRow, "rows"}, {QsPivotColumn, "columns"}, {QsPivotData, "values"}};
  // Areas without fields are dropped, so a table with one row field and one value field prints in
  // the form (rows: City; values: Sales).
  QStringList placed;
  for (const auto& area : areas) {
    const QStringList names = fieldNames(table, area.first);
    if (!names.isEmpty())
      placed << QLatin1String(area.second) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
  }
  out << " (" << placed.join(QStringLiteral("; ")) << ")\n";
  if (!range)
    return;
  const long rows = lineCount(range.get(), true);
  const long columns = lineCount(range.get(), false);
  for (long row = 1; row <= rows && row <= kShownRows; ++row) {
    QStringList cells;
    for (long column = 1; column <= columns; ++column)
      cells << cellText(range.get(), row, column);
    out << "    " << cells.join(QStringLiteral(" | ")) << "\n";
  }
  // A table of 25 rows prints 20 and then reports 5 more; one of exactly 20 prints no such line.
  if (rows > kShownRows)
    out << "    ... " << rows - kShownRows << " rows more\n";
}

// The host's chart type codes in words.
QString chartTypeText(int type)
{
  switch (type) {
  case 51: return QStringLiteral("vertical columns");
  case 57: return QStringLiteral("horizontal bars");
  case 65: return QStringLiteral("line with markers");
  case 4: return QStringLiteral("line");
  case 5: return QStringLiteral("pie");
  case -4120: return QStringLiteral("doughnut");
  case -4151: return QStringLiteral("radar");
  case -4169: return QStringLiteral("scatter");
  // An unlisted code can still be told apart, because printChart prints the number beside this
  // text.
  default: return QStringLiteral("unknown");
  }
}

// The texts of a one-dimensional array answer, as the host converts them.
QStringList arrayTexts(const Variant& value)
{
  QStringList texts;
  if (!(value.vt() & VT_ARRAY) || !value.get().parray)
    return texts;
  SAFEARRAY* array = value.get().parray;
  LONG lower = 0;
  // With these starting bounds the loop runs no times if the upper bound cannot be read. Bounds
  // are inclusive and need not start at 0.
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    // SafeArrayGetElement writes the array's own element type into this buffer, so the array has
    // to hold VARIANTs. The copy belongs to the caller and is handed on to adopt instead of being
    // cleared here.
    VARIANT element;
    VariantInit(&element);
    if (SUCCEEDED(SafeArrayGetElement(array, &i, &element)))
      texts << Variant::adopt(&element).toQString();
  }
  return texts;
}

void printSeries(IQsChart* chart, QTextStream& out)
{
  QsPtr<IQsSeriesCollection> collection;
  long count = 0;
  if (FAILED(chart->getSeriesCollection(Variant().get(), collection.put())) || !collection ||
      FAILED(collection->count(&count)))
    return;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsSeries> series;
    if (FAILED(collection->item(Variant::fromInt(i).get(), series.put())) || !series)
      continue;
    BStr name;
    Variant categories;
    Variant values;
    // The three reads are independent: one that fails leaves its part of the line empty.
    // Categories and values are printed as two separate lists, so a difference in their lengths
    // stays visible.
    series->getName(name.put());
    series->getXValues(categories.put());
    series->getValues(values.put());
    out << "    series \"" << name.toQString() << "\": " << arrayTexts(categories).join(QStringLiteral(", "))
        << " = " << arrayTexts(values).join(QStringLiteral(", ")) << "\n";
  }
}

void printChart(IQsWorksheet* sheet, IQsShape* shape, IQsChart* chart, QTextStream& out)
{
  QsPtr<IQsRange> topLeft;
  shape->topLeftCell(topLeft.put());
  // If the type cannot be read, this 0 remains and prints as unknown.
  int type = 0;
  chart->getChartType(&type);
  out << "  Chart on \"" << worksheetName(sheet) << "\" at " << cellAddress(topLeft.get()) << ": type " << type << " ("
      << chartTypeText(type) << ")";
  int hasTitle = 0;
  QsPtr<IQsChartTitle> title;
  BStr titleText;
  // The title object is asked for only when the chart reports a title. A failure at any step also
  // prints as no title.
  if (SUCCEEDED(chart->getHasTitle(&hasTitle)) && hasTitle && SUCCEEDED(chart->getChartTitle(title.put())) && title &&
      SUCCEEDED(title->getText(titleText.put())))
    out << ", title \"" << titleText.toQString() << "\"";
  else
    out << ", no title";
  out << "\n";
  printSeries(chart, out);
}

void printSheetCharts(IQsWorksheet* sheet, QTextStream& out)
{
  QsPtr<IQsShapes> shapes;
  long count = 0;
  if (FAILED(sheet->getShapes(0, shapes.put())) || !shapes || FAILED(shapes->count(&count)))
    return;
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsShape> shape;
    QsPtr<IQsChart> chart;
    // Asking for the chart is what sorts the shapes: those that yield none, such as pictures, are
    // passed over.
    if (SUCCEEDED(shapes->item(Variant::fromInt(i).get(), shape.put())) && shape &&
        SUCCEEDED(shape->getChart(chart.put())) && chart)
      printChart(sheet, shape.get(), chart.get(), out);
  }
}

} // namespace

QString worksheetName(IQsWorksheet* sheet)
{
  BStr name;
  if (!sheet || FAILED(sheet->getName(name.put())))
    return QString();
  return name.toQString();
}

void printPivotTables(IQsWorksheet* sheet, QTextStream& out)
{
  QsPtr<IUnknown> list;
  if (!sheet || FAILED(sheet->getPivotTables(Variant().get(), list.put())))
    return;
  const QsPtr<IQsPivotTables> tables = qs_cast<IQsPivotTables>(list.get());
  long count = 0;
  if (!tables || FAILED(tables->count(&count)))
    return;
  // This line appears only when the count was read and is zero; a sheet whose tables cannot be
  // read prints nothing.
  if (count == 0)
    out << "  No pivot table on \"" << worksheetName(sheet) << "\"\n";
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotTable> table;
    if (SUCCEEDED(tables->item(Variant::fromInt(i).get(), table.put())) && table)
      printPivotTable(table.get(), out);
  }
}

void printCharts(IQsWorkbook* book, QTextStream& out)
{
  QsPtr<IQsSheets> sheets;
  int count = 0;
  if (!book || FAILED(book->getWorksheets(sheets.put())) || !sheets || FAILED(sheets->count(&count)))
    return;
  // A book without charts prints nothing at all, unlike the pivot table listing.
  for (int i = 1; i <= count; ++i) {
    QsPtr<IQsWorksheet> sheet;
    if (SUCCEEDED(sheets->item(Variant::fromInt(i).get(), sheet.put())) && sheet)
      printSheetCharts(sheet.get(), out);
  }
}
