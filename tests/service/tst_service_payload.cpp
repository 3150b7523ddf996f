// The answers' payloads derived from the documents a client sends.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "standin/fixtures.h"
#include "standin/payload.h"

using namespace standin;

namespace {

// A cell written as "content", or "content|value2|format"; "" is an empty position.
QJsonObject cellObject(const QString& cellText)
{
  const QStringList parts = cellText.split('|');
  QJsonObject cell{{"content", parts.value(0)}};
  if (!parts.value(1).isEmpty())
    cell.insert("value2", parts.value(1));
  if (!parts.value(2).isEmpty())
    cell.insert("numberFormatLocal", parts.value(2));
  return cell;
}

// A table object of the identification format: rows of cells from (r0, c0); rows without
// content are left out, as identification does.
QJsonObject tableObject(const QList<QStringList>& rows, int r0 = 0, int c0 = 0, int width = -1)
{
  const int columns = width > 0 ? width : (rows.isEmpty() ? 1 : rows[0].size());
  QJsonObject info;
  int cellCount = 0;
  for (int i = 0; i < rows.size(); ++i) {
    QJsonObject row;
    for (int j = 0; j < rows[i].size(); ++j) {
      if (rows[i][j].isEmpty())
        continue;
      const int c = c0 + j;
      row.insert(QStringLiteral("(%1, %1)").arg(c), cellObject(rows[i][j]));
      ++cellCount;
    }
    if (!row.isEmpty())
      info.insert(QString::number(r0 + i), row);
  }
  return QJsonObject{{"tableStart", QJsonArray{r0, c0}},
                     {"tableEnd", QJsonArray{r0 + static_cast<int>(rows.size()) - 1, c0 + columns - 1}},
                     {"cellCount", cellCount},
                     {"tableInfo", info}};
}

// Turns the cell at (row, first) into a merged area over columns first..last.
void mergeAcross(QJsonObject* table, int row, int first, int last)
{
  QJsonObject info = table->value("tableInfo").toObject();
  QJsonObject cells = info.value(QString::number(row)).toObject();
  QJsonObject cell = cells.take(QStringLiteral("(%1, %1)").arg(first)).toObject();
  cell.insert("merge", true);
  cells.insert(QStringLiteral("(%1, %2)").arg(first).arg(last), cell);
  info.insert(QString::number(row), cells);
  table->insert("tableInfo", info);
}

QJsonObject identification(const QList<QJsonObject>& tables)
{
  QJsonArray list;
  for (const QJsonObject& t : tables)
    list.append(t);
  return QJsonObject{{"tableList", list}, {"recommendChart", true}};
}

QJsonObject mineOne(const QJsonObject& table, const ContentOptions& options = ContentOptions())
{
  const QJsonArray payload = miningPayload(identification({table}), false, options);
  return payload.size() == 1 ? payload[0].toObject() : QJsonObject();
}

QJsonObject columnAt(const QJsonObject& analysis, int j)
{
  return analysis.value("cleanTable").toObject().value("columnList").toArray().at(j).toObject();
}

// Which field-map list holds X<j>.
QString fieldListOf(const QJsonObject& analysis, int j)
{
  const QJsonObject map = analysis.value("fieldMap").toObject();
  for (const QString& list : map.keys()) {
    for (const QJsonValue& node : map.value(list).toArray()) {
      if (node.toObject().value("indexName").toString() == QStringLiteral("X%1").arg(j))
        return list;
    }
  }
  return QString();
}

QStringList column(const QString& header, const QStringList& values)
{
  return QStringList{header} + values;
}

QList<QStringList> transpose(const QList<QStringList>& columns)
{
  QList<QStringList> rows;
  for (int r = 0; r < columns[0].size(); ++r) {
    QStringList row;
    for (const QStringList& c : columns)
      row.append(c.value(r));
    rows.append(row);
  }
  return rows;
}

QStringList repeated(const QString& prefix, int count, int distinct)
{
  QStringList list;
  for (int i = 0; i < count; ++i)
    list.append(prefix + QString::number(i % distinct));
  return list;
}

QJsonObject pivotBody(const QList<QPair<QString, QStringList>>& columns, const QJsonArray& rowFields,
                      const QJsonArray& dataFields, const QJsonArray& columnFields = QJsonArray())
{
  QJsonArray list;
  for (const auto& c : columns) {
    QJsonArray cells;
    for (const QString& v : c.second)
      cells.append(cellObject(v));
    list.append(QJsonObject{{"name", c.first}, {"cellList", cells}});
  }
  return QJsonObject{
      {"pivotTable", QJsonObject{{"cellCount", 1}, {"columnList", list}}},
      {"pivotTableInfo",
       QJsonObject{{"rowFields", rowFields}, {"columnFields", columnFields}, {"dataFields", dataFields}}}};
}

QJsonObject field(const QString& name, const QString& sourceName, const QString& dataType = QString())
{
  QJsonObject f{{"name", name}, {"sourceName", sourceName}};
  if (!dataType.isEmpty())
    f.insert("dataType", dataType);
  return f;
}

QJsonArray reportParts(const QJsonObject& body, int maxParts = 3)
{
  ContentOptions options;
  options.maxReportParts = maxParts;
  return understandPayload(body, options).value("reportDictList").toArray();
}

} // namespace

class TestServicePayload : public QObject
{
  Q_OBJECT

private slots:
  void documentCells_data()
  {
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<qint64>("cells");
    const QJsonObject table{{"cellCount", 7}};
    QTest::newRow("tables") << QJsonObject{{"tableList", QJsonArray{table, table}}} << qint64(14);
    QTest::newRow("pivot sources") << QJsonObject{{"pivotTableList",
                                                   QJsonArray{QJsonObject{{"sourceTable", table}}}}}
                                   << qint64(7);
    QTest::newRow("pivot table") << QJsonObject{{"pivotTable", table}} << qint64(7);
    QTest::newRow("table list wins") << QJsonObject{{"tableList", QJsonArray{table}},
                                                    {"pivotTable", QJsonObject{{"cellCount", 3}}}}
                                     << qint64(7);
    QTest::newRow("empty list") << QJsonObject{{"tableList", QJsonArray()}} << qint64(0);
    QTest::newRow("none") << QJsonObject{{"other", 1}} << qint64(-1);
    QTest::newRow("absurd count clamped")
        << QJsonObject{{"pivotTable", QJsonObject{{"cellCount", 1e300}}}} << qint64(9000000000000000);
    QTest::newRow("text count") << QJsonObject{{"tableList", QJsonArray{table, QJsonObject{{"cellCount", "5"}}}}}
                                << qint64(7);
  }

  void documentCells()
  {
    QFETCH(QJsonObject, document);
    QFETCH(qint64, cells);
    QCOMPARE(standin::documentCells(document), cells);
  }

  void salesMiningPayload()
  {
    const QJsonArray payload = miningPayload(fixtures::salesIdentification(), false, ContentOptions());
    const QJsonArray expected = fixtures::salesMiningPayload();
    QCOMPARE(payload.size(), 1);
    const QJsonObject got = payload[0].toObject();
    const QJsonObject want = expected[0].toObject();
    for (const QString& key : want.keys())
      QVERIFY2(got.value(key) == want.value(key),
               qPrintable(key + ": " + QJsonDocument(QJsonArray{got.value(key)}).toJson(QJsonDocument::Compact)));
    QCOMPARE(got.keys(), want.keys());
  }

  void salesUnderstandPayload()
  {
    const QJsonObject payload = understandPayload(fixtures::salesUnderstandBody(), ContentOptions());
    const QJsonArray got = payload.value("reportDictList").toArray();
    const QJsonArray want = fixtures::salesUnderstandPayload().value("reportDictList").toArray();
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
      QVERIFY2(got[i] == want[i], QJsonDocument(got[i].toObject()).toJson(QJsonDocument::Compact).constData());
  }

  // One column under a header: its type, identification, field list and cleaned first cell.
  void columnTypes_data()
  {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("classType");
    QTest::addColumn<QString>("identifyType");
    QTest::addColumn<QString>("fieldList");
    QTest::addColumn<int>("proofErrors");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QString>("format");

    QTest::newRow("numbers") << QStringList{"1", "2.5", "3"} << "Number"
                             << "number"
                             << "numberFieldList" << 0 << "1"
                             << "";
    QTest::newRow("number with its format") << QStringList{"1,200.00|1200|#,##0.00", "3"} << "Number"
                                            << "number"
                                            << "numberFieldList" << 0 << "1200"
                                            << "#,##0.00";
    QTest::newRow("currency and grouping") << QStringList{"$1,200", "¥3"} << "Number"
                                           << "number"
                                           << "numberFieldList" << 0 << "1200"
                                           << "";
    QTest::newRow("shown percents") << QStringList{"10%", "12.5%"} << "PercentNumber"
                                    << "percent"
                                    << "numberFieldList" << 0 << "0.1"
                                    << "0.00%";
    QTest::newRow("stored fractions") << QStringList{"12.5%|0.125|0.0%", "50.0%|0.5|0.0%"} << "PercentNumber"
                                      << "percent"
                                      << "numberFieldList" << 0 << "0.125"
                                      << "0.0%";
    QTest::newRow("dates") << QStringList{"2024-01-05", "2024.2.3"} << "Date"
                           << "date"
                           << "dateFieldList" << 0 << "2024/1/5"
                           << "yyyy/m/d";
    QTest::newRow("date with its format") << QStringList{"2024/1/5||yyyy-mm-dd", "2024/1/6"} << "Date"
                                          << "date"
                                          << "dateFieldList" << 0 << "2024/1/5"
                                          << "yyyy-mm-dd";
    QTest::newRow("date and time") << QStringList{"2024/1/5 9:05", "2024/1/6"} << "DateTime"
                                   << "datetime"
                                   << "dateFieldList" << 0 << "2024/1/5 9:05"
                                   << "yyyy/m/d h:mm";
    QTest::newRow("year and month") << QStringList{"2024年1月", "2024年2月3日"} << "Date"
                                    << "date"
                                    << "dateFieldList" << 0 << "2024/1/1"
                                    << "yyyy/m/d";
    QTest::newRow("no such day") << QStringList{"2024/2/30", "2024/2/31"} << "String"
                                 << "text"
                                 << "otherFieldList" << 0 << "2024/2/30"
                                 << "@";
    QTest::newRow("80% numbers, one misfit") << QStringList{"1", "2", "3", "4", "n/a"} << "Number"
                                             << "number"
                                             << "numberFieldList" << 1 << "1"
                                             << "";
    QTest::newRow("60% numbers") << QStringList{"1", "2", "3", "x", "y"} << "String"
                                 << "text"
                                 << "otherFieldList" << 0 << "1"
                                 << "@";
    QTest::newRow("leading zeros stay text") << QStringList{"007|007|@", "007|007|@", "x"} << "String"
                                             << "category"
                                             << "nrFieldList" << 0 << "007"
                                             << "@";
    QTest::newRow("one value") << QStringList{"A", "A", "A"} << "String"
                               << "constant"
                               << "notRecommendFieldList" << 0 << "A"
                               << "@";
    QTest::newRow("all distinct") << QStringList{"a1", "a2", "a3"} << "String"
                                  << "text"
                                  << "otherFieldList" << 0 << "a1"
                                  << "@";
    QTest::newRow("few distinct") << repeated("g", 30, 10) << "String"
                                  << "category"
                                  << "nrFieldList" << 0 << "g0"
                                  << "@";
    QTest::newRow("many distinct") << repeated("g", 30, 20) << "String"
                                   << "text"
                                   << "nsFieldList" << 0 << "g0"
                                   << "@";
  }

  void columnTypes()
  {
    QFETCH(QStringList, cells);
    QFETCH(QString, classType);
    QFETCH(QString, identifyType);
    QFETCH(QString, fieldList);
    QFETCH(int, proofErrors);
    QFETCH(QString, value2);
    QFETCH(QString, format);
    QList<QStringList> rows{{"Header"}};
    for (const QString& c : cells)
      rows.append(QStringList{c});
    const QJsonObject analysis = mineOne(tableObject(rows));
    const QJsonObject info = analysis.value("columnInfoList").toArray().at(0).toObject();
    QCOMPARE(info.value("classType").toString(), classType);
    QCOMPARE(info.value("identifyType").toString(), identifyType);
    QCOMPARE(info.contains("method"), classType == "PercentNumber");
    QCOMPARE(fieldListOf(analysis, 0), fieldList);
    const QJsonObject clean = analysis.value("cleanTable").toObject();
    QCOMPARE(clean.value("proofErrorCount").toInt(), proofErrors);
    const QJsonObject first = columnAt(analysis, 0).value("cellList").toArray().at(0).toObject();
    QCOMPARE(first.value("value2").toString(), value2);
    QCOMPARE(first.value("numberFormatLocal").toString(), format);
    QCOMPARE(columnAt(analysis, 0).value("classType").toString(), classType);
  }

  void misfitsAreCleared()
  {
    const QJsonObject analysis = mineOne(tableObject({{"Amount"}, {"1"}, {"2"}, {"3"}, {"4"}, {"n/a"}}));
    const QJsonArray cells = columnAt(analysis, 0).value("cellList").toArray();
    QCOMPARE(cells.size(), 5);
    QCOMPARE(cells[4].toObject(),
             (QJsonObject{{"pos", QJsonArray{5, 0}}, {"value2", ""}, {"numberFormatLocal", ""}}));
  }

  // Weights fall by 0.01 per column and stay unique within a class.
  void predValues()
  {
    const QList<QStringList> rows =
        transpose({column("A", repeated("a", 6, 2)), column("B", repeated("b", 6, 3)),
                   column("N", {"1", "2", "3", "4", "5", "6"}),
                   column("D", {"2024/1/1", "2024/1/2", "2024/1/1", "2024/1/2", "2024/1/3", "2024/1/3"}),
                   column("C", repeated("c", 6, 1)), column("I", repeated("i", 6, 6))});
    const QJsonArray info = mineOne(tableObject(rows)).value("columnInfoList").toArray();
    QList<double> weights;
    for (const QJsonValue& v : info)
      weights.append(v.toObject().value("predValue").toDouble());
    QCOMPARE(weights, (QList<double>{0.9, 0.89, 0.68, 0.77, 0.06, 0.25}));
  }

  void tableShape()
  {
    // A merged title above the header, a header row at 2, data to row 13 (keys "10".."13"
    // sort before "2" as strings), columns from C.
    QList<QStringList> rows{{"Quarterly sales", "", ""}, {"", "", ""}, {"Region", "Amount", "Note"}};
    for (int i = 0; i < 11; ++i)
      rows.append({i % 2 ? "East" : "West", QString::number(i + 1), QStringLiteral("n%1").arg(i)});
    QJsonObject table = tableObject(rows, 0, 2);
    mergeAcross(&table, 0, 2, 4);

    const QJsonObject analysis = mineOne(table);
    const QJsonObject clean = analysis.value("cleanTable").toObject();
    QCOMPARE(clean.value("tableRange").toArray(), (QJsonArray{2, 13, 2, 4}));
    QCOMPARE(clean.value("proofErrorCount").toInt(), 0); // the merged title is above the header
    QCOMPARE(analysis.value("labelList").toArray(), QJsonArray{"Quarterly sales"});
    const QJsonArray amounts = columnAt(analysis, 1).value("cellList").toArray();
    QCOMPARE(amounts.size(), 11);
    QCOMPARE(amounts.first().toObject().value("pos").toArray(), (QJsonArray{3, 3}));
    QCOMPARE(amounts.last().toObject().value("pos").toArray(), (QJsonArray{13, 3}));
    QCOMPARE(amounts.last().toObject().value("value2").toString(), QStringLiteral("11"));
    QCOMPARE(columnAt(analysis, 2).value("name").toString(), QStringLiteral("Note"));
  }

  void proofErrors()
  {
    // An empty header, an empty data row and a merged data cell: three errors.
    QJsonObject table = tableObject(
        {{"Region", "", "Amount"}, {"East", "x", "1"}, {"", "", ""}, {"West", "y", "2"}, {"West", "z", "3"}});
    mergeAcross(&table, 3, 0, 1);

    const QJsonObject analysis = mineOne(table);
    const QJsonObject clean = analysis.value("cleanTable").toObject();
    QCOMPARE(clean.value("proofErrorCount").toInt(), 3);
    QCOMPARE(columnAt(analysis, 1).value("name").toString(), QStringLiteral("Column2"));
    // With errors the empty row is left out.
    QCOMPARE(columnAt(analysis, 0).value("cellList").toArray().size(), 3);
  }

  void contentOptions()
  {
    const QJsonObject table = tableObject({{"Region", "Amount"}, {"East", "1"}, {"", ""}, {"West", "2"}});
    ContentOptions options;
    options.proofErrors = 0;
    QCOMPARE(columnAt(mineOne(table, options), 0).value("cellList").toArray().size(), 3);
    QCOMPARE(mineOne(table, options).value("cleanTable").toObject().value("proofErrorCount").toInt(), 0);

    options = ContentOptions();
    QCOMPARE(mineOne(table, options).value("cleanTable").toObject().value("proofErrorCount").toInt(), 1);
    options.noCleanTable = true;
    QVERIFY(!mineOne(table, options).contains("cleanTable"));

    options = ContentOptions();
    options.formulaCell = true;
    const QJsonArray cells = columnAt(mineOne(table, options), 0).value("cellList").toArray();
    QCOMPARE(cells[0].toObject().value("value2").toString(), QStringLiteral("=1+1"));
    QCOMPARE(cells[0].toObject().value("numberFormatLocal").toString(), QString());
    QCOMPARE(cells[1].toObject().value("value2").toString(), QStringLiteral("West"));
  }

  void duplicateHeaders()
  {
    const QJsonObject analysis = mineOne(tableObject(
        transpose({column("Region", repeated("r", 6, 2)), column("Sales", {"1", "2", "3", "4", "5", "6"}),
                   column("Sales", {"6", "5", "4", "3", "2", "1"})})));
    QCOMPARE(columnAt(analysis, 2).value("name").toString(), QStringLiteral("Sales"));
    const QJsonArray parts = analysis.value("RecommendChartList").toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[1].toObject().value("nameList").toArray(), (QJsonArray{"Region", "Sales2"}));
    QCOMPARE(parts[1].toObject().value("analysisType").toString(), QStringLiteral("Sales2 by Region"));
  }

  void hierarchy()
  {
    const QStringList cities{"c1", "c2", "c3", "c4", "c1", "c2", "c3", "c4"};
    const QStringList provinces{"p1", "p1", "p2", "p2", "p1", "p1", "p2", "p2"};
    const QJsonObject analysis =
        mineOne(tableObject(transpose({column("City", cities), column("Province", provinces)})));
    QCOMPARE(analysis.value("relatedList").toArray(),
             (QJsonArray{QJsonObject{{"items", QJsonArray{"X0", "X1"}}, {"include", 1.0}, {"cross", 0.0}}}));
    const QJsonArray nr = analysis.value("fieldMap").toObject().value("nrFieldList").toArray();
    QCOMPARE(nr.size(), 2);
    QCOMPARE(nr[0].toObject().value("includeList").toArray(),
             (QJsonArray{QJsonObject{{"indexName", "X1"}, {"relationPredValue", 1.0}, {"direction", -1}}}));
    QCOMPARE(nr[1].toObject().value("includeList").toArray(),
             (QJsonArray{QJsonObject{{"indexName", "X0"}, {"relationPredValue", 1.0}, {"direction", 1}}}));
    // Linked by inclusion, so not listed again as a relation.
    QCOMPARE(nr[0].toObject().value("relationList").toArray(), QJsonArray());

    // One city in two provinces breaks the hierarchy.
    QStringList mixed = provinces;
    mixed[4] = "p2";
    const QJsonObject flat = mineOne(tableObject(transpose({column("City", cities), column("Province", mixed)})));
    QCOMPARE(flat.value("relatedList").toArray(), QJsonArray());
  }

  void countsWithoutMeasures()
  {
    QStringList days;
    for (int i = 0; i < 40; ++i)
      days.append(QDate(2024, 1, 1).addDays(i).toString("yyyy/M/d"));
    days.append("2024/2/9");
    const QJsonObject analysis =
        mineOne(tableObject(transpose({column("Day", days), column("Kind", repeated("k", 41, 3))})));
    const QJsonArray parts = analysis.value("RecommendChartList").toArray();
    QCOMPARE(parts.size(), 2);
    const QJsonObject byMonth = parts[0].toObject();
    QCOMPARE(byMonth.value("chartData").toObject().value("chartType").toString(), QStringLiteral("line"));
    QCOMPARE(byMonth.value("tableData").toArray(),
             (QJsonArray{QJsonArray{"Day", "Count"}, QJsonArray{"2024/1", "31"}, QJsonArray{"2024/2", "10"}}));
    QCOMPARE(byMonth.value("conclusion").toString(),
             QStringLiteral("41 records from 2024/1 to 2024/2; the busiest month is 2024/1 with 31 records."));
    const QJsonObject byKind = parts[1].toObject();
    QCOMPARE(byKind.value("analysisType").toString(), QStringLiteral("Count by Kind"));
    QCOMPARE(byKind.value("conclusion").toString(),
             QStringLiteral("k0 is the most frequent Kind with 14 of 41 records (34.1%)."));
    QCOMPARE(byKind.value("pivotTableInfo").toObject().value("dataFields").toArray(),
             (QJsonArray{QJsonObject{{"name", "计数项:Kind"}}}));
    QCOMPARE(byKind.value("chartTypeConclusionList").toArray().size(), 2); // 3 groups: a pie too
  }

  void rankingTexts_data()
  {
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("conclusion");
    QTest::addColumn<int>("alternatives");
    QTest::newRow("shares") << QStringList{"3", "1"}
                            << "a0 has the highest M (3), 75.0% of the total 4; a1 has the lowest (1)." << 2;
    QTest::newRow("a negative value") << QStringList{"3", "-1"}
                                      << "a0 has the highest M (3); a1 has the lowest (-1)." << 1;
    QTest::newRow("decimals") << QStringList{"0.125", "1.5"}
                              << "a1 has the highest M (1.5), 92.3% of the total 1.63; a0 has the lowest (0.13)."
                              << 2;
  }

  void rankingTexts()
  {
    QFETCH(QStringList, amounts);
    QFETCH(QString, conclusion);
    QFETCH(int, alternatives);
    const QJsonObject analysis = mineOne(tableObject(
        transpose({column("A", {"a0", "a1", "a0", "a1"}), column("M", amounts + QStringList{"0", "0"})})));
    const QJsonObject part = analysis.value("RecommendChartList").toArray().at(0).toObject();
    QCOMPARE(part.value("conclusion").toString(), conclusion);
    QCOMPARE(part.value("chartTypeConclusionList").toArray().size(), alternatives);
  }

  void percentMeasureIsAveraged()
  {
    const QJsonObject analysis = mineOne(
        tableObject(transpose({column("A", {"x", "x", "y", "y"}), column("Rate", {"10%", "20%", "50%", "50%"})})));
    const QJsonObject part = analysis.value("RecommendChartList").toArray().at(0).toObject();
    QCOMPARE(part.value("chartData").toObject().value("format").toString(), QStringLiteral("%"));
    QCOMPARE(part.value("tableData").toArray(),
             (QJsonArray{QJsonArray{"A", "Rate"}, QJsonArray{"y", "50%"}, QJsonArray{"x", "15%"}}));
    QCOMPARE(part.value("conclusion").toString(),
             QStringLiteral("y has the highest Rate (50%); x has the lowest (15%)."));
    QCOMPARE(part.value("pivotTableInfo").toObject().value("dataFields").toArray(),
             (QJsonArray{QJsonObject{{"name", "平均值:Rate"}}}));
  }

  void chartShowsTwentyGroups()
  {
    QStringList groups;
    QStringList amounts;
    for (int i = 0; i < 50; ++i) {
      groups << QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0'))
             << QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0'));
      amounts << QString::number(i) << "1";
    }
    const QJsonObject part = mineOne(tableObject(transpose({column("G", groups), column("M", amounts)})))
                                 .value("RecommendChartList")
                                 .toArray()
                                 .at(0)
                                 .toObject();
    QCOMPARE(part.value("chartData")
                 .toObject()
                 .value("xValuesList")
                 .toArray()
                 .at(0)
                 .toObject()
                 .value("values")
                 .toArray()
                 .size(),
             20);
    QCOMPARE(part.value("tableData").toArray().size(), 51);
    QCOMPARE(part.value("chartTypeConclusionList").toArray().size(), 1); // too many groups for a pie
  }

  void titlesAreSheetNameSafe()
  {
    const QJsonObject analysis = mineOne(tableObject(transpose(
        {column("Region/Area: [main]", {"a", "b", "a", "b"}), column("Sales*?", {"1", "2", "3", "4"})})));
    const QString title =
        analysis.value("RecommendChartList").toArray().at(0).toObject().value("analysisType").toString();
    QCOMPARE(title, QStringLiteral("Sales by Region Area mai"));
    QCOMPARE(title.size(), 24);
  }

  void tableSelection_data()
  {
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<bool>("pivotRoute");
    QTest::addColumn<QStringList>("labels");
    const QJsonObject good = tableObject({{"A", "B"}, {"x", "1"}, {"y", "2"}});
    QJsonObject wide = good;
    wide.insert("tableEnd", QJsonArray{2, 500});
    QJsonObject backwards = good;
    backwards.insert("tableEnd", QJsonArray{-1, 1});
    QJsonObject tall = good;
    tall.insert("tableEnd", QJsonArray{60000, 1});
    QJsonObject widest = good;
    widest.insert("tableEnd", QJsonArray{2, 2147483647});
    const QJsonObject headerOnly = tableObject({{"A", "B"}});
    QTest::newRow("unusable tables skipped, positions kept")
        << identification({wide, backwards, tall, widest, headerOnly, good}) << false << QStringList{"Table6"};
    QJsonObject withStrings = identification({good});
    QJsonArray list = withStrings.value("tableList").toArray();
    list.prepend(QStringLiteral("not a table"));
    withStrings.insert("tableList", list);
    QTest::newRow("non-objects skipped") << withStrings << false << QStringList{"Table2"};
    QList<QJsonObject> many;
    for (int i = 0; i < 12; ++i)
      many.append(good);
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
      ten.append(QStringLiteral("Table%1").arg(i));
    QTest::newRow("at most ten") << identification(many) << false << ten;
    const QJsonObject pivot{
        {"pivotTableList", QJsonArray{QJsonObject{{"sourceTable", headerOnly}}, QJsonObject{{"sourceTable", good}},
                                      QJsonObject{{"sourceTable", good}}}}};
    QTest::newRow("pivot route: the first usable source") << pivot << true << QStringList{"Table2"};
    QTest::newRow("no usable table") << identification({headerOnly}) << false << QStringList{};
  }

  void tableSelection()
  {
    QFETCH(QJsonObject, document);
    QFETCH(bool, pivotRoute);
    QFETCH(QStringList, labels);
    QStringList got;
    for (const QJsonValue& t : miningPayload(document, pivotRoute, ContentOptions()))
      got.append(t.toObject().value("labelList").toArray().at(0).toString());
    QCOMPARE(got, labels);
  }

  // The pivot route reads the header from the source range's first row, however sparse.
  void pivotRouteHeaderRow()
  {
    const QJsonObject source =
        tableObject({{"A", "", ""}, {"Region", "Product", "Amount"}, {"East", "Pen", "1"}, {"West", "Ink", "2"}});
    const QJsonObject doc{{"pivotTableList", QJsonArray{QJsonObject{{"sourceTable", source}}}}};
    const QJsonObject analysis = miningPayload(doc, true, ContentOptions()).at(0).toObject();
    QCOMPARE(analysis.value("cleanTable").toObject().value("tableRange").toArray(), (QJsonArray{0, 3, 0, 2}));
    QCOMPARE(mineOne(source).value("cleanTable").toObject().value("tableRange").toArray(),
             (QJsonArray{1, 3, 0, 2}));
  }

  void recommendationLimit()
  {
    const QJsonObject table =
        standin::fixtures::salesIdentification().value("tableList").toArray().at(0).toObject();
    ContentOptions options;
    options.maxRecommendations = 1;
    QCOMPARE(mineOne(table, options).value("RecommendChartList").toArray().size(), 1);
  }

  void understandShapes_data()
  {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QStringList>("titles");
    const QJsonArray region{field("Region", "Region", "text")};
    const QJsonArray sum{field("求和项:Amount", "Amount")};
    QTest::newRow("no columns") << pivotBody({}, region, sum) << QStringList{};
    QTest::newRow("only totals") << pivotBody({{"Region", {"总计"}}, {"求和项:Amount", {"5"}}}, region, sum)
                                 << QStringList{};
    QTest::newRow("one row") << pivotBody({{"Region", {"East", "总计"}}, {"求和项:Amount", {"5", "5"}}}, region,
                                          sum)
                             << QStringList{"Overview"};
    QTest::newRow("crosstab") << pivotBody({{"Region", {"East", "West", "Grand Total"}},
                                            {"Pen", {"1", "2", "3"}},
                                            {"Ink", {"4", "", "4"}},
                                            {"Grand Total", {"5", "2", "7"}}},
                                           region, sum, QJsonArray{field("Product", "Product")})
                              << QStringList{"Overview", "Amount by Region", "Amount comparison"};
    QTest::newRow("no data field") << pivotBody({{"Region", {"East", "West"}}, {"Count", {"1", "2"}}}, region,
                                                QJsonArray())
                                   << QStringList{"Overview", "Value by Region"};
  }

  void understandShapes()
  {
    QFETCH(QJsonObject, body);
    QFETCH(QStringList, titles);
    QStringList got;
    for (const QJsonValue& part : reportParts(body))
      got.append(part.toObject().value("analysisType").toString());
    QCOMPARE(got, titles);
    QCOMPARE(reportParts(body, 1).size(), qMin(1, static_cast<int>(titles.size())));
  }

  void understandComparison()
  {
    const QJsonObject body =
        pivotBody({{"Region", {"East", "West", "Grand Total"}},
                   {"Pen", {"1", "2", "3"}},
                   {"Ink", {"4", "", "4"}},
                   {"Grand Total", {"5", "2", "7"}}},
                  QJsonArray{field("Region", "Region")}, QJsonArray{field("求和项:Amount", "Amount")},
                  QJsonArray{field("Product", "Product")});
    const QJsonObject part = reportParts(body).at(2).toObject();
    QCOMPARE(part.value("tableData").toArray(),
             (QJsonArray{QJsonArray{"Region", "Pen", "Ink"}, QJsonArray{"East", "1", "4"},
                         QJsonArray{"West", "2", ""}}));
    QCOMPARE(part.value("chartData").toObject().value("yValuesList").toArray().size(), 2);
    QCOMPARE(part.value("conclusion").toString(),
             QStringLiteral("Ink has the largest total (4); the largest single value is 4 (Ink, East)."));
    QCOMPARE(part.value("chartTypeConclusionList").toArray().at(0).toObject().value("chartTypes").toArray(),
             (QJsonArray{"rowBar", "line"}));
    // A missing value is 0 in the chart.
    QCOMPARE(part.value("chartData")
                 .toObject()
                 .value("yValuesList")
                 .toArray()
                 .at(1)
                 .toObject()
                 .value("values")
                 .toArray(),
             (QJsonArray{4, 0}));
  }

  void understandDatesAndAverages()
  {
    const QJsonObject body =
        pivotBody({{"Month", {"2024/1/1", "2024/2/1", "2024/3/1"}}, {"平均值:Score", {"50", "80", "40"}}},
                  QJsonArray{field("Month", "Month")}, QJsonArray{field("平均值:Score", "Score")});
    const QJsonObject ranking = reportParts(body).at(1).toObject();
    QCOMPARE(ranking.value("chartData").toObject().value("chartType").toString(), QStringLiteral("line"));
    QCOMPARE(ranking.value("conclusion").toString(),
             QStringLiteral("Score went from 50 (2024/1/1) to 40 (2024/3/1), -20.0%; the peak is 2024/2/1 (80)."));

    const QJsonObject text =
        pivotBody({{"Class", {"a", "b"}}, {"平均值:Score", {"50", "80"}}},
                  QJsonArray{field("Class", "Class", "text")}, QJsonArray{field("平均值:Score", "Score")});
    QCOMPARE(reportParts(text).at(1).toObject().value("conclusion").toString(),
             QStringLiteral("b has the highest Score (80); a has the lowest (50)."));
  }

  void understandLabelsAndRaggedColumns()
  {
    // Tabular form with two row fields: blank outer labels fill down; subtotals are skipped.
    const QJsonObject body = pivotBody({{"Region", {"East", "", "East 汇总", "West", "总计"}},
                                        {"Product", {"Pen", "Ink", "", "Pen", ""}},
                                        {"求和项:Amount", {"1", "2", "3", "10%"}}},
                                       QJsonArray{field("Region", "Region"), field("Product", "Product")},
                                       QJsonArray{field("求和项:Amount", "Amount")});
    const QJsonObject ranking = reportParts(body).at(1).toObject();
    QCOMPARE(ranking.value("analysisType").toString(), QStringLiteral("Amount by Region Product"));
    QCOMPARE(ranking.value("tableData").toArray(),
             (QJsonArray{QJsonArray{"Region / Product", "求和项:Amount"}, QJsonArray{"East / Pen", "1"},
                         QJsonArray{"East / Ink", "2"}, QJsonArray{"West / Pen", "0.1"}}));
    QCOMPARE(ranking.value("nameList").toArray(), (QJsonArray{"Region", "Product", "Amount"}));
  }

  void fixturesLoad()
  {
    QCOMPARE(standin::documentCells(fixtures::salesIdentification()), qint64(20));
    QCOMPARE(standin::documentCells(fixtures::salesUnderstandBody()), qint64(10));
    QCOMPARE(fixtures::salesMiningPayload().size(), 1);
    QCOMPARE(fixtures::salesUnderstandPayload().value("reportDictList").toArray().size(), 2);
    QVERIFY(fixtures::fixtureFile("no-such.json").isEmpty());
  }
};

QTEST_MAIN(TestServicePayload)
#include "tst_service_payload.moc"
