// The understanding report: the decoded payload parsed as the add-on parses it, its report
// parts read into the report model, then written as the interpretation page reads them.
#include "analysis/understand/KUnderstand.h"
#include "pages/ReportPageJson.h"
#include "recognition/AnswerDocument.h"

#include <json/value.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
  const QJsonArray parts = parseAnswer(text).document.object().value(QLatin1String("reportDictList")).toArray();
  KUnderstand report{QsPtr<IUnknown>()};
  QJsonArray partsJson;
  report.loadParts(nullptr, parts, partsJson);
  Json::Value page;
  pages::reportPartsToPageJson(partsJson, page);
  return 0;
}
