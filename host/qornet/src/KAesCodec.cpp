/*
 * Encrypts and decrypts byte arrays with Crypto++ and makes random keys. Both directions clear the
 * output, check the key and IV sizes, and run the data through one shared template that differs
 * only in the cipher mode. Library exceptions are turned into a false result, so callers have to
 * test the return value.
 */
#include "qornet/KAesCodec.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>

#include <string>

namespace {

const CryptoPP::byte* bytes(const QByteArray& data)
{
  return reinterpret_cast<const CryptoPP::byte*>(data.constData());
}

bool validKeyAndIv(const QByteArray& key, const QByteArray& iv)
{
  return key.size() == KAesCodec::KeySize && iv.size() == KAesCodec::IvSize;
}

// Runs the whole input through a CBC transformation with PKCS#7 padding.
template <typename Mode>
bool transform(const QByteArray& key, const QByteArray& iv, const QByteArray& input, QByteArray& output)
{
  try {
    Mode mode;
    // The mode is set up anew for each call, so no chaining state passes from one message to the
    // next.
    mode.SetKeyWithIV(bytes(key), key.size(), bytes(iv), iv.size());
    std::string sink;
    // The argument true pumps the whole input during construction, so sink is complete on the next
    // line. The source owns the filter, and the filter owns the string sink; neither is deleted
    // here.
    CryptoPP::StringSource source(bytes(input), input.size(), true,
        new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(sink),
                                                 CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
    // The explicit length matters because the data may contain zero bytes.
    output = QByteArray(sink.data(), static_cast<int>(sink.size()));
    return true;
  } catch (const CryptoPP::Exception&) {
    // Invalid padding found while decrypting ends up here, and partial output is dropped.
    output.clear();
    return false;
  }
}

}  // namespace

bool KAesCodec::generateAesKey(QByteArray& out, int n)
{
  out.clear();
  if (n <= 0)
    return false;
  try {
    QByteArray buffer(n, Qt::Uninitialized);
    // The bytes go to a local buffer first, so out stays empty if the generator throws. The
    // argument false selects the non-blocking source.
    CryptoPP::OS_GenerateRandomBlock(false, reinterpret_cast<CryptoPP::byte*>(buffer.data()), buffer.size());
    out = buffer;
    return true;
  } catch (const CryptoPP::Exception&) {
    return false;
  }
}

bool KAesCodec::aesEncryptCBCMode(const QByteArray& key32, const QByteArray& iv16,
                                  const QByteArray& plain, QString& outBase64)
{
  outBase64.clear();
  if (!validKeyAndIv(key32, iv16))
    return false;
  QByteArray cipher;
  // Padding adds 1 to 16 bytes: 16 bytes of plain text become 32 of cipher text, while empty input
  // still gives one block of 16.
  if (!transform<CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption>(key32, iv16, plain, cipher))
    return false;
  outBase64 = QString::fromLatin1(cipher.toBase64());
  return true;
}

bool KAesCodec::aesDecryptCBCMode(const QByteArray& key32, const QByteArray& iv16,
                                  const QString& cipherBase64, QByteArray& outPlain)
{
  outPlain.clear();
  if (!validKeyAndIv(key32, iv16))
    return false;
  // With this option a stray character fails the decoding instead of being skipped.
  const auto decoded = QByteArray::fromBase64Encoding(cipherBase64.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // CBC works on whole blocks, so 24 decoded bytes, for example, are rejected before the cipher
  // runs.
  if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0)
    return false;
  return transform<CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption>(key32, iv16, decoded.decoded, outPlain);
}
