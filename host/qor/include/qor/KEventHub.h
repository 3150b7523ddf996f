#pragma once
// Receivers of the host's general update event, posted after each user action.

#include <QList>
#include <QObject>
#include <QPointer>

class KEventHub : public QObject
{
  Q_OBJECT
public:
  // The event type posted to every receiver on a general update.
  static constexpr int GeneralUpdateEvent = 0x8002;

  explicit KEventHub(QObject* parent = nullptr);

  void addReceiver(QObject* receiver, int flags = 0);
  void removeReceiver(QObject* receiver);
  QList<QObject*> receivers() const;

  // Host side: posts the general update event to every receiver.
  void postGeneralUpdate();

private:
  QList<QPointer<QObject>> m_receivers;
};
