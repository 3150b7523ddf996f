#pragma once

// The stand-in cloud analysis service: HTTPS/1.1 on loopback, run in-process by tests and
// the demo, or alone as `standin-service --config file.json` (prints "port=<n>").
//
// Start it and point a client at it:
//     standin::Config config;
//     config.signKey = standin::randomKey();      // 32 bytes each; give the client the same two
//     config.payloadKey = standin::randomKey();
//     standin::Service service(config);
//     standin::Service::trustTestCa();           // adds ca.pem to QSslConfiguration::defaultConfiguration()
//     const quint16 port = service.start();      // 0 on failure; listening when it returns
//     const QUrl base = service.baseUrl();       // https://localhost:<port>
//
// Or trust only the CA on the client's own configuration: Service::caCertificate().
// Certificate verification stays on; Config::certificate picks a leaf that fails it on purpose.
//
// Script a fault for the next matching request(s) that pass their checks:
//     service.script("datamining", standin::Action::delay(2000));
//     service.script("teval", standin::Action::fields(QJsonObject{{"timeout", 1}}));
//     service.script("datamining", standin::Action::corrupt("badPadding"), standin::Service::Sticky);
//     service.clearScripts();
// Route keys: teval, datamining, dataminingpivottable, dataunderstand, create, query, and
// createPoll (a GET of the create address: refused with 405 unless scripted, then answered
// {"result":"ok","data": the createData value}).
// Content actions on a task key (datamining...) also reach an asynchronous task of that task.
//
// Read what happened:
//     service.waitForExchanges(2, 5000);         // spins a local event loop
//     const standin::Exchange e = service.lastExchange("datamining");
//     e.headerNames(), e.failedCheck, e.decoded, e.responsePayload, e.status ...
//
// The answers' payload formats and the example documents live in standin/payload.h and
// standin/fixtures.h.

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "standin/action.h"
#include "standin/config.h"
#include "standin/records.h"

namespace standin {

class ServiceThread;
struct SharedState;

class Service
{
public:
  // Pass as `times` to keep an action until clearScripts().
  static constexpr int Sticky = -1;

  explicit Service(const Config& config = Config());
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Starts the server thread and listens; answers the port, or 0 with a reason in error.
  quint16 start(QString* error = nullptr);
  // Closes every connection and joins the thread. Safe to call twice.
  void stop();
  bool isRunning() const;
  quint16 port() const;
  QUrl baseUrl() const;

  // Changes apply to the next request; host, port, certificate and keys' presence are
  // read once, by start().
  Config config() const;
  void setConfig(const Config& config);
  // Changes the configuration in place under the lock.
  void updateConfig(const std::function<void(Config&)>& change);

  // times 0: the action's own default (1, or 4 for drop); Sticky: until clearScripts().
  void script(const QString& routeKey, const Action& action, int times = 0);
  void clearScripts();

  QList<Exchange> exchanges() const;
  // The last recorded exchange of that route; seq 0 when there is none.
  Exchange lastExchange(const QString& routeKey) const;
  // Waits until at least count exchanges were recorded since the last clearRecords().
  bool waitForExchanges(int count, int timeoutMs);
  void clearRecords();
  QList<Admission> admissions() const;
  QList<Task> tasks() const;
  RouteCounters counters() const;

  // The folder with the generated test certificates (ca.pem, server.pem...).
  static QString certificateDir();
  static QSslCertificate caCertificate();
  // Adds the test CA to the process's default SSL configuration; verification stays on.
  static bool trustTestCa();

private:
  std::shared_ptr<SharedState> m_state;
  std::unique_ptr<ServiceThread> m_thread;
  quint16 m_port = 0;
};

} // namespace standin
