// The shell's driver: module loading errors, the plug-in record it keeps for a module,
// and windows closed before the module goes.

#include <hostshell/HostTestMain.h>
#include <qor/KCommandFactory.h>
#include <qor/KPluginManager.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>

class TestHostShell : public QObject
{
  Q_OBJECT

private slots:
  void missingModuleIsAnError()
  {
    Host* host = Host::instance();
    QVERIFY(!host->loadModule("/nonexistent/libnothing.so"));
    QVERIFY(!host->errorString().isEmpty());
    QVERIFY(!host->isModuleLoaded());
    QVERIFY(!host->app()->getPluginMgr()->getPlugin("nothing"));
  }

  void pluginRecordFollowsTheModule()
  {
    Host* host = Host::instance();
    QVERIFY2(host->loadModule(), qPrintable(host->errorString()));
    QVERIFY(!host->loadModule()); // one module at a time
    QCOMPARE(host->pluginName(), QStringLiteral("tavio"));
    KPlugin* record = host->app()->getPluginMgr()->getPlugin("tavio");
    QVERIFY(record);
    const QString dir = qEnvironmentVariable("TAVIO_MODULE_DIR");
    QCOMPARE(record->getProp("path").toString(), dir + "/libtavio.so");
    QCOMPARE(record->getProp("ribbonLayout").toString(), dir + "/vuix/rbtab.vuix");
    QVERIFY(!record->getProp("version").isValid());

    QPointer<KxMainWindow> window = host->mainWindow();
    QVERIFY(window);
    host->quit();
    host->unloadModule();
    QVERIFY(!window);
    QVERIFY(!host->app()->getPluginMgr()->getPlugin("tavio"));
    QVERIFY(KCommandFactory::registeredClassNames().isEmpty());
  }
};

QS_HOST_TEST_MAIN(TestHostShell)
#include "tst_hostshell.moc"
