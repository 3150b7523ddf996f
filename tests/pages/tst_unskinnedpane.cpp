// The waiting pane of a module without its skin file and without its icon resource: black
// text on the style sheets' own colours, no spinner, and nothing else changes.

#include "pages/KQSNetworkErrorPaneWidget.h"

#include <hostshell/HostTestMain.h>

#include <QLabel>
#include <QMovie>
#include <QPushButton>

class TestUnskinnedPane : public QObject
{
  Q_OBJECT

private slots:
  void missingColoursReadBlack()
  {
    const QString black = QStringLiteral("rgba(0, 0, 0, 255)");
    KQSNetworkErrorPaneWidget pane;
    QCOMPARE(pane.textLabel()->styleSheet(),
             QStringLiteral("QLabel { font-family: \"Microsoft YaHei\"; \t\tfont-size:12px;\t\tcolor:%1}").arg(black));
    QCOMPARE(pane.button()->styleSheet().count(black), 3);
    QVERIFY(!pane.spinner()->isValid());
    pane.startLoading();
    for (int i = 0; i < 7; ++i)
      pane.onTrigger();
    QVERIFY(pane.isErrorLook());
    QCOMPARE(pane.button()->text(), QStringLiteral("exit"));
    QVERIFY(pane.textLabel()->styleSheet().endsWith(QStringLiteral("color:%1}").arg(black)));
  }
};

QS_HOST_TEST_MAIN(TestUnskinnedPane)
#include "tst_unskinnedpane.moc"
