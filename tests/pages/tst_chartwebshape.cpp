// Chart web shapes inside the stand-in host: the page address from the settings, the
// application names that may make them, the two properties and the binding to the selected
// range, the one selected chart shape of a window, and the refresh that tells a change.
#include "HostDocuments.h"

#include "pages/KSmartChartWebShape.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/oleholders.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IQsShapes.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

const QString kWebShapePage =
    QStringLiteral("https://pages.test/project/beautify/beautifyqs/qschart/html/index-1.3.5.html#/webshape");

void setSetting(const QString& key, const QString& value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  if (value.isNull())
    settings.remove(key);
  else
    settings.setValue(key, value);
}

QString propertyOf(IKWebExtension* web, const QString& name)
{
  BStr value;
  return web && web->getProperty(BStr(name).get(), value.put()) == S_OK ? value.toQString() : QStringLiteral("<absent>");
}

// The dump line of the sheet's web shapes.
QStringList webLines(IQsWorkbook* book)
{
  QStringList out;
  for (const QString& line : documents()->dump(book).split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(QLatin1String("web id=")))
      out << line.trimmed();
  return out;
}

} // namespace

class TestChartWebShape : public QObject
{
  Q_OBJECT

  QsPtr<IQsWorkbook> m_book;
  QsPtr<IQsWorksheet> m_sheet;

private slots:
  void initTestCase()
  {
    KxMainWindow* window = Host::instance()->mainWindow();
    QVERIFY(QTest::qWaitFor([&] { return window->getActiveCoreView() != nullptr; }));
  }
  void init()
  {
    setSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    setSetting(QStringLiteral("charturl"), QString());
    QCoreApplication::setApplicationName(QStringLiteral("qs"));
    QString error;
    m_book = documents()->openWorkbook(QStringLiteral("book Web\nsheet Data\nselect B2:C3\n| a | b | c |\n| 1 | 2 | 3 |"), &error);
    QVERIFY2(m_book, qPrintable(error));
    m_book->getActiveSheet(m_sheet.put());
  }
  void cleanup()
  {
    m_sheet.reset();
    documents()->closeWorkbook(m_book.get());
    m_book.reset();
  }

  void address_data();
  void address();
  void applicationName_data();
  void applicationName();
  void dataSource_data();
  void dataSource();
  void selectedShape_data();
  void selectedShape();
  void refreshTellsTheChange();
};

void TestChartWebShape::address_data()
{
  QTest::addColumn<QString>("chartUrl");
  QTest::addColumn<QString>("pageHost");
  QTest::addColumn<bool>("showConclusion");
  QTest::addColumn<QString>("address");
  QTest::newRow("no charturl: the webshape page") << "" << "https://pages.test" << false
                                                  << kWebShapePage + "?showConclusion=false";
  QTest::newRow("charturl with a query") << "https://charts.test/c?x=1" << "https://pages.test" << true
                                         << "https://charts.test/c?x=1?showConclusion=true";
  QTest::newRow("http charturl: the webshape page") << "http://charts.test/c" << "https://pages.test" << true
                                                    << kWebShapePage + "?showConclusion=true";
  QTest::newRow("no address at all") << "" << "" << true << "";
}

void TestChartWebShape::address()
{
  QFETCH(QString, chartUrl);
  QFETCH(QString, pageHost);
  QFETCH(bool, showConclusion);
  QFETCH(QString, address);
  setSetting(QStringLiteral("charturl"), chartUrl);
  setSetting(QStringLiteral("pageHost"), pageHost);
  QCOMPARE(chartWebShapeAddress(showConclusion), address);
  QsPtr<IKWebExtension> web =
      QsPtr<IKWebExtension>::adopt(KSmartChartWebShape::instance().insertChartShape(QStringLiteral("{}"), showConclusion));
  QCOMPARE(bool(web), !address.isEmpty());
  if (address.isEmpty())
    QVERIFY(webLines(m_book.get()).isEmpty());
  else
    QVERIFY(webLines(m_book.get()).value(0).contains(QStringLiteral("url=\"%1\"").arg(address)));
}

void TestChartWebShape::applicationName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("made");
  QTest::newRow("lum") << "lum" << false;
  QTest::newRow("vexo") << "vexo" << false;
  QTest::newRow("QS, another case") << "QS" << false;
  QTest::newRow("qs") << "qs" << true;
  QTest::newRow("smartchart") << "smartchart" << true;
}

void TestChartWebShape::applicationName()
{
  QFETCH(QString, name);
  QFETCH(bool, made);
  QCoreApplication::setApplicationName(name);
  QsPtr<IKWebExtension> first =
      QsPtr<IKWebExtension>::adopt(KSmartChartWebShape::instance().insertChartShape(QStringLiteral("{\"a\":1}"), true));
  QsPtr<IKWebExtension> second =
      QsPtr<IKWebExtension>::adopt(KSmartChartWebShape::instance().insertChartShape(QStringLiteral("{\"a\":2}"), true));
  QCOMPARE(bool(first), made);
  QCOMPARE(webLines(m_book.get()).size(), made ? 2 : 0);
  if (!made)
    return;
  BStr id;
  first->extensionId(id.put());
  QCOMPARE(id.toQString(), QStringLiteral("smartchart"));
  QCOMPARE(propertyOf(first.get(), QStringLiteral("smartChartData")), QStringLiteral("{\"a\":1}"));
  const QRegularExpression braced(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
  const QString firstId = propertyOf(first.get(), QStringLiteral("smartchartID"));
  QVERIFY2(braced.match(firstId).hasMatch(), qPrintable(firstId));
  QVERIFY(firstId != propertyOf(second.get(), QStringLiteral("smartchartID")));
}

void TestChartWebShape::dataSource_data()
{
  QTest::addColumn<QString>("condition");
  QTest::addColumn<QString>("binding");
  QTest::newRow("a selected range") << "range" << "binding=data_source:Data!B2:C3";
  QTest::newRow("a drawing object selected") << "object" << "binding=:";
  QTest::newRow("no binding service") << "service" << "binding=:";
}

void TestChartWebShape::dataSource()
{
  QFETCH(QString, condition);
  QFETCH(QString, binding);
  if (condition == QLatin1String("object"))
    QVERIFY(documents()->select(m_sheet.get(), QStringLiteral("A1"), 0));
  if (condition == QLatin1String("service")) {
    // The shape made first, then its service taken away, then bound again.
    QsPtr<IKWebExtension> web = QsPtr<IKWebExtension>::adopt(createWebExtensionShape(QStringLiteral("smartchart"), kWebShapePage));
    QVERIFY(web);
    QVERIFY(documents()->setWebExtensionState(m_sheet.get(), 1, true, false, false));
    QVERIFY(!setShapeDataSource(web.get()));
  } else {
    QsPtr<IKWebExtension> web =
        QsPtr<IKWebExtension>::adopt(KSmartChartWebShape::instance().insertChartShape(QStringLiteral("{}"), false));
    QVERIFY(web);
  }
  QVERIFY2(webLines(m_book.get()).value(0).contains(binding), qPrintable(webLines(m_book.get()).value(0)));
}

void TestChartWebShape::selectedShape_data()
{
  QTest::addColumn<QList<int>>("shapes"); // 1-based: 1, 2 chart web shapes, 3 a picture, 4 another extension
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("state");
  QTest::addColumn<int>("found"); // 1-based shape, 0 none
  QTest::newRow("one chart shape") << QList<int>{2} << 2 << "" << 2;
  QTest::newRow("two chart shapes") << QList<int>{1, 2} << 2 << "" << 0;
  QTest::newRow("a picture") << QList<int>{3} << 2 << "" << 0;
  QTest::newRow("another extension") << QList<int>{4} << 2 << "" << 0;
  QTest::newRow("kind 4") << QList<int>{1} << 4 << "" << 0;
  QTest::newRow("nothing") << QList<int>{} << 2 << "" << 0;
  QTest::newRow("a freed model") << QList<int>{1} << 2 << "free" << 0;
  QTest::newRow("an invalid extension") << QList<int>{1} << 2 << "invalid" << 0;
}

void TestChartWebShape::selectedShape()
{
  QFETCH(QList<int>, shapes);
  QFETCH(int, kind);
  QFETCH(QString, state);
  QFETCH(int, found);
  QsPtr<IKWebExtension> made[2];
  for (QsPtr<IKWebExtension>& m : made)
    m = QsPtr<IKWebExtension>::adopt(createWebExtensionShape(QStringLiteral("smartchart"), kWebShapePage));
  QVERIFY(documents()->addPicture(m_sheet.get(), 1, 1, 5, 5));
  QsPtr<IKWebExtension> other = QsPtr<IKWebExtension>::adopt(createWebExtensionShape(QStringLiteral("other"), kWebShapePage));
  QVERIFY(made[1] && other);
  if (!state.isEmpty())
    QVERIFY(documents()->setWebExtensionState(m_sheet.get(), 1, state != QLatin1String("invalid"), state == QLatin1String("free"), true));
  QVERIFY(documents()->selectShapes(m_sheet.get(), shapes, kind));
  QsPtr<IKWebExtension> selected =
      QsPtr<IKWebExtension>::adopt(KSmartChartWebShape::instance().selectedChartShape(Host::instance()->mainWindow()));
  QCOMPARE(bool(selected), found != 0);
  if (found) {
    // The same extension: its properties are the ones made.
    made[found - 1]->setProperty(BStr(QStringLiteral("mark")).get(), BStr(QStringLiteral("here")).get());
    QCOMPARE(propertyOf(selected.get(), QStringLiteral("mark")), QStringLiteral("here"));
  }
  QCOMPARE(webExtensionOfShape(nullptr), nullptr);
  documents()->selectShapes(m_sheet.get(), {});
}

void TestChartWebShape::refreshTellsTheChange()
{
  KSmartChartWebShape& shapes = KSmartChartWebShape::instance();
  QSignalSpy changes(&shapes, &KSmartChartWebShape::currentChartWebShapeChange);
  // Held here as the host holds them, so each shape answers one object.
  QsPtr<IKWebExtension> web = QsPtr<IKWebExtension>::adopt(createWebExtensionShape(QStringLiteral("smartchart"), kWebShapePage));
  QsPtr<IKWebExtension> quiet = QsPtr<IKWebExtension>::adopt(createWebExtensionShape(QStringLiteral("smartchart"), kWebShapePage));
  quiet->setProperty(BStr(QStringLiteral("DiscardFirstCodeChange")).get(), BStr(QStringLiteral("1")).get());
  web->setProperty(BStr(QStringLiteral("DiscardFirstCodeChange")).get(), BStr(QStringLiteral("0")).get());
  const int withShapes = QsHost::liveObjects();
  QVERIFY(documents()->selectShapes(m_sheet.get(), {1}));
  shapes.refreshCurrentShape();
  QCOMPARE(changes.size(), 1);
  QCOMPARE(changes.last().first().value<KWebShapeChanged>().shape, web.get());
  shapes.refreshCurrentShape();
  QCOMPARE(changes.size(), 1); // no change, no signal
  // "DiscardFirstCodeChange" other than "0": recorded, not told.
  QVERIFY(documents()->selectShapes(m_sheet.get(), {2}));
  shapes.refreshCurrentShape();
  QCOMPARE(changes.size(), 1);
  QVERIFY(documents()->selectShapes(m_sheet.get(), {}));
  shapes.refreshCurrentShape();
  QCOMPARE(changes.size(), 2);
  QVERIFY(!changes.last().first().value<KWebShapeChanged>().shape);
  // The refresh keeps no reference.
  QCOMPARE(QsHost::liveObjects(), withShapes);

  // A window that closed leaves the map; the new current window starts empty.
  KxMainWindow* second = Host::instance()->newWindow();
  Host::instance()->activateWindow(second);
  QVERIFY(QTest::qWaitFor([&] { return second->getActiveCoreView() != nullptr; }));
  shapes.refreshCurrentShape();
  Host::instance()->closeWindow(second);
  Host::instance()->activateWindow(Host::instance()->mainWindow());
  shapes.refreshCurrentShape();
  QCOMPARE(changes.size(), 2);
}

QS_HOST_TEST_MAIN(TestChartWebShape)
#include "tst_chartwebshape.moc"
