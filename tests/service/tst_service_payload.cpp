// The answers' payloads derived from the documents a client sends.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "standin/fixtures.h"
#include "standin/payload.h"

using namespace standin;

class TestServicePayload : public QObject {
    Q_OBJECT

private slots:
    void documentCells_data()
    {
        QTest::addColumn<QJsonObject>("document");
        QTest::addColumn<qint64>("cells");
        const QJsonObject table{{"cellCount", 7}};
        QTest::newRow("tables") << QJsonObject{{"tableList", QJsonArray{table, table}}} << qint64(14);
        QTest::newRow("pivot sources") << QJsonObject{{"pivotTableList", QJsonArray{QJsonObject{{"sourceTable", table}}}}} << qint64(7);
        QTest::newRow("pivot table") << QJsonObject{{"pivotTable", table}} << qint64(7);
        QTest::newRow("table list wins") << QJsonObject{{"tableList", QJsonArray{table}}, {"pivotTable", QJsonObject{{"cellCount", 3}}}}
                                         << qint64(7);
        QTest::newRow("empty list") << QJsonObject{{"tableList", QJsonArray()}} << qint64(0);
        QTest::newRow("none") << QJsonObject{{"other", 1}} << qint64(-1);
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
