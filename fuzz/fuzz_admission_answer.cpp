// The admission check's answer as the check runner reads it: "result", then the keys of
// "data" with their types (a key of the wrong type counts as missing).
#include "recognition/AnswerDocument.h"
#include "recognition/KxTableRecognizeCheckRunner.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  KxTableRecognizeCheckRunner check;
  check.setRequest(1000, 1000, QStringLiteral("datamining"), QString());
  // The runner reads its answer when its own request reports.
  emit check.done(RunnerSuccess, parseAnswer(text).document);
  // Not admitted without both passes; a passed check needs an answer that said so.
  if (check.admitted() && text.indexOf("true") < 0)
    __builtin_trap();
  return 0;
}
