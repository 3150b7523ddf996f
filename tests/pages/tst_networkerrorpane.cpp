// The waiting and no-network pane: the tick machine, its usage event, colours by look and
// theme, where the parts go, and what a user sees in both themes.

#include "PaneScreens.h"

#include "frame/KxSmartChartWndSkin.h"
#include "pages/KQSNetworkErrorPaneWidget.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>
#include <qor/KIconLabel.h>
#include <qor/KVexoStyle.h>
#include <qor/KxApplication.h>

#include <QLabel>
#include <QMovie>
#include <QPushButton>

#include <memory>

namespace {

const QString kWaitingText = QStringLiteral("Analyzing data. Please wait patiently...");

// Looked up anew at each call and not kept, since the tests change the theme between calls.
QColor skin(const char* name)
{
  return KxSmartChartWndSkin::instance()->color(QStringLiteral("KQSNetworkErrorPaneWidget"), QLatin1String(name),
                                                QColor());
}

// Alpha is written from 0 to 255 and not as a fraction: opaque black becomes "rgba(0, 0, 0, 255)".
QString rgba(const QColor& c)
{
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Compared with the whole style sheet, so the tabs and spaces must match the pane's character by
// character. The 12px holds at scale factor 1 only, which cleanup() restores after each test.
QString labelStyle(const char* colourName)
{
  return QStringLiteral("QLabel { font-family: \"Microsoft YaHei\"; \t\tfont-size:12px;\t\tcolor:%1}")
      .arg(rgba(skin(colourName)));
}

QList<KDcInfoC::Event> failEvents()
{
  return Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_fail"));
}

// Calls the timer's handler directly, so the tests pass through the whole wait without spending
// the real time.
void tick(KQSNetworkErrorPaneWidget& pane, int times)
{
  for (int i = 0; i < times; ++i)
    pane.onTrigger();
}

// Shows the pane at that size, waiting or (after seven ticks) without network.
void showLook(KQSNetworkErrorPaneWidget& pane, const QSize& size, bool noNetwork)
{
  pane.resize(size);
  pane.show();
  // Starts the count from zero, so that exactly seven ticks below lead to the no-network look.
  pane.startLoading();
  if (noNetwork)
    tick(pane, 7);
}

// Also checks the parts shown: isHidden, since the pane itself need not be on screen.
void verifyWaitingLook(const KQSNetworkErrorPaneWidget& pane)
{
  // A failed check in this helper ends only the helper. The test is marked as failed, but its
  // remaining lines still run.
  QVERIFY(!pane.isErrorLook());
  QCOMPARE(pane.textLabel()->text(), kWaitingText);
  QCOMPARE(pane.button()->text(), QStringLiteral("cancel"));
  QVERIFY(!pane.spinnerLabel()->isHidden());
  QVERIFY(pane.iconLabel()->isHidden());
}

void verifyNoNetworkLook(const KQSNetworkErrorPaneWidget& pane)
{
  QVERIFY(pane.isErrorLook());
  QCOMPARE(pane.textLabel()->text(), QStringLiteral("No Network"));
  QCOMPARE(pane.button()->text(), QStringLiteral("exit"));
  QVERIFY(pane.spinnerLabel()->isHidden());
  QVERIFY(!pane.iconLabel()->isHidden());
  // Depends on the icons registered in initTestCase(); without them the label would be shown but
  // empty.
  QVERIFY(!pane.iconLabel()->icon().isNull());
}

} // namespace

class TestNetworkErrorPane : public QObject
{
  Q_OBJECT

private slots:
  // If this fails Qt Test skips all the tests, rather than letting each one fail over a missing
  // icon.
  void initTestCase() { QVERIFY(registerModuleIcons()); }

  void init() { Host::instance()->usageEvents()->clear(); }

  // Scale factor and theme belong to the whole application, so a test that changed them would
  // otherwise alter the sizes and colours of the next.
  void cleanup()
  {
    KVexoStyle::setDpiFactor(1.0);
    KxApplication::instance()->setDarkTheme(false);
  }

  void startsInTheWaitingLookWithTheSpinnerPlaying()
  {
    KQSNetworkErrorPaneWidget pane;
    verifyWaitingLook(pane);
    QVERIFY(!pane.isTicking());
    QVERIFY(pane.autoFillBackground());
    // Being on this list is what brings theme changes to the pane; the theme tests below rely on
    // it.
    QVERIFY(KxApplication::instance()->themeChangeWidgets().contains(&pane));
    QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LoadingLabelFontColor"));
    QCOMPARE(pane.button()->styleSheet(),
             QStringLiteral("QPushButton { font-family: \"Microsoft YaHei\"; \t\tfont-size:12px;\t\tborder: 1px solid "
                            "%1;\t\tbackground-color:%2;\t\tcolor:%3; \t\tborder-radius: 2px \t\t}")
                 .arg(rgba(skin("BorderColor")), rgba(skin("background")), rgba(skin("FontColor"))));
    QCOMPARE(pane.button()->cursor().shape(), Qt::PointingHandCursor);
    // The shipped animation, read by the webp reader.
    QVERIFY(pane.spinner()->isValid());
    QVERIFY(pane.spinner()->frameCount() > 1);
    // The spinner plays from the start although nothing is ticking yet: the animation and the
    // count run apart from each other.
    QCOMPARE(pane.spinner()->state(), QMovie::Running);
    // In percent of the animation's own speed, so half as fast again.
    QCOMPARE(pane.spinner()->speed(), 150);
  }

  // Six and seven stand on either side of the limit, so a count that is off by one fails in one of
  // the two rows.
  void seventhTickGivesUpWaiting_data()
  {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("noNetwork");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("six only count") << 6 << false;
    QTest::newRow("the seventh") << 7 << true;
  }
  void seventhTickGivesUpWaiting()
  {
    QFETCH(int, ticks);
    QFETCH(bool, noNetwork);
    KQSNetworkErrorPaneWidget pane;
    pane.startLoading();
    QVERIFY(pane.isTicking());
    tick(pane, ticks);
    // Below the limit nothing but the count may have changed: same look, same colour, still
    // ticking and no event.
    if (!noNetwork) {
      verifyWaitingLook(pane);
      QVERIFY(pane.isTicking());
      QVERIFY(failEvents().isEmpty());
      QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LoadingLabelFontColor"));
      return;
    }
    verifyNoNetworkLook(pane);
    // The seventh tick also stops the timer, which is why a single failure is logged and not one
    // more with each later tick.
    QVERIFY(!pane.isTicking());
    QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LabelFontColor"));
    const QList<KDcInfoC::Event> events = failEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().props.value(QStringLiteral("fail_reason")), QStringLiteral("offline"));
  }

  // Stopping early goes back to the waiting look without logging a failure, and leaves the label's
  // colour alone.
  void stopLoadingBeforeTheSeventhTick()
  {
    KQSNetworkErrorPaneWidget pane;
    pane.startLoading();
    tick(pane, 6);
    // Moves the label off its first colour. Without this step a stopLoading() that set the waiting
    // colour again would go unnoticed.
    KxApplication::instance()->setDarkTheme(true); // the label takes "LabelFontColor"
    const QString colour = pane.textLabel()->styleSheet();
    pane.stopLoading();
    QVERIFY(!pane.isTicking());
    verifyWaitingLook(pane);
    QCOMPARE(pane.textLabel()->styleSheet(), colour);
    QVERIFY(failEvents().isEmpty());
  }

  // Four ticks and then six make ten, yet the pane still waits, because the second start set the
  // count back to zero. The next tick is the seventh since then and gives up.
  void startLoadingAgainCountsFromZero()
  {
    KQSNetworkErrorPaneWidget pane;
    pane.startLoading();
    tick(pane, 4);
    pane.startLoading(); // restarts the count
    tick(pane, 6);
    verifyWaitingLook(pane);
    tick(pane, 1);
    verifyNoNetworkLook(pane);

    // Starting also works from the no-network look: it brings back the waiting look, its label
    // colour and a full count of seven.
    pane.startLoading();
    verifyWaitingLook(pane);
    QVERIFY(pane.isTicking());
    QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LoadingLabelFontColor"));
    tick(pane, 6);
    verifyWaitingLook(pane);
    tick(pane, 1);
    verifyNoNetworkLook(pane);
    // One event for each time the pane gave up; the restarts in between log nothing.
    QCOMPARE(failEvents().size(), 2);
  }

  // Here stopLoading() and startLoading() differ: both bring back the waiting look, but only
  // starting gives the label its waiting colour again.
  void stopLoadingAfterNoNetworkKeepsTheLabelColour()
  {
    KQSNetworkErrorPaneWidget pane;
    pane.startLoading();
    tick(pane, 7);
    pane.stopLoading();
    verifyWaitingLook(pane);
    QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LabelFontColor"));
  }

  // Every pass but the first gives the label the no-network colour, whatever the look.
  void themeChangeWhileWaitingGivesTheLabelColour()
  {
    KQSNetworkErrorPaneWidget pane;
    pane.startLoading();
    KxApplication::instance()->setDarkTheme(true);
    verifyWaitingLook(pane);
    QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LabelFontColor"));
    // Checked after the switch, so the button must have taken its background from the new theme.
    QVERIFY(pane.button()->styleSheet().contains(rgba(skin("background"))));
    // Going back to the light theme does not bring the waiting colour back; that takes another
    // startLoading().
    KxApplication::instance()->setDarkTheme(false);
    QCOMPARE(pane.textLabel()->styleSheet(), labelStyle("LabelFontColor"));
  }

  // At factor 1 the waiting parts stack up as spinner 32, gap 15, text 22, gap 15 and button 30,
  // which makes 114. Without network they are icon 100, gap 16, text 22, gap 12 and button 30,
  // which makes 180. Each part is centred across by its own width, so the 270 wide text starts at
  // (600 - 270) / 2 = 165.
  void partsAreCentredAfterAResize_data()
  {
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("noNetwork");
    QTest::addColumn<QPoint>("top");    // the spinner, or the icon without network
    QTest::addColumn<QPoint>("text");
    QTest::addColumn<QPoint>("button");
    // 600 x 400: top = (400 - 114 or 180 scaled) / 2, fractions dropped.
    QTest::newRow("waiting, 1") << 1.0 << false << QPoint(284, 143) << QPoint(165, 190) << QPoint(260, 227);
    QTest::newRow("no network, 1") << 1.0 << true << QPoint(250, 110) << QPoint(165, 226) << QPoint(260, 260);
    // Here fractions appear: 114 x 1.5 = 171, and (400 - 171) / 2 = 114.5 becomes 114. The text is
    // 405 wide, so 97.5 becomes 97.
    QTest::newRow("waiting, 1.5") << 1.5 << false << QPoint(276, 114) << QPoint(97, 184) << QPoint(240, 240);
    QTest::newRow("no network, 1.5") << 1.5 << true << QPoint(225, 65) << QPoint(97, 239) << QPoint(240, 290);
  }
  void partsAreCentredAfterAResize()
  {
    QFETCH(qreal, factor);
    QFETCH(bool, noNetwork);
    QFETCH(QPoint, top);
    QFETCH(QPoint, text);
    QFETCH(QPoint, button);
    // Set before the pane is made, so that its parts are created at the scaled sizes.
    KVexoStyle::setDpiFactor(factor);
    KQSNetworkErrorPaneWidget pane;
    // Shown at another size first, so the positions checked must come from the later resize and
    // not from the first layout.
    showLook(pane, QSize(300, 200), noNetwork);
    pane.resize(600, 400);
    // The cast gives both branches one common type, which the conditional expression needs.
    QWidget* topPart = noNetwork ? static_cast<QWidget*>(pane.iconLabel()) : pane.spinnerLabel();
    QCOMPARE(topPart->pos(), top);
    QCOMPARE(pane.textLabel()->pos(), text);
    QCOMPARE(pane.button()->pos(), button);
  }

  void scaledSizes_data()
  {
    QTest::addColumn<qreal>("factor");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
  }
  // At 1.5 the button is 120 x 45, the icon 150 and the spinner 48 square, the text at least 405 x
  // 33 and its font 18 pixels. All of these are whole numbers, so nothing here depends on
  // rounding.
  void scaledSizes()
  {
    QFETCH(qreal, factor);
    KVexoStyle::setDpiFactor(factor);
    KQSNetworkErrorPaneWidget pane;
    QCOMPARE(pane.button()->size(), QSize(80 * factor, 30 * factor));
    QCOMPARE(pane.iconLabel()->size(), QSize(100 * factor, 100 * factor));
    QCOMPARE(pane.spinnerLabel()->size(), QSize(32 * factor, 32 * factor));
    QCOMPARE(pane.textLabel()->minimumSize(), QSize(270 * factor, 22 * factor));
    QCOMPARE(pane.textLabel()->font().pixelSize(), int(12 * factor));
    QVERIFY(pane.textLabel()->styleSheet().contains(QStringLiteral("font-size:%1px;").arg(12 * factor)));
  }

  // The two looks alone in each theme, as a user sees them.
  void screenshots_data()
  {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("noNetwork");
    QTest::newRow("waiting, light") << false << false;
    QTest::newRow("waiting, dark") << true << false;
    QTest::newRow("no network, light") << false << true;
    QTest::newRow("no network, dark") << true << true;
  }
  void screenshots()
  {
    QFETCH(bool, dark);
    QFETCH(bool, noNetwork);
    // Set before the pane is made. A switch afterwards would give the waiting label its other
    // colour, and the picture would not show a freshly opened pane.
    KxApplication::instance()->setDarkTheme(dark);
    KQSNetworkErrorPaneWidget pane;
    showLook(pane, QSize(480, 300), noNetwork);
    const QString name = QStringLiteral("networkerrorpane-%1-%2")
                             .arg(noNetwork ? QStringLiteral("nonetwork") : QStringLiteral("waiting"),
                                  dark ? QStringLiteral("dark") : QStringLiteral("light"));
    const QImage image = saveScreenshot(&pane, name);
    QVERIFY(!image.isNull());
    // Inside the button, clear of its border and text.
    const QPoint inButton = pane.button()->geometry().topLeft() + QPoint(4, 4);
    QCOMPARE(image.pixelColor(inButton), skin("background"));
    // A corner that no part reaches, so it shows the pane's own filled background in the theme's
    // window colour.
    QCOMPARE(image.pixelColor(2, 2), KxApplication::themePalette(dark).color(QPalette::Window));
    // Reached only if the checks above passed, so a failed row leaves its list one picture short
    // and lightAndDarkDiffer() fails on the size.
    m_images[noNetwork].append(image);
  }
  // Needs the pictures from screenshots() and must stay below it, as Qt Test runs the slots in the
  // order they are declared. Run alone it finds no pictures and checks nothing.
  void lightAndDarkDiffer()
  {
    for (const QList<QImage>& looks : qAsConst(m_images)) {
      QCOMPARE(looks.size(), 2);
      QVERIFY(looks.first() != looks.last());
    }
  }

private:
  // Keyed by whether the look is the no-network one. Each list holds the light picture first and
  // the dark one last, in the order of the rows in screenshots_data().
  QHash<bool, QList<QImage>> m_images;
};

QS_HOST_TEST_MAIN(TestNetworkErrorPane)
#include "tst_networkerrorpane.moc"
