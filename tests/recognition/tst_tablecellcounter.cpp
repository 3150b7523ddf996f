#include "recognition/TableCellCounter.h"

#include <QJsonDocument>
#include <QtTest>

class TestTableCellCounter : public QObject
{
  Q_OBJECT
private slots:
  void counts_data();
  void counts();
};

void TestTableCellCounter::counts_data()
{
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<qint64>("cells");
  QTest::addColumn<qint64>("rangeCells");
  QTest::newRow("two tables")
      << QByteArray(R"({"tableList":[{"cellCount":20,"tableStart":[0,0],"tableEnd":[4,3]},
                                     {"cellCount":5,"tableStart":[2,5],"tableEnd":[6,5]}]})")
      << qint64(25) << qint64(20 + 5);
  QTest::newRow("rangeCellCount wins when positive")
      << QByteArray(R"({"tableList":[{"cellCount":3,"rangeCellCount":12,"tableStart":[0,0],"tableEnd":[0,0]}]})")
      << qint64(3) << qint64(12);
  QTest::newRow("rangeCellCount 0 falls back to the extent")
      << QByteArray(R"({"tableList":[{"cellCount":3,"rangeCellCount":0,"tableStart":[1,1],"tableEnd":[2,2]}]})")
      << qint64(3) << qint64(4);
  QTest::newRow("end before start adds no range")
      << QByteArray(R"({"tableList":[{"cellCount":3,"tableStart":[5,0],"tableEnd":[4,3]}]})") << qint64(3)
      << qint64(0);
  QTest::newRow("negative corner adds no range")
      << QByteArray(R"({"tableList":[{"cellCount":3,"tableStart":[-1,0],"tableEnd":[4,3]}]})") << qint64(3)
      << qint64(0);
  QTest::newRow("corner of three numbers adds no range")
      << QByteArray(R"({"tableList":[{"cellCount":3,"tableStart":[0,0,0],"tableEnd":[4,3]}]})") << qint64(3)
      << qint64(0);
  QTest::newRow("pivot sources")
      << QByteArray(R"({"pivotTableList":[{"sourceTable":{"cellCount":8,"tableStart":[0,0],"tableEnd":[3,1]}},
                                          {"sourceTable":{"cellCount":2}}, 7]})")
      << qint64(10) << qint64(8);
  QTest::newRow("understanding body")
      << QByteArray(R"({"pivotTable":{"cellCount":10,"rangeCellCount":12,"columnList":[]}})") << qint64(10)
      << qint64(12);
  QTest::newRow("tableList wins over pivotTable")
      << QByteArray(R"({"tableList":[],"pivotTable":{"cellCount":10}})") << qint64(0) << qint64(0);
  QTest::newRow("tableList that is not an array falls through")
      << QByteArray(R"({"tableList":{},"pivotTable":{"cellCount":4}})") << qint64(4) << qint64(0);
  QTest::newRow("no tables") << QByteArray(R"({"recommendChart":true})") << qint64(0) << qint64(0);
  QTest::newRow("cellCount as text is not counted")
      << QByteArray(R"({"tableList":[{"cellCount":"20"}]})") << qint64(0) << qint64(0);
}

void TestTableCellCounter::counts()
{
  QFETCH(QByteArray, json);
  QFETCH(qint64, cells);
  QFETCH(qint64, rangeCells);
  const TableCellCounter counter(QJsonDocument::fromJson(json).object());
  QCOMPARE(counter.cells(), cells);
  QCOMPARE(counter.rangeCells(), rangeCells);
}

QTEST_GUILESS_MAIN(TestTableCellCounter)
#include "tst_tablecellcounter.moc"
