#include "standin/service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include "server.h"
#include "state.h"

namespace standin {

// The server's own thread: builds the server there, listens, and runs its event loop
// until stopped; the server and its connections die with the loop.
class ServiceThread : public QThread
{
public:
  explicit ServiceThread(std::shared_ptr<SharedState> state) : m_state(std::move(state)) {}

  quint16 listen(QString* error)
  {
    start();
    m_ready.acquire();
    if (error)
      *error = m_error;
    return m_port;
  }

protected:
  void run() override
  {
    Config config;
    {
      QMutexLocker lock(&m_state->mutex);
      config = m_state->config;
    }
    ServerIdentity identity;
    if (!config.hasValidKeys()) {
      m_error = QStringLiteral("signKey and payloadKey must be 32 bytes each");
    } else if (loadIdentity(config.certificate, Service::certificateDir(), &identity, &m_error)) {
      TlsServer server(identity, m_state);
      if (server.listen(QHostAddress(config.host), config.port)) {
        m_port = server.serverPort();
        m_ready.release();
        exec();
        return;
      }
      m_error =
          QStringLiteral("cannot listen on %1:%2: %3").arg(config.host).arg(config.port).arg(server.errorString());
    }
    m_ready.release();
  }

private:
  std::shared_ptr<SharedState> m_state;
  QSemaphore m_ready;
  QString m_error;
  quint16 m_port = 0;
};

Service::Service(const Config& config) : m_state(std::make_shared<SharedState>())
{
  m_state->config = config;
}

Service::~Service()
{
  stop();
}

quint16 Service::start(QString* error)
{
  if (m_thread)
    return m_port;
  m_thread = std::make_unique<ServiceThread>(m_state);
  m_port = m_thread->listen(error);
  if (m_port == 0) {
    m_thread->wait();
    m_thread.reset();
  }
  return m_port;
}

void Service::stop()
{
  if (!m_thread)
    return;
  m_thread->quit();
  m_thread->wait();
  m_thread.reset();
  m_port = 0;
}

bool Service::isRunning() const
{
  return m_thread != nullptr;
}

quint16 Service::port() const
{
  return m_port;
}

QUrl Service::baseUrl() const
{
  return QUrl(QStringLiteral("https://localhost:%1").arg(m_port));
}

Config Service::config() const
{
  QMutexLocker lock(&m_state->mutex);
  return m_state->config;
}

void Service::setConfig(const Config& config)
{
  QMutexLocker lock(&m_state->mutex);
  m_state->config = config;
}

void Service::updateConfig(const std::function<void(Config&)>& change)
{
  QMutexLocker lock(&m_state->mutex);
  change(m_state->config);
}

void Service::script(const QString& routeKey, const Action& action, int times)
{
  QMutexLocker lock(&m_state->mutex);
  m_state->scripts[routeKey].append(ScriptEntry{action, times == 0 ? action.defaultTimes() : times});
}

void Service::clearScripts()
{
  QMutexLocker lock(&m_state->mutex);
  m_state->scripts.clear();
}

QList<Exchange> Service::exchanges() const
{
  QMutexLocker lock(&m_state->mutex);
  return m_state->ring;
}

Exchange Service::lastExchange(const QString& routeKey) const
{
  QMutexLocker lock(&m_state->mutex);
  for (auto it = m_state->ring.crbegin(); it != m_state->ring.crend(); ++it) {
    if (it->routeKey == routeKey)
      return *it;
  }
  return Exchange();
}

bool Service::waitForExchanges(int count, int timeoutMs)
{
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    {
      QMutexLocker lock(&m_state->mutex);
      if (m_state->recorded >= count)
        return true;
    }
    if (clock.elapsed() >= timeoutMs)
      return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void Service::clearRecords()
{
  QMutexLocker lock(&m_state->mutex);
  m_state->ring.clear();
  m_state->recorded = 0;
  m_state->counters.clear();
}

QList<Admission> Service::admissions() const
{
  QMutexLocker lock(&m_state->mutex);
  return m_state->admissions.values();
}

QList<Task> Service::tasks() const
{
  QMutexLocker lock(&m_state->mutex);
  return m_state->tasks.values();
}

RouteCounters Service::counters() const
{
  QMutexLocker lock(&m_state->mutex);
  return m_state->counters;
}

QString Service::certificateDir()
{
  const QString fromEnvironment = qEnvironmentVariable("STANDIN_CERT_DIR");
  return fromEnvironment.isEmpty() ? QStringLiteral(STANDIN_CERT_DIR) : fromEnvironment;
}

QSslCertificate Service::caCertificate()
{
  QFile file(certificateDir() + QStringLiteral("/ca.pem"));
  if (!file.open(QIODevice::ReadOnly))
    return QSslCertificate();
  return QSslCertificate(file.readAll(), QSsl::Pem);
}

bool Service::trustTestCa()
{
  const QSslCertificate ca = caCertificate();
  if (ca.isNull())
    return false;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!tls.caCertificates().contains(ca)) {
    tls.addCaCertificate(ca);
    QSslConfiguration::setDefaultConfiguration(tls);
  }
  return true;
}

} // namespace standin
