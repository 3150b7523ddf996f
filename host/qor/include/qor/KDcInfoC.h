#pragma once
// The host's data-collection service for usage events.

#include <QHash>
#include <QList>
#include <QString>

// Sampling weight of an event.
class KDcProbability
{
public:
  explicit KDcProbability(int weight = 1) : m_weight(weight) {}
  int weight() const { return m_weight; }

private:
  int m_weight;
};

class KDcInfoC
{
public:
  struct Event
  {
    QString name;
    QHash<QString, QString> props;
    int arg1 = 0;
    int arg2 = 0;
    int probability = 1;
    bool immediate = false;
  };

  void postGeneralEvent(const QString& name, const QHash<QString, QString>& props, int arg1, int arg2,
                        KDcProbability probability, bool immediate);

  // What was posted, in order.
  QList<Event> events() const { return m_events; }
  QList<Event> events(const QString& name) const;
  void clear() { m_events.clear(); }

private:
  QList<Event> m_events;
};

class KDcInfoCDetail
{
public:
  // The host application's version text.
  static QString getVersion();
  static void setVersion(const QString& version);
};
