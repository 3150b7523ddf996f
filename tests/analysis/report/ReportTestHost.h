#pragma once
// A stand-in host with a workbook for report exports, report parts made from JSON on one of
// its sheets, and readers of what an export left in the workbook: cells, fonts, charts.

#include "analysis/understand/KReportPart.h"

#include "SheetAccess.h"
#include "VariantArrays.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsChart.h>
#include <qsom/IQsFont.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

// A part with a title, names, a bar chart of three categories and a table.
inline QJsonObject salesPart()
{
  // Chart and table carry the same figures, but as numbers in the chart and as strings in the
  // table, so both kinds of input are covered. The parse error is not looked at: a typing mistake
  // in this text would give an empty object.
  return QJsonDocument::fromJson(R"({
    "analysisType": "Sales",
    "conclusion": "North sells most.",
    "nameList": ["Region", "Amount"],
    "chartData": {
      "chartType": "bar",
      "xValuesList": [{"name": "Region", "values": ["north", "south", "east"]}],
      "yValuesList": [{"name": "Amount", "values": [7, 11, 1]}]
    },
    "tableData": [["Region", "Amount"], ["north", "7"], ["south", "11"], ["east", "1"]]
  })").object();
}

// Categories and values are kept as text, so a whole series can be compared with a string list.
struct ChartSeriesText
{
  QString name;
  QStringList categories;
  QStringList values;
};

// One chart as the host shows it.
struct ChartText
{
  QString topLeft;
  QString bottomRight;
  // The zeros and empty strings are also what chartText() returns when there is no chart at the
  // index.
  int type = 0;
  int hasTitle = 0;
  QString title;
  QVector<ChartSeriesText> series;
};

class ReportTestHost
{
public:
  // Sheet "Report" holds a small block; "Other" is empty.
  static QString defaultBook() { return QStringLiteral("book Rep\nsheet Report\n| a | b |\n| x | 1 |\nsheet Other"); }

  explicit ReportTestHost(const QString& literal = defaultBook())
      : m_app(KQsCoreApplication::create()), m_host(QsHost::of(m_app.get()))
  {
    // A literal that cannot be opened gives only a warning with the host's message. book and
    // report are then null, so look for that warning first when a test fails early.
    QString error;
    book = m_host->openWorkbook(literal, &error);
    if (!book)
      qWarning("fixture: %s", qPrintable(error));
    report = sheet(0);
  }

  QsHost* host() const { return m_host; }
  QString dump() const { return m_host->dump(book.get()); }

  // Counts from 0. Without a book or a sheet at that index the pointer returned is null.
  QsPtr<IQsWorksheet> sheet(int index0) const
  {
    QsPtr<IQsSheets> sheets;
    QsPtr<IQsWorksheet> out;
    if (book && SUCCEEDED(book->getWorksheets(sheets.put())) && sheets)
      sheets->sheetAt(index0, out.put());
    return out;
  }

  QsPtr<IQsWorksheet> sheetNamed(const QString& name) const
  {
    // Compares exactly, so case matters here, and returns the first match or a null pointer.
    for (int i = 0; i < sheetCount(); ++i)
      if (sheetName(sheet(i).get()) == name)
        return sheet(i);
    return {};
  }

  int sheetCount() const
  {
    QsPtr<IQsSheets> sheets;
    // Stays at -1 when the sheets cannot be read, which differs from an empty workbook and makes
    // the loops over the sheets run zero times.
    int n = -1;
    if (book && SUCCEEDED(book->getWorksheets(sheets.put())))
      sheets->count(&n);
    return n;
  }

  QStringList sheetNames() const
  {
    QStringList out;
    for (int i = 0; i < sheetCount(); ++i)
      out << sheetName(sheet(i).get());
    return out;
  }

  QString activeSheetName() const
  {
    QsPtr<IQsWorksheet> active;
    book->getActiveSheet(active.put());
    return sheetName(active.get());
  }

  // A part of the report sheet (or another), read from JSON.
  std::unique_ptr<KReportPart> part(const QJsonObject& json, IQsWorksheet* on = nullptr) const
  {
    // Without a sheet given, the part stands on the report sheet.
    auto out = std::make_unique<KReportPart>(QsPtr<IUnknown>::share(on ? on : report.get()), QStringLiteral("mountNode1"));
    out->fromJson(json);
    return out;
  }

  // The cursor at a cell of a sheet.
  static RANGE cursor(IQsWorksheet* sheet, int row, int col)
  {
    RANGE at;
    // The sheet fills the record first and the bounds are then narrowed to one cell. In the other
    // order the fill could overwrite them.
    sheet->fillRangeRecord(&at);
    at.rowFirst = at.rowLast = row;
    at.colFirst = at.colLast = col;
    return at;
  }

  static QString sheetName(IQsWorksheet* sheet) { return ::sheetName(sheet); }

  static QsPtr<IQsRange> cell(IQsWorksheet* sheet, int row, int col)
  {
    QsPtr<IQsRange> out;
    const RANGE at = cursor(sheet, row, col);
    sheet->rangeOfRecord(at, out.put());
    return out;
  }

  static QString text(IQsWorksheet* sheet, int row, int col) { return cellText(sheet, row, col); }

  // "size/bold/name" of a cell's font.
  static QString font(IQsWorksheet* sheet, int row, int col)
  {
    QsPtr<IQsFont> f;
    double size = 0;
    int bold = 0;
    BStr name;
    // The checks run from left to right and stop at the first failure, so f is not used unless
    // getFont succeeded. A size of 11 without bold gives "11/0/" and the font name.
    if (FAILED(cell(sheet, row, col)->getFont(f.put())) || FAILED(f->getSize(&size)) || FAILED(f->getBold(&bold))
        || FAILED(f->getName(name.put())))
      return QStringLiteral("<fail>");
    return QStringLiteral("%1/%2/%3").arg(size).arg(bold).arg(name.toQString());
  }

  static double rowHeight(IQsWorksheet* sheet, int row)
  {
    // Remains -1 if the host does not give a height, which no real row can have.
    double h = -1;
    cell(sheet, row, 0)->getRowHeight(&h);
    return h;
  }

  static QString address(IQsRange* range)
  {
    long r = 0, c = 0;
    if (!range || FAILED(range->row(&r)) || FAILED(range->column(&c)))
      return QStringLiteral("<none>");
    QString letters;
    // Column letters have no zero digit, so 1 is taken off before each division. Column 28: 27 %
    // 26 = 1 gives B, then 27 / 26 = 1 gives A in front, so AB. Column 26 gives Z and stops, as 25
    // / 26 is 0.
    for (long n = c; n > 0; n = (n - 1) / 26)
      letters.prepend(QChar('A' + int((n - 1) % 26)));
    return letters + QString::number(r);
  }

  static long shapeCount(IQsWorksheet* sheet)
  {
    QsPtr<IQsShapes> shapes;
    // 0 means a sheet without shapes, -1 that the shapes could not be read.
    long n = -1;
    if (SUCCEEDED(sheet->getShapes(0, shapes.put())) && shapes)
      shapes->count(&n);
    return n;
  }

  static QsPtr<IQsChart> chartAt(IQsWorksheet* sheet, int index1, QsPtr<IQsShape>* shapeOut = nullptr)
  {
    QsPtr<IQsShapes> shapes;
    QsPtr<IQsShape> shape;
    QsPtr<IQsChart> chart;
    if (SUCCEEDED(sheet->getShapes(0, shapes.put())) && shapes
        && SUCCEEDED(shapes->item(Variant::fromInt(index1).get(), shape.put())) && shape)
      shape->getChart(chart.put());
    // Handed out even if the shape holds no chart, so a caller can tell a missing shape from one
    // of another kind.
    if (shapeOut)
      *shapeOut = shape;
    return chart;
  }

  static ChartText chartText(IQsWorksheet* sheet, int index1)
  {
    ChartText out;
    QsPtr<IQsShape> shape;
    QsPtr<IQsChart> chart = chartAt(sheet, index1, &shape);
    // From here on shape is set as well, because a chart can only have come from it.
    if (!chart)
      return out;
    QsPtr<IQsRange> tl, br;
    shape->topLeftCell(tl.put());
    shape->bottomRightCell(br.put());
    out.topLeft = address(tl.get());
    out.bottomRight = address(br.get());
    chart->getChartType(&out.type);
    chart->getHasTitle(&out.hasTitle);
    QsPtr<IQsChartTitle> title;
    BStr titleText;
    if (SUCCEEDED(chart->getChartTitle(title.put())) && SUCCEEDED(title->getText(titleText.put())))
      out.title = titleText.toQString();
    QsPtr<IQsSeriesCollection> collection;
    long count = 0;
    // The empty Variant asks for the whole collection and not for a single series.
    chart->getSeriesCollection(Variant().get(), collection.put());
    collection->count(&count);
    for (long i = 1; i <= count; ++i) {
      // The holders are made anew for each series, so a read that fails leaves an empty text and
      // not the value of the series before.
      QsPtr<IQsSeries> s;
      collection->item(Variant::fromInt(i).get(), s.put());
      ChartSeriesText st;
      BStr name;
      Variant x, v;
      s->getName(name.put());
      s->getXValues(x.put());
      s->getValues(v.put());
      st.name = name.toQString();
      st.categories = variantArrayTexts(x);
      st.values = variantArrayTexts(v);
      out.series << st;
    }
    return out;
  }

private:
  // m_host is a plain pointer obtained from this application, so m_app has to be declared first
  // and live as long as the fixture.
  QsPtr<IKApplication> m_app;
  QsHost* m_host;

public:
  // Declared after m_app, so workbook and sheet are released before the application is.
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> report;
};
