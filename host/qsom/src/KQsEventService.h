/*
 * Declares an event service in which subscribing, unsubscribing, firing and counting all rest on
 * one list of pairs, each a group number and a sink.
 */
#pragma once

#include <qsom/IEventSink.h>
#include <qsom/IQsEventService.h>

#include <oleaut/comobject.h>

#include <QVector>

class KQsEventService final : public ComObject<IQsEventService>
{
public:
  HRESULT advise(int group, IEventSink* sink) override;
  HRESULT unadvise(IEventSink* sink) override;

  int fire(int group, unsigned eventId, void* param);
  int sinkCount(int group) const;

private:
  struct Subscription
  {
    int group;
    IEventSink* sink;
  };
  QVector<Subscription> m_subscriptions;
};
