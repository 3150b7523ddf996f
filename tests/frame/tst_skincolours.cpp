// Skin colours: how the skin file is walked, which theme answers, and what a missing or
// broken file gives.

#include "frame/KxSmartChartWndSkin.h"

#include <hostshell/HostTestMain.h>
#include <qor/KCacheFileManager.h>
#include <qor/KxApplication.h>

#include <QTemporaryDir>

namespace {

// The fallback passed to most lookups. No skin text in these tests contains #010203, so getting it
// back proves that nothing was found rather than that a matching colour was read.
const QColor kDefault(1, 2, 3);
const QString kPane = QStringLiteral("KQSNetworkErrorPaneWidget");

// Collects the warnings written while it lives.
class WarningCollector
{
public:
  // The message handler is global to the process, so from here until destruction every Qt message
  // goes to collect(), which keeps warnings and drops the rest without forwarding them to the
  // previous handler.
  WarningCollector()
  {
    s_warnings.clear();
    m_previous = qInstallMessageHandler(&collect);
  }
  ~WarningCollector() { qInstallMessageHandler(m_previous); }
  // Static because a Qt message handler is a plain function with no object to reach. All
  // collectors therefore share this list, and constructing a new one empties it.
  static QStringList s_warnings;

private:
  static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
  {
    if (type == QtWarningMsg)
      s_warnings.append(text);
  }
  QtMessageHandler m_previous = nullptr;
};
QStringList WarningCollector::s_warnings;

} // namespace

// lookup() runs once per row of lookup_data(); the other slots cover what a single lookup cannot
// show: warnings, theme switches, cache use and the installed file. The theme belongs to the
// application object, not to the skin, so it outlives a test unless it is reset.
class TestSkinColours : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test calls this after each test function and each data row, even when a failed check
  // returned early, so a dark row cannot affect the next one.
  void cleanup() { KxApplication::instance()->setDarkTheme(false); }

  void lookup_data()
  {
    QTest::addColumn<QString>("xml"); // empty: no file
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("colorName");
    QTest::addColumn<QColor>("expected");

    const QString oneSkin =
        "<skins><theme><skin><style class='P'><color name='c' value='#112233'/></style></skin></theme></skins>";
    // The second child of the theme is deliberately not named skin: the dark theme is answered by
    // position, not by tag.
    const QString twoSkins = "<skins><theme>"
                             "<skin><style class='P'><color name='c' value='#112233'/></style></skin>"
                             "<night><style class='P'><color name='c' value='#445566'/></style></night>"
                             "</theme></skins>";
    const QString siblings = "<skins><theme><skin>"
                             "<style class='A'><color name='c' value='#0000ff'/></style>"
                             "<item class='B'><color name='c' value='red'/></item>"
                             "<other class='C'><font name='c' value='#00ff00'/><color name='d' value='#00ff00'/></other>"
                             "</skin></theme></skins>";
    // Duplicates are settled at two levels. Within Q the last colour wins, giving #777777. The
    // second P style replaces the whole first map rather than merging with it, so c gives #444444,
    // late gives #555555 and early falls back to kDefault.
    const QString duplicates = "<skins><theme><skin>"
                               "<style class='P'><color name='c' value='#111111'/><color name='c' value='#222222'/>"
                               "<color name='early' value='#333333'/></style>"
                               "<style class='P'><color name='c' value='#444444'/><color name='late' value='#555555'/></style>"
                               "<style class='Q'><color name='c' value='#666666'/><color name='c' value='#777777'/></style>"
                               "</skin></theme></skins>";
    const QString noTheme = "<skins><skin><style class='P'><color name='c' value='#112233'/></style></skin></skins>";

    QTest::newRow("no file, normal") << QString() << false << "P" << "c" << kDefault;
    QTest::newRow("no file, dark") << QString() << true << "P" << "c" << kDefault;
    QTest::newRow("one skin, normal") << oneSkin << false << "P" << "c" << QColor(0x11, 0x22, 0x33);
    // With only one skin in the theme, dark gives the default; it does not borrow the normal
    // colour.
    QTest::newRow("one skin, dark") << oneSkin << true << "P" << "c" << kDefault;
    QTest::newRow("dark skin of any tag name") << twoSkins << true << "P" << "c" << QColor(0x44, 0x55, 0x66);
    QTest::newRow("unknown class") << twoSkins << false << "Q" << "c" << kDefault;
    QTest::newRow("unknown colour") << twoSkins << false << "P" << "x" << kDefault;
    QTest::newRow("first style") << siblings << false << "A" << "c" << QColor(Qt::blue);
    QTest::newRow("sibling named otherwise, SVG name") << siblings << false << "B" << "c" << QColor(Qt::red);
    QTest::newRow("only color children count") << siblings << false << "C" << "c" << kDefault;
    // Qt::green is #00ff00, whereas the SVG name "green" means #008000, which is why the file
    // spells this colour in hex.
    QTest::newRow("color among other children") << siblings << false << "C" << "d" << QColor(Qt::green);
    QTest::newRow("duplicate colour: the last") << duplicates << false << "Q" << "c" << QColor(0x77, 0x77, 0x77);
    QTest::newRow("duplicate class: the later style") << duplicates << false << "P" << "c" << QColor(0x44, 0x44, 0x44);
    QTest::newRow("duplicate class: the earlier map is gone") << duplicates << false << "P" << "early" << kDefault;
    QTest::newRow("duplicate class: the later map's own") << duplicates << false << "P" << "late"
                                                          << QColor(0x55, 0x55, 0x55);
    QTest::newRow("skin outside a theme") << noTheme << false << "P" << "c" << kDefault;
  }
  void lookup()
  {
    QFETCH(QString, xml);
    QFETCH(bool, dark);
    QFETCH(QString, className);
    QFETCH(QString, colorName);
    QFETCH(QColor, expected);
    // Files from writeSkin() are named skin1.vuix, skin2.vuix and so on, so missing.vuix never
    // exists in the directory.
    const KxSmartChartWndSkin skin(xml.isEmpty() ? m_dir.filePath("missing.vuix") : writeSkin(xml));
    KxApplication::instance()->setDarkTheme(dark);
    QCOMPARE(skin.color(className, colorName, kDefault), expected);
  }

  void parseErrorWarnsOnceAndGivesDefaults()
  {
    // The style is never closed: the error is found on line 3.
    const QString path = writeSkin("<skins><theme><skin>\n<style class='P'><color name='c' value='#112233'/>\n</skin>");
    // Installed before the skin is built, because the warning is expected during construction.
    WarningCollector warnings;
    const KxSmartChartWndSkin skin(path);
    // This must come before first() below: on an empty list QCOMPARE fails and leaves the
    // function, so first() is never called without an element.
    QCOMPARE(WarningCollector::s_warnings.size(), 1);
    QVERIFY2(WarningCollector::s_warnings.first().startsWith(QLatin1String("KDomDocument: 3 : ")),
             qPrintable(WarningCollector::s_warnings.first()));
    QCOMPARE(skin.color("P", "c", kDefault), kDefault);
  }

  void themeIsAskedAtEveryLookup()
  {
    const KxSmartChartWndSkin skin(writeSkin("<skins><theme>"
                                             "<skin><style class='P'><color name='c' value='#112233'/></style></skin>"
                                             "<skin><style class='P'><color name='c' value='#445566'/></style></skin>"
                                             "</theme></skins>"));
    QCOMPARE(skin.color("P", "c", kDefault), QColor(0x11, 0x22, 0x33));
    // The same skin object is used throughout, so a theme remembered at construction or at the
    // first lookup would fail here or after the switch back.
    KxApplication::instance()->setDarkTheme(true);
    QCOMPARE(skin.color("P", "c", kDefault), QColor(0x44, 0x55, 0x66));
    KxApplication::instance()->setDarkTheme(false);
    QCOMPARE(skin.color("P", "c", kDefault), QColor(0x11, 0x22, 0x33));
  }

  void fileIsReadThroughTheHostCacheAndDropped()
  {
    const QString path =
        writeSkin("<skins><theme><skin><style class='P'><color name='c' value='#112233'/></style></skin></theme></skins>");
    KCacheFileManager* cache = KxApplication::instance()->getCacheFileManager();
    // The cache is shared by the whole application and other tests read through it too, so only
    // differences from this starting count mean anything.
    const int reads = cache->readCount();
    const KxSmartChartWndSkin skin(path);
    QCOMPARE(cache->readCount(), reads + 1);
    // Dropped: the next reader reads the file again.
    QVERIFY(!cache->getFileContent(path).isEmpty());
    // Had the constructor left its content in the cache, the call above would have been served
    // from there and the count would have stayed at reads + 1.
    QCOMPARE(cache->readCount(), reads + 2);
    cache->removeFileCache(path);
  }

  // The shipped file, installed beside this program as beside the module.
  void shippedSkinHasThePaneColours()
  {
    const KxSmartChartWndSkin* skin = KxSmartChartWndSkin::instance();
    QCOMPARE(KxSmartChartWndSkin::instance(), skin);
    QList<QColor> backgrounds;
    for (bool dark : {false, true}) {
      KxApplication::instance()->setDarkTheme(dark);
      // The fallback here is an invalid QColor, so isValid() fails for a name that is missing from
      // the skin of the current theme.
      for (const char* name : {"background", "FontColor", "BorderColor", "LoadingLabelFontColor", "LabelFontColor"})
        QVERIFY2(skin->color(kPane, name, QColor()).isValid(), name);
      QVERIFY(skin->color(kPane, "LoadingLabelFontColor", QColor()) != skin->color(kPane, "LabelFontColor", QColor()));
      backgrounds.append(skin->color(kPane, "background", QColor()));
    }
    // The loop appends the normal background first and the dark one last, so equal values would
    // mean both themes gave the same colour.
    QVERIFY(backgrounds.first() != backgrounds.last());
  }

private:
  // Each call writes a new file, so content cached under one path cannot be mistaken for another
  // test's skin. The QFile is destroyed on return, which flushes and closes it before the caller
  // reads the path.
  QString writeSkin(const QString& xml)
  {
    const QString path = m_dir.filePath(QStringLiteral("skin%1.vuix").arg(++m_files));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(xml.toUtf8());
    return path;
  }

  // Removes the directory and the skins written into it when the test object is destroyed.
  QTemporaryDir m_dir;
  int m_files = 0;
};

QS_HOST_TEST_MAIN(TestSkinColours)
#include "tst_skincolours.moc"
