/*
 * Feeds known keys, messages and digests through both overloads of hmacSha256, the one taking
 * pointers with lengths and the one taking byte arrays. Qt Test calls the _data slot first to fill
 * the table and then the test slot once per row, so a further vector needs only a new row.
 */
#include "recognition/Hmac.h"

#include <QtTest>

class TestHmac : public QObject
{
  Q_OBJECT
private slots:
  void rfc4231_data();
  void rfc4231();
};

// RFC 4231, test cases 1-4, 6 and 7 (case 5 checks a truncated output).
void TestHmac::rfc4231_data()
{
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("data");
  QTest::addColumn<QByteArray>("digestHex");
  QTest::newRow("1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                     << QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  // Four bytes are fewer than SHA-256's 64-byte block, so HMAC fills the key up with zeros.
  QTest::newRow("2 short key") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                               << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  QTest::newRow("3") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                     << QByteArray("773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe");
  QTest::newRow("4") << QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819")
                     << QByteArray(50, '\xcd')
                     << QByteArray("82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b");
  // At 131 bytes the key exceeds the 64-byte block and is replaced by its own 32-byte hash. Code
  // that merely cut it at 64 bytes would pass the rows above and fail here.
  QTest::newRow("6 key longer than a block")
      << QByteArray(131, '\xaa') << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
      << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  QTest::newRow("7 long key and data")
      << QByteArray(131, '\xaa')
      << QByteArray("This is a test using a larger than block-size key and a larger than block-size data. "
                    "The key needs to be hashed before being used by the HMAC algorithm.")
      << QByteArray("9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2");
}

void TestHmac::rfc4231()
{
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, data);
  QFETCH(QByteArray, digestHex);
  // toHex() writes lower-case digits, so the expected digests must be lower case as well.
  QCOMPARE(hmacSha256(key.constData(), key.size(), data.constData(), data.size()).toHex(), digestHex);
  QCOMPARE(hmacSha256(key, data).toHex(), digestHex);
}

QTEST_GUILESS_MAIN(TestHmac)
#include "tst_hmac.moc"
