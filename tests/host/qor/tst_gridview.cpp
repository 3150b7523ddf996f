// The grid view of a main window's document area: it paints the shown sheet's cells where
// the core view's geometry puts them, and a mouse press finds the cell under it.

#include "AreaRecord.h"
#include "HostDocuments.h"
#include "ShownWindow.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/qsptr.h>
#include <qor/KGridView.h>
#include <qor/KVexoStyle.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKGridGeometry.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

#include <QDir>
#include <QImage>

namespace {

// Whether some pixel of the area is darker than the grid lines: a painted text.
bool hasText(const QImage& image, const QRect& area)
{
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        return true;
  return false;
}

} // namespace

class TestGridView : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    m_window = showMainWindow();
    QVERIFY(m_window);
    QString error;
    m_book = documents()->openWorkbook(QStringLiteral("book Grid\n| Region | Amount |\n| East | 215.5 |\n| North | 60 |\n"),
                                       &error);
    QVERIFY2(m_book, qPrintable(error));
    m_book->getActiveSheet(m_sheet.put());
    QVERIFY(m_sheet);
    QVERIFY(documents()->setColumnWidth(m_sheet.get(), 1, 1, 30));
  }

  void cleanupTestCase()
  {
    m_sheet.reset();
    m_book.reset();
  }

  void lives()
  {
    KGridView* grid = m_window->gridView();
    QVERIFY(grid);
    QCOMPARE(grid->parentWidget(), m_window->getMdiArea());
    QCOMPARE(grid->coreView(), m_window->getActiveCoreView());
    QVERIFY(grid->isVisible());
  }

  // Column B is 40 pixels wide, the others 64; rows are 20 pixels high.
  void paintsValuesInTheirCells()
  {
    KGridView* grid = m_window->gridView();
    const QImage image = grid->grab().toImage();
    QDir().mkpath(QStringLiteral(TAVIO_SCREENSHOT_DIR));
    QVERIFY(image.save(QStringLiteral(TAVIO_SCREENSHOT_DIR "/grid-view.png")));
    QVERIFY(hasText(image, QRect(1, 1, 62, 18)));    // A1 "Region"
    QVERIFY(hasText(image, QRect(65, 21, 38, 18)));  // B2 "215.5"
    QVERIFY(!hasText(image, QRect(105, 1, 62, 58))); // C1:C3 empty
    QVERIFY(!hasText(image, QRect(1, 61, 102, 18))); // A4:B4 empty
  }

  void pressFindsTheCell_data()
  {
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("A1") << QPoint() << QPoint(5, 5) << QPoint(0, 0);
    QTest::newRow("B3 in the narrow column") << QPoint() << QPoint(100, 45) << QPoint(2, 1);
    QTest::newRow("C2 just past B") << QPoint() << QPoint(104, 20) << QPoint(1, 2);
    QTest::newRow("scrolled to D11") << QPoint(100, 200) << QPoint(80, 5) << QPoint(10, 3);
  }
  void pressFindsTheCell()
  {
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, at);
    QFETCH(QPoint, cell);
    KGridView* grid = m_window->gridView();
    grid->setScrollOrigin(scroll);
    QSignalSpy pressed(grid, &KGridView::cellPressed);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
    grid->setScrollOrigin(QPoint());
    QCOMPARE(grid->lastPressedCell(), cell);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first(), (QVariantList{cell.x(), cell.y()}));
  }

  // What the grid paints at, the core view answers to the add-on.
  void coreViewFollowsTheDpiFactorAndScroll()
  {
    KGridView* grid = m_window->gridView();
    KVexoStyle::setDpiFactor(1.5);
    grid->setScrollOrigin(QPoint(10, 0));
    grid->grab();
    QsPtr<IKGridGeometry> geometry = QsPtr<IKView>::share(grid->coreView()).query<IKGridGeometry>();
    RECT rect{};
    QCOMPARE(geometry->rangeRect(areaOf(1, 1, 1, 1), &rect), S_OK);
    KVexoStyle::setDpiFactor(1.0);
    grid->setScrollOrigin(QPoint());
    QCOMPARE((QList<int>{rect.left, rect.top, rect.right, rect.bottom}), (QList<int>{86, 30, 146, 60}));
  }

private:
  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  QsPtr<IQsWorksheet> m_sheet;
};

QS_HOST_TEST_MAIN(TestGridView)
#include "tst_gridview.moc"
