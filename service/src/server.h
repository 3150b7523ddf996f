#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <memory>

#include "http.h"
#include "router.h"
#include "state.h"

namespace standin {

// The leaf the server presents, with the CA behind it in the chain.
struct ServerIdentity
{
  QList<QSslCertificate> chain;
  QSslKey key;
};

// One client connection: reads requests in order and answers them one at a time, so a
// delayed answer holds the ones behind it.
class Connection : public QObject
{
  Q_OBJECT
public:
  Connection(qintptr descriptor, int id, const ServerIdentity& identity, Router* router,
             std::shared_ptr<SharedState> state, QObject* parent);

private:
  void onReadyRead();
  void processNext();
  void act(const Reply& reply);
  void send(const Reply& reply);
  void onDisconnected();

  QSslSocket* m_socket = nullptr;
  Router* m_router = nullptr;
  std::shared_ptr<SharedState> m_state;
  int m_id = 0;
  QByteArray m_buffer;
  HttpParser m_parser;
  bool m_busy = false;
  bool m_closing = false;
  qint64 m_pendingSeq = 0;
  QTimer m_idle;
};

// Accepts TCP connections and hands each descriptor to a QSslSocket in server mode.
class TlsServer : public QTcpServer
{
  Q_OBJECT
public:
  TlsServer(const ServerIdentity& identity, std::shared_ptr<SharedState> state, QObject* parent = nullptr);

protected:
  void incomingConnection(qintptr descriptor) override;

private:
  ServerIdentity m_identity;
  std::shared_ptr<SharedState> m_state;
  Router m_router;
};

// Loads the identity a configuration asks for from the certificate folder.
bool loadIdentity(CertificateMode mode, const QString& dir, ServerIdentity* identity, QString* error);

} // namespace standin
