// Analysis sheets: new sheets named by the one naming rule, the pending flag only for a
// sheet that was added, names the host would refuse made valid first, a refused rename
// answered with the sheet's real name, and a forgotten sheet never activated again.
#include "PivotTestHost.h"

#include "analysis/model/KSmartAnalysis.h"
#include "analysis/model/SheetNames.h"

#include <QtTest>

namespace {

// Names are read through IQsWorksheet, so the sheet is converted first. If that or the read fails
// the answer is an empty string, which matches none of the expected names.
QString nameOf(IKWorksheet* sheet)
{
  BStr name;
  QsPtr<IQsWorksheet> s = qs_cast<IQsWorksheet>(sheet);
  return s && SUCCEEDED(s->getName(name.put())) ? name.toQString() : QString();
}

// The result code is ignored: when the host gives no active sheet the pointer stays null, and a
// comparison with a real sheet fails.
QsPtr<IQsWorksheet> activeSheet(IQsWorkbook* book)
{
  QsPtr<IQsWorksheet> out;
  book->getActiveSheet(out.put());
  return out;
}

} // namespace

class TestPivotSheets : public QObject
{
  Q_OBJECT

private slots:
  void newAnalysisSheetsAreNumbered();
  void failedAddLeavesNothingPending();
  void namesMadeValid_data();
  void namesMadeValid();
  void refusedRenameAnswersTheRealName();
  void forgottenSheetIsNotActivatedAgain();
};

void TestPivotSheets::newAnalysisSheetsAreNumbered()
{
  PivotTestHost env;
  KSmartAnalysis analysis(env.data.get());
  analysis.setTableData(env.tableData());
  QCOMPARE(analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(nameOf(analysis.analysisSheet()), QStringLiteral("分析1"));
  // Set by a sheet that was really added; failedAddLeavesNothingPending checks the other side.
  QVERIFY(analysis.isNewSheetPending());
  QCOMPARE(analysis.newAnalysisSheet(), S_OK);
  IKWorksheet* second = analysis.analysisSheet();
  QCOMPARE(nameOf(second), QStringLiteral("分析2"));
  // After the user deletes 分析1 its number is free again.
  QVERIFY(env.host()->deleteSheet(qs_cast<IQsWorksheet>(analysis.tableData()->records()[0]->sheet()).get()));
  // 分析2 still exists, so the number is the lowest one free and not a running counter, which would
  // give 分析3 here.
  QCOMPARE(analysis.newAnalysisSheet(), S_OK);
  QCOMPARE(nameOf(analysis.analysisSheet()), QStringLiteral("分析1"));
}

void TestPivotSheets::failedAddLeavesNothingPending()
{
  PivotTestHost env;
  KSmartAnalysis analysis(env.data.get());
  analysis.setTableData(env.tableData());
  env.host()->faults().fail(QStringLiteral("IQsSheets::add"));
  QCOMPARE(analysis.newAnalysisSheet(), E_FAIL);
  // Flag and sheet pointer go together: a flag left on without a sheet would let later code finish
  // a sheet that does not exist.
  QVERIFY(!analysis.isNewSheetPending());
  QVERIFY(!analysis.analysisSheet());
}

void TestPivotSheets::namesMadeValid_data()
{
  QTest::addColumn<QStringList>("sheets");
  QTest::addColumn<QString>("base");
  QTest::addColumn<bool>("forceNumber");
  QTest::addColumn<QString>("name");
  // Each of / : [ ] becomes an underscore, giving a_b_c_1_ and then the forced number 1.
  QTest::newRow("forbidden characters") << QStringList() << QStringLiteral("a/b:c[1]") << true
                                        << QStringLiteral("a_b_c_1_1");
  // The base is cut to leave room for the number: 30 characters plus one digit make 31. Cutting
  // after the number was added would lose the digit.
  QTest::newRow("too long with its number")
    << QStringList() << QString(35, QLatin1Char('x')) << true << QString(30, QLatin1Char('x')) + QStringLiteral("1");
  // No number is forced, so it is added only because REPORT equals Report when case is ignored.
  // The first number tried after a clash is 2.
  QTest::newRow("clash in another case") << QStringList{"分析1", "REPORT"} << QStringLiteral("Report") << false
                                         << QStringLiteral("Report2");
}

void TestPivotSheets::namesMadeValid()
{
  QFETCH(QStringList, sheets);
  QFETCH(QString, base);
  QFETCH(bool, forceNumber);
  QFETCH(QString, name);
  PivotTestHost env;
  QsPtr<IQsWorksheet> other = env.sheet(2);
  // Renames the sheets from the first on, so the clash comes from other sheets; the one being
  // named is the third.
  for (int i = 0; i < sheets.size(); ++i)
    QCOMPARE(env.sheet(i)->setName(BStr(sheets[i]).get()), S_OK);
  // base goes in as the wish and comes back as the name the sheet really has.
  QCOMPARE(setUniqueSheetName(other.get(), env.book.get(), base, forceNumber), S_OK);
  QCOMPARE(base, name);
  QCOMPARE(nameOf(other.get()), name);
}

void TestPivotSheets::refusedRenameAnswersTheRealName()
{
  PivotTestHost env;
  QsPtr<IQsWorksheet> other = env.sheet(2);
  env.host()->faults().fail(QStringLiteral("IQsWorksheet::setName"), E_OUTOFMEMORY);
  QString name = QStringLiteral("分析");
  // The host's own error code is passed on, and name is overwritten with the unchanged sheet name,
  // so a caller never keeps a name that was refused.
  QCOMPARE(setUniqueSheetName(other.get(), env.book.get(), name, true), E_OUTOFMEMORY);
  QCOMPARE(name, QStringLiteral("Other"));
}

void TestPivotSheets::forgottenSheetIsNotActivatedAgain()
{
  PivotTestHost env;
  QsPtr<IQsWorksheet> other = env.sheet(2);
  QVERIFY(env.host()->activate(other.get()));
  KSmartAnalysis analysis(env.data.get());
  analysis.setTableData(env.tableData());
  // Opened while Other is active, which makes Other the sheet to return to on closing.
  QCOMPARE(analysis.openFieldGraphSheet(), S_OK);
  QCOMPARE(analysis.forgetSheet(other.get()), S_OK);
  // Another sheet is made active first, so that a wrong return to Other would show in the last
  // check.
  QVERIFY(env.host()->activate(env.data.get()));
  QCOMPARE(analysis.closeFieldGraphSheet(), S_OK);
  QCOMPARE(activeSheet(env.book.get()).get(), env.data.get());
}

QTEST_MAIN(TestPivotSheets)
#include "tst_pivot_sheets.moc"
