#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

class QJsonObject;

namespace standin {

// One scripted behaviour for one request. Built by the named constructors below;
// several actions may apply to one request (HTTP actions combine).
struct Action
{
  enum class Kind
  {
    // admission (teval)
    Refuse, // also a content action: "isPass" false
    RefuseRange,
    OmitRangePass,
    PassV1False,
    ResultNotOk,
    Async, // n = polls answered "running"
    AsyncFail,
    Fields, // json merged into "data"; null removes a key
    Ts,     // n = the issued ts
    // HTTP
    Delay,  // n = ms
    Status, // n = code, bytes = body (hasBody)
    NonJson,
    JsonArray,
    Drop,
    DropAfterHeaders,
    ReplaceBody, // bytes
    CreateData,  // json
    OddTaskId,
    // content
    OmitIsPass,
    EmptyPayload,
    WrongShape,
    Corrupt, // text = badBase64 | short | badPadding | notCompressed | truncatedGzip | notJson
    PivotKeyOnly,
    NullDataminingKey,
    NoDataKey,
    DataNotObject,
    ReplacePayload, // json
    ProofErrors,    // n
    NoCleanTable,
    FormulaCell,
  };

  Kind kind = Kind::Refuse;
  qint64 n = 0;
  QByteArray bytes;
  bool hasBody = false;
  QString text;
  QJsonValue json;

  static Action refuse() { return Action(Kind::Refuse); }
  static Action refuseRange() { return Action(Kind::RefuseRange); }
  static Action omitRangePass() { return Action(Kind::OmitRangePass); }
  static Action passV1False() { return Action(Kind::PassV1False); }
  static Action resultNotOk() { return Action(Kind::ResultNotOk); }
  static Action async(int polls) { return Action(Kind::Async, polls); }
  static Action asyncFail() { return Action(Kind::AsyncFail); }
  static Action fields(const QJsonObject& merged);
  static Action ts(qint64 value) { return Action(Kind::Ts, value); }

  static Action delay(int ms) { return Action(Kind::Delay, ms); }
  static Action status(int code);
  static Action status(int code, const QByteArray& body);
  static Action nonJson() { return Action(Kind::NonJson); }
  static Action jsonArray() { return Action(Kind::JsonArray); }
  static Action drop() { return Action(Kind::Drop); }
  static Action dropAfterHeaders() { return Action(Kind::DropAfterHeaders); }
  static Action replaceBody(const QByteArray& body);
  static Action createData(const QJsonValue& data);
  static Action oddTaskId() { return Action(Kind::OddTaskId); }

  static Action omitIsPass() { return Action(Kind::OmitIsPass); }
  static Action emptyPayload() { return Action(Kind::EmptyPayload); }
  static Action wrongShape() { return Action(Kind::WrongShape); }
  static Action corrupt(const QString& how);
  static Action pivotKeyOnly() { return Action(Kind::PivotKeyOnly); }
  static Action nullDataminingKey() { return Action(Kind::NullDataminingKey); }
  static Action noDataKey() { return Action(Kind::NoDataKey); }
  static Action dataNotObject() { return Action(Kind::DataNotObject); }
  static Action replacePayload(const QJsonValue& payload);
  static Action proofErrors(int count) { return Action(Kind::ProofErrors, count); }
  static Action noCleanTable() { return Action(Kind::NoCleanTable); }
  static Action formulaCell() { return Action(Kind::FormulaCell); }

  // How many requests a script of this action covers when the caller gives no count.
  // Qt resends a request whose link died before any answer byte, up to three times, so a
  // drop covers the first send and those resends, and the client sees the failure.
  int defaultTimes() const { return kind == Kind::Drop ? 4 : 1; }

  // A short name for records ("delay(200)", "corrupt(short)"); never carries key material.
  QString describe() const;

  // {"action":"delay","ms":200}, {"action":"status","code":500,"body":"..."}, {"action":"fields","json":{...}}...
  static bool fromJson(const QJsonObject& json, Action* action, QString* error);

  Action() = default;

private:
  explicit Action(Kind k, qint64 value = 0) : kind(k), n(value) {}
};

} // namespace standin
