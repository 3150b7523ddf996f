/*
 * Takes connections on a port the system picks, gathers the bytes of every socket in its own
 * buffer and cuts complete requests out of it. A complete request goes into requests first and is
 * then answered, by a fixed LoopbackAnswer or by a function of the request, so a test can inspect
 * it even when the answer is silent. useTls has to come before url and before clients connect,
 * because the presence of a key selects both scheme and socket type. Reading and answering run on
 * signals and timers, so the owning thread must run an event loop.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for client tests, plain or over TLS. Each request
// is recorded with its headers in arrival order and answered by the current Answer.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <functional>

struct LoopbackRequest
{
  QByteArray method;
  QByteArray target;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  QList<QByteArray> headerNames() const
  {
    QList<QByteArray> names;
    for (const auto& header : headers)
      names.append(header.first);
    return names;
  }
  // Names match without regard to case and the first match wins; later values of a repeated header
  // are reachable through headers. A missing header reads as empty, like one without a value.
  QByteArray header(const QByteArray& name) const
  {
    for (const auto& header : headers) {
      if (header.first.compare(name, Qt::CaseInsensitive) == 0)
        return header.second;
    }
    return QByteArray();
  }
};

struct LoopbackAnswer
{
  int status = 200;
  QByteArray body = "{}";
  int delayMs = 0;      // wait before answering
  bool silent = false;  // never answer (the client must time out)
  bool close = false;   // close the connection without answering
};

class LoopbackServer : public QTcpServer
{
public:
  explicit LoopbackServer(QObject* parent = nullptr) : QTcpServer(parent) {}

  // Serves TLS with this leaf certificate and key.
  void useTls(const QSslCertificate& certificate, const QSslKey& key)
  {
    m_certificate = certificate;
    m_key = key;
  }
  // Port 0 asks the system for a free port, so url is usable only once this has returned true.
  bool start() { return listen(QHostAddress::LocalHost, 0); }
  QString url(const QString& host = QStringLiteral("127.0.0.1")) const
  {
    return QStringLiteral("%1://%2:%3").arg(m_key.isNull() ? "http" : "https", host).arg(serverPort());
  }

  void setAnswer(const LoopbackAnswer& answer) { m_answer = [answer](const LoopbackRequest&) { return answer; }; }
  void setAnswer(std::function<LoopbackAnswer(const LoopbackRequest&)> answer) { m_answer = std::move(answer); }

  QList<LoopbackRequest> requests;

protected:
  void incomingConnection(qintptr descriptor) override
  {
    QTcpSocket* socket = nullptr;
    if (m_key.isNull()) {
      socket = new QTcpSocket(this);
      socket->setSocketDescriptor(descriptor);
    } else {
      auto* ssl = new QSslSocket(this);
      ssl->setSocketDescriptor(descriptor);
      ssl->setLocalCertificate(m_certificate);
      ssl->setPrivateKey(m_key);
      ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
      connect(ssl, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), ssl, [] {});
      ssl->startServerEncryption();
      socket = ssl;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // Buffers are keyed by socket address, so the entry goes with the socket; a later socket at
    // the same address would otherwise inherit its bytes. deleteLater is needed because the socket
    // is still emitting this signal.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      m_buffers.remove(socket);
      socket->deleteLater();
    });
  }

private:
  void onReadyRead(QTcpSocket* socket)
  {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
      const int end = buffer.indexOf("\r\n\r\n");
      if (end < 0)
        return;
      LoopbackRequest request;
      // Splitting at the line feed leaves a carriage return on each line, which trimmed removes;
      // value gives an empty array where a part is absent.
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
      request.method = requestLine.value(0);
      request.target = requestLine.value(1);
      int length = 0;
      for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0)
          continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
          length = value.toInt();
      }
      // A head of 40 bytes with Content-Length 10 needs 40 + 4 + 10 = 54 bytes. With fewer, the
      // bytes stay buffered and the head is parsed again on the next read.
      if (buffer.size() < end + 4 + length)
        return;
      request.body = buffer.mid(end + 4, length);
      buffer.remove(0, end + 4 + length);
      requests.append(request);
      answer(socket, m_answer ? m_answer(request) : LoopbackAnswer());
    }
  }

  void answer(QTcpSocket* socket, const LoopbackAnswer& answer)
  {
    if (answer.silent)
      return;
    if (answer.close) {
      socket->abort();
      return;
    }
    const QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status)
                             + " Reason\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                             + QByteArray::number(answer.body.size()) + "\r\nConnection: keep-alive\r\n\r\n"
                             + answer.body;
    QPointer<QTcpSocket> guarded(socket);
    // Even a delay of 0 writes from the event loop, not from this call. The client may hang up in
    // the meantime and the socket be deleted, hence the guarded pointer.
    QTimer::singleShot(answer.delayMs, this, [guarded, bytes] {
      if (guarded)
        guarded->write(bytes);
    });
  }

  QSslCertificate m_certificate;
  QSslKey m_key;
  std::function<LoopbackAnswer(const LoopbackRequest&)> m_answer;
  QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Makes the test certificates (a CA, a server leaf for localhost, one for another host
// name, a self-signed one) into dir with the project's script; true when all are there.
inline bool makeTestCertificates(const QString& dir)
{
  // With the variable unset the path begins at /service, and a script that bash cannot find makes
  // the function return false.
  const QString script = qEnvironmentVariable("TAVIO_SOURCE_DIR") + QStringLiteral("/service/make-test-certs.sh");
  return QProcess::execute(QStringLiteral("bash"), {script, dir}) == 0;
}
