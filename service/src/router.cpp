#include "router.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrlQuery>

#include "standin/codec.h"
#include "standin/payload.h"

namespace standin {

namespace {

constexpr qint64 kAdmissionKeepMs = 10 * 60 * 1000;

const Route kRoutes[] = {
    {"teval", "GET", "/api/v1/recog/teval", false},
    {"datamining", "POST", "/api/v1/analyze/datamining", true},
    {"dataminingpivottable", "POST", "/api/v1/analyze/dataminingpivottable", true},
    {"dataunderstand", "POST", "/api/v1/analyze/dataunderstand", true},
    {"create", "POST", "/api/v1/async/create", true},
    // Not served: a GET of the create address answers only what a test scripts for it.
    {"createPoll", "GET", "/api/v1/async/create", false},
    {"query", "GET", "/api/v1/async/query", false},
};

const QStringList& knownTasks()
{
  static const QStringList tasks{QStringLiteral("datamining"), QStringLiteral("dataminingpivottable"),
                                 QStringLiteral("dataunderstand")};
  return tasks;
}

// The route of that path and method, else the first of that path (its method is refused).
const Route* findRoute(const QString& path, const QByteArray& method)
{
  const Route* onPath = nullptr;
  for (const Route& route : kRoutes) {
    if (path != QLatin1String(route.path))
      continue;
    if (method == route.method)
      return &route;
    if (!onPath)
      onPath = &route;
  }
  return onPath;
}

bool isDecimal(const QByteArray& text)
{
  if (text.isEmpty() || text.size() > 18)
    return false;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

bool is(const RequestContext& c, const char* key)
{
  return c.route && qstrcmp(c.route->key, key) == 0;
}

Refusal refusal(int status, const char* code, const QString& msg)
{
  return Refusal{status, QString::fromLatin1(code), msg};
}

} // namespace

QByteArray refusalBody(const QString& code, const QString& msg)
{
  return QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("error")},
                                   {QStringLiteral("code"), code},
                                   {QStringLiteral("msg"), msg}})
      .toJson(QJsonDocument::Compact);
}

Router::Router(std::shared_ptr<SharedState> state) : m_state(std::move(state))
{
}

Reply Router::handle(const HttpRequest& request, int connectionId)
{
  RequestContext c{request, {}, QDateTime::currentMSecsSinceEpoch(), nullptr, {}, {}, {}};
  {
    QMutexLocker lock(&m_state->mutex);
    m_state->expire(c.nowMs);
    c.config = m_state->config;
    c.exchange.seq = m_state->nextSeq++;
  }
  Exchange& e = c.exchange;
  e.connectionId = connectionId;
  e.receivedMs = c.nowMs;
  e.method = request.method;
  e.target = request.target;
  const int question = request.target.indexOf('?');
  e.path = QString::fromLatin1(question < 0 ? request.target : request.target.left(question));
  if (question >= 0) {
    const QUrlQuery query(QString::fromLatin1(request.target.mid(question + 1)));
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
      e.query.insert(item.first, item.second);
  }
  e.headers = request.headers;
  e.body = request.body;
  c.reqId = request.header("Xo-Reqid");

  const std::optional<Refusal> refused = runChecks(c);
  Reply reply;
  if (refused) {
    e.failedCheck = refused->code;
    reply.status = refused->status;
    reply.body = refusalBody(refused->code, refused->msg);
  } else {
    reply = answer(c);
  }
  reply.seq = e.seq;
  reply.close = request.wantsClose();
  finish(c, reply);
  return reply;
}

Reply Router::refuseUnreadable(const HttpParser& parser, int connectionId)
{
  Exchange e;
  {
    QMutexLocker lock(&m_state->mutex);
    e.seq = m_state->nextSeq++;
  }
  e.connectionId = connectionId;
  e.receivedMs = QDateTime::currentMSecsSinceEpoch();
  e.failedCheck = parser.failCode;
  Reply reply;
  reply.seq = e.seq;
  reply.status = parser.failStatus;
  reply.body = refusalBody(parser.failCode, parser.failMessage);
  reply.close = true;
  e.status = reply.status;
  e.responseBody = reply.body;
  QMutexLocker lock(&m_state->mutex);
  m_state->record(e);
  return reply;
}

void Router::markClientGone(qint64 seq)
{
  QMutexLocker lock(&m_state->mutex);
  m_state->updateExchange(seq, [](Exchange& e) { e.clientGone = true; });
}

std::optional<Refusal> Router::runChecks(RequestContext& c)
{
  c.route = findRoute(c.exchange.path, c.request.method);
  if (!c.route)
    return refusal(404, "no_route", QStringLiteral("no route for this path"));
  c.exchange.routeKey = QString::fromLatin1(c.route->key);
  bool scriptedOnly = false;
  if (is(c, "createPoll")) {
    QMutexLocker lock(&m_state->mutex);
    scriptedOnly = !m_state->hasActions(c.exchange.routeKey);
  }
  if (c.request.method != c.route->method || scriptedOnly)
    return refusal(405, "bad_method", QStringLiteral("method not allowed on this path"));
  c.exchange.signature = c.route->isSigned ? QStringLiteral("absent") : QStringLiteral("not_required");

  const bool post = qstrcmp(c.route->method, "POST") == 0;
  const bool create = is(c, "create");
  const bool query = is(c, "query");
  const bool polled = query || is(c, "createPoll");
  std::optional<Refusal> r = checkClient(c);
  if (!r && !create)
    r = checkReqId(c, is(c, "teval") ? QString::fromUtf8(c.request.header("Xo-Task"))
                      : polled       ? QString()
                                     : c.exchange.routeKey);
  if (!r && is(c, "teval"))
    r = checkTeval(c);
  if (!r && post)
    r = checkPostHeaders(c);
  if (!r && c.route->isSigned)
    r = checkSigned(c, false);
  if (!r && c.route->isSigned && !create)
    r = checkAdmission(c, false);
  if (!r && query) {
    if (c.request.hasHeader("Xo-Sign"))
      r = checkSigned(c, true);
    if (!r)
      r = checkQueryTask(c);
  }
  if (!r && post)
    r = checkBody(c);
  if (!r && create)
    r = checkReqId(c, c.contentTask);
  if (!r && create)
    r = checkAdmission(c, true);
  if (!r && post)
    r = checkDecoding(c);
  if (!r && post)
    r = checkPayload(c);
  return r;
}

std::optional<Refusal> Router::checkClient(RequestContext& c) const
{
  if (c.request.header("Xo-Client-Type") != "personal")
    return refusal(400, "bad_client", QStringLiteral("Xo-Client-Type must be personal"));
  if (c.request.header("Xo-Client-Version").isEmpty())
    return refusal(400, "bad_client", QStringLiteral("Xo-Client-Version is missing"));
  if (c.request.header("Xo-Client-Plugin-Version").isEmpty())
    return refusal(400, "bad_client", QStringLiteral("Xo-Client-Plugin-Version is missing"));
  return std::nullopt;
}

// An empty task accepts any of the known tasks.
std::optional<Refusal> Router::checkReqId(RequestContext& c, const QString& task) const
{
  static const QRegularExpression pattern(QStringLiteral("^qs_([a-z]+)_[0-9a-f]{32}$"));
  const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(c.reqId));
  const bool ok =
      match.hasMatch() && (task.isEmpty() ? knownTasks().contains(match.captured(1)) : match.captured(1) == task);
  if (!ok)
    return refusal(400, "bad_reqid", QStringLiteral("Xo-Reqid does not match qs_<task>_<32 hex digits>"));
  return std::nullopt;
}

std::optional<Refusal> Router::checkTeval(RequestContext& c) const
{
  if (!knownTasks().contains(QString::fromUtf8(c.request.header("Xo-Task"))))
    return refusal(400, "bad_task", QStringLiteral("Xo-Task is not a known task"));
  if (!isDecimal(c.request.header("Xo-Cells")) || !isDecimal(c.request.header("Xo-RangeCells")))
    return refusal(400, "bad_cells", QStringLiteral("Xo-Cells and Xo-RangeCells must be decimals"));
  return std::nullopt;
}

std::optional<Refusal> Router::checkPostHeaders(RequestContext& c) const
{
  if (c.request.header("X-Requested-With") != "XMLHttpRequest")
    return refusal(400, "bad_request_headers", QStringLiteral("X-Requested-With must be XMLHttpRequest"));
  const QByteArray mediaType = c.request.header("Content-Type").split(';').value(0).trimmed();
  if (mediaType.compare("application/json", Qt::CaseInsensitive) != 0)
    return refusal(400, "bad_request_headers", QStringLiteral("Content-Type must be application/json"));
  return std::nullopt;
}

std::optional<Refusal> Router::checkSigned(RequestContext& c, bool queryMode)
{
  Exchange& e = c.exchange;
  if (c.request.header("Xo-Appid") != "pcqs")
    return refusal(403, "bad_appid", QStringLiteral("Xo-Appid must be pcqs"));

  const QByteArray tsText = c.request.header("Xo-Ts");
  if (!isDecimal(tsText))
    return refusal(401, "bad_ts", QStringLiteral("Xo-Ts is not a decimal"));
  const qint64 ts = tsText.toLongLong();
  qint64 issued = 0;
  if (!queryMode) {
    QMutexLocker lock(&m_state->mutex);
    issued = m_state->admissions.value(QString::fromLatin1(c.reqId)).issuedTs;
  }
  if (issued > 0 && ts != issued) {
    e.tsCheck = QStringLiteral("mismatch");
    return refusal(401, "ts_mismatch", QStringLiteral("Xo-Ts differs from the ts the admission issued"));
  }
  e.tsCheck = issued > 0 ? QStringLiteral("issued") : QStringLiteral("window");
  if (qAbs(ts - c.nowMs / 1000) > c.config.maxSkewS) {
    e.tsCheck = QStringLiteral("stale");
    return refusal(401, "stale_ts", QStringLiteral("Xo-Ts is outside the allowed clock skew"));
  }

  const QByteArray sign = c.request.header("Xo-Sign");
  if (sign.isEmpty()) {
    e.signature = QStringLiteral("absent");
    return refusal(401, "no_sign", QStringLiteral("Xo-Sign is missing"));
  }
  const QByteArray cells = c.request.hasHeader("Xo-Cells") ? c.request.header("Xo-Cells") : QByteArray("0");
  const QByteArray expected = codec::signature(c.config.signKey, cells, c.reqId, tsText);
  if (!codec::constantTimeEqual(sign, expected)) {
    e.signature = QStringLiteral("bad");
    return refusal(401, "bad_sign", QStringLiteral("Xo-Sign does not match the signed text"));
  }
  e.signature = QStringLiteral("ok");
  return std::nullopt;
}

std::optional<Refusal> Router::checkAdmission(RequestContext& c, bool needAsync)
{
  const QString task = needAsync ? c.contentTask : c.exchange.routeKey;
  Admission admission;
  bool found = false;
  {
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->admissions.constFind(QString::fromLatin1(c.reqId));
    found = it != m_state->admissions.constEnd() && c.nowMs - it->atMs <= kAdmissionKeepMs;
    if (found)
      admission = *it;
  }
  c.exchange.admissionFound = found;
  c.exchange.admittedAsync = found && admission.async;
  if (!c.config.requireAdmission)
    return std::nullopt;
  if (!found || !admission.admitted || admission.task != task)
    return refusal(403, "not_admitted", QStringLiteral("no passed admission for this request id and task"));
  if (needAsync && !admission.async)
    return refusal(403, "not_admitted", QStringLiteral("the admission did not grant an asynchronous task"));
  return std::nullopt;
}

std::optional<Refusal> Router::checkBody(RequestContext& c) const
{
  Exchange& e = c.exchange;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(c.request.body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    return refusal(400, "bad_body", QStringLiteral("body is not a JSON object"));
  e.bodyJson = doc.object();
  const QJsonValue cipher = e.bodyJson.value(QStringLiteral("tables_cipher"));
  if (!cipher.isString() || cipher.toString().isEmpty())
    return refusal(400, "bad_body", QStringLiteral("tables_cipher must be a non-empty string"));
  const QJsonValue encoding = e.bodyJson.value(QStringLiteral("tables_encoding"));
  if (!encoding.isUndefined() && encoding != QJsonValue(QStringLiteral("gzip")))
    return refusal(400, "bad_body", QStringLiteral("tables_encoding must be gzip or absent"));
  e.encoding = encoding.toString();
  c.contentTask = e.routeKey;
  if (is(c, "create")) {
    e.xoTask = e.bodyJson.value(QStringLiteral("xo_task")).toString();
    if (!knownTasks().contains(e.xoTask))
      return refusal(400, "bad_body", QStringLiteral("xo_task must name a known task"));
    c.contentTask = e.xoTask;
  }
  return std::nullopt;
}

std::optional<Refusal> Router::checkDecoding(RequestContext& c) const
{
  Exchange& e = c.exchange;
  const codec::Decoded decoded = codec::decodeRequestCipher(
      c.config.payloadKey, e.bodyJson.value(QStringLiteral("tables_cipher")).toString().toLatin1(),
      e.encoding == QLatin1String("gzip"));
  e.decodeStage = decoded.stage;
  if (!decoded.ok)
    return refusal(422, "bad_cipher", QStringLiteral("tables_cipher failed at %1").arg(decoded.stage));
  e.decoded = decoded.json;
  return std::nullopt;
}

std::optional<Refusal> Router::checkPayload(RequestContext& c) const
{
  const QJsonObject doc = c.exchange.decoded.object();
  bool shaped = false;
  if (c.contentTask == QLatin1String("datamining"))
    shaped = doc.value(QStringLiteral("tableList")).isArray();
  else if (c.contentTask == QLatin1String("dataminingpivottable"))
    shaped = doc.value(QStringLiteral("pivotTableList")).isArray();
  else
    shaped = doc.value(QStringLiteral("pivotTable")).toObject().value(QStringLiteral("columnList")).isArray()
             && doc.value(QStringLiteral("pivotTableInfo")).isObject();
  if (!shaped)
    return refusal(422, "bad_payload",
                   QStringLiteral("the document has not the shape of a %1 request").arg(c.contentTask));
  const QByteArray cellsHeader = c.request.header("Xo-Cells");
  const qint64 sent = cellsHeader.isEmpty() ? 0 : cellsHeader.toLongLong();
  const qint64 counted = documentCells(doc);
  if (sent != counted)
    return refusal(400, "cells_mismatch",
                   QStringLiteral("Xo-Cells %1 differs from the %2 cells counted").arg(sent).arg(counted));
  return std::nullopt;
}

std::optional<Refusal> Router::checkQueryTask(RequestContext& c)
{
  const QString id = c.exchange.query.value(QStringLiteral("task_id"));
  QMutexLocker lock(&m_state->mutex);
  const auto it = m_state->tasks.constFind(id);
  if (it == m_state->tasks.constEnd() || c.nowMs - it->atMs > kAdmissionKeepMs || it->reqId.toLatin1() != c.reqId)
    return refusal(404, "no_task", QStringLiteral("no task with this id for this request id"));
  return std::nullopt;
}

void Router::finish(RequestContext& c, const Reply& reply)
{
  Exchange& e = c.exchange;
  e.status = reply.status;
  e.responseBody = reply.drop ? QByteArray() : reply.body;
  e.delayMs = reply.delayMs;
  e.dropped = reply.drop || reply.dropAfterHeaders;
  QMutexLocker lock(&m_state->mutex);
  if (c.route && c.route->isSigned && !c.reqId.isEmpty()) {
    e.reqIdReused = m_state->signedReqIds.contains(c.reqId);
    m_state->signedReqIds.insert(c.reqId, c.nowMs);
  }
  m_state->record(e);
}

} // namespace standin
