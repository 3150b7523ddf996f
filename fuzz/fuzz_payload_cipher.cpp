// The payload cipher's decode (Base64, iv, AES-256-CBC, padding) and the inflate after it,
// as an answer's cipher text goes through them.
#include "frame/KPayloadCipher.h"
#include "recognition/GzipCodec.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {
const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), int(size));
  const QByteArray plain = decryptPayloadWithKey(kKey, text);
  QByteArray inflated;
  if (!plain.isEmpty())
    gzipUncompress(plain, inflated);
  return 0;
}
