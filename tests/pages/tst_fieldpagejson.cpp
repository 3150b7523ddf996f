// The field list's and the field map's JSON as the pages receive it: keys kept and dropped,
// types forced, entries without their required keys left out, empty lists null.

#include "pages/FieldPageJson.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QJsonDocument>
#include <QtTest>

namespace {

// The empty indentation puts everything on one line. Json::Value keeps object keys sorted, so the
// order in which an encoder adds them has no effect on the text.
QString written(const Json::Value& value)
{
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return QString::fromStdString(Json::writeString(builder, value));
}

// Sends the expectation through the same writer, so spacing and key order in the tables are free.
// The number type still counts: 9 and 9.0 come out differently.
QString normalised(const QString& json)
{
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  const std::string text = json.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The text returned on a parse error is not JSON and cannot equal an encoder's output, so a
  // mistyped expectation fails its row and is shown in the message.
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
    return QStringLiteral("unparsable expectation: ") + json;
  return written(value);
}

} // namespace

// Each table row names an encoder, its input and the expected JSON; encoders() runs the row and
// compares both sides as normalised text.
class TestFieldPageJson : public QObject
{
  Q_OBJECT

private slots:
  // Numbers go to the pages as doubles, counts and indices as integers.
  void encoders_data()
  {
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // "max" turns from 9 into 9.0 while "allCount" stays 4; "numNormal" stays a string and the
    // unknown "extra" is dropped.
    QTest::newRow("field: keys kept and dropped")
        << "field" << R"({"name":"a","type":"string","index":2,"numNormal":"1.5","allCount":4,"max":9,"extra":1})"
        << R"({"name":"a","type":"string","index":2,"numNormal":"1.5","allCount":4,"max":9.0})";
    // Name, type and index are written even when the input lacks them; the other keys appear only
    // if given.
    QTest::newRow("field: nothing given")
        << "field" << R"({})" << R"({"name":"","type":"","index":0})";
    // A fractional index is replaced by 0, not rounded to 2 or 3.
    QTest::newRow("field: index not whole") << "field" << R"({"name":"a","type":"t","index":2.5})"
                                            << R"({"name":"a","type":"t","index":0})";
    // Text that looks like a number is not converted: "12" gives 0.0, and the key stays.
    QTest::newRow("field: non-numeric sum") << "field" << R"({"name":"a","type":"t","sum":"12"})"
                                            << R"({"name":"a","type":"t","index":0,"sum":0.0})";
    QTest::newRow("field: non-boolean per") << "field" << R"({"name":"a","type":"t","per":"yes"})"
                                            << R"({"name":"a","type":"t","index":0,"per":false})";
    QTest::newRow("field: cell without count left out")
        << "field" << R"({"name":"a","type":"t","cellList":[{"value":"x","count":3},{"value":"y"},{"count":1}]})"
        << R"({"name":"a","type":"t","index":0,"cellList":[{"value":"x","count":3}]})";
    // An array whose entries are all invalid becomes null, whereas the next row, which has no
    // array, loses the key.
    QTest::newRow("field: no valid cell") << "field" << R"({"name":"a","type":"t","cellList":[{"value":"y"}]})"
                                          << R"({"name":"a","type":"t","index":0,"cellList":null})";
    QTest::newRow("field: cell list not an array") << "field" << R"({"name":"a","type":"t","cellList":{}})"
                                                   << R"({"name":"a","type":"t","index":0})";

    // The count of 3 is the argument passed by encoders(), not something counted in the input.
    QTest::newRow("map: no view") << "map" << R"({"fieldMap":[]})"
                                  << R"({"view":"","fieldMap":null,"fieldCount":3})";
    QTest::newRow("map: group without field list left out")
        << "map"
        << R"({"view":"v","fieldMap":[{"type":"g1"},{"type":"g2","fieldList":[{"name":"a","predValue":0.5}]}]})"
        << R"({"view":"v","fieldMap":[{"type":"g2","fieldList":[{"name":"a","predValue":0.5}]}],"fieldCount":3})";
    // Unlike g1 above, this group has a field list, so it is kept although none of its fields
    // qualifies.
    QTest::newRow("map: fields without predValue give null")
        << "map" << R"({"view":"v","fieldMap":[{"type":"g","fieldList":[{"name":"a"},{"name":"b"}]}]})"
        << R"({"view":"v","fieldMap":[{"type":"g","fieldList":null}],"fieldCount":3})";
    QTest::newRow("map: group without type left out")
        << "map" << R"({"view":"v","fieldMap":[{"fieldList":[]}]})"
        << R"({"view":"v","fieldMap":null,"fieldCount":3})";

    // A node gets no default name, type or index, in contrast to a field.
    QTest::newRow("node: only what it has") << "node" << R"({"name":"a","predValue":1})"
                                            << R"({"name":"a","predValue":1.0})";
    // A missing direction is filled in as 0, but a missing predValue removes the entry, as happens
    // to "c".
    QTest::newRow("node: include without direction")
        << "node" << R"({"name":"a","includeList":[{"name":"b","predValue":0.2},{"name":"c"},{"name":"d","predValue":1,"direction":1}]})"
        << R"({"name":"a","includeList":[{"name":"b","predValue":0.2,"direction":0},{"name":"d","predValue":1.0,"direction":1}]})";
    // The number 1 does not count as a boolean, so "per" becomes false. Relations need both name
    // and predValue, items both name and count.
    QTest::newRow("node: items and relations")
        << "node"
        << R"({"type":"t","per":1,"sum":5,"itemList":[{"name":"x","count":2},{"name":"y"}],"relationList":[{"predValue":1},{"name":"r","predValue":0.1}]})"
        << R"({"type":"t","per":false,"sum":5.0,"itemList":[{"name":"x","count":2}],"relationList":[{"name":"r","predValue":0.1}]})";
    QTest::newRow("node: no valid item") << "node" << R"({"itemList":[{"name":"y"}]})" << R"({"itemList":null})";
  }

  void encoders()
  {
    QFETCH(QString, encoder);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Input that does not parse yields an empty object without an error, so a typo in a row shows
    // up as an unexpected default result.
    const QJsonObject object = QJsonDocument::fromJson(input.toUtf8()).object();
    Json::Value out;
    // Any name other than "field" or "map" ends at the node encoder, so a misspelt encoder is not
    // reported.
    if (encoder == QLatin1String("field"))
      out = pages::pageFieldObject(object);
    else if (encoder == QLatin1String("map"))
      out = pages::pageFieldMap(object, 3);
    else
      out = pages::pageFieldMapNode(object);
    QCOMPARE(written(out), normalised(expected));
  }

  void listedFieldsHaveNameAndType()
  {
    QVERIFY(pages::isListedField(QJsonObject{{"name", "a"}, {"type", "t"}}));
    // Either key alone is not enough, so each is left out once.
    QVERIFY(!pages::isListedField(QJsonObject{{"name", "a"}}));
    QVERIFY(!pages::isListedField(QJsonObject{{"type", "t"}}));
  }
};

QTEST_GUILESS_MAIN(TestFieldPageJson)
#include "tst_fieldpagejson.moc"
