#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

#include "http.h"
#include "state.h"

namespace standin {

// What the connection does with one request.
struct Reply
{
  qint64 seq = 0;
  int status = 200;
  QByteArray contentType = "application/json; charset=utf-8";
  QByteArray body;
  int delayMs = 0;
  bool drop = false;
  bool dropAfterHeaders = false;
  bool close = false;
};

struct Route
{
  const char* key;
  const char* method;
  const char* path;
  bool isSigned;
};

struct Refusal
{
  int status;
  QString code;
  QString msg;
};

// The state of one request while it is checked and answered.
struct RequestContext
{
  const HttpRequest& request;
  Config config; // a snapshot, so a change mid-request does not tear it
  qint64 nowMs = 0;
  const Route* route = nullptr;
  Exchange exchange;
  QByteArray reqId;
  QString contentTask; // the task whose payload is answered (the route's, or "xo_task")
};

// Checks each request in a fixed order and answers it; records every exchange.
// Runs on the server thread; takes the shared lock only around shared state.
class Router
{
public:
  explicit Router(std::shared_ptr<SharedState> state);

  Reply handle(const HttpRequest& request, int connectionId);
  // The answer to a request that could not be read (400, 413, 431); the connection closes.
  Reply refuseUnreadable(const HttpParser& parser, int connectionId);
  // The client closed the connection before its delayed answer was sent.
  void markClientGone(qint64 seq);

private:
  std::optional<Refusal> runChecks(RequestContext& c);
  std::optional<Refusal> checkClient(RequestContext& c) const;
  std::optional<Refusal> checkReqId(RequestContext& c, const QString& task) const;
  std::optional<Refusal> checkTeval(RequestContext& c) const;
  std::optional<Refusal> checkPostHeaders(RequestContext& c) const;
  std::optional<Refusal> checkSigned(RequestContext& c, bool queryMode);
  std::optional<Refusal> checkAdmission(RequestContext& c, bool needAsync);
  std::optional<Refusal> checkBody(RequestContext& c) const;
  std::optional<Refusal> checkDecoding(RequestContext& c) const;
  std::optional<Refusal> checkPayload(RequestContext& c) const;
  std::optional<Refusal> checkQueryTask(RequestContext& c);

  Reply answer(RequestContext& c);
  Reply answerTeval(RequestContext& c, const QList<Action>& actions);
  Reply answerAnalyze(RequestContext& c, const QList<Action>& actions);
  Reply answerCreate(RequestContext& c, const QList<Action>& actions);
  Reply answerQuery(RequestContext& c, const QList<Action>& actions);
  Reply answerCreatePoll(const QList<Action>& actions);
  void finish(RequestContext& c, const Reply& reply);

  std::shared_ptr<SharedState> m_state;
};

// The answer envelope of a task (data mining, pivot, understanding) for a decoded
// document, with the content actions applied. payload gets the plain payload.
QJsonObject buildEnvelope(const QString& task, const QJsonObject& document, const Config& config,
                          const QList<Action>& contentActions, QJsonDocument* payload);
// Applies the HTTP actions (status, bodies, delay, drops) to a reply.
void applyHttpActions(const QList<Action>& actions, Reply* reply);
bool isContentAction(const Action& action);
bool isHttpAction(const Action& action);
QByteArray refusalBody(const QString& code, const QString& msg);

} // namespace standin
