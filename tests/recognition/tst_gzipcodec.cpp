/*
 * Checks gzip compression and decompression by round trips, by exchange with the gzip command and
 * zlib, and by feeding in damaged streams. Inputs come from small generators, random bytes that
 * hardly compress and repetitive text that compresses well, and pass through a helper that aborts
 * the run if compression fails. The failure cases share one rule: decompression returns false and
 * leaves its output empty, whether the stream is cut short, altered or larger than the caller's
 * cap.
 */
#include "recognition/GzipCodec.h"

#include "RunCommand.h"

#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

namespace {

// The seed is fixed, so calls with the same n give the same bytes.
QByteArray randomBytes(int n)
{
  QByteArray out(n, Qt::Uninitialized);
  QRandomGenerator generator(42);
  for (char& c : out)
    c = static_cast<char>(generator.bounded(256));
  return out;
}

// Makes repetitive text for compressing, not for parsing: the keys recur every 40 cells and a
// comma stays before the closing braces.
QByteArray jsonLike(int cells)
{
  QByteArray out = "{\"tableInfo\":{";
  for (int i = 0; i < cells; ++i)
    out += "\"(" + QByteArray::number(i % 40) + ", " + QByteArray::number(i % 40) + ")\":{\"content\":\""
           + QByteArray::number(i * 7 % 1000) + "\"},";
  return out + "}}";
}

QByteArray zlibCompress(const QByteArray& input)
{
  // compressBound gives the worst-case size for the buffer. compress2 takes it as the capacity and
  // overwrites it with the length used, to which the result is then cut.
  uLongf size = compressBound(input.size());
  QByteArray out(static_cast<int>(size), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(input.constData()),
                input.size(), 9) != Z_OK)
    return QByteArray();
  out.resize(static_cast<int>(size));
  return out;
}

// Aborts on failure because QVERIFY returns without a value and so can't be used in a function
// that returns one. That lets the _data slots call it too.
QByteArray gzipped(const QByteArray& input)
{
  QByteArray out;
  if (!gzipCompress(input, out))
    qFatal("gzipCompress failed");
  return out;
}

}  // namespace

class TestGzipCodec : public QObject
{
  Q_OBJECT
private slots:
  void roundTrip_data();
  void roundTrip();
  void gzipHeaderAndLevel();
  void interopWithGzipCommand_data();
  void interopWithGzipCommand();
  void zlibFormat();
  void clearsOutput();
  void tooShort();
  void truncated_data();
  void truncated();
  void corrupt_data();
  void corrupt();
  void outputCap_data();
  void outputCap();
};

void TestGzipCodec::roundTrip_data()
{
  QTest::addColumn<QByteArray>("input");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("one byte") << QByteArray("a");
  QTest::newRow("exactly 1024 bytes") << QByteArray(1024, 'z');
  QTest::newRow("random 300000") << randomBytes(300000);
  QTest::newRow("json 50000 cells") << jsonLike(50000);
  // Data that ends exactly where a 64 KiB chunk is full: the end of the stream must still be
  // recognised, with nothing lost or added.
  QTest::newRow("one output chunk exactly") << QByteArray(64 * 1024, 'q');
}

void TestGzipCodec::roundTrip()
{
  QFETCH(QByteArray, input);
  const QByteArray compressed = gzipped(input);
  QByteArray back;
  QVERIFY(gzipUncompress(compressed, back));
  QCOMPARE(back.size(), input.size());
  QCOMPARE(back, input);
}

// A gzip member (magic 1f 8b, deflate) at maximum compression (XFL 2).
void TestGzipCodec::gzipHeaderAndLevel()
{
  const QByteArray compressed = gzipped("hello hello hello");
  // A gzip member carries a 10-byte header and an 8-byte trailer, so anything holding data is
  // longer than 18 bytes.
  QVERIFY(compressed.size() > 18);
  QCOMPARE(quint8(compressed[0]), quint8(0x1f));
  QCOMPARE(quint8(compressed[1]), quint8(0x8b));
  QCOMPARE(quint8(compressed[2]), quint8(8));
  QCOMPARE(quint8(compressed[8]), quint8(2));
}

void TestGzipCodec::interopWithGzipCommand_data()
{
  QTest::addColumn<QByteArray>("input");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("json") << jsonLike(20000);
  QTest::newRow("random") << randomBytes(200000);
}

void TestGzipCodec::interopWithGzipCommand()
{
  QFETCH(QByteArray, input);
  QCOMPARE(runCommand(QStringLiteral("gzip"), {QStringLiteral("-dc")}, gzipped(input)), input);

  const QByteArray theirs = runCommand(QStringLiteral("gzip"), {QStringLiteral("-9c")}, input);
  // Even empty input compresses to a header and trailer, so no output means the command itself
  // gave nothing.
  QVERIFY(!theirs.isEmpty());
  QByteArray back;
  QVERIFY(gzipUncompress(theirs, back));
  QCOMPARE(back, input);
}

// The same function must also read the zlib wrapper, which has a different header and checksum
// from gzip.
void TestGzipCodec::zlibFormat()
{
  const QByteArray input = jsonLike(3000);
  QByteArray back;
  QVERIFY(gzipUncompress(zlibCompress(input), back));
  QCOMPARE(back, input);
}

void TestGzipCodec::clearsOutput()
{
  // Both calls start with old content in their output, which has to be replaced even when the
  // result is empty.
  QByteArray out("stale");
  QVERIFY(gzipCompress(QByteArray(), out));
  QByteArray back("stale");
  QVERIFY(gzipUncompress(out, back));
  QVERIFY(back.isEmpty());
}

void TestGzipCodec::tooShort()
{
  // The expected warning must be registered before the call, and the test fails if it doesn't
  // appear. Four bytes are less than a gzip header.
  QTest::ignoreMessage(QtWarningMsg, "uncompress: Input data is truncated");
  QByteArray out("stale");
  QVERIFY(!gzipUncompress(gzipped("abc").left(4), out));
  QVERIFY(out.isEmpty());
}

void TestGzipCodec::truncated_data()
{
  QTest::addColumn<QByteArray>("stream");
  const QByteArray big = gzipped(randomBytes(200000));
  const QByteArray small = gzipped(jsonLike(500));
  QTest::newRow("half of a large gzip stream") << big.left(big.size() / 2);
  // The last eight bytes are the CRC and the length, four each. The compressed data is complete
  // without them, yet the stream must still be refused because nothing confirms it.
  QTest::newRow("gzip without its trailer") << small.left(small.size() - 8);
  QTest::newRow("gzip missing its last byte") << small.left(small.size() - 1);
  const QByteArray zlib = zlibCompress(jsonLike(500));
  // A zlib stream ends in a four-byte checksum, so here too only the confirmation is cut off.
  QTest::newRow("zlib without its checksum") << zlib.left(zlib.size() - 4);
}

// A stream cut short is a failure, never the bytes inflated so far.
void TestGzipCodec::truncated()
{
  QFETCH(QByteArray, stream);
  QTest::ignoreMessage(QtWarningMsg, "uncompress: Input data is truncated");
  QByteArray out;
  QVERIFY(!gzipUncompress(stream, out));
  QVERIFY(out.isEmpty());
}

void TestGzipCodec::corrupt_data()
{
  QTest::addColumn<QByteArray>("stream");
  QByteArray flipped = gzipped(jsonLike(500));
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  QByteArray badCrc = gzipped(jsonLike(500));
  // The CRC occupies the bytes from size - 8 to size - 5, so this flips one bit of it and leaves
  // both the data and the stored length intact.
  badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 0x01);
  QTest::newRow("not compressed") << QByteArray("not compressed at all");
  QTest::newRow("damaged deflate data") << flipped;
  QTest::newRow("wrong checksum") << badCrc;
}

void TestGzipCodec::corrupt()
{
  QFETCH(QByteArray, stream);
  QByteArray out;
  QVERIFY(!gzipUncompress(stream, out));
  QVERIFY(out.isEmpty());
}

void TestGzipCodec::outputCap_data()
{
  QTest::addColumn<int>("size");
  QTest::addColumn<qint64>("cap");
  QTest::newRow("below the cap") << 100000 << qint64(100001);
  QTest::newRow("exactly the cap") << 100000 << qint64(100000);
  // With 99999 allowed, nearly everything has been inflated when the limit is passed, while a cap
  // of 10 is passed at once. Both must end with an empty output.
  QTest::newRow("one byte past the cap") << 100000 << qint64(99999);
  QTest::newRow("past the cap in its first chunk") << 100000 << qint64(10);
  QTest::newRow("empty under a zero cap") << 0 << qint64(0);
}

// Past the cap nothing is kept; up to it the data comes back whole.
void TestGzipCodec::outputCap()
{
  QFETCH(int, size);
  QFETCH(qint64, cap);
  const QByteArray input = randomBytes(size);
  QByteArray out("stale");
  // The cap is inclusive: 100000 bytes fit under a cap of 100000, and nothing fits under a cap of
  // zero.
  const bool fits = size <= cap;
  QCOMPARE(gzipUncompress(gzipped(input), out, cap), fits);
  QCOMPARE(out, fits ? input : QByteArray());
}

QTEST_GUILESS_MAIN(TestGzipCodec)
#include "tst_gzipcodec.moc"
