/*
 * Serves network requests from memory: createRequest() chooses a body, and CannedReply hands it
 * out as a reply that is complete once constructed. The manager is the parent of its replies.
 */
#include "CannedNetwork.h"

#include <cstring>

CannedReply::CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                         const QByteArray& body, QObject* parent)
  : QNetworkReply(parent), m_body(body)
{
  setOperation(operation);
  setRequest(request);
  setUrl(request.url());
  setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  setFinished(true);
  // Queued, so the caller has the reply and can connect to it before finished() is emitted.
  QMetaObject::invokeMethod(this, &QNetworkReply::finished, Qt::QueuedConnection);
}

qint64 CannedReply::bytesAvailable() const
{
  return m_body.size() - m_offset + QIODevice::bytesAvailable();
}

qint64 CannedReply::readData(char* data, qint64 maxSize)
{
  // With a body of 10 bytes and a maxSize of 8, successive reads give 8, then 2, then -1 for the
  // end.
  const qint64 count = qMin(maxSize, m_body.size() - m_offset);
  if (count <= 0)
    return -1;
  std::memcpy(data, m_body.constData() + m_offset, size_t(count));
  m_offset += count;
  return count;
}

QNetworkReply* CannedNetwork::createRequest(Operation operation, const QNetworkRequest& request, QIODevice*)
{
  // The check returns before the counter moves, so it uses up none of the canned answers.
  if (request.url().path().endsWith(QLatin1String("/recog/teval")))
    return new CannedReply(operation, request, checkAnswer, this);
  const QByteArray body = answered < answers.size() ? answers.at(answered) : QByteArray();
  ++answered;
  return new CannedReply(operation, request, body, this);
}
