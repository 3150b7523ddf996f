// The add-on version read from the module's folder. This program is built into
// ".../addon-3.2.1.0/build1.2.3.4.5/", so the first four-number group is "3.2.1.0", unless
// the checkout's own path holds one before it.

#include "frame/KTavioUtils.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>

#include <QDir>
#include <QRegularExpression>

namespace {

QString expectedVersion()
{
  const QRegularExpression group(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"));
  const QString checkout = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
  const QString above = group.match(checkout).captured(0);
  return above.isEmpty() ? QStringLiteral("3.2.1.0") : above;
}

} // namespace

class TestTavioVersion : public QObject
{
  Q_OBJECT

private slots:
  void versionIsTheFirstFourNumberGroupOfTheFolder()
  {
    QCOMPARE(pluginVersion(), expectedVersion());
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
    const QHash<QString, QString> expected{{"plugin_version", expectedVersion()}, {"module", "fieldlist"}};
    QCOMPARE(events->events().value(0).props, expected);

    QHash<QString, QString> pageProps{{"page", "field"}};
    addPluginVersion(pageProps);
    QCOMPARE(pageProps.value("plugin_version"), expectedVersion());
  }
};

QS_HOST_TEST_MAIN(TestTavioVersion)
#include "tst_tavioversion.moc"
