// The field-list dock under the grid and the field-map overlay over the document area, on
// the stand-in's main window: sizes and placement, the waiting pane after a failed page
// load, the statistics event after a result, the host-clock periods, the queued start of
// recognition, the overlay's geometry and theme handling, and what a user sees.

#include "FakeAnalysis.h"
#include "HostDocuments.h"
#include "PaneScreens.h"

#include "frame/KxSmartChartWndSkin.h"
#include "pages/KQSNetworkErrorPaneWidget.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/SmartchartPageUrls.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostClock.h>
#include <qor/KVexoStyle.h>
#include <qor/KxApplication.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>

#include <memory>

using Props = QHash<QString, QString>;
// Props is the type of a data column in statisticsAfterResult_data(). The declaration has to stand
// in the global namespace, hence ahead of the anonymous one.
Q_DECLARE_METATYPE(Props)

namespace {

const QString kPageHost = QStringLiteral("https://pages.test:8443");
// In milliseconds. The tests assert differences alone, so another fixed start would serve as well.
const qint64 kSomeDay = 1798761600000; // 2027-01-01 00:00 UTC

// The value is kept in the settings and outlasts the call; initTestCase() writes it before the
// first dock is made.
void setPageHost(const QString& value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(QStringLiteral("pageHost"), value);
}

// Works on its own copy and drops the one property that depends on the build, so the rest can be
// compared exactly, including that no other key was added.
Props withoutVersion(Props props)
{
  props.remove(QStringLiteral("plugin_version"));
  return props;
}

// Gives an empty string when the text is no JSON object or has no theme, which then fails the
// comparison with "dark".
QString themeOf(const zazirod::KxPageCallback& callback)
{
  return QJsonDocument::fromJson(callback.text.toUtf8()).object().value(QLatin1String("theme")).toString();
}

// What the dock reports about an analysis, and whether its recognition was started.
class StatsAnalysis : public FakeSmartAnalysis
{
public:
  bool cleaned = false;
  int checkStep = 0;
  bool pivotSource = false;
  QStringList names;
  bool recognizeStarted = false;

  bool isCleanedCopy(int* step) override
  {
    // The step is written for a cleaned copy alone; otherwise the caller's variable keeps its
    // value, and a null pointer is accepted.
    if (cleaned && step)
      *step = checkStep;
    return cleaned;
  }
  bool isPivotSource() override { return pivotSource; }
  QStringList fieldNames() override { return names; }
  int tableCount() override { return 1; }
  // Counts empty names too, which is why the row with "x", "" and "y" expects a field_count of 3
  // but just two names.
  int fieldCount() override { return names.size(); }
  int rowCount() override { return 12; }
  int cellCount() override { return 36; }
  bool isRecognizeStarted() override { return recognizeStarted; }
  void setRecognizeStarted(bool started) override { recognizeStarted = started; }
};

} // namespace

class TestFieldListDock : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  std::unique_ptr<InstalledManager> m_managed;
  StatsAnalysis m_analysis;
  // Owned here although the window is its parent. Deleting the dock takes it out of the window, so
  // each test starts without the previous one.
  std::unique_ptr<KQsSmartchartFieldlistPane> m_dock;

  // The assignment builds the new dock before it deletes an old one. A test that makes several in
  // a row must reset m_dock in between if two docks must not share the window.
  KQsSmartchartFieldlistPane* makeDock(int screenHeight = 1000)
  {
    m_dock = std::make_unique<KQsSmartchartFieldlistPane>(m_window, screenHeight);
    return m_dock.get();
  }

  QStackedWidget* stackOf(KQsSmartchartFieldlistPane* dock) { return qobject_cast<QStackedWidget*>(dock->widget()); }

  // A dock whose first page load failed.
  KQsSmartchartFieldlistPane* dockAfterFailedLoad()
  {
    // Has to come before the dock is made, so that the first page load does not finish by itself
    // and finishLoad() decides how it ends. The switch is static, and cleanup() turns it off
    // again.
    zazirod::KxCommonWebWidget::setLoadFinishHeld(true);
    KQsSmartchartFieldlistPane* dock = makeDock();
    dock->webWidget()->finishLoad(false);
    return dock;
  }

private slots:
  void initTestCase()
  {
    setPageHost(kPageHost);
    QVERIFY(registerModuleIcons());
    m_window = Host::instance()->mainWindow();
    QVERIFY(m_window);
    m_window->resize(960, 640);
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(QStringLiteral("book Sales\n| region | amount |\n| north | 10 |\n"), &error);
    QVERIFY2(m_book, qPrintable(error));
  }

  void init()
  {
    m_managed = std::make_unique<InstalledManager>();
    m_analysis = StatsAnalysis();
    Host::instance()->usageEvents()->clear();
  }

  void cleanup()
  {
    // The dock goes while the manager and the analysis still exist, then the queued events run,
    // and the manager is dropped after that.
    m_dock.reset();
    // Results still queued for a deleted bridge are dropped on this turn.
    QCoreApplication::processEvents();
    m_managed.reset();
    // This and the next three settings are shared by the whole process. Left as a test set them,
    // they would change page loads, sizes, times or colours in the tests that follow.
    zazirod::KxCommonWebWidget::setLoadFinishHeld(false);
    KVexoStyle::setDpiFactor(1.0);
    KHostClock::followRealTime();
    Host::instance()->app()->setDarkTheme(false);
  }

  void cleanupTestCase() { m_book.reset(); }

  void heights_data()
  {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<qreal>("dpiFactor");
    QTest::addColumn<int>("fixedHeight");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The rows fit 30 % of the plain height for the fixed size, and 18 % and 50 % of the scaled
    // height for the limits: 1000 gives 300, 180 and 500.
    QTest::newRow("1000 at 1") << 1000 << 1.0 << 300 << 180 << 500;
    // The fixed height ignores the factor: 30 % of 768 is 230.4, cut to 230. The limits use 768 *
    // 1.25 = 960, so 18 % is 172.8, cut to 172, and 50 % is 480.
    QTest::newRow("768 at 1.25") << 768 << 1.25 << 230 << 172 << 480;
    // Shows that fractions are cut and not rounded: 30 % of 1079 is 323.7 and gives 323. Scaled by
    // 1.5 the height is 1618.5, which gives 291 and 809.
    QTest::newRow("1079 at 1.5") << 1079 << 1.5 << 323 << 291 << 809;
  }

  void heights()
  {
    QFETCH(int, screenHeight);
    QFETCH(qreal, dpiFactor);
    QFETCH(int, fixedHeight);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // Set ahead of the dock, so that the fixed height is shown to ignore the factor even when it
    // is in force from the start.
    KVexoStyle::setDpiFactor(dpiFactor);
    KQsSmartchartFieldlistPane* dock = makeDock(screenHeight);
    // The fixed height comes from the unscaled screen, the limits from the scaled one.
    QCOMPARE(dock->minimumHeight(), fixedHeight);
    QCOMPARE(dock->maximumHeight(), fixedHeight);
    // Replaces the fixed height, where minimum and maximum are equal, with a range in which the
    // user can resize the dock.
    dock->applyHeightLimits();
    QCOMPARE(dock->minimumHeight(), minimum);
    QCOMPARE(dock->maximumHeight(), maximum);
  }

  void placementAndParts()
  {
    KQsSmartchartFieldlistPane* dock = makeDock();
    QCOMPARE(dock->objectName(), QStringLiteral("KQsSmartchartFieldlistPane"));
    QCOMPARE(dock->parentWidget(), m_window);
    QCOMPARE(m_window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    // The lower corners belong to the side docks, so this dock spans the width between them
    // instead of cutting them short.
    QCOMPARE(m_window->corner(Qt::BottomLeftCorner), Qt::LeftDockWidgetArea);
    QCOMPARE(m_window->corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);
    QCOMPARE(dock->allowedAreas(), Qt::BottomDockWidgetArea);
    QCOMPARE(dock->features(), QDockWidget::NoDockWidgetFeatures);
    QVERIFY(dock->titleBarWidget());
    // An empty widget as title bar is how a QDockWidget is shown without one; a null pointer would
    // bring back the standard bar.
    QVERIFY(dock->titleBarWidget()->children().isEmpty());

    QStackedWidget* stack = stackOf(dock);
    QVERIFY(stack);
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->widget(0), dock->webWidget());
    QCOMPARE(stack->widget(1), dock->waitingPane());
    QCOMPARE(dock->webWidget()->pageType(), int(FieldListPage));
    QCOMPARE(dock->webWidget()->url(), tavio::smartchartPageUrl(FieldListPage));

    QVERIFY(dock->fieldListJsApi());
    QCOMPARE(dock->fieldListJsApi(), qobject_cast<KxQsFieldListJsApi*>(dock->webWidget()->jsApi()));
    QVERIFY(dock->cancelButton());
    QCOMPARE(dock->cancelButton(), dock->waitingPane()->button());

    // Shown first, since a dock that was never shown would count as hidden without onClosePane()
    // doing anything.
    dock->show();
    dock->onClosePane();
    QVERIFY(dock->isHidden());
  }

  void failedLoadShowsTheWaitingPane()
  {
    KQsSmartchartFieldlistPane* dock = dockAfterFailedLoad();
    QStackedWidget* stack = stackOf(dock);
    QCOMPARE(stack->currentWidget(), dock->waitingPane());
    // isVisibleTo() asks whether the widget would be visible if the dock were, so the dock itself
    // need not be shown for this check.
    QVERIFY(!dock->webWidget()->isVisibleTo(dock));
    QVERIFY(dock->waitingPane()->isVisibleTo(dock));
    QVERIFY(dock->waitingPane()->isTicking());
    // Left alone, the pane reaches the no-network look.
    for (int tick = 0; tick < 7; ++tick)
      dock->waitingPane()->onTrigger();
    // The seven ticks are made by hand, so the test does not have to wait for the timer.
    QVERIFY(dock->waitingPane()->isErrorLook());

    dock->webWidget()->onReloadWidget();
    // Loads are still held from the failed one, so the reload stays open until it is ended here as
    // a success.
    dock->webWidget()->finishLoad(true);
    QCOMPARE(stack->currentWidget(), dock->webWidget());
    QVERIFY(dock->webWidget()->isVisibleTo(dock));
    // A success also resets the waiting pane, so a later failure begins with the ordinary look and
    // not with the error.
    QVERIFY(!dock->waitingPane()->isTicking());
    QVERIFY(!dock->waitingPane()->isErrorLook());
  }

  void showWebPageAfterFailedLoad()
  {
    KQsSmartchartFieldlistPane* dock = dockAfterFailedLoad();
    // Forgets the calls made so far, so the single refreshPage below comes from showWebPage().
    dock->webWidget()->page()->clearRecords();
    dock->showWebPage();
    QCOMPARE(stackOf(dock)->currentWidget(), dock->webWidget());
    QVERIFY(dock->webWidget()->isVisibleTo(dock));
    QCOMPARE(dock->webWidget()->page()->callbacks(QStringLiteral("refreshPage")).size(), 1);
  }

  void statisticsAfterResult_data()
  {
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("cleaned");
    QTest::addColumn<bool>("pivotSource");
    QTest::addColumn<bool>("withSource");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Props>("props");

    // The values match what StatsAnalysis answers with its fixed counts, plus the label set by the
    // test. The row without a current analysis does not use them.
    const Props counts{{"table_count", "1"}, {"row_count", "12"}, {"cell_count", "36"}, {"label", "sales"}};
    // Adds the row's own properties to the shared ones; a key in both takes the row's value.
    auto with = [&](Props more) {
      Props props = counts;
      for (auto it = more.cbegin(); it != more.cend(); ++it)
        props.insert(it.key(), it.value());
      return props;
    };
    QTest::newRow("no current analysis") << false << false << false << false << QStringList() << Props{{"if_clean", "0"}};
    // The bar separates the names in field_name, so it is taken out of a name: "re|gi|on" is sent
    // as "region" and cannot be read as three fields.
    QTest::newRow("bar removed")
        << true << false << false << false << QStringList{"re|gi|on"}
        << with({{"if_clean", "0"}, {"table_from", "normal"}, {"field_count", "1"}, {"field_name", "region"}});
    // The name has 25 letters, a to y, and is sent with its first 20, a to t.
    QTest::newRow("cut to 20")
        << true << false << false << false << QStringList{"abcdefghijklmnopqrstuvwxy"}
        << with({{"if_clean", "0"}, {"table_from", "normal"}, {"field_count", "1"}, {"field_name", "abcdefghijklmnopqrst"}});
    QTest::newRow("empty name skipped")
        << true << false << false << false << QStringList{"x", "", "y"}
        << with({{"if_clean", "0"}, {"table_from", "normal"}, {"field_count", "3"}, {"field_name", "x|y"}});
    // Props compares keys as well as values, so field_name must be present with an empty value,
    // whereas sheet_name and book_name must be absent when there is no source.
    QTest::newRow("no fields: empty values are sent")
        << true << false << false << false << QStringList()
        << with({{"if_clean", "0"}, {"table_from", "normal"}, {"field_count", "0"}, {"field_name", ""}});
    // clean_from carries the 3 that the test sets as checkStep in each row; it shows up here
    // because this is the cleaned copy. The sheet and book names come from the source.
    QTest::newRow("cleaned copy")
        << true << true << false << true << QStringList{"amount"}
        << with({{"if_clean", "1"}, {"clean_from", "3"}, {"table_from", "normal"}, {"sheet_name", "Sheet1"},
                 {"book_name", "Sales"}, {"field_count", "1"}, {"field_name", "amount"}});
    QTest::newRow("pivot source")
        << true << false << true << true << QStringList{"amount"}
        << with({{"if_clean", "0"}, {"table_from", "pivot"}, {"sheet_name", "Sheet1"}, {"book_name", "Sales"},
                 {"field_count", "1"}, {"field_name", "amount"}});
  }

  void statisticsAfterResult()
  {
    QFETCH(bool, current);
    QFETCH(bool, cleaned);
    QFETCH(bool, pivotSource);
    QFETCH(bool, withSource);
    QFETCH(QStringList, names);
    QFETCH(Props, props);
    QsPtr<IKWorksheet> sheet = activeSheetOf(m_window);
    m_analysis.cleaned = cleaned;
    m_analysis.checkStep = 3;
    m_analysis.pivotSource = pivotSource;
    m_analysis.names = names;
    m_analysis.label = QStringLiteral("sales");
    m_analysis.source = withSource ? sheet.get() : nullptr;
    // The manager's current analysis is reported, not the window's.
    StatsAnalysis windowAnalysis;
    // A second analysis with other values sits on the window's sheet. If the dock looked there,
    // the row without a current analysis would show counts.
    m_managed->manager.bySheet.insert(sheet.get(), &windowAnalysis);
    m_managed->manager.current = current ? &m_analysis : nullptr;

    KQsSmartchartFieldlistPane* dock = makeDock();
    KHostClock::setTime(kSomeDay);
    // Starts a period at the fixed time, so the 5 seconds added next belong to it and the final
    // check has something to reset.
    dock->takeElapsedSeconds();
    KHostClock::advance(5000);
    // Sends the bridge's signal directly, which spares the test a real recognition; what is under
    // test is the dock's reaction to it.
    emit dock->fieldListJsApi()->ReceiveData();
    const QList<KDcInfoC::Event> events = eventsNamed(QStringLiteral("xo_qs_analyse_start"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(withoutVersion(events.first().props), props);
    // The result restarted the period.
    QCOMPARE(dock->takeElapsedSeconds(), 0.0);
  }

  void elapsedSecondsOnTheHostClock()
  {
    KQsSmartchartFieldlistPane* dock = makeDock();
    KHostClock::setTime(kSomeDay);
    // The first call finds no period and gives 0. Each call then returns the time since the one
    // before and starts anew: 2500 ms gives 2.5, an immediate repeat 0, and 61000 ms gives 61.
    QCOMPARE(dock->takeElapsedSeconds(), 0.0);
    KHostClock::advance(2500);
    QCOMPARE(dock->takeElapsedSeconds(), 2.5);
    QCOMPARE(dock->takeElapsedSeconds(), 0.0);
    KHostClock::advance(61000);
    QCOMPARE(dock->takeElapsedSeconds(), 61.0);
  }

  void shownPeriods()
  {
    KQsSmartchartFieldlistPane* dock = makeDock();
    KHostClock::setTime(kSomeDay);
    // Hidden before the events are cleared, so a period that ended here is not counted with the
    // two below.
    dock->hide();
    Host::instance()->usageEvents()->clear();
    dock->show();
    KHostClock::advance(1500);
    dock->hide();
    dock->show();
    KHostClock::advance(250);
    dock->hide();
    const QList<KDcInfoC::Event> events = eventsNamed(QStringLiteral("xo_qs_analyse_fieldlist"));
    QCOMPARE(events.size(), 2);
    // Each hide ends the period begun by the last show: 1500 ms is sent as "1.5", 250 ms as
    // "0.25". Both are texts in seconds, without padding zeros.
    QCOMPARE(withoutVersion(events.at(0).props), (Props{{"remaining_time", "1.5"}}));
    QCOMPARE(withoutVersion(events.at(1).props), (Props{{"remaining_time", "0.25"}}));
  }

  void hiddenBeforeEverShownPostsNothing()
  {
    KxMainWindow hiddenWindow;
    // Declared after its window and therefore destroyed before it. The other way round the window
    // would delete a child that lives on the stack.
    KQsSmartchartFieldlistPane dock(&hiddenWindow, 1000);
    dock.hide();
    hiddenWindow.close();
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_fieldlist")).isEmpty());
  }

  void startRecognizeReachesTheBridgeLater()
  {
    m_managed->manager.bySheet.insert(activeSheetOf(m_window).get(), &m_analysis);
    KQsSmartchartFieldlistPane* dock = makeDock();
    // The signal returns before recognition starts; the check after it fails if the connection
    // becomes a direct one. One turn of the event loop then delivers the start.
    emit dock->startRecognize();
    QVERIFY(!m_analysis.recognizeStarted);
    QCoreApplication::processEvents();
    QVERIFY(m_analysis.recognizeStarted);
    // Nothing identified, nothing sent: the analysis learns so before the test leaves.
    QVERIFY(QTest::qWaitFor([&] { return m_analysis.stateValue == 5; }));
  }

  void overlayFollowsTheDocumentArea()
  {
    QWidget* area = m_window->getMdiArea();
    auto overlay = std::make_unique<KQsFieldMapCanvs>(area, m_window);
    QCOMPARE(overlay->pageType(), int(FieldGraphPage));
    QCOMPARE(overlay->url(), tavio::smartchartPageUrl(FieldGraphPage));
    QVERIFY(overlay->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(int(overlay->windowFlags()), 0x40800);
    QCOMPARE(overlay->size(), area->size());

    const QSize before = area->size();
    area->resize(before + QSize(-40, -30));
    QCOMPARE(overlay->size(), area->size());
    // Equal limits mean that the overlay's size is fixed, so it changes with the area and not
    // through a layout or the user.
    QCOMPARE(overlay->minimumSize(), overlay->maximumSize());

    // Without a parent the overlay keeps its size.
    overlay->setParent(nullptr);
    // Measured after the parent is gone, so a change made by the detaching itself does not count.
    // The area then returns to its first size and the overlay must not follow.
    const QSize detached = overlay->size();
    area->resize(before);
    QCOMPARE(overlay->size(), detached);

    overlay.reset();
    // The area outlives the overlay, and resizing it shows that nothing there still calls the
    // deleted object. The last resize restores the size for the tests that follow.
    area->resize(before + QSize(10, 10));
    area->resize(before);
  }

  void overlayTellsThePageTheTheme()
  {
    auto overlay = std::make_unique<KQsFieldMapCanvs>(m_window->getMdiArea(), m_window);
    // The first load has to finish before the records are cleared, so that nothing the load causes
    // is counted as a theme message.
    QVERIFY(QTest::qWaitFor([&] { return overlay->finishedLoadCount() == 1; }));
    overlay->page()->clearRecords();

    // Made here but sent by hand further down, to the document area alone.
    QEvent themeChange(static_cast<QEvent::Type>(KxApplication::ThemeChangeEvent));
    Host::instance()->app()->setDarkTheme(true);
    // The host tells the overlay and its document area: the page hears it from both.
    const QList<zazirod::KxPageCallback> heard = overlay->page()->callbacks(QStringLiteral("themeChanged"));
    QCOMPARE(heard.size(), 2);
    QCOMPARE(themeOf(heard.first()), QStringLiteral("dark"));
    QCOMPARE(themeOf(heard.last()), QStringLiteral("dark"));
    // The filter consumes the event.
    QVERIFY(QCoreApplication::sendEvent(m_window->getMdiArea(), &themeChange));
    // Two messages from the host's own change plus one for the event sent by hand.
    QCOMPARE(overlay->page()->callbacks(QStringLiteral("themeChanged")).size(), 3);
  }

  // The window with the dock at the bottom, its page failed, in the light and the dark theme.
  void whatAUserSees()
  {
    // Indexed by the theme flag: 0 is the light shot, 1 the dark one.
    QImage shots[2];
    for (const bool dark : {false, true}) {
      // Set before the dock is made, so that its parts are built in the theme of this round.
      Host::instance()->app()->setDarkTheme(dark);
      KQsSmartchartFieldlistPane* dock = dockAfterFailedLoad();
      dock->show();
      // Lets the layout and the pending events settle before the picture is taken and the geometry
      // is read.
      QCoreApplication::processEvents();
      const QImage shot =
          saveScreenshot(m_window, dark ? QStringLiteral("dock-waiting-dark") : QStringLiteral("dock-waiting-light"));
      QVERIFY(!shot.isNull());
      // The dock sits at the bottom, right above the status bar, under the document area.
      QCOMPARE(dock->geometry().bottom() + 1, m_window->statusBar()->geometry().top());
      QVERIFY(dock->geometry().top() > m_window->getMdiArea()->geometry().bottom());

      // A point inside the button, left of its centred text and clear of its border.
      QPushButton* button = dock->cancelButton();
      QVERIFY(button->isVisible());
      const QPoint inside = button->mapTo(m_window, QPoint(5, button->height() / 2));
      // The fallback is an invalid colour, so a missing skin entry is caught by the check below
      // instead of passing as some default.
      const QColor background = KxSmartChartWndSkin::instance()->color(
          QStringLiteral("KQSNetworkErrorPaneWidget"), QStringLiteral("background"), QColor());
      QVERIFY(background.isValid());
      // The picture is in device pixels and the point in logical ones, hence the factor. Taking
      // rgb() drops the alpha value, so that both colours compare as opaque.
      QCOMPARE(QColor(shot.pixel(inside * shot.devicePixelRatio())), QColor(background.rgb()));
      shots[dark] = shot;
      // Deletes this round's dock now; the next round would otherwise build its own while this one
      // is still in the window.
      m_dock.reset();
    }
    // Catches a theme that is switched without being painted, which the colour check alone would
    // miss if both skins held the same background.
    QVERIFY(shots[0] != shots[1]);
  }
};

// The test class is defined in this source file with Q_OBJECT, so the moc code is included below
// it.
QS_HOST_TEST_MAIN(TestFieldListDock)
#include "tst_fieldlistdock.moc"
