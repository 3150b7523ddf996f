// The host settings store: nested groups, removal, one store seen by every settings object,
// persistence, and the plug-in settings view over the same store.

#include <qor/KxSettings.h>
#include <zazirod/KPluginsSettings.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Every test function gets its own empty temporary directory, since the test framework runs init
// before each one. The tests write through one settings object and read back through the same
// object, through a second one, or through a plain QSettings on the stored file. The plug-in view
// is checked from the host side, by looking for its values under the root group it reports.
class TestKxSettings : public QObject
{
  Q_OBJECT

private slots:
  void init()
  {
    // Assigning the new directory destroys the previous one and deletes its files.
    m_dir = std::make_unique<QTemporaryDir>();
    KxSettings::setStoreDirectory(m_dir->path());
  }

  void nestedGroupsAndRemove()
  {
    KxSettings s;
    // Keys below are relative to all four groups, so the loop further down has to close exactly
    // four.
    for (const char* g : {"qsui", "rizididad", "taskpane", "custCmd"})
      s.beginGroup(QString::fromLatin1(g));
    s.setValue(QStringLiteral("smart_interpretation_pane"), 1);
    s.setValue(QStringLiteral("other"), 2);
    QCOMPARE(s.group(), QStringLiteral("qsui/rizididad/taskpane/custCmd"));
    QVERIFY(s.contains(QStringLiteral("smart_interpretation_pane")));
    s.remove(QStringLiteral("smart_interpretation_pane"));
    QVERIFY(!s.contains(QStringLiteral("smart_interpretation_pane")));
    QCOMPARE(s.value(QStringLiteral("other")).toInt(), 2);
    // Removing an absent key is harmless; an empty key removes nothing.
    s.remove(QStringLiteral("absent"));
    s.remove(QString());
    QCOMPARE(s.value(QStringLiteral("other")).toInt(), 2);
    for (int i = 0; i < 4; ++i)
      s.endGroup();
    QCOMPARE(s.group(), QString());
    s.endGroup(); // one too many: stays at the root
    // Seen from the root, the same value needs its whole path.
    QCOMPARE(s.value(QStringLiteral("qsui/rizididad/taskpane/custCmd/other")).toInt(), 2);
  }

  void removeWholeGroup()
  {
    KxSettings s;
    s.setValue(QStringLiteral("a/b/c"), 1);
    s.setValue(QStringLiteral("a/d"), 2);
    s.setValue(QStringLiteral("keep"), 3);
    // "a" has no value of its own here, only keys below it at two depths.
    s.remove(QStringLiteral("a"));
    QVERIFY(!s.contains(QStringLiteral("a/b/c")));
    QVERIFY(!s.contains(QStringLiteral("a/d")));
    QCOMPARE(s.value(QStringLiteral("keep")).toInt(), 3);
  }

  void oneStoreForAllObjectsAndPersisted()
  {
    {
      KxSettings writer;
      writer.setValue(QStringLiteral("g/k"), QStringLiteral("v"));
      KxSettings reader;
      QCOMPARE(reader.value(QStringLiteral("g/k")).toString(), QStringLiteral("v"));
    }
    // Both objects are destroyed by now, so the value has to be on disk.
    QVERIFY(QFile::exists(KxSettings::storeFilePath()));
    QSettings file(KxSettings::storeFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("g/k")).toString(), QStringLiteral("v"));
  }

  void pluginSettingsAreRootedInTheSameStore()
  {
    {
      KPluginsSettings plugins;
      plugins.beginGroup(QStringLiteral("tavio"));
      plugins.setValue(QStringLiteral("liveTime"), 42);
      plugins.endGroup();
      plugins.endGroup(); // cannot leave the plug-in root
      QCOMPARE(plugins.value(QStringLiteral("tavio/liveTime")).toInt(), 42);
    }
    KxSettings host;
    QCOMPARE(host.value(KPluginsSettings::rootGroup(KPluginsSettings::UserScope) + QStringLiteral("/tavio/liveTime")).toInt(), 42);
    // A plug-in object made without a scope writes to the user scope, so the machine scope stays
    // empty.
    KPluginsSettings machine(KPluginsSettings::MachineScope);
    QVERIFY(!machine.contains(QStringLiteral("tavio/liveTime")));
  }

private:
  std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestKxSettings)
#include "tst_kxsettings.moc"
