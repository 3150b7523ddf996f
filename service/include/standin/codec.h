#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include "standin/config.h"

// The service's own cipher, compression and signing, written apart from the add-on's so
// that each side checks the other.
namespace standin::codec {

// AES-256-CBC with PKCS#7. encrypt never fails for a 32-byte key; decrypt answers false
// on a wrong key size, a length that is not whole blocks, or bad padding.
QByteArray aesEncrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plain);
// Whole blocks without padding, for answers that must fail the padding check on purpose.
QByteArray aesEncryptNoPadding(const QByteArray& key, const QByteArray& iv, const QByteArray& blocks);
bool aesDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& cipher, QByteArray* plain);

// Raw 32-byte HMAC-SHA256.
QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);
// Equal length and bytes, in time independent of where they differ.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b);

// The signed text and its Base64 signature, as the client makes them.
QByteArray signedText(const QByteArray& cells, const QByteArray& reqId, const QByteArray& ts);
QByteArray signature(const QByteArray& signKey, const QByteArray& cells, const QByteArray& reqId,
                     const QByteArray& ts);

// Level-9 deflate with the gzip wrapper (window bits 31) or the zlib wrapper (15).
QByteArray compress(const QByteArray& plain, Compression wrapper = Compression::Gzip);
// Strict inflate of gzip or zlib data: the stream must end and nothing may follow it.
bool inflateStrict(const QByteArray& compressed, QByteArray* plain);

// Base64(iv || AES-256-CBC(plain)) with a fresh iv from the system generator.
QByteArray encryptToBase64(const QByteArray& payloadKey, const QByteArray& plain);

// Decoding of a request's "tables_cipher". On failure stage names what failed:
// base64, length, padding, inflate or json.
struct Decoded
{
  bool ok = false;
  QString stage;
  QJsonDocument json;
};
Decoded decodeRequestCipher(const QByteArray& payloadKey, const QByteArray& cipherText, bool gzip);

// The other direction, as an answer's "*_cipher" text: compact JSON, compressed, encrypted.
QByteArray encodeAnswerPayload(const QByteArray& payloadKey, const QJsonDocument& payload,
                               Compression wrapper = Compression::Gzip);
// What a client does with an answer's cipher text: Base64, AES, inflate (gzip or zlib).
// Used by tests to read answers; false on any failure.
bool decodeAnswerPayload(const QByteArray& payloadKey, const QByteArray& cipherText, QJsonDocument* payload);

// A client-side request body for tests: {"tables_cipher": ..., "tables_encoding": "gzip"}.
QByteArray encodeRequestCipher(const QByteArray& payloadKey, const QJsonDocument& document, bool gzip = true);

// Bytes from the system's secure generator.
QByteArray randomBytes(int count);

QByteArray toHex(const QByteArray& bytes);
// Exactly 64 hex digits to 32 bytes; false otherwise.
bool keyFromHex(const QString& hex, QByteArray* key);

} // namespace standin::codec
