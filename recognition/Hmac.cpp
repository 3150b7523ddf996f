#include "recognition/Hmac.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

QByteArray hmacSha256(const char* key, int keyLength, const char* message, int messageLength)
{
  CryptoPP::HMAC<CryptoPP::SHA256> mac(reinterpret_cast<const CryptoPP::byte*>(key), qMax(keyLength, 0));
  mac.Update(reinterpret_cast<const CryptoPP::byte*>(message), qMax(messageLength, 0));
  QByteArray digest(CryptoPP::SHA256::DIGESTSIZE, Qt::Uninitialized);
  mac.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
  return digest;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
  return hmacSha256(key.constData(), key.size(), message.constData(), message.size());
}
