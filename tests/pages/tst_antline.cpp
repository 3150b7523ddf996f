// The marching-ants frame and its range overlay over the stand-in host's grid view: the
// animation steps, the timer, repaints only on change, the overlay following its range,
// and what the user sees (screenshots of the styles and of two animation steps).

#include "AreaRecord.h"
#include "HostDocuments.h"
#include "PaneScreens.h"
#include "ShownWindow.h"

#include "pages/KxAntLine.h"
#include "pages/KxQsRangeAntLine.h"

#include <hostshell/HostTestMain.h>
#include <qor/KGridView.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

#include <QMetaMethod>
#include <QTimer>

#include <memory>

namespace {

// Counts the paint events a widget receives, without taking them.
class PaintCounter : public QObject
{
public:
  // The counter must not be copied into the widget's ownership: it lives on the test's stack, and
  // QObject's destructor takes the filter off again.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++count;
    // False passes the event on, so the widget still paints as usual.
    return false;
  }
};

// Calls the slot by name with one argument of the value's type.
bool callSlot(QObject* object, const char* name, const QVariant& value)
{
  // The type name comes from the variant: a value of 2 with "setLineLen" gives "setLineLen(int)".
  // A variant of the wrong type therefore finds no slot.
  const QByteArray signature = QByteArray(name) + '(' + value.typeName() + ')';
  const QMetaMethod slot = object->metaObject()->method(object->metaObject()->indexOfSlot(signature));
  // An unknown signature has index -1, which yields an invalid method, so the answer is false and
  // the calling QVERIFY fails. The argument points into the variant, which must outlive the call.
  return slot.isValid() && slot.invoke(object, QGenericArgument(value.typeName(), value.constData()));
}

} // namespace

// The slots run in the order declared here and share one window, grid and book. A test that
// scrolls the grid or changes the sheet has to put it back for the tests after it.
class TestAntLine : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void defaults();
  void animationCycle_data();
  void animationCycle();
  void lineLenRestartsThePattern();
  void timer();
  void repaintsOnlyOnChange_data();
  void repaintsOnlyOnChange();
  void overlayFollowsItsRange();
  void gridKeepsItsPaintsAndClicks();
  void screenshots();

private:
  KGridView* grid() const { return m_window->gridView(); }
  std::unique_ptr<KxQsRangeAntLine> overB2D5() const;

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  QsPtr<IQsWorksheet> m_sheet;
};

void TestAntLine::initTestCase()
{
  m_window = showMainWindow();
  QVERIFY(m_window);
  QString error;
  m_book = documents()->openWorkbook(QStringLiteral("book Sales\n"
                                                    "| Region | Product | Amount | Month |\n"
                                                    "| East | Ink | 215.5 | Jan |\n"
                                                    "| North | Pens | 60 | Feb |\n"
                                                    "| West | Ink | 80 | Mar |\n"
                                                    "| South | Paper | 45 | Apr |\n"),
                                     &error);
  QVERIFY2(m_book, qPrintable(error));
  m_book->getActiveSheet(m_sheet.put());
  QVERIFY(m_sheet);
}

void TestAntLine::cleanupTestCase()
{
  // The sheet reference is released before that of its book.
  m_sheet.reset();
  m_book.reset();
}

std::unique_ptr<KxQsRangeAntLine> TestAntLine::overB2D5() const
{
  auto overlay = std::make_unique<KxQsRangeAntLine>(grid(), m_window->getActiveCoreView());
  // Rows 1 to 4 and columns 1 to 3, counted from 0, which is B2:D5. The grid is the overlay's
  // parent, but the unique_ptr deletes the overlay first, and that also takes it off the grid's
  // child list.
  overlay->setRange(areaOf(1, 4, 1, 3));
  overlay->show();
  return overlay;
}

void TestAntLine::defaults()
{
  KxAntLine line;
  // Read by property name, so renaming a property breaks this test even when the getters stay.
  QCOMPARE(line.property("m_lineLen").toInt(), 2);
  QCOMPARE(line.property("m_lineWidth").toInt(), 2);
  QCOMPARE(line.property("m_lineStep").toInt(), 1);
  QCOMPARE(line.property("m_lineSpeed").toInt(), 200);
  QCOMPARE(line.property("m_lineColor").value<QColor>(), QColor(255, 0, 0, 255));
  QCOMPARE(line.property("m_lineStyle").toInt(), 0);
  QCOMPARE(line.opacity(), 0.3);
  QCOMPARE(line.maskColor(), QColor(222, 242, 222, 255));
  QVERIFY(line.drawAntLine());
  // Twenty entries, each the line length of 2: the pattern starts with full dashes and full gaps.
  QCOMPARE(line.dashPattern(), QVector<qreal>(20, 2));
  QCOMPARE(line.sizeHint(), QSize(100, 100));
  QCOMPARE(line.minimumSizeHint(), QSize(20, 20));

  KxQsRangeAntLine overlay(grid(), m_window->getActiveCoreView());
  QCOMPARE(overlay.parentWidget(), grid());
  QCOMPARE(overlay.lineStyle(), 0);
  QCOMPARE(overlay.lineSpeed(), 200);
  QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Each point is the first dash (x) and first gap (y) after one step. The gap grows up to the
// length while the dash is 0, then the dash grows up to the length, and then the cycle restarts.
// With length 3 and step 1 that is 0/1, 0/2, 0/3, 1/3, 2/3, 3/3 and again 0/1. With step 2, the
// sum 2 + 2 is cut to 3.
void TestAntLine::animationCycle_data()
{
  QTest::addColumn<int>("len");
  QTest::addColumn<int>("step");
  QTest::addColumn<QList<QPoint>>("dashAndGap");
  QTest::newRow("defaults") << 2 << 1
                            << QList<QPoint>{{0, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
  QTest::newRow("length 3") << 3 << 1 << QList<QPoint>{{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 1}};
  QTest::newRow("step 2 of length 3 stops at the length")
      << 3 << 2 << QList<QPoint>{{0, 2}, {0, 3}, {2, 3}, {3, 3}, {0, 2}};
  // A step of 5 is cut to the length of 2, so each half of the cycle takes a single step.
  QTest::newRow("step longer than the length") << 2 << 5 << QList<QPoint>{{0, 2}, {2, 2}, {0, 2}, {2, 2}};
}

void TestAntLine::animationCycle()
{
  QFETCH(int, len);
  QFETCH(int, step);
  QFETCH(QList<QPoint>, dashAndGap);
  KxAntLine line;
  line.setLineLen(len);
  line.setLineStep(step);
  for (const QPoint& expected : dashAndGap) {
    line.updateValue();
    const QVector<qreal> pattern = line.dashPattern();
    QCOMPARE(QPoint(int(pattern[0]), int(pattern[1])), expected);
    // Only the first dash and gap move; the other 18 entries stay at the length.
    QCOMPARE(pattern.mid(2), QVector<qreal>(18, len));
  }
}

void TestAntLine::lineLenRestartsThePattern()
{
  KxAntLine line;
  line.updateValue();
  line.updateValue();
  QCOMPARE(line.dashPattern().mid(0, 2), (QVector<qreal>{0, 2}));
  line.setLineLen(4);
  // A new length fills the whole pattern again, and the next step begins a new cycle at 0/1
  // instead of going on from 0/2.
  QCOMPARE(line.dashPattern(), QVector<qreal>(20, 4));
  line.updateValue();
  QCOMPARE(line.dashPattern().mid(0, 2), (QVector<qreal>{0, 1}));
  // The same length again leaves the running animation alone.
  line.setLineLen(4);
  QCOMPARE(line.dashPattern().mid(0, 2), (QVector<qreal>{0, 1}));
}

void TestAntLine::timer()
{
  KxAntLine line;
  auto* timer = line.findChild<QTimer*>();
  QVERIFY(timer);
  QVERIFY(timer->isActive());
  QCOMPARE(timer->interval(), 200);
  line.setLineSpeed(50);
  QCOMPARE(line.lineSpeed(), 50);
  // The new speed is stored, but the timer keeps its interval of 200, also through the stop and
  // restart below.
  QCOMPARE(timer->interval(), 200);
  line.setDrawAntLine(false);
  QVERIFY(!timer->isActive());
  line.setDrawAntLine(true);
  QVERIFY(timer->isActive());
  QCOMPARE(timer->interval(), 200);
  // Each tick is one animation step.
  QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
  // The signal is emitted by hand and no event loop runs in this test, so exactly one step has
  // been made: from 2/2 to 0/1.
  QCOMPARE(line.dashPattern().mid(0, 2), (QVector<qreal>{0, 1}));
}

// "same" must equal the value the line has when the setter is called, and both variants must carry
// the slot's parameter type, since callSlot() builds the signature from it.
void TestAntLine::repaintsOnlyOnChange_data()
{
  QTest::addColumn<QByteArray>("setter");
  QTest::addColumn<QVariant>("same");
  QTest::addColumn<QVariant>("other");
  QTest::newRow("setLineLen") << QByteArray("setLineLen") << QVariant(2) << QVariant(5);
  QTest::newRow("setLineWidth") << QByteArray("setLineWidth") << QVariant(2) << QVariant(3);
  QTest::newRow("setLineStep") << QByteArray("setLineStep") << QVariant(1) << QVariant(2);
  QTest::newRow("setLineSpeed") << QByteArray("setLineSpeed") << QVariant(200) << QVariant(100);
  QTest::newRow("setLineColor") << QByteArray("setLineColor") << QVariant(QColor(255, 0, 0)) << QVariant(QColor(Qt::blue));
  QTest::newRow("setLineStyle") << QByteArray("setLineStyle") << QVariant(0) << QVariant(2);
  QTest::newRow("setOpacity") << QByteArray("setOpacity") << QVariant(0.3) << QVariant(0.6);
  QTest::newRow("setMaskColor") << QByteArray("setMaskColor") << QVariant(QColor(222, 242, 222))
                                << QVariant(QColor(Qt::yellow));
  // Here "same" is false, not the default true, because the test has already switched the
  // animation off.
  QTest::newRow("setDrawAntLine") << QByteArray("setDrawAntLine") << QVariant(false) << QVariant(true);
}

void TestAntLine::repaintsOnlyOnChange()
{
  QFETCH(QByteArray, setter);
  QFETCH(QVariant, same);
  QFETCH(QVariant, other);
  KxAntLine line;
  line.setDrawAntLine(false); // no ticks in between
  line.show();
  // Lets the paint caused by show() pass before the counter is attached.
  Host::instance()->processEvents();
  PaintCounter paints(&line);

  QVERIFY(callSlot(&line, setter.constData(), same));
  Host::instance()->processEvents();
  QCOMPARE(paints.count, 0);
  QVERIFY(callSlot(&line, setter.constData(), other));
  Host::instance()->processEvents();
  // Exactly one: Qt merges the update requests of a single setter call into one paint event.
  QCOMPARE(paints.count, 1);
}

// Columns are 64 pixels wide and rows 20 high at first.
void TestAntLine::overlayFollowsItsRange()
{
  // The baseline for the reference check at the end; the inner block makes the overlay die before
  // that comparison.
  const ULONG viewReferences = QsHost::references(m_window->getActiveCoreView());
  {
    std::unique_ptr<KxQsRangeAntLine> overlay = overB2D5();
    // B2 starts after one column and one row, at 64, 20; three columns make 192 and four rows make
    // 80.
    QCOMPARE(overlay->geometry(), QRect(64, 20, 192, 80));

    QVERIFY(documents()->setColumnWidth(m_sheet.get(), 2, 1, 30));
    // Changing the column does not move the overlay by itself; it catches up when the grid paints.
    QCOMPARE(overlay->geometry(), QRect(64, 20, 192, 80));
    grid()->repaint();
    // Column C is now 40 pixels wide: 64 + 40 + 64 = 168.
    QCOMPARE(overlay->geometry(), QRect(64, 20, 168, 80));

    grid()->setScrollOrigin(QPoint(10, 5));
    grid()->repaint();
    // Scrolling by 10, 5 shifts the corner from 64, 20 to 54, 15 and leaves the size alone.
    QCOMPARE(overlay->geometry(), QRect(54, 15, 168, 80));
    // Scroll position and column width both go back, since later tests click and draw on the same
    // grid.
    grid()->setScrollOrigin(QPoint());
    QVERIFY(documents()->undo(m_book.get()));
    grid()->repaint();
    QCOMPARE(overlay->geometry(), QRect(64, 20, 192, 80));

    overlay->setRange(areaOf(0, 0, 0, 0));
    // A new range takes effect at once, without a repaint of the grid.
    QCOMPARE(overlay->geometry(), QRect(0, 0, 64, 20));
    QCOMPARE(overlay->range().rowLast, 0);
    // A record outside the sheet leaves the overlay where it was.
    overlay->setRange(areaOf(3, 1, 0, 0));
    // First row 3 lies after last row 1, so the geometry of A1 stays.
    QCOMPARE(overlay->geometry(), QRect(0, 0, 64, 20));
    // The overlay holds references to the view while it lives, and the comparison after the block
    // shows that it gives them all back.
    QVERIFY(QsHost::references(m_window->getActiveCoreView()) > viewReferences);
  }
  QCOMPARE(QsHost::references(m_window->getActiveCoreView()), viewReferences);
}

void TestAntLine::gridKeepsItsPaintsAndClicks()
{
  // Qt calls the filter installed last first, so this counter sees a paint only if the overlay's
  // filter lets it through.
  PaintCounter gridPaints(grid()); // called after the overlay's filter, installed later
  std::unique_ptr<KxQsRangeAntLine> overlay = overB2D5();
  grid()->repaint();
  // repaint() paints at once. 0 would mean the overlay swallowed the event, and more than 1 that
  // it made the grid paint again.
  QCOMPARE(gridPaints.count, 1);

  // Through the window, as the user clicks: C3 lies under the overlay.
  const QPoint c3 = grid()->mapTo(m_window, QPoint(150, 50));
  QVERIFY(overlay->geometry().contains(QPoint(150, 50)));
  QSignalSpy pressed(grid(), &KGridView::cellPressed);
  // Sent to the native window, so Qt itself picks the widget under the mouse; a click sent
  // straight to the grid would bypass the overlay and prove nothing.
  QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, c3);
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(grid()->lastPressedCell(), QPoint(2, 2));
}

void TestAntLine::screenshots()
{
  std::unique_ptr<KxQsRangeAntLine> overlay = overB2D5();
  // A tick during a grab would add a step and make the images differ from run to run.
  overlay->findChild<QTimer*>()->stop(); // the steps below are the timer's, made by hand
  for (int style = 0; style < 4; ++style) {
    overlay->setLineStyle(style);
    // The grid is grabbed, not the overlay, because a grab includes child widgets and so shows the
    // frame over the cells.
    QVERIFY(!saveScreenshot(grid(), QStringLiteral("antline-style%1").arg(style)).isNull());
  }
  overlay->setLineStyle(0);
  // From the untouched pattern of length 2, the two images show first dash and gap at 0/1 and then
  // 0/2.
  for (int step = 1; step <= 2; ++step) {
    overlay->updateValue();
    QVERIFY(!saveScreenshot(grid(), QStringLiteral("antline-style0-step%1").arg(step)).isNull());
  }
}

QS_HOST_TEST_MAIN(TestAntLine)
#include "tst_antline.moc"
