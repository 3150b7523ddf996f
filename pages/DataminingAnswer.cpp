#include "pages/DataminingAnswer.h"

#include "analysis/model/AnalysisState.h"
#include "frame/KPayloadCipher.h"
#include "frame/KTavioUtils.h"
#include "recognition/AnswerDocument.h"
#include "recognition/GzipCodec.h"
#include "recognition/ISmartAnalysis.h"

#include <QJsonObject>

namespace pages {

QString serverMessage(const QJsonDocument& answer)
{
  return answer.object().value(QLatin1String("msg")).toString();
}

namespace {

// "datamining_cipher", or the pivot-table source's key when the first is missing or null.
QJsonValue cipherText(const QJsonObject& envelope)
{
  const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
  const QJsonValue plain = data.value(QLatin1String("datamining_cipher"));
  if (!plain.isUndefined() && !plain.isNull())
    return plain;
  return data.value(QLatin1String("dataminingpivottable_cipher"));
}

} // namespace

int openDataminingAnswer(const QJsonDocument& answer, QJsonArray& tables)
{
  tables = QJsonArray();
  if (!answer.isObject())
    return AnalysisAnswerNotObject;
  const QJsonObject envelope = answer.object();
  // A missing "isPass" counts as passed.
  if (!envelope.value(QLatin1String("isPass")).toBool(true))
    return AnalysisNotAdmitted;

  const QJsonValue cipher = cipherText(envelope);
  if (!cipher.isString())
    return AnalysisDecodeFailed;
  const QByteArray compressed = decryptPayload(cipher.toString());
  QByteArray plain;
  if (compressed.isEmpty() || !gzipUncompress(compressed, plain))
    return AnalysisDecodeFailed;

  const ParsedAnswer payload = parseAnswer(plain);
  if (payload.refused)
    return AnalysisDecodeFailed;
  if (!payload.document.isArray())
    return AnalysisPayloadNotArray;
  tables = payload.document.array();
  return tables.isEmpty() ? AnalysisNothingToSend : AnalysisAccepted;
}

} // namespace pages

HRESULT decodeDataminingCipher(const QJsonDocument& answer, ISmartAnalysis* analysis)
{
  QJsonArray tables;
  int state = pages::openDataminingAnswer(answer, tables);
  if (state == AnalysisAccepted && (!analysis || FAILED(analysis->applyRecognizeResult(tables))))
    state = AnalysisModelFailed;
  if (analysis)
    analysis->setState(state);
  if (state == AnalysisAccepted)
    return S_OK;
  QHash<QString, QString> props{{QStringLiteral("fail_reason"), QStringLiteral("cleandata_fail")}};
  postUsageEvent(QStringLiteral("xo_qs_analyse_fail"), props);
  return E_FAIL;
}
