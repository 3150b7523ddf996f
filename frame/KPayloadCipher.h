#pragma once
// The cipher of request bodies and answer payloads: Base64 of iv ‖ AES-256-CBC(plain),
// one fresh 16-byte iv per message, under the payload key of the add-on's settings.
// Failures give an empty result; the key is never logged or kept.

#include <QByteArray>
#include <QString>

// With the configured payload key (tavio::payloadKey()).
QString encryptPayload(const QByteArray& plain);
QByteArray decryptPayload(const QString& text);

// The same with a key given by the caller; empty when the key is not 32 bytes.
QString encryptPayloadWithKey(const QByteArray& key, const QByteArray& plain);
QByteArray decryptPayloadWithKey(const QByteArray& key, const QString& text);
