#include "server.h"

#include <QFile>
#include <QMutexLocker>
#include <QSslConfiguration>

namespace standin {

namespace {
constexpr int kIdleMs = 60 * 1000;

bool readFile(const QString& path, QByteArray* bytes)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  *bytes = file.readAll();
  return !bytes->isEmpty();
}
} // namespace

bool loadIdentity(CertificateMode mode, const QString& dir, ServerIdentity* identity, QString* error)
{
  const QString base = mode == CertificateMode::WrongHost   ? QStringLiteral("wronghost")
                       : mode == CertificateMode::Untrusted ? QStringLiteral("untrusted")
                                                            : QStringLiteral("server");
  QByteArray leafPem;
  QByteArray keyPem;
  QByteArray caPem;
  if (!readFile(dir + QLatin1Char('/') + base + QStringLiteral(".pem"), &leafPem)
      || !readFile(dir + QLatin1Char('/') + base + QStringLiteral(".key"), &keyPem)
      || !readFile(dir + QStringLiteral("/ca.pem"), &caPem)) {
    *error = QStringLiteral("test certificates missing in %1 (run service/make-test-certs.sh)").arg(dir);
    return false;
  }
  const QSslCertificate leaf(leafPem, QSsl::Pem);
  const QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
  if (leaf.isNull() || key.isNull()) {
    *error = QStringLiteral("cannot read %1.pem or %1.key").arg(base);
    return false;
  }
  identity->chain = {leaf};
  if (mode != CertificateMode::Untrusted)
    identity->chain.append(QSslCertificate(caPem, QSsl::Pem));
  identity->key = key;
  return true;
}

TlsServer::TlsServer(const ServerIdentity& identity, std::shared_ptr<SharedState> state, QObject* parent)
    : QTcpServer(parent), m_identity(identity), m_state(state), m_router(state)
{
}

void TlsServer::incomingConnection(qintptr descriptor)
{
  int id = 0;
  {
    QMutexLocker lock(&m_state->mutex);
    id = m_state->nextConnectionId++;
  }
  new Connection(descriptor, id, m_identity, &m_router, m_state, this); // owned by the server
}

Connection::Connection(qintptr descriptor, int id, const ServerIdentity& identity, Router* router,
                       std::shared_ptr<SharedState> state, QObject* parent)
    : QObject(parent), m_socket(new QSslSocket(this)), m_router(router), m_state(std::move(state)), m_id(id)
{
  QSslConfiguration tls = m_socket->sslConfiguration();
  tls.setLocalCertificateChain(identity.chain);
  tls.setPrivateKey(identity.key);
  tls.setProtocol(QSsl::TlsV1_2OrLater);
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  tls.setAllowedNextProtocols({});
  m_socket->setSslConfiguration(tls);

  m_idle.setSingleShot(true);
  m_idle.setInterval(kIdleMs);
  connect(&m_idle, &QTimer::timeout, m_socket, &QSslSocket::disconnectFromHost);
  connect(m_socket, &QSslSocket::encrypted, this, [this] {
    connect(m_socket, &QSslSocket::readyRead, this, &Connection::onReadyRead);
    onReadyRead();
  });
  connect(m_socket, &QSslSocket::disconnected, this, &Connection::onDisconnected);
  connect(m_socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), m_socket,
          [this](const QList<QSslError>&) { m_socket->ignoreSslErrors(); });
  if (!m_socket->setSocketDescriptor(descriptor)) {
    deleteLater();
    return;
  }
  m_idle.start();
  m_socket->startServerEncryption();
}

void Connection::onReadyRead()
{
  m_idle.start();
  m_buffer += m_socket->readAll();
  processNext();
}

void Connection::processNext()
{
  if (m_busy || m_closing)
    return;
  qint64 maxBody = 0;
  {
    QMutexLocker lock(&m_state->mutex);
    maxBody = m_state->config.maxBodyBytes;
  }
  HttpRequest request;
  switch (m_parser.parse(&m_buffer, maxBody, &request)) {
  case HttpParser::Result::NeedMore:
    return;
  case HttpParser::Result::Failed:
    m_closing = true;
    send(m_router->refuseUnreadable(m_parser, m_id));
    return;
  case HttpParser::Result::Ready:
    act(m_router->handle(request, m_id));
    return;
  }
}

void Connection::act(const Reply& reply)
{
  if (reply.drop) {
    m_closing = true;
    m_socket->abort();
    return;
  }
  if (reply.delayMs > 0) {
    m_busy = true;
    m_pendingSeq = reply.seq;
    QTimer::singleShot(reply.delayMs, this, [this, reply] { send(reply); });
    return;
  }
  send(reply);
}

void Connection::send(const Reply& reply)
{
  m_busy = false;
  m_pendingSeq = 0;
  if (m_socket->state() != QAbstractSocket::ConnectedState) {
    m_router->markClientGone(reply.seq);
    return;
  }
  if (reply.dropAfterHeaders) {
    QByteArray head = httpResponse(reply.status, reply.contentType, QByteArray(100, ' '), false);
    head.chop(100);
    m_closing = true;
    m_socket->write(head);
    m_socket->disconnectFromHost();
    return;
  }
  m_socket->write(httpResponse(reply.status, reply.contentType, reply.body, reply.close || m_closing));
  if (reply.close || m_closing) {
    m_closing = true;
    m_socket->disconnectFromHost();
    return;
  }
  // Later requests already buffered are answered from the event loop, not recursively.
  QMetaObject::invokeMethod(this, &Connection::processNext, Qt::QueuedConnection);
}

void Connection::onDisconnected()
{
  if (m_pendingSeq != 0)
    m_router->markClientGone(m_pendingSeq);
  m_pendingSeq = 0;
  m_closing = true;
  deleteLater();
}

} // namespace standin
