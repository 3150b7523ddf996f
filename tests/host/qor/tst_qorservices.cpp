// The framework's services: sign-in state, the general update event, theme changes and
// palettes, cached files, dpi scaling, the ribbon's tab bar, the address opener, the host
// clocks, named icons and the parts of a main window.

#include <hostshell/HostTestMain.h>
#include <qor/KCacheFileManager.h>
#include <qor/KCloudSvrProxy.h>
#include <qor/KCommand.h>
#include <qor/KEventHub.h>
#include <qor/KHostClock.h>
#include <qor/KIconLabel.h>
#include <qor/KRbTabWidget.h>
#include <qor/KVexoStyle.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKApplication.h>
#include <qsom/IKWindow.h>

#include <QDockWidget>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Counts the events of one type it receives.
class EventCounter : public QWidget
{
public:
  explicit EventCounter(int type, QWidget* parent = nullptr) : QWidget(parent), m_type(type) {}
  int count = 0;

protected:
  // The event is passed on after counting, so the widget still handles it as usual.
  bool event(QEvent* e) override
  {
    if (e->type() == m_type)
      ++count;
    return QWidget::event(e);
  }

private:
  int m_type;
};

// Records the palette it has when the theme-change event reaches it.
class ThemeListener : public QWidget
{
public:
  // Stays an invalid colour until the event arrives.
  QColor windowAtEvent;

protected:
  bool event(QEvent* e) override
  {
    // The palette is read inside the handler, because reading it after the switch couldn't show
    // which came first.
    if (e->type() == KxApplication::ThemeChangeEvent)
      windowAtEvent = palette().color(QPalette::Window);
    return QWidget::event(e);
  }
};

// Counts the show and hide events it receives.
class ShowCounter : public QDockWidget
{
public:
  using QDockWidget::QDockWidget;
  int shows = 0;
  int hides = 0;

protected:
  void showEvent(QShowEvent*) override { ++shows; }
  void hideEvent(QHideEvent*) override { ++hides; }
};

constexpr qint64 kSomeTime = 1767000000000; // 2025-12-29 09:20 UTC
// An OLE date counts days, and 25569 is the day number of 1 January 1970; a day has 86400000 ms.
// 1767000000000 / 86400000 is about 20451.389, so the date is about 46020.389, the fraction being
// 09:20.
constexpr double kSomeTimeDays = 25569.0 + kSomeTime / 86400000.0;

} // namespace

// The services live in one application object that all these tests share, so tests put back what
// they change, such as the sign-in state, theme and clock. The object also serves as an event
// filter on a window's document area.
class TestQorServices : public QObject
{
  Q_OBJECT

private slots:
  void signInIsSharedAndSignalled()
  {
    KxApplication* app = KxApplication::instance();
    QSignalSpy changed(app->cloudSvrProxy(), &KCloudSvrProxy::loginStatusChanged);
    QVERIFY(!app->cloudSvrProxy()->isSignedIn());
    QVERIFY(!app->userService()->currentUser().logined);
    Host::instance()->setSignedIn(true);
    QVERIFY(app->cloudSvrProxy()->isSignedIn());
    QVERIFY(app->userService()->currentUser().logined);
    // One change gives one signal, counted before signing out adds another.
    QCOMPARE(changed.size(), 1);
    Host::instance()->setSignedIn(false);
    QVERIFY(!app->userService()->currentUser().logined);
  }

  void generalUpdateReachesReceivers()
  {
    KEventHub* hub = KxApplication::instance()->eventHub();
    EventCounter kept(KEventHub::GeneralUpdateEvent);
    EventCounter removed(KEventHub::GeneralUpdateEvent);
    hub->addReceiver(&kept, 0);
    // Adding a receiver twice must not deliver the event twice.
    hub->addReceiver(&kept, 0);
    hub->addReceiver(&removed, 0);
    hub->removeReceiver(&removed);
    {
      // Destroyed while still registered: the hub has to forget it, or the update below would go
      // to a dead object.
      EventCounter gone(KEventHub::GeneralUpdateEvent);
      hub->addReceiver(&gone, 0);
    }
    Host::instance()->generalUpdate();
    QCOMPARE(kept.count, 1);
    QCOMPARE(removed.count, 0);
    QCOMPARE(hub->receivers(), (QList<QObject*>{&kept}));
    hub->removeReceiver(&kept);
  }

  void themeChangeReachesWidgetsAndDocumentAreas()
  {
    KxApplication* app = KxApplication::instance();
    KxMainWindow window;
    EventCounter pane(KxApplication::ThemeChangeEvent);
    // Declared after the window so that it is destroyed first. Otherwise the window would delete
    // this stack object as one of its children.
    EventCounter inArea(KxApplication::ThemeChangeEvent, window.getMdiArea());
    app->addThemeChangeWidget(&pane);
    // A filter observes the area's events without replacing the area by a counting class.
    window.getMdiArea()->installEventFilter(this);
    m_areaEvents = 0;
    app->setDarkTheme(true);
    QVERIFY(app->isDarkTheme());
    QCOMPARE(pane.count, 1);
    QCOMPARE(m_areaEvents, 1);
    QCOMPARE(inArea.count, 0); // the area is told, not its children
    // The light theme is the starting point that the palette test checks for.
    app->setDarkTheme(false);
    QCOMPARE(pane.count, 2);
  }

  void themeSwitchChangesThePaletteFirst()
  {
    KxApplication* app = KxApplication::instance();
    const QColor light = KxApplication::themePalette(false).color(QPalette::Window);
    const QColor dark = KxApplication::themePalette(true).color(QPalette::Window);
    QVERIFY(light != dark);
    QCOMPARE(QApplication::palette().color(QPalette::Window), light);
    ThemeListener listener;
    app->addThemeChangeWidget(&listener);
    app->setDarkTheme(true);
    // If the event came before the palette change, the listener would have recorded the light
    // colour.
    QCOMPARE(listener.windowAtEvent, dark);
    QCOMPARE(QApplication::palette().color(QPalette::Window), dark);
    app->setDarkTheme(false);
    QCOMPARE(listener.windowAtEvent, light);
  }

  void hostClocksMoveTogether()
  {
    QVERIFY(KHostClock::followsRealTime());
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 real = _XGetCurrentMSecsSinceEpoch();
    // The reading is held between two taken from Qt, so the check doesn't depend on how fast the
    // test runs.
    QVERIFY(real >= before && real <= QDateTime::currentMSecsSinceEpoch());

    // Setting a time also stops the clock, so the exact comparisons below hold.
    KHostClock::setTime(kSomeTime);
    QVERIFY(!KHostClock::followsRealTime());
    QCOMPARE(_XGetCurrentMSecsSinceEpoch(), kSomeTime);
    QCOMPARE(_XGetCurrentTime(), kSomeTimeDays);
    KHostClock::advance(1500);
    QCOMPARE(_XGetCurrentMSecsSinceEpoch(), kSomeTime + 1500);
    // 1500 ms is only about 0.0000174 of a day. The difference is turned back into milliseconds
    // and rounded, so floating-point error in the day value doesn't matter.
    QCOMPARE(qRound64((_XGetCurrentTime() - kSomeTimeDays) * 86400000.0), qint64(1500));
    KHostClock::setTime(0);
    QCOMPARE(_XGetCurrentTime(), 25569.0); // the epoch as an OLE date

    KHostClock::followRealTime();
    QVERIFY(_XGetCurrentMSecsSinceEpoch() >= real);
    // Advancing from real time holds the clock there.
    KHostClock::advance(60000);
    const qint64 held = _XGetCurrentMSecsSinceEpoch();
    QVERIFY(held >= real + 60000);
    // A second reading with the same value shows that the clock no longer runs.
    QCOMPARE(_XGetCurrentMSecsSinceEpoch(), held);
    // Leaves the clock running for the tests that follow.
    KHostClock::followRealTime();
  }

  void loadIconResolvesHostNames_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("host icon") << "emptystartproofreader" << true;
    QTest::newRow("unknown name") << "nosuchicon" << false;
    QTest::newRow("resource path") << ":/hosticons/emptystartproofreader.svg" << true;
    QTest::newRow("missing file") << "/no/such/icon.svg" << false;
    QTest::newRow("empty") << "" << false;
  }
  void loadIconResolvesHostNames()
  {
    QFETCH(QString, name);
    QFETCH(bool, found);
    const QIcon icon = KxApplication::instance()->loadIcon(name);
    QCOMPARE(icon.isNull(), !found);
    // An icon can be non-null and still draw nothing, so a pixmap is asked for too.
    if (found)
      QVERIFY(!icon.pixmap(QSize(100, 100)).isNull());
  }

  void iconLabelShowsItsIconAtAFixedSize()
  {
    KIconLabel label(QSize(40, 30));
    QCOMPARE(label.size(), QSize(40, 30));
    // Equal minimum and maximum sizes keep a layout from stretching the label.
    QCOMPARE(label.minimumSize(), label.maximumSize());
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    label.setIcon(KxApplication::instance()->loadIcon("emptystartproofreader"));
    QVERIFY(!label.pixmap(Qt::ReturnByValue).isNull());
    // The shorter side decides: 40 by 30 leaves room for a 30 by 30 square.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(30, 30)); // a square icon fitted into the size
    // The icon is kept, so it is drawn again at the new size without being set again.
    label.setIconSize(QSize(64, 64));
    QCOMPARE(label.size(), QSize(64, 64));
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
    label.setIcon(QIcon());
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
  }

  void mainWindowHasItsAreasAndIsShown()
  {
    Host* host = Host::instance();
    KxMainWindow* window = host->newWindow();
    QVERIFY(window->isVisible());
    // The main window is its own dock area.
    QCOMPARE(window->dockArea(), window);
    QCOMPARE(window->centralWidget(), window->getMdiArea());
    QCOMPARE(window->getMdiArea()->objectName(), QStringLiteral("mdiArea"));
    QVERIFY(window->findChild<QStatusBar*>());
    QCOMPARE(window->statusBar(), window->findChild<QStatusBar*>());
    // Docked panes get real show and hide events.
    auto* dock = new ShowCounter(window);
    window->dockArea()->addDockWidget(Qt::BottomDockWidgetArea, dock);
    // The window is already visible, so the pane receives its show event right away.
    dock->show();
    QCOMPARE(dock->shows, 1);
    QVERIFY(dock->isVisible());
    dock->hide();
    QCOMPARE(dock->hides, 1);
    host->closeWindow(window);
  }

  void cachedFilesAreReadOnce()
  {
    QTemporaryDir dir;
    const QString path = dir.path() + "/skin.vuix";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("one");
    file.close();
    KCacheFileManager* cache = KxApplication::instance()->getCacheFileManager();
    // The cache is shared, so reads are counted from here.
    const int reads = cache->readCount();
    QCOMPARE(cache->getFileContent(path), QByteArray("one"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("two");
    file.close();
    // The file now says "two", but the first content is returned and the read count rises by just
    // one for both calls.
    QCOMPARE(cache->getFileContent(path), QByteArray("one"));
    QCOMPARE(cache->readCount(), reads + 1);
    // A changed file is noticed only after its entry is dropped.
    cache->removeFileCache(path);
    QCOMPARE(cache->getFileContent(path), QByteArray("two"));
    QCOMPARE(cache->getFileContent(dir.path() + "/missing"), QByteArray());
  }

  void dpiScaling()
  {
    QCOMPARE(KVexoStyle::dpiScaledSize(QSize(10, 20)), QSize(10, 20));
    KVexoStyle::setDpiFactor(1.5);
    QCOMPARE(KVexoStyle::dpiScaled(10), 15.0);
    // The factor set through one style class holds for the other too. 21 * 1.5 is 31.5, which
    // rounds up to 32.
    QCOMPARE(KLiteStyle::dpiScaledSize(QSize(10, 21)), QSize(15, 32));
    // Zero is not taken as a factor; it gives 1.0, which also restores the unscaled state.
    KVexoStyle::setDpiFactor(0);
    QCOMPARE(KVexoStyle::dpiFactor(), 1.0);
  }

  void subTabBarShowsCommandTabs()
  {
    KxMainWindow window;
    KRbSubTabBar* bar = window.headerBar()->subTabBar();
    QVERIFY(bar->tabButtonAt(0));
    QVERIFY(!bar->tabButtonAt(99));
    KCommand tab(&window, nullptr);
    // A command tab becomes current when shown, so the index leaves 0. Going back to a fixed tab
    // drops it.
    bar->showCommandTab(&tab);
    QCOMPARE(bar->shownTab(), &tab);
    QVERIFY(bar->currentIdx() > 0);
    bar->setCurrentIdx(0);
    QCOMPARE(bar->currentIdx(), 0);
    QVERIFY(!bar->shownTab());
  }

  void openUrlIsRecorded()
  {
    KxApplication* app = KxApplication::instance();
    app->openUrl("https://feedback.example/feedback/front?x=1", 0);
    QCOMPARE(app->openedUrls().last(), QStringLiteral("https://feedback.example/feedback/front?x=1"));
  }

  void mainWindowsHaveCoreWindows()
  {
    Host* host = Host::instance();
    IKApplication* core = host->app()->coreApplication();
    KxMainWindow* first = host->newWindow();
    KxMainWindow* second = host->newWindow();
    QVERIFY(first->coreMainWindow());
    QVERIFY(first->coreMainWindow() != second->coreMainWindow());
    host->activateWindow(second);
    QCOMPARE(host->app()->currentMainWindow(), second);
    QsPtr<IKMainWindow> active;
    QCOMPARE(core->getActiveWindow(active.put()), S_OK);
    QCOMPARE(active.get(), second->coreMainWindow());
    // The core view may appear only after some events are handled. The limit of five rounds makes
    // a missing view fail the next check instead of looping forever.
    for (int i = 0; i < 5 && !second->getActiveCoreView(); ++i)
      host->processEvents();
    QVERIFY(second->getActiveCoreView());
    host->closeWindow(second);
    host->closeWindow(first);
    // The closed window's pointer is only compared, not followed.
    QVERIFY(host->app()->currentMainWindow() != second);
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override
  {
    if (e->type() == KxApplication::ThemeChangeEvent)
      ++m_areaEvents;
    // Returning false lets the area receive the event as well.
    return false;
  }

private:
  int m_areaEvents = 0;
};

QS_HOST_TEST_MAIN(TestQorServices)
#include "tst_qorservices.moc"
