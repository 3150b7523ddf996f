#pragma once
// A network access manager without sockets for the fuzz targets: every request gets a
// finished reply with status 200 and the next canned body, the admission check its own.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>

class CannedReply : public QNetworkReply
{
  Q_OBJECT
public:
  CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QByteArray& body,
              QObject* parent);

  void abort() override {}
  qint64 bytesAvailable() const override;
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char* data, qint64 maxSize) override;

private:
  QByteArray m_body;
  qint64 m_offset = 0;
};

class CannedNetwork : public QNetworkAccessManager
{
  Q_OBJECT
public:
  using QNetworkAccessManager::QNetworkAccessManager;

  // The body of every admission check.
  QByteArray checkAnswer;
  // The bodies of the other requests, in order; an empty body once they are used up.
  QList<QByteArray> answers;
  // Requests other than the check answered so far.
  int answered = 0;

protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoing) override;
};
