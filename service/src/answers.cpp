// The answers of requests that passed every check, and the scripted actions on them.
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include "router.h"
#include "standin/codec.h"
#include "standin/payload.h"
#include "jsonint.h"

namespace standin {

namespace {

using Kind = Action::Kind;

const QString kResult = QStringLiteral("result");
const QString kData = QStringLiteral("data");
const QString kIsPass = QStringLiteral("isPass");
const QString kMsg = QStringLiteral("msg");

QByteArray compact(const QJsonValue& value)
{
  if (value.isArray())
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
  return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

QJsonDocument documentOf(const QJsonValue& value)
{
  return value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
}

bool has(const QList<Action>& actions, Kind kind)
{
  for (const Action& a : actions) {
    if (a.kind == kind)
      return true;
  }
  return false;
}

const Action* find(const QList<Action>& actions, Kind kind)
{
  const Action* found = nullptr;
  for (const Action& a : actions) {
    if (a.kind == kind)
      found = &a;
  }
  return found;
}

// The cipher text a content action asks for instead of the honest one.
QByteArray corruptedCipher(const QString& how, const QByteArray& key, const QByteArray& plainJson,
                           Compression wrapper)
{
  if (how == QLatin1String("badBase64"))
    return "@@not base64@@";
  if (how == QLatin1String("short"))
    return codec::randomBytes(16).toBase64();
  if (how == QLatin1String("notCompressed"))
    return codec::encryptToBase64(key, plainJson);
  if (how == QLatin1String("notJson"))
    return codec::encryptToBase64(key, codec::compress("not json", wrapper));
  const QByteArray compressed = codec::compress(plainJson, wrapper);
  if (how == QLatin1String("truncatedGzip"))
    return codec::encryptToBase64(key, compressed.left(compressed.size() / 2));
  // badPadding: whole blocks encrypted without padding, the last byte 0x00, which no
  // PKCS#7 padding can end in.
  QByteArray blocks = compressed;
  blocks.append(QByteArray(16 - blocks.size() % 16, '\x01'));
  blocks[blocks.size() - 1] = '\0';
  const QByteArray iv = codec::randomBytes(16);
  return (iv + codec::aesEncryptNoPadding(key, iv, blocks)).toBase64();
}

QList<Action> onlyAdmission(const QList<Action>& actions)
{
  QList<Action> out;
  for (const Action& a : actions) {
    if (!isHttpAction(a))
      out.append(a);
  }
  return out;
}

} // namespace

bool isHttpAction(const Action& action)
{
  switch (action.kind) {
  case Kind::Delay:
  case Kind::Status:
  case Kind::NonJson:
  case Kind::JsonArray:
  case Kind::Drop:
  case Kind::DropAfterHeaders:
  case Kind::ReplaceBody:
  case Kind::CreateData:
  case Kind::OddTaskId:
    return true;
  default:
    return false;
  }
}

bool isContentAction(const Action& action)
{
  switch (action.kind) {
  case Kind::Refuse:
  case Kind::OmitIsPass:
  case Kind::EmptyPayload:
  case Kind::WrongShape:
  case Kind::Corrupt:
  case Kind::PivotKeyOnly:
  case Kind::NullDataminingKey:
  case Kind::NoDataKey:
  case Kind::DataNotObject:
  case Kind::ReplacePayload:
  case Kind::ProofErrors:
  case Kind::NoCleanTable:
  case Kind::FormulaCell:
    return true;
  default:
    return false;
  }
}

QJsonObject buildEnvelope(const QString& task, const QJsonObject& document, const Config& config,
                          const QList<Action>& actions, QJsonDocument* payload)
{
  const bool understand = task == QLatin1String("dataunderstand");
  QJsonObject envelope{{kResult, QStringLiteral("ok")}, {kIsPass, true}, {kMsg, QString()}};

  const qint64 cells = documentCells(document);
  if (cells > config.maxCells) {
    envelope[kIsPass] = false;
    envelope[kMsg] = QStringLiteral("too many cells: %1 > %2").arg(cells).arg(config.maxCells);
    envelope[kData] = QJsonObject();
    *payload = QJsonDocument();
    return envelope;
  }

  ContentOptions options;
  options.maxRecommendations = config.maxRecommendations;
  options.maxReportParts = config.maxReportParts;
  if (const Action* a = find(actions, Kind::ProofErrors))
    options.proofErrors = static_cast<int>(a->n);
  options.noCleanTable = has(actions, Kind::NoCleanTable);
  options.formulaCell = has(actions, Kind::FormulaCell);

  QJsonValue content;
  if (understand) {
    content = understandPayload(document, options);
  } else {
    const QJsonArray tables = miningPayload(document, task == QLatin1String("dataminingpivottable"), options);
    if (tables.isEmpty())
      envelope[kMsg] = QStringLiteral("no table with a header row and data rows");
    content = tables;
  }
  if (has(actions, Kind::EmptyPayload))
    content = understand ? QJsonValue(QJsonObject{{QStringLiteral("reportDictList"), QJsonArray()}})
                         : QJsonValue(QJsonArray());
  if (has(actions, Kind::WrongShape))
    content = understand ? QJsonValue(QJsonArray()) : QJsonValue(QJsonObject());
  if (const Action* a = find(actions, Kind::ReplacePayload))
    content = a->json;
  *payload = documentOf(content);

  const QByteArray plainJson = compact(content);
  const Action* corrupt = find(actions, Kind::Corrupt);
  const QByteArray cipher =
      corrupt ? corruptedCipher(corrupt->text, config.payloadKey, plainJson, config.answerCompression)
              : codec::encryptToBase64(config.payloadKey, codec::compress(plainJson, config.answerCompression));

  QString cipherKey = task + QStringLiteral("_cipher");
  QJsonObject data;
  if (has(actions, Kind::PivotKeyOnly))
    cipherKey = QStringLiteral("dataminingpivottable_cipher");
  data.insert(cipherKey, QString::fromLatin1(cipher));
  if (has(actions, Kind::NullDataminingKey)) {
    data = QJsonObject{{QStringLiteral("datamining_cipher"), QJsonValue::Null},
                       {QStringLiteral("dataminingpivottable_cipher"), QString::fromLatin1(cipher)}};
  }
  envelope[kData] = data;
  if (has(actions, Kind::NoDataKey))
    envelope[kData] = QJsonObject();
  if (has(actions, Kind::DataNotObject))
    envelope[kData] = QStringLiteral("x");
  if (has(actions, Kind::Refuse)) {
    envelope[kIsPass] = false;
    envelope[kMsg] = QStringLiteral("scripted refusal");
  }
  if (has(actions, Kind::OmitIsPass))
    envelope.remove(kIsPass);
  return envelope;
}

void applyHttpActions(const QList<Action>& actions, Reply* reply)
{
  for (const Action& a : actions) {
    switch (a.kind) {
    case Kind::Delay:
      reply->delayMs = static_cast<int>(a.n);
      break;
    case Kind::Status:
      reply->status = static_cast<int>(a.n);
      reply->contentType = "application/json; charset=utf-8";
      reply->body =
          a.hasBody ? a.bytes : refusalBody(QStringLiteral("scripted"), QStringLiteral("scripted failure"));
      break;
    case Kind::NonJson:
      reply->status = 200;
      reply->contentType = "text/html";
      reply->body = "<html><body>Service Unavailable</body></html>";
      break;
    case Kind::JsonArray:
      reply->status = 200;
      reply->body = "[]";
      break;
    case Kind::ReplaceBody:
      reply->status = 200;
      reply->body = a.bytes;
      break;
    case Kind::Drop:
      reply->drop = true;
      break;
    case Kind::DropAfterHeaders:
      reply->dropAfterHeaders = true;
      break;
    default:
      break;
    }
  }
}

Reply Router::answer(RequestContext& c)
{
  QList<Action> actions;
  {
    QMutexLocker lock(&m_state->mutex);
    actions = m_state->takeActions(c.exchange.routeKey);
    if (c.exchange.routeKey == QLatin1String("create")) {
      // Content scripted for the task reaches it through create.
      actions += m_state->takeActions(c.contentTask, isContentAction);
    }
  }
  for (const Action& a : actions)
    c.exchange.actions.append(a.describe());

  Reply reply;
  const QString key = c.exchange.routeKey;
  if (key == QLatin1String("teval"))
    reply = answerTeval(c, actions);
  else if (key == QLatin1String("create"))
    reply = answerCreate(c, actions);
  else if (key == QLatin1String("query"))
    reply = answerQuery(c, actions);
  else if (key == QLatin1String("createPoll"))
    reply = answerCreatePoll(actions);
  else
    reply = answerAnalyze(c, actions);
  applyHttpActions(actions, &reply);
  return reply;
}

Reply Router::answerTeval(RequestContext& c, const QList<Action>& allActions)
{
  const QList<Action> actions = onlyAdmission(allActions);
  const Config& config = c.config;
  const qint64 cells = c.request.header("Xo-Cells").toLongLong();
  const qint64 rangeCells = c.request.header("Xo-RangeCells").toLongLong();
  const QString task = QString::fromUtf8(c.request.header("Xo-Task"));

  bool pass = cells <= config.maxCells;
  bool rangePass = rangeCells <= config.maxRangeCells;
  bool async = config.asyncFromCells > 0 && cells >= config.asyncFromCells && config.asyncTasks.contains(task);
  int polls = config.asyncPolls;
  bool asyncFail = false;
  QString tips;
  if (!pass)
    tips = QStringLiteral("too many cells: %1 > %2").arg(cells).arg(config.maxCells);
  else if (!rangePass)
    tips = QStringLiteral("table area too large: %1 > %2").arg(rangeCells).arg(config.maxRangeCells);
  qint64 ts = c.nowMs / 1000 + config.tsOffsetS;
  if (config.tsMode == TsMode::Fixed)
    ts = config.tsFixed;

  bool passV1 = pass;
  for (const Action& a : actions) {
    switch (a.kind) {
    case Kind::Refuse:
      pass = passV1 = false;
      tips = QStringLiteral("scripted refusal");
      break;
    case Kind::RefuseRange:
    case Kind::OmitRangePass:
      rangePass = false;
      break;
    case Kind::PassV1False:
      pass = true;
      passV1 = false;
      break;
    case Kind::Async:
      async = true;
      polls = static_cast<int>(a.n);
      break;
    case Kind::AsyncFail:
      async = asyncFail = true;
      break;
    case Kind::Ts:
      ts = a.n;
      break;
    default:
      break;
    }
  }
  const bool admitted = passV1 && rangePass;
  QJsonObject data{{QStringLiteral("is_pass"), pass},
                   {QStringLiteral("is_pass_v1"), passV1},
                   {QStringLiteral("is_async_v1"), async},
                   {QStringLiteral("is_range_pass_v1"), rangePass},
                   {QStringLiteral("xtime"), admitted ? 1 + cells / 50000 : 0},
                   {QStringLiteral("timeout"), admitted ? config.grantedTimeoutS : 0},
                   {QStringLiteral("tips"), admitted ? QString() : tips},
                   {QStringLiteral("ts"), ts}};
  if (config.tsMode == TsMode::Omit && !has(actions, Kind::Ts))
    data.remove(QStringLiteral("ts"));
  if (has(actions, Kind::OmitRangePass))
    data.remove(QStringLiteral("is_range_pass_v1"));
  for (const Action& a : actions) {
    if (a.kind != Kind::Fields)
      continue;
    const QJsonObject merged = a.json.toObject();
    for (auto it = merged.begin(); it != merged.end(); ++it) {
      if (it.value().isNull())
        data.remove(it.key());
      else
        data.insert(it.key(), it.value());
    }
  }
  const bool resultOk = !has(actions, Kind::ResultNotOk);

  // Book what the client will make of this answer, so later checks agree with it.
  Admission admission;
  admission.reqId = QString::fromLatin1(c.reqId);
  admission.task = task;
  admission.cells = cells;
  admission.rangeCells = rangeCells;
  const bool readPass = data.contains(QStringLiteral("is_pass_v1"))
                            ? data.value(QStringLiteral("is_pass_v1")).toBool()
                            : data.value(QStringLiteral("is_pass")).toBool();
  admission.admitted = resultOk && readPass && data.value(QStringLiteral("is_range_pass_v1")).toBool();
  admission.async = data.value(QStringLiteral("is_async_v1")).toBool();
  admission.asyncFail = asyncFail;
  admission.polls = polls;
  const QJsonValue tsValue = data.value(QStringLiteral("ts"));
  admission.issuedTs = qMax<qint64>(0, jsonInteger(tsValue));
  admission.timeoutS = data.value(QStringLiteral("timeout")).toInt();
  admission.atMs = c.nowMs;
  {
    QMutexLocker lock(&m_state->mutex);
    m_state->admissions.insert(admission.reqId, admission);
  }

  Reply reply;
  reply.body =
      compact(QJsonObject{{kResult, resultOk ? QStringLiteral("ok") : QStringLiteral("fail")}, {kData, data}});
  return reply;
}

Reply Router::answerAnalyze(RequestContext& c, const QList<Action>& actions)
{
  QJsonDocument payload;
  const QJsonObject envelope =
      buildEnvelope(c.contentTask, c.exchange.decoded.object(), c.config, actions, &payload);
  c.exchange.responsePayload = payload;
  Reply reply;
  reply.body = compact(envelope);
  return reply;
}

Reply Router::answerCreate(RequestContext& c, const QList<Action>& actions)
{
  Task task;
  task.id = has(actions, Kind::OddTaskId) ? QStringLiteral("a&b c#1")
                                          : QString::fromLatin1(codec::toHex(codec::randomBytes(16)));
  task.task = c.contentTask;
  task.reqId = QString::fromLatin1(c.reqId);
  task.envelope = buildEnvelope(c.contentTask, c.exchange.decoded.object(), c.config, actions, &task.payload);
  task.atMs = c.nowMs;
  {
    QMutexLocker lock(&m_state->mutex);
    const Admission admission = m_state->admissions.value(task.reqId);
    task.pollsLeft = admission.polls;
    task.failing = admission.asyncFail;
    m_state->tasks.insert(task.id, task);
  }
  c.exchange.responsePayload = task.payload;
  QJsonValue data = task.id;
  if (const Action* a = find(actions, Kind::CreateData))
    data = a->json;
  Reply reply;
  reply.body = compact(QJsonObject{{kResult, QStringLiteral("ok")}, {kData, data}});
  return reply;
}

// Only scripted: {"result":"ok","data": the createData value (null without one)}.
Reply Router::answerCreatePoll(const QList<Action>& actions)
{
  QJsonValue data;
  if (const Action* a = find(actions, Kind::CreateData))
    data = a->json;
  Reply reply;
  reply.body = compact(QJsonObject{{kResult, QStringLiteral("ok")}, {kData, data}});
  return reply;
}

Reply Router::answerQuery(RequestContext& c, const QList<Action>&)
{
  const QString id = c.exchange.query.value(QStringLiteral("task_id"));
  QJsonObject data{{QStringLiteral("task_id"), id}};
  {
    QMutexLocker lock(&m_state->mutex);
    Task& task = m_state->tasks[id];
    if (task.failing) {
      data.insert(QStringLiteral("status"), 3);
    } else if (task.pollsLeft > 0) {
      --task.pollsLeft;
      data.insert(QStringLiteral("status"), 1);
    } else {
      data.insert(QStringLiteral("status"), 2);
      for (auto it = task.envelope.begin(); it != task.envelope.end(); ++it) {
        if (it.key() != kResult)
          data.insert(it.key(), it.value());
      }
      c.exchange.responsePayload = task.payload;
    }
  }
  Reply reply;
  reply.body = compact(QJsonObject{{kResult, QStringLiteral("ok")}, {kData, data}});
  return reply;
}

} // namespace standin
