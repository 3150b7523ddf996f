// The field map: reading the answer's groups and relations, lookups and the page JSON.
#include "../datamining/DataminingFixtures.h"

#include "analysis/fieldmap/KFieldMap.h"

#include <QtTest>

namespace {

QJsonObject salesFieldMapAnswer()
{
  return salesTableAnswer().value(QLatin1String("fieldMap")).toObject();
}

// A field map answer with all six lists empty, then the keys of changes put over it.
QJsonObject fieldMapAnswer(const QByteArray& changes)
{
  QJsonObject answer{{QStringLiteral("dateFieldList"), QJsonArray()},
                     {QStringLiteral("nrFieldList"), QJsonArray()},
                     {QStringLiteral("nsFieldList"), QJsonArray()},
                     {QStringLiteral("otherFieldList"), QJsonArray()},
                     {QStringLiteral("notRecommendFieldList"), QJsonArray()},
                     {QStringLiteral("numberFieldList"), QJsonArray()}};
  const QJsonObject over = QJsonDocument::fromJson(changes).object();
  for (auto it = over.begin(); it != over.end(); ++it) {
    answer.insert(it.key(), it.value());
  }
  return answer;
}

// The names of the page JSON's group of that tag.
QStringList groupNames(const KFieldMap& map, const QString& tag)
{
  QJsonObject page;
  map.toJson(page);
  QStringList names;
  for (const QJsonValue& group : page.value(QLatin1String("fieldMap")).toArray()) {
    if (group.toObject().value(QLatin1String("type")).toString() != tag)
      continue;
    for (const QJsonValue& node : group.toObject().value(QLatin1String("fieldList")).toArray())
      names << node.toObject().value(QLatin1String("name")).toString();
  }
  return names;
}

} // namespace

class TestFieldMap : public QObject
{
  Q_OBJECT

private slots:
  void salesMapPageJson();
  void salesNodeJson_data();
  void salesNodeJson();
  void groupsNeedAllSixLists_data();
  void groupsNeedAllSixLists();
  void viewName_data();
  void viewName();
  void nodesAreChecked_data();
  void nodesAreChecked();
  void relationsAreChecked_data();
  void relationsAreChecked();
  void findFieldWalksGroupsInMapOrder();
  void nodeJsonCarriesEveryItem();
  void percentFieldCarriesPer();
  void nodesWithoutFieldAreLeftOut();
};

void TestFieldMap::salesMapPageJson()
{
  KDataFieldList fields;
  fillSalesFields(fields);
  KFieldMap map;
  map.fromJson(salesFieldMapAnswer(), fields);

  QJsonObject page;
  map.toJson(page);
  QCOMPARE(page, loadDataminingFixture(QStringLiteral("sales_fieldmap_page.json")).object());
}

void TestFieldMap::salesNodeJson_data()
{
  QTest::addColumn<QString>("name");
  QTest::newRow("text field") << QStringLiteral("Region");
  QTest::newRow("date field") << QStringLiteral("Date");
  QTest::newRow("numeric field, not a percent: no per key") << QStringLiteral("Amount");
}

void TestFieldMap::salesNodeJson()
{
  QFETCH(QString, name);
  KDataFieldList fields;
  fillSalesFields(fields);
  KFieldMap map;
  map.fromJson(salesFieldMapAnswer(), fields);

  QJsonObject node;
  QCOMPARE(map.nodeJson(name, node), S_OK);
  const QJsonObject expected =
    loadDataminingFixture(QStringLiteral("sales_fieldmap_nodes.json")).object().value(name).toObject();
  QCOMPARE(node, expected);
}

void TestFieldMap::groupsNeedAllSixLists_data()
{
  QTest::addColumn<QString>("key");
  QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed

  const QJsonValue removed(QJsonValue::Undefined);
  QTest::newRow("no dateFieldList") << QStringLiteral("dateFieldList") << removed;
  QTest::newRow("no nrFieldList") << QStringLiteral("nrFieldList") << removed;
  QTest::newRow("no nsFieldList") << QStringLiteral("nsFieldList") << removed;
  QTest::newRow("no otherFieldList") << QStringLiteral("otherFieldList") << removed;
  QTest::newRow("no notRecommendFieldList") << QStringLiteral("notRecommendFieldList") << removed;
  QTest::newRow("no numberFieldList") << QStringLiteral("numberFieldList") << removed;
  QTest::newRow("a list that is an object")
    << QStringLiteral("nsFieldList") << QJsonValue(QJsonObject{{QStringLiteral("indexName"), QStringLiteral("X1")}});
  QTest::newRow("a list that is null") << QStringLiteral("otherFieldList") << QJsonValue(QJsonValue::Null);
  QTest::newRow("a list that is text") << QStringLiteral("numberFieldList") << QJsonValue(QStringLiteral("X3"));
}

// One list missing or not an array: no groups at all, even for the lists that are fine.
void TestFieldMap::groupsNeedAllSixLists()
{
  QFETCH(QString, key);
  QFETCH(QJsonValue, value);
  KDataFieldList fields;
  fillSalesFields(fields);
  KFieldMap map;
  map.fromJson(withKey(salesFieldMapAnswer(), key, value), fields);

  QVERIFY(map.groups().empty());
  QJsonObject page;
  map.toJson(page);
  QCOMPARE(page, QJsonObject({{QStringLiteral("view"), QStringLiteral("circular")},
                              {QStringLiteral("fieldMap"), QJsonArray()}}));
  QString tag = QStringLiteral("untouched");
  QVERIFY(!map.findField(QStringLiteral("Region"), tag));
  QCOMPARE(tag, QStringLiteral("untouched"));
}

void TestFieldMap::viewName_data()
{
  QTest::addColumn<QByteArray>("changes");
  QTest::addColumn<QString>("stored");
  QTest::newRow("no view") << QByteArray("{}") << QStringLiteral("circular");
  QTest::newRow("another view") << QByteArray(R"({"view":"tree"})") << QStringLiteral("tree");
  QTest::newRow("view not a string") << QByteArray(R"({"view":7})") << QString();
}

// The answer's view is kept, yet the page is always told "circular".
void TestFieldMap::viewName()
{
  QFETCH(QByteArray, changes);
  QFETCH(QString, stored);
  KDataFieldList fields;
  KFieldMap map;
  map.fromJson(fieldMapAnswer(changes), fields);

  QCOMPARE(map.view(), stored);
  QJsonObject page;
  map.toJson(page);
  QCOMPARE(page.value(QLatin1String("view")).toString(), QStringLiteral("circular"));
  QCOMPARE(page.value(QLatin1String("fieldMap")).toArray().size(), 6);
}

void TestFieldMap::nodesAreChecked_data()
{
  QTest::addColumn<QByteArray>("changes");
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QStringList>("names");

  QTest::newRow("number list naming a text column")
    << QByteArray(R"({"numberFieldList":[{"indexName":"X1","predValue":0.5},{"indexName":"X3","predValue":0.6}]})")
    << QStringLiteral("number") << QStringList{QStringLiteral("Amount")};
  QTest::newRow("date list naming a numeric column")
    << QByteArray(R"({"dateFieldList":[{"indexName":"X3","predValue":0.5},{"indexName":"X0","predValue":0.6}]})")
    << QStringLiteral("date") << QStringList{QStringLiteral("Date")};
  QTest::newRow("a column the table does not have")
    << QByteArray(R"({"nsFieldList":[{"indexName":"X9","predValue":0.5}]})") << QStringLiteral("ns")
    << QStringList();
  QTest::newRow("missing keys")
    << QByteArray(R"({"otherFieldList":[{"indexName":"X1"},{"predValue":0.5},{}]})") << QStringLiteral("other")
    << QStringList();
  QTest::newRow("wrong types")
    << QByteArray(R"({"nrFieldList":[{"indexName":"X1","predValue":"0.5"},{"indexName":1,"predValue":0.5},)"
                  R"({"indexName":["X2"],"predValue":0.5},{"indexName":"X2","predValue":null}]})")
    << QStringLiteral("nr") << QStringList();
  QTest::newRow("entries that are not objects")
    << QByteArray(R"({"nrFieldList":["X1",7,null,[{"indexName":"X1","predValue":1}],{"indexName":"X2","predValue":1}]})")
    << QStringLiteral("nr") << QStringList{QStringLiteral("Product")};
  QTest::newRow("empty and odd index names")
    << QByteArray(R"({"nrFieldList":[{"indexName":"","predValue":1},{"indexName":"x1","predValue":1},)"
                  R"({"indexName":"X1\ud800","predValue":1},{"indexName":" X1","predValue":1}]})")
    << QStringLiteral("nr") << QStringList();
  QTest::newRow("huge weights are kept")
    << QByteArray(R"({"nrFieldList":[{"indexName":"X1","predValue":1e308},{"indexName":"X2","predValue":-1e308}]})")
    << QStringLiteral("nr") << QStringList{QStringLiteral("Region"), QStringLiteral("Product")};
  QTest::newRow("a field twice in one group is kept twice")
    << QByteArray(R"({"notRecommendFieldList":[{"indexName":"X2","predValue":1},{"indexName":"X2","predValue":2}]})")
    << QStringLiteral("notRecommend") << QStringList{QStringLiteral("Product"), QStringLiteral("Product")};
}

void TestFieldMap::nodesAreChecked()
{
  QFETCH(QByteArray, changes);
  QFETCH(QString, tag);
  QFETCH(QStringList, names);
  KDataFieldList fields;
  fillSalesFields(fields);
  KFieldMap map;
  map.fromJson(fieldMapAnswer(changes), fields);

  QCOMPARE(map.groups().size(), size_t(6));
  QCOMPARE(groupNames(map, tag), names);
}

void TestFieldMap::relationsAreChecked_data()
{
  QTest::addColumn<QByteArray>("node");
  QTest::addColumn<QByteArray>("includeList");
  QTest::addColumn<QByteArray>("relationList");

  QTest::newRow("direction read as a whole number, 0 when it is none")
    << QByteArray(R"({"indexName":"X1","predValue":1,"includeList":[
         {"indexName":"X2","relationPredValue":0.5,"direction":1},
         {"indexName":"X2","relationPredValue":0.4},
         {"indexName":"X2","relationPredValue":0.3,"direction":1.5},
         {"indexName":"X2","relationPredValue":0.2,"direction":1e20},
         {"indexName":"X2","relationPredValue":0.1,"direction":"-1"}]})")
    << QByteArray(R"([{"name":"Product","predValue":0.5,"direction":1},{"name":"Product","predValue":0.4,"direction":0},
         {"name":"Product","predValue":0.3,"direction":0},{"name":"Product","predValue":0.2,"direction":0},
         {"name":"Product","predValue":0.1,"direction":0}])")
    << QByteArray("[]");
  QTest::newRow("relations to numeric, unknown or unnamed fields are skipped")
    << QByteArray(R"({"indexName":"X1","predValue":1,
         "includeList":[{"indexName":"X3","relationPredValue":1},{"indexName":"X0","relationPredValue":0.7}],
         "relationList":[{"indexName":"X9","relationPredValue":1},{"relationPredValue":1},
                         {"indexName":"X0","relationPredValue":"1"},{"indexName":"X0"},"X0",
                         {"indexName":"X0","relationPredValue":0.25,"direction":1}]})")
    << QByteArray(R"([{"name":"Date","predValue":0.7,"direction":0}])")
    << QByteArray(R"([{"name":"Date","predValue":0.25}])");
  QTest::newRow("relation lists of the wrong type")
    << QByteArray(R"({"indexName":"X1","predValue":1,"includeList":{"indexName":"X2","relationPredValue":1},
         "relationList":"X2"})")
    << QByteArray("[]") << QByteArray("[]");
}

void TestFieldMap::relationsAreChecked()
{
  QFETCH(QByteArray, node);
  QFETCH(QByteArray, includeList);
  QFETCH(QByteArray, relationList);
  KDataFieldList fields;
  fillSalesFields(fields);
  KFieldMap map;
  map.fromJson(fieldMapAnswer("{\"nrFieldList\":[" + node + "]}"), fields);

  QJsonObject out;
  QCOMPARE(map.nodeJson(QStringLiteral("Region"), out), S_OK);
  QCOMPARE(out.value(QLatin1String("includeList")).toArray(), QJsonDocument::fromJson(includeList).array());
  QCOMPARE(out.value(QLatin1String("relationList")).toArray(), QJsonDocument::fromJson(relationList).array());
}

// Region is listed in "ns" before "nr" in the answer; the map's order finds it in "nr".
void TestFieldMap::findFieldWalksGroupsInMapOrder()
{
  KDataFieldList fields;
  fillSalesFields(fields);
  KFieldMap map;
  map.fromJson(fieldMapAnswer(R"({"nsFieldList":[{"indexName":"X1","predValue":0.1}],
                                  "nrFieldList":[{"indexName":"X1","predValue":0.9}],
                                  "otherFieldList":[{"indexName":"X1","predValue":0.2}]})"),
               fields);

  QString tag;
  const KFieldMapField* node = map.findField(QStringLiteral("Region"), tag);
  QVERIFY(node);
  QCOMPARE(tag, QStringLiteral("nr"));
  QCOMPARE(node->predValue(), 0.9);

  tag = QStringLiteral("untouched");
  QVERIFY(!map.findField(QStringLiteral("region"), tag));
  QVERIFY(!map.findField(QStringLiteral("Amount"), tag));
  QCOMPARE(tag, QStringLiteral("untouched"));
  QJsonObject out;
  QCOMPARE(map.nodeJson(QStringLiteral("Amount"), out), S_FALSE);
  QVERIFY(out.isEmpty());
}

// The field list's item limit does not apply to the map's node.
void TestFieldMap::nodeJsonCarriesEveryItem()
{
  KDataFieldList fields;
  QJsonObject column{{QStringLiteral("classType"), QStringLiteral("String")},
                     {QStringLiteral("indexName"), QStringLiteral("X0")}};
  auto text = std::make_unique<KStringField>(0, column, QStringLiteral("Customer"));
  for (int i = 0; i < 500; ++i)
    text->addValue(QStringLiteral("c%1").arg(i), 1);
  fields.append(std::move(text));
  KFieldMap map;
  map.fromJson(fieldMapAnswer(R"({"otherFieldList":[{"indexName":"X0","predValue":0.3}]})"), fields);

  QJsonObject out;
  QCOMPARE(map.nodeJson(QStringLiteral("Customer"), out), S_OK);
  const QJsonArray items = out.value(QLatin1String("itemList")).toArray();
  QCOMPARE(items.size(), 500);
  QCOMPARE(items.last().toObject(), QJsonObject({{QStringLiteral("name"), QStringLiteral("c499")},
                                                 {QStringLiteral("count"), 1}}));
}

void TestFieldMap::percentFieldCarriesPer()
{
  KDataFieldList fields;
  QJsonObject column{{QStringLiteral("classType"), QStringLiteral("PercentNumber")},
                     {QStringLiteral("indexName"), QStringLiteral("X0")}};
  auto share = std::make_unique<KNumberField>(0, column, QStringLiteral("Share"));
  share->setStatistics(1, 0.25, 0.5, 0.1);
  fields.append(std::move(share));
  KFieldMap map;
  map.fromJson(fieldMapAnswer(R"({"numberFieldList":[{"indexName":"X0","predValue":0.7}]})"), fields);

  QJsonObject out;
  QCOMPARE(map.nodeJson(QStringLiteral("Share"), out), S_OK);
  QCOMPARE(out.value(QLatin1String("per")), QJsonValue(true));
  QCOMPARE(out.value(QLatin1String("average")).toDouble(), 0.25);
}

void TestFieldMap::nodesWithoutFieldAreLeftOut()
{
  KFieldMapDataFieldList group;
  group.append(std::make_unique<KFieldMapStrField>(nullptr, 1, QStringLiteral("nr")));
  group.append(std::make_unique<KFieldMapNumField>(nullptr, 1, QStringLiteral("number")));
  QJsonObject out;
  fieldMapGroupToJson(out, group);
  QCOMPARE(out.value(QLatin1String("fieldList")).toArray(), QJsonArray());
  for (int i = 0; i < group.size(); ++i) {
    QJsonObject node;
    QCOMPARE(group.at(i)->toJson(node), E_FAIL);
    QVERIFY(node.isEmpty());
  }
}

QTEST_GUILESS_MAIN(TestFieldMap)
#include "tst_fieldmap.moc"
