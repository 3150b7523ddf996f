// The shell's main job: qshost --demo analyses a CSV workbook end to end against the
// stand-in service it starts itself, and says so in its output and exit code.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Sees the shell only from outside, through its arguments, merged output and exit code, so each
// row is a complete run of the program in a process of its own.
class TestMainDemo : public QObject
{
  Q_OBJECT

  QTemporaryDir m_dir;

  // Gives the full path, or a null string if the file cannot be opened. The file is closed when
  // the function returns, so the shell finds the whole text, and it is deleted along with the test
  // object's directory.
  QString writeCsv(const QString& name, const QByteArray& text)
  {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
      return QString();
    file.write(text);
    return file.fileName();
  }

private slots:
  // The exit code is 0 for a finished analysis, 1 for a sheet that cannot be analysed and 2 for a
  // file that cannot be read. The expected texts may stand anywhere in the output; those that span
  // several lines also fix the order of these lines.
  void analysesAFile_data()
  {
    QTest::addColumn<QString>("csv");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");
    // An empty path leaves the argument out, and the shell takes its own sample. The figures hang
    // together: the four regional sums add up to the total, 80353.59, and header, four regions and
    // total fill the six rows of A3:B8.
    QTest::newRow("bundled sample") << QString() << 0
                                    << QStringList{"Table found: sheet \"Sheet1\", 300 data rows, 5 fields",
                                                   "  date  [Date]", "  region  [String]", "  amount  [Number]  sum=",
                                                   "  quantity  [Number]",
                                                   "Filter view region = East:\n  date  [Date]  values=78",
                                                   "Field map:", "Recommended analyses (",
                                                   "Analysis state: 0 (analysed)",
                                                   // The recommendations, as the interpretation page got them.
                                                   "Interpretation page (recommend): 5 parts\n"
                                                   "  mountNode1  [bar]  amount by region: East has the highest",
                                                   "Inserting the recommended analysis mountNode1 (amount by region)",
                                                   // The new analysis sheet's report, asked for by the add-on.
                                                   "Interpretation page (analysis): 2 parts",
                                                   "Inserting the chart of mountNode2 (bar) beside the pivot table",
                                                   // Read back through the host.
                                                   "  Analysis sheet \"分析1\"\n"
                                                   "  Pivot table \"数据透视表1\" at A3:B8 (rows: region; values: 求和项:amount)\n"
                                                   "    行标签 | 求和项:amount\n"
                                                   "    East | 23942.64\n",
                                                   "    总计 | 80353.59\n"
                                                   "  Chart on \"分析1\" at D3: type 51 (vertical columns), title \"East has",
                                                   "    series \"求和项:amount\": East, North, South, West = 23942.64, "
                                                   "18664.67, 17419.95, 20326.33\n"};
    // Small enough to check by hand: the scores add up to 14, and Oslo's two rows, 3 and 2, give
    // the sum 5 and the average 2.5. In the chart the cities come in alphabetical order, not in
    // that of the file.
    QTest::newRow("own file") << writeCsv("scores.csv", "city,score\nOslo,3\nRome,5\nLima,4\nOslo,2\n") << 0
                              << QStringList{"2 fields", "  city  [String]", "  score  [Number]  sum=14",
                                             // Oslo's two rows only, and not the clicked field itself.
                                             "Filter view city = Oslo:\n  score  [Number]  sum=5  average=2.5  min=2  max=3\nField map:",
                                             "Analysis state: 0", "Interpretation page (recommend): 1 part\n",
                                             "    Oslo | 5\n",
                                             "series \"求和项:score\": Lima, Oslo, Rome = 4, 5, 5\n"};
    // Only numbers, so there is nothing to group by. Having nothing to recommend still counts as
    // success.
    QTest::newRow("no recommendation") << writeCsv("numbers.csv", "a,b\n1,2\n3,4\n5,6\n") << 0
                                       << QStringList{"Interpretation page (recommend): shows no report",
                                                      "No recommended analysis to insert"};
    QTest::newRow("no table") << writeCsv("note.csv", "just a note\n") << 1
                              << QStringList{"Analysis failed: state 5, no data table was found on the sheet"};
    // Shares the exit code of the row above but stops earlier: the analysis never starts, and the
    // message differs.
    QTest::newRow("empty file") << writeCsv("empty.csv", "") << 1
                                << QStringList{"The analysis cannot start on this sheet"};
    // The path is only named and never written.
    QTest::newRow("missing file") << m_dir.filePath("missing.csv") << 2 << QStringList{"Cannot read "};
  }
  void analysesAFile()
  {
    QFETCH(QString, csv);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    // Both paths are macros that the build must define, for the module here and for the shell
    // below.
    QStringList args{QStringLiteral("--demo"), QStringLiteral("--module"), QStringLiteral(TAVIO_MODULE_PATH)};
    if (!csv.isEmpty())
      args << csv;
    QProcess shell;
    // One stream for both channels, so a text is found whether the shell prints it as output or as
    // an error.
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral(QSHOST_PATH), args);
    // Up to two minutes, as a run includes starting the service and the whole analysis. It is also
    // false if the shell could not be started.
    QVERIFY(shell.waitForFinished(120000));
    const QString output = QString::fromUtf8(shell.readAll());
    // Checked first, because the exit code means nothing after a crash.
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    // Not a QCOMPARE, so that a wrong code prints the shell's whole output and not just two
    // numbers.
    QVERIFY2(shell.exitCode() == exitCode, qPrintable(output));
    for (const QString& line : expected)
      QVERIFY2(output.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + output));
    // The module was loaded and left again whatever the outcome.
    QVERIFY(output.contains(QLatin1String("Unloaded: ")));
  }
};

// No GUI application is needed here; any windows are the business of the child process.
QTEST_GUILESS_MAIN(TestMainDemo)
#include "tst_maindemo.moc"
