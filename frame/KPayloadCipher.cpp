/*
 * Turns plain bytes into one Base64 text that carries its own iv, and back. The two functions
 * without a key parameter fetch the configured key, let a KeyWiper watch their copy and delegate
 * to the WithKey pair, which checks the key size before any codec call.
 */
#include "frame/KPayloadCipher.h"

#include "frame/KTavioConfig.h"

#include "qornet/KAesCodec.h"

namespace {

// Overwrites the bytes of a key copy before it is freed.
class KeyWiper
{
public:
  explicit KeyWiper(QByteArray& key) : m_key(key) {}
  ~KeyWiper()
  {
    if (!m_key.isDetached())
      return;  // shared with another holder: not ours to clear
    // Writing through volatile keeps the compiler from dropping stores to memory that is about to
    // be freed.
    volatile char* bytes = m_key.data();
    for (int i = 0; i < m_key.size(); ++i)
      bytes[i] = 0;
  }
  KeyWiper(const KeyWiper&) = delete;
  KeyWiper& operator=(const KeyWiper&) = delete;

private:
  QByteArray& m_key;
};

}  // namespace

QString encryptPayloadWithKey(const QByteArray& key, const QByteArray& plain)
{
  if (key.size() != KAesCodec::KeySize)
    return QString();
  QByteArray iv;
  if (!KAesCodec::generateAesKey(iv, KAesCodec::IvSize))
    return QString();
  QString cipherBase64;
  if (!KAesCodec::aesEncryptCBCMode(key, iv, plain, cipherBase64))
    return QString();
  // The codec returns Base64, so it is decoded first to put the raw iv in front and encode both as
  // one.
  return QString::fromLatin1((iv + QByteArray::fromBase64(cipherBase64.toLatin1())).toBase64());
}

QByteArray decryptPayloadWithKey(const QByteArray& key, const QString& text)
{
  if (key.size() != KAesCodec::KeySize)
    return QByteArray();
  const auto decoded = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
  // Demands the iv and at least one cipher byte: 16 decoded bytes are refused, 17 go on to the
  // codec.
  if (!decoded || decoded.decoded.size() < KAesCodec::IvSize + 1)
    return QByteArray();
  const QByteArray iv = decoded.decoded.left(KAesCodec::IvSize);
  const QString cipherBase64 = QString::fromLatin1(decoded.decoded.mid(KAesCodec::IvSize).toBase64());
  QByteArray plain;
  if (!KAesCodec::aesDecryptCBCMode(key, iv, cipherBase64, plain))
    return QByteArray();
  return plain;
}

QString encryptPayload(const QByteArray& plain)
{
  QByteArray key = tavio::payloadKey();
  // The key is declared before the wiper, so the wiper is destroyed first, while the bytes still
  // exist.
  const KeyWiper wiper(key);
  return encryptPayloadWithKey(key, plain);
}

QByteArray decryptPayload(const QString& text)
{
  QByteArray key = tavio::payloadKey();
  const KeyWiper wiper(key);
  return decryptPayloadWithKey(key, text);
}
