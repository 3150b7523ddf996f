// The Windows stand-ins: the module path found from an address, at full length, and GUIDs.

#include <winshim/winshim.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

class TestWinshim : public QObject
{
  Q_OBJECT

private slots:
  void modulePathOfAnAddress()
  {
    QCOMPARE(qsModuleFilePath(reinterpret_cast<const void*>(&qsModuleFilePath)),
             QFileInfo(QString::fromLocal8Bit(libraryPath())).absoluteFilePath());
    QCOMPARE(qsModuleFilePath(nullptr), QString());
  }

  // Deeper than the 260 characters a Windows path buffer holds.
  void longModulePathIsNotCut()
  {
    QTemporaryDir dir;
    QString deep = dir.path();
    while (deep.size() < 400)
      deep += "/1.0.0.1-a-rather-long-folder-name";
    QVERIFY(QDir().mkpath(deep));
    const QString copy = deep + "/libwinshim-copy.so";
    QVERIFY(QFile::copy(QString::fromLocal8Bit(libraryPath()), copy));
    void* handle = dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, dlerror());
    using PathFunction = QString (*)(const void*);
    auto function = reinterpret_cast<PathFunction>(dlsym(handle, "_Z16qsModuleFilePathPKv"));
    QVERIFY(function);
    QCOMPARE(function(reinterpret_cast<const void*>(function)), copy);
    dlclose(handle);
  }

  void guids()
  {
    GUID a;
    GUID b;
    QCOMPARE(CoCreateGuid(&a), S_OK);
    QCOMPARE(CoCreateGuid(&b), S_OK);
    QVERIFY(!a.isNull());
    QVERIFY(a != b);
    QCOMPARE(CoCreateGuid(nullptr), E_POINTER);
    qsShimSetGuidCreationFails(true);
    QCOMPARE(CoCreateGuid(&a), E_FAIL);
    QVERIFY(a.isNull());
    qsShimSetGuidCreationFails(false);
  }

  void coInitIsCounted()
  {
    const int before = qsShimCoInitBalance();
    _XCoInitialize(0);
    QCOMPARE(qsShimCoInitBalance(), before + 1);
    _XCoUninitialize();
    QCOMPARE(qsShimCoInitBalance(), before);
  }

private:
  static const char* libraryPath()
  {
    Dl_info info{};
    dladdr(reinterpret_cast<const void*>(&qsModuleFilePath), &info);
    return info.dli_fname;
  }
};

QTEST_GUILESS_MAIN(TestWinshim)
#include "tst_winshim.moc"
