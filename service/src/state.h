#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

#include "standin/action.h"
#include "standin/config.h"
#include "standin/records.h"

namespace standin {

struct ScriptEntry
{
  Action action;
  int timesLeft = 1; // < 0: sticky
};

// Everything the server thread and the test thread share. Every member is read and
// written with `mutex` held; the helpers expect the caller to hold it.
struct SharedState
{
  mutable QMutex mutex;
  Config config;
  QHash<QString, QList<ScriptEntry>> scripts;
  QList<Exchange> ring;
  qint64 recorded = 0; // since the last clearRecords
  qint64 nextSeq = 1;
  int nextConnectionId = 1;
  QHash<QString, Admission> admissions;
  QHash<QString, Task> tasks;
  RouteCounters counters;
  QHash<QByteArray, qint64> signedReqIds; // reqId -> when last seen (epoch ms)

  // The scripted actions for one request of that route (each used up once), then the
  // configured defaults.
  QList<Action> takeActions(const QString& routeKey);
  // Only the scripted actions that `wanted` accepts; the others stay queued.
  QList<Action> takeActions(const QString& routeKey, const std::function<bool(const Action&)>& wanted);
  // Whether a script or a default action waits for that route.
  bool hasActions(const QString& routeKey) const;
  void record(const Exchange& exchange);
  void updateExchange(qint64 seq, const std::function<void(Exchange&)>& change);
  void expire(qint64 nowMs);
};

} // namespace standin
