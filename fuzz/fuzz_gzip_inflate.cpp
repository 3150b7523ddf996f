// The inflate of answer payloads: gzip or zlib data of any shape, under the answer cap.
#include "recognition/GzipCodec.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // A truncated stream warns on every input; the warnings say nothing here.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  QByteArray out;
  if (!gzipUncompress(input, out) && !out.isEmpty())
    __builtin_trap();  // a failure keeps nothing
  if (out.size() > MaxInflatedAnswerBytes)
    __builtin_trap();
  return 0;
}
