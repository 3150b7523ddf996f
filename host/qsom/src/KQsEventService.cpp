/*
 * Keeps sinks by event group and calls those of the fired group synchronously, in the order they
 * were advised.
 */
#include "KQsEventService.h"

#include <algorithm>

HRESULT KQsEventService::advise(int group, IEventSink* sink)
{
  if (!sink)
    return E_POINTER;
  // Duplicates are kept: a sink advised twice for group 127 gets each event twice and adds 2 to
  // sinkCount(127).
  m_subscriptions.append({group, sink});
  return S_OK;
}

HRESULT KQsEventService::unadvise(IEventSink* sink)
{
  // Removes the sink from every group at once; an unknown sink still gives S_OK.
  m_subscriptions.erase(std::remove_if(m_subscriptions.begin(), m_subscriptions.end(),
                                       [sink](const Subscription& s) { return s.sink == sink; }),
                        m_subscriptions.end());
  return S_OK;
}

int KQsEventService::fire(int group, unsigned eventId, void* param)
{
  // A sink may unadvise while handling: deliver to a copy, skipping ones removed meanwhile.
  const QVector<Subscription> targets = m_subscriptions;
  int delivered = 0;
  for (const Subscription& s : targets) {
    if (s.group != group)
      continue;
    // Reads the live list, not the copy. A sink advised during delivery is absent from the copy
    // and first hears the next event.
    const bool stillAdvised = std::any_of(m_subscriptions.cbegin(), m_subscriptions.cend(),
                                          [&s](const Subscription& c) { return c.sink == s.sink && c.group == s.group; });
    if (!stillAdvised)
      continue;
    s.sink->onHostEvent(eventId, param);
    ++delivered;
  }
  return delivered;
}

int KQsEventService::sinkCount(int group) const
{
  return static_cast<int>(std::count_if(m_subscriptions.cbegin(), m_subscriptions.cend(),
                                        [group](const Subscription& s) { return s.group == group; }));
}
