/*
 * Exercises the payload cipher from three sides: against itself, against the openssl command line,
 * and with texts and keys it must refuse. Before each test row init() points the settings at an
 * empty directory and stores a new random key there, which encryptPayload and decryptPayload then
 * pick up, while the WithKey variants get theirs as an argument. A refusal shows as an empty
 * result, so the tests look for emptiness and not for an error code.
 */
#include "frame/KPayloadCipher.h"

#include "qornet/KAesCodec.h"
#include "zazirod/KPluginsSettings.h"

#include "RunCommand.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray randomKey()
{
  QByteArray key;
  KAesCodec::generateAesKey(key, 32);
  return key;
}

QStringList opensslEnc(const QByteArray& key, const QByteArray& iv, bool decrypt)
{
  // With -K and -iv given as hex, openssl derives nothing from a passphrase and writes no salt
  // header. PKCS#7 padding is its default, so no option asks for it.
  QStringList arguments{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                        QString::fromLatin1(key.toHex()), QStringLiteral("-iv"), QString::fromLatin1(iv.toHex())};
  if (decrypt)
    arguments << QStringLiteral("-d");
  return arguments;
}

QByteArray opensslDecrypt(const QByteArray& key, const QString& text)
{
  // The decoded text starts with the 16-byte iv, which goes on the command line; what follows is
  // the ciphertext and goes in as the command's input.
  const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
  return runCommand(QStringLiteral("openssl"), opensslEnc(key, bytes.left(16), true), bytes.mid(16));
}

QString opensslEncrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plain)
{
  // The iv is put in front before the base64 step, since decryptPayload expects one base64 text
  // over both parts.
  return QString::fromLatin1((iv + runCommand(QStringLiteral("openssl"), opensslEnc(key, iv, false), plain)).toBase64());
}

}  // namespace

class TestPayloadCipher : public QObject
{
  Q_OBJECT
private slots:
  void init();
  void roundTripWithConfiguredKey_data();
  void roundTripWithConfiguredKey();
  void freshIvEachTime();
  void interopWithOpenssl();
  void rejectsDecrypt_data();
  void rejectsDecrypt();
  void otherKeyNeverGivesTheBody();
  void missingOrMalformedKey_data();
  void missingOrMalformedKey();

private:
  void configureKey(const QString& hex);

  std::unique_ptr<QTemporaryDir> m_store;
  QByteArray m_key;
};

void TestPayloadCipher::init()
{
  m_store = std::make_unique<QTemporaryDir>();
  // The directory has to be set before configureKey() writes, or the key would land in another
  // store.
  KxSettings::setStoreDirectory(m_store->path());
  m_key = randomKey();
  configureKey(QString::fromLatin1(m_key.toHex()));
}

void TestPayloadCipher::configureKey(const QString& hex)
{
  // May be called again within a test: the cipher functions called afterwards work with the new
  // value.
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(QStringLiteral("payloadKey"), hex);
  settings.endGroup();
  settings.sync();
}

void TestPayloadCipher::roundTripWithConfiguredKey_data()
{
  QTest::addColumn<QByteArray>("plain");
  QTest::newRow("one byte") << QByteArray("x");
  // A full block gets a whole block of padding: 16 bytes become 32 of ciphertext, 48 with the iv.
  QTest::newRow("one block") << QByteArray(16, 'b');
  // The zero bytes would cut the body short if any step treated it as a C string.
  QTest::newRow("gzip-like binary") << QByteArray::fromHex("1f8b0800000000000203") + QByteArray(5000, '\0');
}

void TestPayloadCipher::roundTripWithConfiguredKey()
{
  QFETCH(QByteArray, plain);
  const QString text = encryptPayload(plain);
  QVERIFY(!text.isEmpty());
  QCOMPARE(decryptPayload(text), plain);
  QCOMPARE(decryptPayloadWithKey(m_key, text), plain);
}

void TestPayloadCipher::freshIvEachTime()
{
  const QByteArray body = "{\"tableList\":[]}";
  const QString first = encryptPayload(body);
  const QString second = encryptPayload(body);
  QVERIFY(first != second);
  QVERIFY(QByteArray::fromBase64(first.toLatin1()).left(16) != QByteArray::fromBase64(second.toLatin1()).left(16));
  QCOMPARE(decryptPayload(first), body);
  QCOMPARE(decryptPayload(second), body);
}

// iv ‖ AES-256-CBC with PKCS#7, as an independent implementation reads and writes it.
void TestPayloadCipher::interopWithOpenssl()
{
  const QByteArray body = "{\"recommendChart\":true,\"tableList\":[{\"cellCount\":20}]}";
  QCOMPARE(opensslDecrypt(m_key, encryptPayload(body)), body);

  QByteArray iv;
  QVERIFY(KAesCodec::generateAesKey(iv, 16));
  QCOMPARE(decryptPayload(opensslEncrypt(m_key, iv, body)), body);
}

void TestPayloadCipher::rejectsDecrypt_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  // An iv with no ciphertext behind it.
  QTest::newRow("exactly 16 bytes") << QString::fromLatin1(QByteArray(16, 'i').toBase64());
  // 21 bytes leave 5 after the iv, which is no multiple of the 16-byte block.
  QTest::newRow("iv and a partial block") << QString::fromLatin1(QByteArray(16 + 5, 'i').toBase64());
  QTest::newRow("not base64") << QStringLiteral("@@not base64@@");
}

void TestPayloadCipher::rejectsDecrypt()
{
  QFETCH(QString, text);
  QVERIFY(decryptPayload(text).isEmpty());
}

// The cipher carries no integrity check: under another key the padding is mostly refused,
// but about one text in 256 decrypts to garbage. It never gives back the body.
void TestPayloadCipher::otherKeyNeverGivesTheBody()
{
  const QByteArray body = "{\"tableList\":[]}";
  int refused = 0;
  for (int i = 0; i < 64; ++i) {
    const QByteArray plain = decryptPayload(encryptPayloadWithKey(randomKey(), body));
    QVERIFY(plain != body);
    refused += plain.isEmpty() ? 1 : 0;
  }
  // At one in 256, 64 tries give 0.25 garbage texts on average; the bound still allows 16.
  QVERIFY(refused >= 48);
}

void TestPayloadCipher::missingOrMalformedKey_data()
{
  QTest::addColumn<QString>("hex");
  QTest::newRow("missing") << QString();
  // 62 hex digits make 31 bytes, one short of an AES-256 key. The next row has the right length
  // but no hex digit.
  QTest::newRow("31 bytes") << QString(62, QLatin1Char('a'));
  QTest::newRow("not hex") << QString(64, QLatin1Char('g'));
}

// Without a usable key nothing is encrypted, and nothing falls back to a built-in key.
void TestPayloadCipher::missingOrMalformedKey()
{
  QFETCH(QString, hex);
  // Sealed while the key is still good, so the refusal below can only come from the key.
  const QString sealed = encryptPayload("body");
  configureKey(hex);
  QVERIFY(encryptPayload("body").isEmpty());
  QVERIFY(decryptPayload(sealed).isEmpty());
  QVERIFY(encryptPayloadWithKey(QByteArray(31, 'k'), "body").isEmpty());
}

QTEST_GUILESS_MAIN(TestPayloadCipher)
#include "tst_payloadcipher.moc"
