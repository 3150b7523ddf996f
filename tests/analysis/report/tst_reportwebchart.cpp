// The web branch of the chart writer inside the stand-in host: a chart web shape on the
// target sheet placed from the cursor's cell in twips, the cursor below it, the part's page
// text and the conclusion flag in its address, and failures that leave the workbook as it was.
#include "HostDocuments.h"

#include "analysis/understand/KReportPart.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/oleholders.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

QJsonObject webPart(int xLists)
{
  QJsonArray x;
  for (int i = 0; i < xLists; ++i)
    x.append(QJsonObject{{"name", "x"}, {"values", QJsonArray{"a", "b"}}});
  return QJsonObject{{"analysisType", "Web"},
                     {"conclusion", "C"},
                     {"chartData", QJsonObject{{"chartType", "bar"},
                                               {"xValuesList", x},
                                               {"yValuesList", QJsonArray{QJsonObject{{"name", "y"}, {"values", QJsonArray{1, 2}}}}}}},
                     {"tableData", QJsonArray{QJsonArray{"h"}, QJsonArray{"v"}}}};
}

// The first dump line of a sheet that starts with the prefix ("web id=", "shape ").
QString dumpLineOf(IQsWorkbook* book, const QString& sheet, const QString& prefix)
{
  bool inSheet = false;
  for (const QString& line : documents()->dump(book).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("sheet ")))
      inSheet = line.contains(QStringLiteral("\"%1\"").arg(sheet));
    else if (inSheet && line.trimmed().startsWith(prefix))
      return line.trimmed();
  }
  return QString();
}

QString webLine(IQsWorkbook* book, const QString& sheet)
{
  return dumpLineOf(book, sheet, QStringLiteral("web id="));
}

QString shapeLine(IQsWorkbook* book, const QString& sheet)
{
  return dumpLineOf(book, sheet, QStringLiteral("shape "));
}

} // namespace

class TestReportWebChart : public QObject
{
  Q_OBJECT

  QsPtr<IQsWorkbook> m_book;
  QsPtr<IQsWorksheet> m_report;
  QsPtr<IQsWorksheet> m_other;

  std::unique_ptr<KReportPart> part(int xLists = 1) const
  {
    auto out = std::make_unique<KReportPart>(QsPtr<IUnknown>::share(m_report.get()), QStringLiteral("mountNode1"));
    out->fromJson(webPart(xLists));
    return out;
  }

private slots:
  void initTestCase()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    QVERIFY(QTest::qWaitFor([&] { return window->getActiveCoreView() != nullptr; }));
    KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("tavio"));
    settings.setValue(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
  }
  void init()
  {
    QCoreApplication::setApplicationName(QStringLiteral("qs"));
    QString error;
    m_book = documents()->openWorkbook(QStringLiteral("book Web\nsheet Report\n| a | b |\n| 1 | 2 |\nsheet Other\nactive"), &error);
    QVERIFY2(m_book, qPrintable(error));
    QsPtr<IQsSheets> sheets;
    m_book->getWorksheets(sheets.put());
    sheets->sheetAt(0, m_report.put());
    sheets->sheetAt(1, m_other.put());
  }
  void cleanup()
  {
    m_report.reset();
    m_other.reset();
    documents()->closeWorkbook(m_book.get());
    m_book.reset();
  }

  void webShapeOnTheTargetSheet_data();
  void webShapeOnTheTargetSheet();
  void everythingWithAWebShape();
  void failureLeavesTheWorkbookAsItWas_data();
  void failureLeavesTheWorkbookAsItWas();
};

void TestReportWebChart::webShapeOnTheTargetSheet_data()
{
  QTest::addColumn<QString>("chartType");
  QTest::addColumn<int>("xLists");
  QTest::newRow("empty page type") << "" << 1;
  QTest::newRow("unknown page type") << "unknown" << 1;
  QTest::newRow("two category lists") << "bar" << 2;
}

void TestReportWebChart::webShapeOnTheTargetSheet()
{
  QFETCH(QString, chartType);
  QFETCH(int, xLists);
  // Another sheet is shown: the shape still goes onto the part's sheet, right of its content.
  auto p = part(xLists);
  QCOMPARE(p->writeToSheet(chartType, QStringLiteral("chart"), false, nullptr, false), S_OK);
  QCOMPARE(webLine(m_book.get(), QStringLiteral("Other")), QString());
  const QString web = webLine(m_book.get(), QStringLiteral("Report"));
  QVERIFY2(web.contains(QLatin1String("?showConclusion=true\"")), qPrintable(web));
  QVERIFY(web.contains(QLatin1String("anchored=1 flags=7")));
  QVERIFY(web.contains(QStringLiteral("smartChartData=%1;").arg(p->webShapeText(chartType))));
  // D1 (left 144, top 0): twips (149 x 20, 5 x 20) and 7200 x 4320 wide and high.
  QVERIFY2(shapeLine(m_book.get(), QStringLiteral("Report")).contains(QLatin1String("at 149,5 size 360x216")),
           qPrintable(shapeLine(m_book.get(), QStringLiteral("Report"))));
}

void TestReportWebChart::everythingWithAWebShape()
{
  auto p = part(1);
  QString name;
  QCOMPARE(p->writeToSheet(QString(), QString(), true, &name, false), S_OK);
  QVERIFY(webLine(m_book.get(), name).contains(QLatin1String("?showConclusion=false\"")));
  QsPtr<IQsSheets> sheets;
  QsPtr<IQsWorksheet> sheet;
  m_book->getWorksheets(sheets.put());
  sheets->sheetAt(0, sheet.put()); // a new sheet goes before the part's
  QCOMPARE(sheetName(sheet.get()), name);
  // The shape from A4 covers rows 4 to 18; the table starts in the row below, A19.
  QCOMPARE(cellText(sheet.get(), 18, 0), QStringLiteral("h"));
  QCOMPARE(cellText(sheet.get(), 19, 0), QStringLiteral("v"));
}

void TestReportWebChart::failureLeavesTheWorkbookAsItWas_data()
{
  QTest::addColumn<QString>("failure");
  QTest::addColumn<bool>("newSheet");
  for (bool newSheet : {true, false})
    for (const char* failure : {"no shape", "IKWebExtension::drawingObject", "IKDrawingObject::anchor",
                                "IKCellPosition::getCellPosition"})
      QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(failure), newSheet ? "new sheet" : "report sheet")))
          << failure << newSheet;
}

void TestReportWebChart::failureLeavesTheWorkbookAsItWas()
{
  QFETCH(QString, failure);
  QFETCH(bool, newSheet);
  auto p = part(1);
  // The user is on the report's sheet, as when the page inserts from its report.
  QVERIFY(documents()->activate(m_report.get()));
  const QString before = documents()->dump(m_book.get());
  if (failure == QLatin1String("no shape"))
    QCoreApplication::setApplicationName(QStringLiteral("lum"));
  else
    documents()->faults().fail(failure, E_FAIL, QsFaults::Always);
  QString name;
  const HRESULT hr = p->writeToSheet(QString(), QStringLiteral("chart"), newSheet, &name, false);
  documents()->faults().clearAll();
  QCOMPARE(hr, E_FAIL);
  QCOMPARE(documents()->dump(m_book.get()), before);
  QVERIFY(name.isEmpty());
}

QS_HOST_TEST_MAIN(TestReportWebChart)
#include "tst_reportwebchart.moc"
