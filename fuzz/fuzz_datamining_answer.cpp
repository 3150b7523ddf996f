// The data-mining answer as the field-list bridge opens it: the answer text parsed as JSON,
// then the envelope, the cipher text, its decrypt and inflate, and the payload's JSON.
#include "analysis/model/AnalysisState.h"
#include "frame/KPayloadCipher.h"
#include "pages/DataminingAnswer.h"
#include "qor/KxSettings.h"
#include "recognition/AnswerDocument.h"
#include "zazirod/KPluginsSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // The payload key the seeds were sealed with, in a settings store of this run's own.
  static QTemporaryDir store;
  KxSettings::setStoreDirectory(store.path());
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(QStringLiteral("payloadKey"),
                    QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
  settings.endGroup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
  QJsonArray tables;
  const int state = pages::openDataminingAnswer(parseAnswer(text).document, tables);
  if (state == AnalysisAccepted && tables.isEmpty())
    __builtin_trap();  // accepted means a non-empty array of tables
  if (state != AnalysisAccepted && !tables.isEmpty())
    __builtin_trap();  // a refused answer leaves nothing
  return 0;
}
