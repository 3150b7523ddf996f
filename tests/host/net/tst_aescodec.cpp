/*
 * Checks AES-256-CBC in KAesCodec against a published vector, against the openssl command and
 * against itself with random keys. Cipher text travels as base64 in a QString while keys, IVs and
 * plain text are raw bytes, so the tests decode the base64 before they look at sizes or hand it to
 * openssl. Refused input has to return false and leave the output empty. The interop test needs an
 * openssl program that runCommand can start.
 */
#include "qornet/KAesCodec.h"

#include "RunCommand.h"

#include <QtTest>

namespace {

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const QByteArray nistKey = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray nistIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray nistPlain = QByteArray::fromHex(
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
const QByteArray nistCipher = QByteArray::fromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
    "9cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461"
    "b2eb05e2c39be9fcda6c19078c6a9d1b");

// Draws from the codec's own generator, which refuses a length of 0. qFatal ends the whole run,
// since no test that needs a key could mean anything without one.
QByteArray randomBytes(int n)
{
  QByteArray out;
  if (!KAesCodec::generateAesKey(out, n))
    qFatal("no random bytes");
  return out;
}

// Passing key and IV as hex with -K and -iv bypasses password derivation, so openssl writes no
// salt header and its output is bare cipher text that can be compared with the codec's.
QStringList opensslEnc(const QByteArray& key, const QByteArray& iv, bool decrypt)
{
  QStringList arguments{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                        QString::fromLatin1(key.toHex()), QStringLiteral("-iv"), QString::fromLatin1(iv.toHex())};
  if (decrypt)
    arguments << QStringLiteral("-d");
  return arguments;
}

}  // namespace

class TestAesCodec : public QObject
{
  Q_OBJECT
private slots:
  void knownAnswer_data();
  void knownAnswer();
  void roundTrip_data();
  void roundTrip();
  void rejects_data();
  void rejects();
  void badPadding();
  void interopWithOpenssl();
  void randomBytesDiffer();
};

// A prefix of the vector is enough for each row, because a CBC block depends on the blocks before
// it and not on those after. Four blocks use up all 64 bytes.
void TestAesCodec::knownAnswer_data()
{
  QTest::addColumn<int>("blocks");
  for (int blocks = 1; blocks <= 4; ++blocks)
    QTest::addRow("%d blocks", blocks) << blocks;
}

// The vector's blocks come out unchanged; PKCS#7 then adds one whole block of 0x10.
void TestAesCodec::knownAnswer()
{
  QFETCH(int, blocks);
  const QByteArray plain = nistPlain.left(16 * blocks);
  QString base64;
  QVERIFY(KAesCodec::aesEncryptCBCMode(nistKey, nistIv, plain, base64));
  const QByteArray cipher = QByteArray::fromBase64(base64.toLatin1());
  QCOMPARE(cipher.size(), 16 * (blocks + 1));
  QCOMPARE(cipher.left(16 * blocks).toHex(), nistCipher.left(16 * blocks).toHex());

  QByteArray back;
  QVERIFY(KAesCodec::aesDecryptCBCMode(nistKey, nistIv, base64, back));
  QCOMPARE(back, plain);
}

// The sizes sit around a block edge, where padding changes: 0 and 15 bytes encrypt to 16, while 16
// and 17 bytes both encrypt to 32.
void TestAesCodec::roundTrip_data()
{
  QTest::addColumn<QByteArray>("plain");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("one byte") << QByteArray("x");
  QTest::newRow("15 bytes") << QByteArray(15, 'a');
  QTest::newRow("16 bytes") << QByteArray(16, 'b');
  QTest::newRow("17 bytes") << QByteArray(17, 'c');
  QTest::newRow("binary 100000") << randomBytes(100000);
}

void TestAesCodec::roundTrip()
{
  QFETCH(QByteArray, plain);
  const QByteArray key = randomBytes(32);
  const QByteArray iv = randomBytes(16);
  QString base64;
  QVERIFY(KAesCodec::aesEncryptCBCMode(key, iv, plain, base64));
  QCOMPARE(QByteArray::fromBase64(base64.toLatin1()).size(), (plain.size() / 16 + 1) * 16);
  QByteArray back;
  QVERIFY(KAesCodec::aesDecryptCBCMode(key, iv, base64, back));
  QCOMPARE(back, plain);
}

void TestAesCodec::rejects_data()
{
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("iv");
  QTest::addColumn<QString>("cipher");
  const QString valid = QString::fromLatin1(nistCipher.toBase64());
  QTest::newRow("key of 16 bytes") << nistKey.left(16) << nistIv << valid;
  QTest::newRow("key of 33 bytes") << nistKey + 'x' << nistIv << valid;
  QTest::newRow("iv of 15 bytes") << nistKey << nistIv.left(15) << valid;
  QTest::newRow("not base64") << nistKey << nistIv << QStringLiteral("@@not base64@@");
  QTest::newRow("empty") << nistKey << nistIv << QString();
  // Valid base64, but it decodes to 20 bytes, which is not a multiple of 16.
  QTest::newRow("not a whole block") << nistKey << nistIv << QString::fromLatin1(nistCipher.left(20).toBase64());
  QTest::newRow("non-latin text") << nistKey << nistIv << QStringLiteral("密文");
}

void TestAesCodec::rejects()
{
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, iv);
  QFETCH(QString, cipher);
  // Filled beforehand, so the test notices when a failed call leaves old content that a caller
  // could take for a result.
  QByteArray out("stale");
  QVERIFY(!KAesCodec::aesDecryptCBCMode(key, iv, cipher, out));
  QVERIFY(out.isEmpty());
  // Only the rows with a wrong key or IV size apply to encryption; the remaining rows spoil the
  // cipher text, which encryption does not take.
  if (key.size() != 32 || iv.size() != 16) {
    QString encrypted;
    QVERIFY(!KAesCodec::aesEncryptCBCMode(key, iv, "plain", encrypted));
    QVERIFY(encrypted.isEmpty());
  }
}

// The NIST ciphertext has no padding block: its last block decrypts to vector bytes,
// which are not valid PKCS#7.
void TestAesCodec::badPadding()
{
  QByteArray out;
  QVERIFY(!KAesCodec::aesDecryptCBCMode(nistKey, nistIv, QString::fromLatin1(nistCipher.toBase64()), out));
  QVERIFY(out.isEmpty());
}

// PKCS#7 both ways, checked against an independent implementation.
void TestAesCodec::interopWithOpenssl()
{
  const QByteArray key = randomBytes(32);
  const QByteArray iv = randomBytes(16);
  // 17 bytes of text and 333 random ones make 350, so PKCS#7 adds 2 bytes to reach 352. The random
  // part also carries bytes that are not text through the pipe.
  const QByteArray plain = "{\"tableList\":[]} " + randomBytes(333);

  QString ours;
  QVERIFY(KAesCodec::aesEncryptCBCMode(key, iv, plain, ours));
  QCOMPARE(runCommand(QStringLiteral("openssl"), opensslEnc(key, iv, true), QByteArray::fromBase64(ours.toLatin1())), plain);

  const QByteArray theirs = runCommand(QStringLiteral("openssl"), opensslEnc(key, iv, false), plain);
  // runCommand returns an empty array on failure, so this separates an openssl that did not run
  // from a codec that decrypts wrongly.
  QVERIFY(!theirs.isEmpty());
  QByteArray back;
  QVERIFY(KAesCodec::aesDecryptCBCMode(key, iv, QString::fromLatin1(theirs.toBase64()), back));
  QCOMPARE(back, plain);
}

// Two honest draws of 16 bytes agree with a chance of 1 in 2^128. The last call reuses a, which
// still holds 16 bytes, to show that a refused length also clears the output.
void TestAesCodec::randomBytesDiffer()
{
  QByteArray a, b;
  QVERIFY(KAesCodec::generateAesKey(a, 16));
  QVERIFY(KAesCodec::generateAesKey(b, 16));
  QCOMPARE(a.size(), 16);
  QVERIFY(a != b);
  QVERIFY(!KAesCodec::generateAesKey(a, 0));
  QVERIFY(a.isEmpty());
}

QTEST_GUILESS_MAIN(TestAesCodec)
#include "tst_aescodec.moc"
