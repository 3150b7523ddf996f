#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// Example documents shared by the service's tests and the add-on's: a 4-column sales table
// (A1:D5), its data-mining payload, an understanding body for a pivot of it and that body's
// report. The files live in service/fixtures/.
namespace standin::fixtures {

QJsonObject salesIdentification();    // sales-identification.json
QJsonArray salesMiningPayload();      // sales-mining-payload.json
QJsonObject salesUnderstandBody();    // sales-understand-body.json
QJsonObject salesUnderstandPayload(); // sales-understand-payload.json

// One AES-256-CBC vector with PKCS#7 that both cipher implementations must reproduce:
// the four blocks of the published CBC-AES256 example plus the full padding block.
struct CipherVector
{
  QByteArray key;
  QByteArray iv;
  QByteArray plain;
  QByteArray cipher;
};
CipherVector cipherVector(); // cipher-vector.json

// The raw bytes of a fixture file by name; empty when there is none.
QByteArray fixtureFile(const QString& name);

} // namespace standin::fixtures
