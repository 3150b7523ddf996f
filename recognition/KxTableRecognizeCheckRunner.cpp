#include "recognition/KxTableRecognizeCheckRunner.h"

#include "frame/KTavioUtils.h"

#include <QJsonObject>
#include <QNetworkAccessManager>

#include <cmath>

namespace {

// A JSON number with an integral value that fits an int.
bool intOf(const QJsonValue& value, int& out)
{
  if (!value.isDouble())
    return false;
  const double number = value.toDouble();
  if (!std::isfinite(number) || number < INT_MIN || number > INT_MAX)
    return false;
  out = static_cast<int>(number);
  return true;
}

}  // namespace

KxTableRecognizeCheckRunner::KxTableRecognizeCheckRunner(QObject* parent) : KxRunnerBase(parent)
{
  connect(this, &KxRunnerBase::done, this, &KxTableRecognizeCheckRunner::onCheckRequestDone);
}

void KxTableRecognizeCheckRunner::setRequest(qint64 cells, qint64 rangeCells, const QString& taskName,
                                             const QString& requestId)
{
  m_cells = cells;
  m_rangeCells = rangeCells;
  m_taskName = taskName;
  m_requestId = requestId;
}

QNetworkRequest KxTableRecognizeCheckRunner::buildRequest()
{
  QNetworkRequest request{QUrl(url())};
  request.setRawHeader("X-Requested-With", "XMLHttpRequest");
  request.setRawHeader("Content-Type", "application/json; charset=utf8");
  request.setRawHeader("Xo-Cells", QByteArray::number(m_cells));
  request.setRawHeader("Xo-RangeCells", QByteArray::number(m_rangeCells));
  request.setRawHeader("Xo-Task", m_taskName.toUtf8());
  if (!m_requestId.isEmpty())
    request.setRawHeader("Xo-Reqid", m_requestId.toLatin1());
  setClientHeaders(request, entrance());
  setSecureTransport(request);
  return request;
}

void KxTableRecognizeCheckRunner::sendRequest()
{
  QNetworkAccessManager* manager = networkAccessManager();
  if (!manager) {
    emit done(RunnerNoTransport, answerDocument());
    return;
  }
  watchReply(manager->get(buildRequest()));
}

void KxTableRecognizeCheckRunner::onCheckRequestDone(RunnerResult result, const QJsonDocument& answer)
{
  if (result != RunnerSuccess)
    return;
  const QJsonObject object = answer.object();
  const QJsonValue data = object.value(QLatin1String("data"));
  if (object.value(QLatin1String("result")).toString() != QLatin1String("ok") || !data.isObject())
    return;
  readAnswer(data.toObject());
}

void KxTableRecognizeCheckRunner::readAnswer(const QJsonObject& data)
{
  m_passed = data.value(QLatin1String("is_pass")).toBool();
  if (data.contains(QLatin1String("is_pass_v1")))
    m_passed = data.value(QLatin1String("is_pass_v1")).toBool();
  if (data.contains(QLatin1String("is_async_v1")))
    m_async = data.value(QLatin1String("is_async_v1")).toBool();
  if (m_passed) {
    intOf(data.value(QLatin1String("xtime")), m_xtimeS);
    intOf(data.value(QLatin1String("timeout")), m_grantedTimeoutS);
  }
  if (data.contains(QLatin1String("is_range_pass_v1")))
    m_rangePassed = data.value(QLatin1String("is_range_pass_v1")).toBool();
  m_tips = data.value(QLatin1String("tips")).toString();
  int ts = 0;
  if (intOf(data.value(QLatin1String("ts")), ts))
    m_serverTimestamp = ts;
}
