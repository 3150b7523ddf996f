#pragma once
// The host's HTTP access object: watches one network reply for completion or time-out and
// reports exactly once through done(). It owns the reply: a reply still running when the
// object goes away is aborted, and the reply is deleted later.

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>

class KCommonHttpAccess : public QObject
{
  Q_OBJECT
public:
  // timeoutMs 0: no timer (the caller supplies its own maximum).
  KCommonHttpAccess(QNetworkReply* reply, const QString& name, int timeoutMs, QObject* parent = nullptr);
  ~KCommonHttpAccess() override;

  // Starts the watch and the timer. A reply that finished before go() reports here.
  void go();

  bool isTimeout() const { return m_timedOut; }
  // A transport failure: no connection, TLS handshake or verification failed, the link
  // closed, the request aborted. Never an HTTP error status.
  bool isNetworkError() const;
  // The answer bytes (also the body of an HTTP error status).
  QByteArray rawResult() const { return m_result; }
  // 0 when no status line was received.
  int httpStatus() const { return m_httpStatus; }
  // Qt's error code of the finished reply (0 for none).
  int networkError() const { return m_networkError; }
  QString name() const { return m_name; }
  QNetworkReply* reply() const { return m_reply; }
  bool isFinished() const { return m_reported; }

  // Restarts the time-out from now (only while the watch runs and a time-out is set).
  void startTimer();
  // Answers whether a running timer was stopped.
  bool stopTimer();

  // The TLS configuration for requests: the default trust store plus the extra CA
  // certificates named by the host setting network/extraCaCertificates (a PEM file),
  // always verifying the peer.
  static QSslConfiguration secureConfiguration();
  static QSslConfiguration secureConfiguration(const QString& extraCaFile);
  static const char* extraCaSettingsGroup() { return "network"; }
  static const char* extraCaSettingsKey() { return "extraCaCertificates"; }

signals:
  void done(KCommonHttpAccess* access);

private slots:
  void onReplyFinished();
  void onTimeout();
  void onReplyDestroyed();

private:
  void report();

  QPointer<QNetworkReply> m_reply;
  QString m_name;
  int m_timeoutMs = 0;
  QTimer m_timer;
  bool m_started = false;
  bool m_replyFinished = false;
  bool m_reported = false;
  bool m_timedOut = false;
  bool m_replyLost = false;
  QByteArray m_result;
  int m_httpStatus = 0;
  int m_networkError = 0;
};
