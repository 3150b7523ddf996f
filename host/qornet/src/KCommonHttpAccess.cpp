/*
 * Watches a network reply and turns its end, its time-out or its destruction into a single done()
 * signal. The reply's signals are connected in the constructor, but nothing is reported before
 * go(). All outcomes pass through report(), which stops the timer and settles the result fields
 * before emitting. The file also builds the TLS configuration, with extra CA certificates taken
 * from the settings.
 */
#include "qornet/KCommonHttpAccess.h"

#include "qor/KxSettings.h"

#include <QFileInfo>
#include <QSslCertificate>

KCommonHttpAccess::KCommonHttpAccess(QNetworkReply* reply, const QString& name, int timeoutMs, QObject* parent)
  : QObject(parent), m_reply(reply), m_name(name), m_timeoutMs(timeoutMs > 0 ? timeoutMs : 0)
{
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &KCommonHttpAccess::onTimeout);
  if (m_reply) {
    // Connected at once so that a finish before go() is not lost.
    connect(m_reply.data(), &QNetworkReply::finished, this, &KCommonHttpAccess::onReplyFinished);
    // Deleting the manager deletes its running replies without a finish.
    connect(m_reply.data(), &QObject::destroyed, this, &KCommonHttpAccess::onReplyDestroyed);
    // Covers a reply that had finished before it was handed over and will not signal again.
    m_replyFinished = m_reply->isFinished();
  }
}

KCommonHttpAccess::~KCommonHttpAccess()
{
  m_timer.stop();
  if (m_reply) {
    // Disconnected first, because abort() emits finished() and would call back into an object
    // being destroyed.
    m_reply->disconnect(this);
    if (m_reply->isRunning())
      m_reply->abort();
    m_reply->deleteLater();
  }
}

void KCommonHttpAccess::go()
{
  // Later calls do nothing, so the watch cannot be started twice.
  if (m_started || m_reported)
    return;
  m_started = true;
  // Without a reply, done() is emitted from inside go(), so the caller has to connect to it
  // beforehand.
  if (!m_reply || m_replyFinished) {
    report();
    return;
  }
  if (m_timeoutMs > 0)
    m_timer.start(m_timeoutMs);
}

bool KCommonHttpAccess::isNetworkError() const
{
  // A time-out is told apart through isTimeout() and does not count as a network error.
  if (m_timedOut || m_networkError == QNetworkReply::NoError)
    return false;
  // Connection, TLS and proxy failures; any other failure without a status line (a
  // broken or unknown protocol) is a transport failure too. HTTP error statuses are not.
  if (m_networkError < QNetworkReply::ContentAccessDenied)
    return true;
  // A 404 answer has an error code but also a status, so the result is false; a protocol failure
  // with no status line gives true.
  return m_httpStatus == 0;
}

void KCommonHttpAccess::startTimer()
{
  if (m_started && !m_reported && m_timeoutMs > 0)
    m_timer.start(m_timeoutMs);
}

bool KCommonHttpAccess::stopTimer()
{
  if (!m_timer.isActive())
    return false;
  m_timer.stop();
  return true;
}

void KCommonHttpAccess::onReplyFinished()
{
  m_replyFinished = true;
  // Before go() the finish is only noted, and go() then reports it.
  if (m_started)
    report();
}

void KCommonHttpAccess::onReplyDestroyed()
{
  // The reply is half destroyed here: nothing of it is read.
  m_replyLost = true;
  m_replyFinished = true;
  if (m_started)
    report();
}

void KCommonHttpAccess::onTimeout()
{
  if (m_reported)
    return;
  m_timedOut = true;
  if (m_reply) {
    // Aborting finishes the reply; that finish must not report a second time.
    m_reply->disconnect(this);
    // abort() closes the reply, so report() reads nothing from it: after a time-out the result
    // stays empty and the status 0.
    m_reply->abort();
  }
  report();
}

void KCommonHttpAccess::report()
{
  if (m_reported)
    return;
  // Set before the signal, so a slot that leads back here cannot cause a second report.
  m_reported = true;
  m_timer.stop();
  if (m_reply && !m_replyLost && !m_timedOut) {
    m_result = m_reply->readAll();
    bool isNumber = false;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&isNumber);
    // A missing status attribute does not convert to a number and is stored as 0, which
    // isNetworkError() relies on.
    m_httpStatus = isNumber ? status : 0;
    m_networkError = m_reply->error();
  } else if (!m_reply || m_replyLost) {
    // A missing or destroyed reply gets a general network error, so it does not look like a
    // success.
    m_networkError = QNetworkReply::UnknownNetworkError;
  }
  emit done(this);
}


QSslConfiguration KCommonHttpAccess::secureConfiguration()
{
  KxSettings settings;
  settings.beginGroup(QString::fromLatin1(extraCaSettingsGroup()));
  const QString path = settings.value(QString::fromLatin1(extraCaSettingsKey())).toString();
  settings.endGroup();
  return secureConfiguration(path);
}

QSslConfiguration KCommonHttpAccess::secureConfiguration(const QString& extraCaFile)
{
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // Without an extra file the default trust store is used as it is.
  if (extraCaFile.isEmpty())
    return configuration;
  const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
  // An unreadable or empty file is not fatal: a warning with just the file name is logged and the
  // default store applies.
  if (extra.isEmpty()) {
    qWarning("network: no CA certificate read from %s", qPrintable(QFileInfo(extraCaFile).fileName()));
    return configuration;
  }
  // The extra certificates are added to the default ones, without duplicates, and only in this
  // copy; the application-wide default stays unchanged.
  QList<QSslCertificate> trusted = configuration.caCertificates();
  for (const QSslCertificate& certificate : extra) {
    if (!trusted.contains(certificate))
      trusted.append(certificate);
  }
  configuration.setCaCertificates(trusted);
  return configuration;
}
