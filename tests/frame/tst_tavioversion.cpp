// The add-on version read from the module's folder. This program is built into
// ".../addon-3.2.1.0/build1.2.3.4.5/", so the first four-number group is "3.2.1.0".

#include "frame/KTavioUtils.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>

class TestTavioVersion : public QObject
{
  Q_OBJECT

private slots:
  void versionIsTheFirstFourNumberGroupOfTheFolder()
  {
    QCOMPARE(pluginVersion(), QStringLiteral("3.2.1.0"));
    QVERIFY(moduleDir().endsWith("/addon-3.2.1.0/build1.2.3.4.5"));
    QCOMPARE(moduleDirFromPath(), moduleDir());
    QCOMPARE(moduleFilePath(), QCoreApplication::applicationFilePath());
  }

  void eventsCarryTheAddonVersion()
  {
    KDcInfoC* events = Host::instance()->usageEvents();
    events->clear();
    QHash<QString, QString> props{{"plugin_version", "caller"}, {"module", "fieldlist"}};
    postUsageEvent("xo_qs_analyse_pageclick", props);
    const QHash<QString, QString> expected{{"plugin_version", "3.2.1.0"}, {"module", "fieldlist"}};
    QCOMPARE(events->events().value(0).props, expected);

    QHash<QString, QString> pageProps{{"page", "field"}};
    addPluginVersion(pageProps);
    QCOMPARE(pageProps.value("plugin_version"), QStringLiteral("3.2.1.0"));
  }
};

QS_HOST_TEST_MAIN(TestTavioVersion)
#include "tst_tavioversion.moc"
