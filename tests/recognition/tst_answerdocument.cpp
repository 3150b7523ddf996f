// What every document of the service is held to before Qt parses it: nesting depth and
// array items, counted outside strings only, and no key repeated after an object or array
// value (which Qt's parser leaks).
#include "recognition/AnswerDocument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

// The given number of opening brackets followed by as many closing ones, so the depth equals
// levels.
QByteArray nested(int levels, char open = '[', char close = ']')
{
  return QByteArray(levels, open) + QByteArray(levels, close);
}

// {"a":{"a":...{}...}} with the given number of objects.
QByteArray nestedObjects(int levels)
{
  // The innermost {} is itself a level, hence one wrapper fewer than levels.
  return QByteArray("{\"a\":").repeated(levels - 1) + "{}" + QByteArray(levels - 1, '}');
}

// [0,0,...] with n items.
QByteArray zeros(qint64 n)
{
  // The last item is written without a comma, so n must be at least 1.
  return '[' + QByteArray("0,").repeated(int(n - 1)) + "0]";
}

} // namespace

class TestAnswerDocument : public QObject
{
  Q_OBJECT
private slots:
  // The table is built in full before the first check runs, so the large texts below, about 10 to
  // 60 MB apiece, are in memory together.
  void checks_data()
  {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("safe");
    QTest::newRow("arrays 64 deep") << nested(MaxAnswerDepth) << true;
    QTest::newRow("arrays 65 deep") << nested(MaxAnswerDepth + 1) << false;
    QTest::newRow("objects 64 deep") << nestedObjects(MaxAnswerDepth) << true;
    QTest::newRow("objects 65 deep") << nestedObjects(MaxAnswerDepth + 1) << false;
    // 32 pairs of array and object make 64 levels and the inner [] is the 65th, so both kinds must
    // share one depth count.
    QTest::newRow("arrays and objects 65 deep")
        << QByteArray("[{\"a\":").repeated(32) + "[]" + QByteArray("}]").repeated(32) << false;
    // Three values in a row are not one JSON document, but the check looks at depth: 192 brackets
    // open, never more than 64 at once.
    QTest::newRow("depth given back by closing") << nested(MaxAnswerDepth).repeated(3) << true;
    QTest::newRow("brackets inside a string") << "[\"" + QByteArray(100, '[') + "\"]" << true;
    QTest::newRow("escaped quote keeps the string open") << "[\"\\\"" + QByteArray(100, '{') + "\"]" << true;
    // The string holds one escaped backslash and ends there, so the 64 arrays after it count and
    // the outer one makes 65. Taking its closing quote for an escaped one would hide them.
    QTest::newRow("escaped backslash ends the string")
        << "[\"\\\\\"," + nested(MaxAnswerDepth) + "]" << false;
    QTest::newRow("ten million items") << zeros(MaxAnswerArrayItems) << true;
    QTest::newRow("one item more") << zeros(MaxAnswerArrayItems + 1) << false;
    // The outer array's two items count too.
    QTest::newRow("ten million items in all arrays")
        << '[' + zeros(MaxAnswerArrayItems / 2 - 1) + ',' + zeros(MaxAnswerArrayItems / 2 - 1) + ']' << true;
    QTest::newRow("one more in all arrays")
        << '[' + zeros(MaxAnswerArrayItems / 2 - 1) + ',' + zeros(MaxAnswerArrayItems / 2) + ']' << false;
    // Ten million empty arrays are exactly the limit as items of the outer one. Counting an item
    // for each [] as well would double that.
    QTest::newRow("empty arrays hold no item")
        << '[' + QByteArray("[],").repeated(int(MaxAnswerArrayItems) - 1) + "[]]" << true;
    // The outer array has 3,000,001 items. The nine million members would push the total past ten
    // million if they counted.
    QTest::newRow("members of objects are no items")
        << '[' + QByteArray("{\"a\":0,\"b\":0,\"c\":0},").repeated(3000000) + "{}]" << true;
    QTest::newRow("key repeated after an object") << QByteArray(R"({"data":{"k":{"e":""},"k":{}}})") << false;
    QTest::newRow("key repeated after an empty object") << QByteArray(R"({"k":{},"k":1})") << false;
    QTest::newRow("key repeated after an array") << QByteArray(R"([{"k":[1],"k":"x"}])") << false;
    QTest::newRow("key repeated after escapes") << QByteArray(R"({"\u006b\n":{"e":1},"k\n":1})") << false;
    // The escaped pair and the four UTF-8 bytes are the same character, U+1F600, so the key is
    // repeated.
    QTest::newRow("key repeated after a surrogate pair")
        << QByteArray("{\"\\ud83d\\ude00\":[1],\"\xf0\x9f\x98\x80\":1}") << false;
    // Repeating is accepted while the earlier value is neither object nor array: k holds 1 first,
    // and its object comes last.
    QTest::newRow("key repeated after a value") << QByteArray(R"({"k":1,"k":{"e":1},"j":"a","j":"b"})") << true;
    // Keys belong to their own object. The outer k is new there, although both inner objects have
    // used the name.
    QTest::newRow("one key in two objects") << QByteArray(R"({"a":{"k":{"e":1}},"b":{"k":{"e":1}},"k":[]})")
                                            << true;
    QTest::newRow("a key's name as a value") << QByteArray(R"({"k":{"e":1},"v":"k","w":["k"]})") << true;
    // The first key decodes to k and a quote, so it differs from the plain k.
    QTest::newRow("keys that differ by an escape") << QByteArray("{\"k\\\"\":{\"e\":1},\"k\":{\"e\":1}}") << true;
    QTest::newRow("commas inside a string") << "[\"" + QByteArray(int(MaxAnswerArrayItems) + 10, ',') + "\"]" << true;
  }
  void checks()
  {
    QFETCH(QByteArray, text);
    QFETCH(bool, safe);
    QCOMPARE(answerSafeToParse(text), safe);
  }

  // The refused flag tells the two kinds of failure apart: text stopped by the check before
  // parsing, and text that passes it but gives no document. Both come with a null document.
  void parse_data()
  {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QJsonDocument>("document");
    QTest::newRow("object") << QByteArray(R"({"result":"ok","data":[1,2]})") << false
                            << QJsonDocument(QJsonObject{{"result", "ok"}, {"data", QJsonArray{1, 2}}});
    QTest::newRow("array") << QByteArray("[[]]") << false << QJsonDocument(QJsonArray{QJsonArray()});
    QTest::newRow("not JSON") << QByteArray("{\"a\":") << false << QJsonDocument();
    // A lone number passes the check, but QJsonDocument holds an object or an array at the top.
    QTest::newRow("a bare number") << QByteArray("12") << false << QJsonDocument();
    QTest::newRow("past the depth, valid otherwise") << nested(MaxAnswerDepth + 1) << true << QJsonDocument();
    // Refused before the parse, which would have failed anyway.
    QTest::newRow("past the depth and cut") << QByteArray(MaxAnswerDepth + 1, '{') << true << QJsonDocument();
    QTest::newRow("a repeated key") << QByteArray(R"({"k":[1],"k":[2]})") << true << QJsonDocument();
  }
  void parse()
  {
    QFETCH(QByteArray, text);
    QFETCH(bool, refused);
    QFETCH(QJsonDocument, document);
    const ParsedAnswer parsed = parseAnswer(text);
    QCOMPARE(parsed.refused, refused);
    QCOMPARE(parsed.document, document);
  }
};

QTEST_GUILESS_MAIN(TestAnswerDocument)
#include "tst_answerdocument.moc"
