// The last reference to the application may go after main has returned, from a static
// destructor: the host's teardown must not touch anything already destroyed by then.
#include <qsom/IQsWorkbook.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <oleaut/qsptr.h>

#include <QtTest>

namespace {
// Released by its destructor at exit, after every static the host made while it ran.
QsPtr<IKApplication> lateApplication;
QsPtr<IQsWorkbook> lateWorkbook;
} // namespace

class TestQsomTeardown : public QObject
{
  Q_OBJECT
private slots:
  void applicationReleasedAfterMain()
  {
    lateApplication = KQsCoreApplication::create();
    QsHost* host = QsHost::of(lateApplication.get());
    QVERIFY(host);
    QString error;
    lateWorkbook = host->openWorkbook(QStringLiteral("book Late\nsheet Data\n| a | 1 |\n"), &error);
    QVERIFY2(lateWorkbook, qPrintable(error));
  }
};

QTEST_APPLESS_MAIN(TestQsomTeardown)
#include "tst_qsom_teardown.moc"
