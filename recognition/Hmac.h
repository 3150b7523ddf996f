#pragma once

#include <QByteArray>

// HMAC-SHA256 (RFC 2104): the raw 32-byte digest of message under key.
QByteArray hmacSha256(const char* key, int keyLength, const char* message, int messageLength);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);
