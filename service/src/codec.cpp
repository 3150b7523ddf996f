#include "standin/codec.h"

#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <zlib.h>

namespace standin::codec {

namespace {

constexpr int kKeySize = 32;
constexpr int kBlock = 16;

const CryptoPP::byte* bytesOf(const QByteArray& a)
{
  return reinterpret_cast<const CryptoPP::byte*>(a.constData());
}

} // namespace

QByteArray randomBytes(int count)
{
  QByteArray out(count, Qt::Uninitialized);
  QRandomGenerator* generator = QRandomGenerator::system();
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<char>(generator->bounded(256));
  return out;
}

namespace {

QByteArray encryptCbc(const QByteArray& key, const QByteArray& iv, const QByteArray& plain,
                      CryptoPP::StreamTransformationFilter::BlockPaddingScheme padding)
{
  if (key.size() != kKeySize || iv.size() != kBlock)
    return {};
  std::string out;
  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption(bytesOf(key), kKeySize, bytesOf(iv));
  CryptoPP::StringSource source(
      bytesOf(plain), static_cast<size_t>(plain.size()), true,
      new CryptoPP::StreamTransformationFilter(encryption, new CryptoPP::StringSink(out), padding));
  return QByteArray(out.data(), static_cast<int>(out.size()));
}

} // namespace

QByteArray aesEncrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plain)
{
  return encryptCbc(key, iv, plain, CryptoPP::StreamTransformationFilter::PKCS_PADDING);
}

QByteArray aesEncryptNoPadding(const QByteArray& key, const QByteArray& iv, const QByteArray& blocks)
{
  if (blocks.size() % kBlock != 0)
    return {};
  return encryptCbc(key, iv, blocks, CryptoPP::StreamTransformationFilter::NO_PADDING);
}

bool aesDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& cipher, QByteArray* plain)
{
  plain->clear();
  if (key.size() != kKeySize || iv.size() != kBlock || cipher.isEmpty() || cipher.size() % kBlock != 0)
    return false;
  try {
    std::string out;
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryption(bytesOf(key), kKeySize, bytesOf(iv));
    CryptoPP::StringSource source(
        bytesOf(cipher), static_cast<size_t>(cipher.size()), true,
        new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(out),
                                                 CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    *plain = QByteArray(out.data(), static_cast<int>(out.size()));
    return true;
  } catch (const CryptoPP::Exception&) {
    return false;
  }
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
  CryptoPP::HMAC<CryptoPP::SHA256> hmac(bytesOf(key), static_cast<size_t>(key.size()));
  QByteArray digest(static_cast<int>(CryptoPP::SHA256::DIGESTSIZE), Qt::Uninitialized);
  hmac.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()), bytesOf(message),
                       static_cast<size_t>(message.size()));
  return digest;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
  if (a.size() != b.size())
    return false;
  return CryptoPP::VerifyBufsEqual(bytesOf(a), bytesOf(b), static_cast<size_t>(a.size()));
}

QByteArray signedText(const QByteArray& cells, const QByteArray& reqId, const QByteArray& ts)
{
  return "appid=pcqs&cells=" + cells + "&req_id=" + reqId + "&ts=" + ts;
}

QByteArray signature(const QByteArray& signKey, const QByteArray& cells, const QByteArray& reqId,
                     const QByteArray& ts)
{
  return hmacSha256(signKey, signedText(cells, reqId, ts)).toBase64();
}

QByteArray compress(const QByteArray& plain, Compression wrapper)
{
  z_stream stream{};
  const int windowBits = wrapper == Compression::Gzip ? 31 : 15;
  if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(plain.size()))) + 64,
                 Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  const auto produced = static_cast<int>(stream.total_out);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END)
    return {};
  out.truncate(produced);
  return out;
}

bool inflateStrict(const QByteArray& compressed, QByteArray* plain)
{
  plain->clear();
  z_stream stream{};
  if (inflateInit2(&stream, 47) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  char buffer[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    rc = inflate(&stream, Z_NO_FLUSH);
    plain->append(buffer, static_cast<int>(sizeof buffer - stream.avail_out));
    // No progress with input left means a stream cut short.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
      break;
  }
  const bool complete = rc == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!complete)
    plain->clear();
  return complete;
}

QByteArray encryptToBase64(const QByteArray& payloadKey, const QByteArray& plain)
{
  const QByteArray iv = randomBytes(kBlock);
  return (iv + aesEncrypt(payloadKey, iv, plain)).toBase64();
}

Decoded decodeRequestCipher(const QByteArray& payloadKey, const QByteArray& cipherText, bool gzip)
{
  Decoded result;
  const QByteArray::FromBase64Result raw =
      QByteArray::fromBase64Encoding(cipherText, QByteArray::AbortOnBase64DecodingErrors);
  if (!raw) {
    result.stage = QStringLiteral("base64");
    return result;
  }
  const QByteArray bytes = *raw;
  if (bytes.size() < 2 * kBlock || (bytes.size() - kBlock) % kBlock != 0) {
    result.stage = QStringLiteral("length");
    return result;
  }
  QByteArray plain;
  if (!aesDecrypt(payloadKey, bytes.left(kBlock), bytes.mid(kBlock), &plain)) {
    result.stage = QStringLiteral("padding");
    return result;
  }
  if (gzip) {
    QByteArray inflated;
    if (!inflateStrict(plain, &inflated)) {
      result.stage = QStringLiteral("inflate");
      return result;
    }
    plain = inflated;
  }
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(plain, &error);
  if (error.error != QJsonParseError::NoError || !json.isObject()) {
    result.stage = QStringLiteral("json");
    return result;
  }
  result.ok = true;
  result.json = json;
  return result;
}

QByteArray encodeAnswerPayload(const QByteArray& payloadKey, const QJsonDocument& payload, Compression wrapper)
{
  return encryptToBase64(payloadKey, compress(payload.toJson(QJsonDocument::Compact), wrapper));
}

bool decodeAnswerPayload(const QByteArray& payloadKey, const QByteArray& cipherText, QJsonDocument* payload)
{
  const QByteArray::FromBase64Result raw =
      QByteArray::fromBase64Encoding(cipherText, QByteArray::AbortOnBase64DecodingErrors);
  if (!raw || raw.decoded.size() < 2 * kBlock)
    return false;
  const QByteArray bytes = raw.decoded;
  QByteArray compressed;
  QByteArray plain;
  if (!aesDecrypt(payloadKey, bytes.left(kBlock), bytes.mid(kBlock), &compressed)
      || !inflateStrict(compressed, &plain))
    return false;
  QJsonParseError error{};
  *payload = QJsonDocument::fromJson(plain, &error);
  return error.error == QJsonParseError::NoError;
}

QByteArray encodeRequestCipher(const QByteArray& payloadKey, const QJsonDocument& document, bool gzip)
{
  const QByteArray json = document.toJson(QJsonDocument::Compact);
  QJsonObject body{{QStringLiteral("tables_cipher"),
                    QString::fromLatin1(encryptToBase64(payloadKey, gzip ? compress(json) : json))}};
  if (gzip)
    body.insert(QStringLiteral("tables_encoding"), QStringLiteral("gzip"));
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray toHex(const QByteArray& bytes)
{
  return bytes.toHex();
}

bool keyFromHex(const QString& hex, QByteArray* key)
{
  if (hex.size() != 2 * kKeySize)
    return false;
  for (const QChar c : hex) {
    const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                       || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                       || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    if (!digit)
      return false;
  }
  *key = QByteArray::fromHex(hex.toLatin1());
  return key->size() == kKeySize;
}

} // namespace standin::codec
