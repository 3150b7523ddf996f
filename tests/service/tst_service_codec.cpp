// The service's own cipher, compression, signature and configuration reading.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "standin/codec.h"
#include "standin/config.h"
#include "standin/fixtures.h"

using namespace standin;

Q_DECLARE_METATYPE(standin::Compression)

class TestServiceCodec : public QObject
{
  Q_OBJECT

private slots:
  // The vector the add-on's cipher is checked against too.
  void sharedCipherVector()
  {
    const fixtures::CipherVector v = fixtures::cipherVector();
    QCOMPARE(v.key.size(), 32);
    QCOMPARE(v.plain.size(), 64);
    QCOMPARE(v.cipher.size(), 80); // four blocks and the full padding block
    QCOMPARE(codec::aesEncrypt(v.key, v.iv, v.plain).toHex(), v.cipher.toHex());
    QByteArray plain;
    QVERIFY(codec::aesDecrypt(v.key, v.iv, v.cipher, &plain));
    QCOMPARE(plain, v.plain);
    // Without the padding block the first four blocks are the published ones.
    QCOMPARE(codec::aesEncryptNoPadding(v.key, v.iv, v.plain), v.cipher.left(64));
  }

  void decryptRefusals_data()
  {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    const fixtures::CipherVector v = fixtures::cipherVector();
    QTest::newRow("wrong key") << QByteArray(32, 'k') << v.cipher;
    QTest::newRow("short key") << v.key.left(16) << v.cipher;
    QTest::newRow("padding block cut off") << v.key << v.cipher.left(64);
    QTest::newRow("not whole blocks") << v.key << v.cipher.left(70);
    QTest::newRow("empty") << v.key << QByteArray();
  }

  void decryptRefusals()
  {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    QByteArray plain = "left over";
    QVERIFY(!codec::aesDecrypt(key, fixtures::cipherVector().iv, cipher, &plain));
    QVERIFY(plain.isEmpty());
  }

  void requestCipherRoundTrip_data()
  {
    QTest::addColumn<bool>("gzip");
    QTest::newRow("gzip") << true;
    QTest::newRow("plain") << false;
  }

  void requestCipherRoundTrip()
  {
    QFETCH(bool, gzip);
    const QByteArray key = randomKey();
    const QJsonObject doc = fixtures::salesIdentification();
    const QByteArray body = codec::encodeRequestCipher(key, QJsonDocument(doc), gzip);
    const QJsonObject envelope = QJsonDocument::fromJson(body).object();
    QCOMPARE(envelope.contains("tables_encoding"), gzip);
    const QByteArray cipher = envelope.value("tables_cipher").toString().toLatin1();
    const codec::Decoded decoded = codec::decodeRequestCipher(key, cipher, gzip);
    QVERIFY2(decoded.ok, qPrintable(decoded.stage));
    QCOMPARE(decoded.json.object(), doc);
    // A fresh iv each time.
    QVERIFY(codec::encodeRequestCipher(key, QJsonDocument(doc), gzip) != body);
  }

  void decodingStages_data()
  {
    QTest::addColumn<QByteArray>("bytes"); // before Base64; "!" marks text that is not Base64
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<QString>("stage");
    const QByteArray key(32, 'p');
    const auto sealed = [&key](const QByteArray& plain) {
      return QByteArray::fromBase64(codec::encryptToBase64(key, plain));
    };
    QTest::newRow("not base64") << QByteArray("!") << true << "base64";
    QTest::newRow("iv only") << QByteArray(16, 'i') << true << "length";
    QTest::newRow("iv and a partial block") << QByteArray(40, 'i') << true << "length";
    QTest::newRow("garbage blocks") << QByteArray(48, 'g') << true << "padding";
    QTest::newRow("plain bytes under gzip") << sealed("{\"a\":1}") << true << "inflate";
    QTest::newRow("gzip cut short") << sealed(codec::compress("{\"a\":1}").chopped(4)) << true << "inflate";
    QTest::newRow("gzip and trailing bytes") << sealed(codec::compress("{\"a\":1}") + "zz") << true << "inflate";
    QTest::newRow("JSON array") << sealed(codec::compress("[1]")) << true << "json";
    QTest::newRow("not JSON") << sealed("{oops") << false << "json";
    QTest::newRow("zlib accepted") << sealed(codec::compress("{\"a\":1}", Compression::Zlib)) << true << "";
    QTest::newRow("plain accepted") << sealed("{\"a\":1}") << false << "";
  }

  void decodingStages()
  {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, gzip);
    QFETCH(QString, stage);
    const QByteArray text = bytes == "!" ? QByteArray("ab$cd===") : bytes.toBase64();
    const codec::Decoded decoded = codec::decodeRequestCipher(QByteArray(32, 'p'), text, gzip);
    QCOMPARE(decoded.stage, stage);
    QCOMPARE(decoded.ok, stage.isEmpty());
  }

  void answerPayloadRoundTrip_data()
  {
    QTest::addColumn<Compression>("wrapper");
    QTest::newRow("gzip") << Compression::Gzip;
    QTest::newRow("zlib") << Compression::Zlib;
  }

  void answerPayloadRoundTrip()
  {
    QFETCH(Compression, wrapper);
    const QByteArray key = randomKey();
    const QJsonDocument payload(fixtures::salesMiningPayload());
    const QByteArray cipher = codec::encodeAnswerPayload(key, payload, wrapper);
    const QByteArray raw = QByteArray::fromBase64(cipher);
    QCOMPARE((raw.size() - 16) % 16, 0);
    QByteArray compressed;
    QVERIFY(codec::aesDecrypt(key, raw.left(16), raw.mid(16), &compressed));
    QCOMPARE(compressed.startsWith("\x1f\x8b"), wrapper == Compression::Gzip);
    QJsonDocument back;
    QVERIFY(codec::decodeAnswerPayload(key, cipher, &back));
    QCOMPARE(back, payload);
  }

  // The gzip command reads what the service writes, and the service reads what it writes.
  void gzipCommandInterop()
  {
    QByteArray plain;
    for (int i = 0; i < 5000; ++i)
      plain += "row " + QByteArray::number(i) + " 汇总\n";
    QProcess gunzip;
    gunzip.start("gzip", {"-dc"});
    if (!gunzip.waitForStarted())
      QSKIP("no gzip command");
    gunzip.write(codec::compress(plain));
    gunzip.closeWriteChannel();
    QVERIFY(gunzip.waitForFinished());
    QCOMPARE(gunzip.readAllStandardOutput(), plain);

    QProcess gzip;
    gzip.start("gzip", {"-9c"});
    QVERIFY(gzip.waitForStarted());
    gzip.write(plain);
    gzip.closeWriteChannel();
    QVERIFY(gzip.waitForFinished());
    QByteArray back;
    QVERIFY(codec::inflateStrict(gzip.readAllStandardOutput(), &back));
    QCOMPARE(back, plain);
  }

  void inflateOfLargeOutput()
  {
    const QByteArray plain(3 * 1024 * 1024 + 7, 'x'); // many output buffers
    QByteArray back;
    QVERIFY(codec::inflateStrict(codec::compress(plain), &back));
    QCOMPARE(back, plain);
    QVERIFY(codec::inflateStrict(codec::compress(QByteArray()), &back));
    QVERIFY(back.isEmpty());
  }

  void signatureText()
  {
    QCOMPARE(codec::signedText("20", "qs_datamining_0123", "1767225600"),
             QByteArray("appid=pcqs&cells=20&req_id=qs_datamining_0123&ts=1767225600"));
    // RFC 4231 test case 2, to pin the primitive.
    QCOMPARE(codec::hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
             QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    const QByteArray key(32, 's');
    const QByteArray sign = codec::signature(key, "20", "qs_x", "1");
    QCOMPARE(sign, codec::hmacSha256(key, "appid=pcqs&cells=20&req_id=qs_x&ts=1").toBase64());
    QCOMPARE(sign.size(), 44); // padded Base64 of 32 bytes
  }

  void constantTimeEqual()
  {
    QVERIFY(codec::constantTimeEqual("abc", "abc"));
    QVERIFY(!codec::constantTimeEqual("abc", "abd"));
    QVERIFY(!codec::constantTimeEqual("abc", "abcd"));
    QVERIFY(codec::constantTimeEqual(QByteArray(), QByteArray()));
  }

  void configFromJson_data()
  {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("error"); // "" when it reads
    const QString key = QString(64, 'a');
    QTest::newRow("keys only") << QJsonObject{{"signKey", key}, {"payloadKey", key}} << "";
    QTest::newRow("no sign key") << QJsonObject{{"payloadKey", key}} << "signKey must be 64 hex digits";
    QTest::newRow("short payload key") << QJsonObject{{"signKey", key}, {"payloadKey", key.left(62)}}
                                       << "payloadKey must be 64 hex digits";
    QTest::newRow("not hex") << QJsonObject{{"signKey", QString(64, 'g')}, {"payloadKey", key}}
                             << "signKey must be 64 hex digits";
    QTest::newRow("bad certificate") << QJsonObject{{"signKey", key}, {"payloadKey", key}, {"certificate", "none"}}
                                     << "bad value for certificate";
    QTest::newRow("bad port") << QJsonObject{{"signKey", key}, {"payloadKey", key}, {"port", 70000}} << "bad port";
    QTest::newRow("unknown action")
        << QJsonObject{{"signKey", key},
                       {"payloadKey", key},
                       {"defaultActions", QJsonObject{{"teval", QJsonArray{QJsonObject{{"action", "explode"}}}}}}}
        << "unknown action: explode";
  }

  void configFromJson()
  {
    QFETCH(QJsonObject, json);
    QFETCH(QString, error);
    Config config;
    QString reason;
    QCOMPARE(Config::fromJson(json, &config, &reason), error.isEmpty());
    QCOMPARE(reason, error);
    if (error.isEmpty()) {
      QCOMPARE(config.signKey, QByteArray(32, '\xaa'));
      QVERIFY(config.hasValidKeys());
    }
  }

  void configSettings()
  {
    const QString key = QString(64, 'b');
    const QJsonObject json{
        {"signKey", key},
        {"payloadKey", key},
        {"certificate", "wrongHost"},
        {"tsMode", "fixed"},
        {"tsFixed", 1767225600},
        {"maxCells", 10},
        {"asyncTasks", QJsonArray{"dataunderstand"}},
        {"answerCompression", "zlib"},
        {"requireAdmission", false},
        {"defaultActions",
         QJsonObject{{"datamining", QJsonArray{QJsonObject{{"action", "delay"}, {"ms", 50}},
                                               QJsonObject{{"action", "corrupt"}, {"kind", "short"}}}}}}};
    Config config;
    QString reason;
    QVERIFY2(Config::fromJson(json, &config, &reason), qPrintable(reason));
    QCOMPARE(config.certificate, CertificateMode::WrongHost);
    QCOMPARE(config.tsMode, TsMode::Fixed);
    QCOMPARE(config.tsFixed, qint64(1767225600));
    QCOMPARE(config.maxCells, qint64(10));
    QCOMPARE(config.asyncTasks, QSet<QString>{"dataunderstand"});
    QCOMPARE(config.answerCompression, Compression::Zlib);
    QCOMPARE(config.requireAdmission, false);
    const QList<Action> actions = config.defaultActions.value("datamining");
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0].describe(), QStringLiteral("delay(50)"));
    QCOMPARE(actions[1].describe(), QStringLiteral("corrupt(short)"));
  }

  void randomKeys()
  {
    const QByteArray a = randomKey();
    QCOMPARE(a.size(), 32);
    QVERIFY(a != randomKey());
  }
};

QTEST_MAIN(TestServiceCodec)
#include "tst_service_codec.moc"
