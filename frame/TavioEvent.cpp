/*
 * Wraps an event type and a counted payload in a QEvent and queues it for a receiver.
 */
#include "frame/TavioEvent.h"

#include <QCoreApplication>

TavioEvent::TavioEvent(TavioEventType type, IKCoreObject* payload)
    : QEvent(static_cast<QEvent::Type>(type)), m_payload(QsPtr<IKCoreObject>::share(payload))
{
}

TavioEvent::~TavioEvent() = default;

bool TavioEvent::isTavioEvent(const QEvent* event)
{
  // A range check: 50000 to 50009 pass, so a new type must lie between these two bounds or move
  // them.
  return event && event->type() >= QEvent::Type(RefreshPages) && event->type() <= QEvent::Type(ActiveBookChanged);
}

void postTavioEvent(QObject* receiver, TavioEventType type, IKCoreObject* payload)
{
  if (receiver)
    QCoreApplication::postEvent(receiver, new TavioEvent(type, payload), Qt::NormalEventPriority);
}
