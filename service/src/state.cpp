#include "state.h"

namespace standin {

namespace {
constexpr qint64 kKeepMs = 10 * 60 * 1000;
}

QList<Action> SharedState::takeActions(const QString& routeKey)
{
  return takeActions(routeKey, [](const Action&) { return true; });
}

QList<Action> SharedState::takeActions(const QString& routeKey, const std::function<bool(const Action&)>& wanted)
{
  QList<Action> actions;
  auto it = scripts.find(routeKey);
  if (it != scripts.end()) {
    QList<ScriptEntry>& entries = it.value();
    for (int i = 0; i < entries.size();) {
      if (!wanted(entries[i].action)) {
        ++i;
        continue;
      }
      actions.append(entries[i].action);
      if (entries[i].timesLeft > 0 && --entries[i].timesLeft == 0)
        entries.removeAt(i);
      else
        ++i;
    }
  }
  for (const Action& action : config.defaultActions.value(routeKey)) {
    if (wanted(action))
      actions.append(action);
  }
  return actions;
}

bool SharedState::hasActions(const QString& routeKey) const
{
  return !scripts.value(routeKey).isEmpty() || !config.defaultActions.value(routeKey).isEmpty();
}

void SharedState::record(const Exchange& exchange)
{
  ring.append(exchange);
  const int limit = qMax(1, config.recordLimit);
  while (ring.size() > limit)
    ring.removeFirst();
  ++recorded;
  if (!exchange.routeKey.isEmpty())
    counters[exchange.routeKey] += 1;
}

void SharedState::updateExchange(qint64 seq, const std::function<void(Exchange&)>& change)
{
  for (Exchange& e : ring) {
    if (e.seq == seq) {
      change(e);
      return;
    }
  }
}

void SharedState::expire(qint64 nowMs)
{
  for (auto it = admissions.begin(); it != admissions.end();)
    it = nowMs - it->atMs > kKeepMs ? admissions.erase(it) : std::next(it);
  for (auto it = tasks.begin(); it != tasks.end();)
    it = nowMs - it->atMs > kKeepMs ? tasks.erase(it) : std::next(it);
  for (auto it = signedReqIds.begin(); it != signedReqIds.end();)
    it = nowMs - it.value() > kKeepMs ? signedReqIds.erase(it) : std::next(it);
}

} // namespace standin
