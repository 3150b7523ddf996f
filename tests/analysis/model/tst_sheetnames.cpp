// The naming rule of new sheets: the base with the first number no sheet takes.
#include "AnalysisHost.h"

#include "analysis/model/SheetNames.h"

#include <QtTest>

class TestSheetNames : public QObject
{
  Q_OBJECT

private slots:
  void uniqueName_data();
  void uniqueName();
  void renamesTheGivenSheet();
  void withoutSheetCollection();
};

void TestSheetNames::uniqueName_data()
{
  QTest::addColumn<QStringList>("sheets");
  QTest::addColumn<bool>("forceNumber");
  QTest::addColumn<QString>("name");
  QTest::newRow("first gap") << QStringList{"Sheet1", "分析1", "分析3"} << true << "分析2";
  QTest::newRow("forced bare base takes nothing") << QStringList{"分析"} << true << "分析1";
  QTest::newRow("base free") << QStringList{"Sheet1"} << false << "分析";
  QTest::newRow("bare base taken") << QStringList{"分析"} << false << "分析2";
  QTest::newRow("no number after the base")
    << QStringList{"分析0", "分析-2", "分析 A", "分析2(1)"} << true << "分析1";
  QTest::newRow("only numbered names") << QStringList{"分析2"} << false << "分析";
  QTest::newRow("no gap") << QStringList{"分析1", "分析2"} << true << "分析3";
  QTest::newRow("another case clashes") << QStringList{"sheet1"} << true << "Sheet2";
}

void TestSheetNames::uniqueName()
{
  QFETCH(QStringList, sheets);
  QFETCH(bool, forceNumber);
  QFETCH(QString, name);
  AnalysisHost env;
  QsPtr<IQsWorkbook> book = env.book({{"a"}}, sheets.size());
  for (int i = 0; i < sheets.size(); ++i)
    QCOMPARE(AnalysisHost::sheet(book.get(), i)->setName(BStr(sheets[i]).get()), S_OK);
  QString base = name.startsWith("Sheet") ? QStringLiteral("Sheet") : QStringLiteral("分析");
  QCOMPARE(setUniqueSheetName(nullptr, book.get(), base, forceNumber), S_OK);
  QCOMPARE(base, name);
}

void TestSheetNames::renamesTheGivenSheet()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> book = env.book({{"a"}}, 2);
  QsPtr<IQsWorksheet> second = AnalysisHost::sheet(book.get(), 1);
  QString name = QStringLiteral("分析");
  QCOMPARE(setUniqueSheetName(second.get(), book.get(), name, true), S_OK);
  QCOMPARE(AnalysisHost::sheetName(second.get()), QStringLiteral("分析1"));
}

void TestSheetNames::withoutSheetCollection()
{
  AnalysisHost env;
  QsPtr<IQsWorkbook> book = env.book({{"a"}});
  QString name = QStringLiteral("分析");
  QCOMPARE(setUniqueSheetName(nullptr, nullptr, name, true), E_FAIL);
  env.host()->faults().fail("IQsWorkbook::getWorksheets");
  QCOMPARE(setUniqueSheetName(nullptr, book.get(), name, true), E_FAIL);
  QCOMPARE(name, QStringLiteral("分析"));
}

QTEST_MAIN(TestSheetNames)
#include "tst_sheetnames.moc"
