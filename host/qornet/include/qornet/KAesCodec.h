#pragma once
// The host's AES codec: AES-256 in CBC mode with PKCS#7 padding. Cipher text crosses the
// interface as standard padded Base64; keys and IVs as raw bytes. Nothing here logs.

#include <QByteArray>
#include <QString>

class KAesCodec
{
public:
  // n random bytes from the operating system's secure generator (keys and IVs).
  static bool generateAesKey(QByteArray& out, int n);

  // False for a key that is not 32 bytes or an IV that is not 16.
  static bool aesEncryptCBCMode(const QByteArray& key32, const QByteArray& iv16,
                                const QByteArray& plain, QString& outBase64);

  // False for bad Base64, a length that is not a positive multiple of 16, or bad padding;
  // outPlain is then empty.
  static bool aesDecryptCBCMode(const QByteArray& key32, const QByteArray& iv16,
                                const QString& cipherBase64, QByteArray& outPlain);

  static constexpr int KeySize = 32;
  static constexpr int IvSize = 16;
};
