#include "standin/action.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include "jsonint.h"

namespace standin {

namespace {

struct KindName
{
  Action::Kind kind;
  const char* name;
};

// One table for records and the JSON form, so the two never disagree.
const KindName kKindNames[] = {
    {Action::Kind::Refuse, "refuse"},
    {Action::Kind::RefuseRange, "refuseRange"},
    {Action::Kind::OmitRangePass, "omitRangePass"},
    {Action::Kind::PassV1False, "passV1False"},
    {Action::Kind::ResultNotOk, "resultNotOk"},
    {Action::Kind::Async, "async"},
    {Action::Kind::AsyncFail, "asyncFail"},
    {Action::Kind::Fields, "fields"},
    {Action::Kind::Ts, "ts"},
    {Action::Kind::Delay, "delay"},
    {Action::Kind::Status, "status"},
    {Action::Kind::NonJson, "nonJson"},
    {Action::Kind::JsonArray, "jsonArray"},
    {Action::Kind::Drop, "drop"},
    {Action::Kind::DropAfterHeaders, "dropAfterHeaders"},
    {Action::Kind::ReplaceBody, "replaceBody"},
    {Action::Kind::CreateData, "createData"},
    {Action::Kind::OddTaskId, "oddTaskId"},
    {Action::Kind::OmitIsPass, "omitIsPass"},
    {Action::Kind::EmptyPayload, "emptyPayload"},
    {Action::Kind::WrongShape, "wrongShape"},
    {Action::Kind::Corrupt, "corrupt"},
    {Action::Kind::PivotKeyOnly, "pivotKeyOnly"},
    {Action::Kind::NullDataminingKey, "nullDataminingKey"},
    {Action::Kind::NoDataKey, "noDataKey"},
    {Action::Kind::DataNotObject, "dataNotObject"},
    {Action::Kind::ReplacePayload, "replacePayload"},
    {Action::Kind::ProofErrors, "proofErrors"},
    {Action::Kind::NoCleanTable, "noCleanTable"},
    {Action::Kind::FormulaCell, "formulaCell"},
};

QString nameOf(Action::Kind kind)
{
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind)
      return QString::fromLatin1(entry.name);
  }
  return QStringLiteral("?");
}

const QStringList& corruptKinds()
{
  static const QStringList kinds{QStringLiteral("badBase64"),     QStringLiteral("short"),
                                 QStringLiteral("badPadding"),    QStringLiteral("notCompressed"),
                                 QStringLiteral("truncatedGzip"), QStringLiteral("notJson")};
  return kinds;
}

} // namespace

Action Action::fields(const QJsonObject& merged)
{
  Action a(Kind::Fields);
  a.json = merged;
  return a;
}

Action Action::status(int code)
{
  return Action(Kind::Status, code);
}

Action Action::status(int code, const QByteArray& body)
{
  Action a(Kind::Status, code);
  a.bytes = body;
  a.hasBody = true;
  return a;
}

Action Action::replaceBody(const QByteArray& body)
{
  Action a(Kind::ReplaceBody);
  a.bytes = body;
  return a;
}

Action Action::createData(const QJsonValue& data)
{
  Action a(Kind::CreateData);
  a.json = data;
  return a;
}

Action Action::corrupt(const QString& how)
{
  Action a(Kind::Corrupt);
  a.text = how;
  return a;
}

Action Action::replacePayload(const QJsonValue& payload)
{
  Action a(Kind::ReplacePayload);
  a.json = payload;
  return a;
}

QString Action::describe() const
{
  const QString name = nameOf(kind);
  switch (kind) {
  case Kind::Async:
  case Kind::Ts:
  case Kind::Delay:
  case Kind::Status:
  case Kind::ProofErrors:
    return name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
  case Kind::Corrupt:
    return name + QLatin1Char('(') + text + QLatin1Char(')');
  default:
    return name;
  }
}

bool Action::fromJson(const QJsonObject& json, Action* action, QString* error)
{
  const QString name = json.value(QStringLiteral("action")).toString();
  for (const KindName& entry : kKindNames) {
    if (name != QLatin1String(entry.name))
      continue;
    Action a(entry.kind);
    switch (entry.kind) {
    case Kind::Async:
      a.n = json.value(QStringLiteral("polls")).toInt(1);
      break;
    case Kind::Ts:
      a.n = jsonInteger(json.value(QStringLiteral("ts")));
      break;
    case Kind::Delay:
      a.n = json.value(QStringLiteral("ms")).toInt();
      break;
    case Kind::ProofErrors:
      a.n = json.value(QStringLiteral("count")).toInt();
      break;
    case Kind::Status:
      a.n = json.value(QStringLiteral("code")).toInt(500);
      a.hasBody = json.contains(QStringLiteral("body"));
      a.bytes = json.value(QStringLiteral("body")).toString().toUtf8();
      break;
    case Kind::ReplaceBody:
      a.bytes = json.value(QStringLiteral("body")).toString().toUtf8();
      break;
    case Kind::Corrupt:
      a.text = json.value(QStringLiteral("kind")).toString();
      if (!corruptKinds().contains(a.text)) {
        *error = QStringLiteral("unknown corrupt kind: %1").arg(a.text);
        return false;
      }
      break;
    case Kind::Fields:
    case Kind::CreateData:
    case Kind::ReplacePayload:
      a.json = json.value(QStringLiteral("json"));
      break;
    default:
      break;
    }
    *action = a;
    return true;
  }
  *error = QStringLiteral("unknown action: %1").arg(name);
  return false;
}

} // namespace standin
