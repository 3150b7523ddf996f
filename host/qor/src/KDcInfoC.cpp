#include <qor/KDcInfoC.h>

namespace {

QString& hostVersion()
{
  static QString version = QStringLiteral("12.1.0.17153");
  return version;
}

} // namespace

void KDcInfoC::postGeneralEvent(const QString& name, const QHash<QString, QString>& props, int arg1, int arg2,
                                KDcProbability probability, bool immediate)
{
  m_events.append(Event{name, props, arg1, arg2, probability.weight(), immediate});
}

QList<KDcInfoC::Event> KDcInfoC::events(const QString& name) const
{
  QList<Event> matching;
  for (const Event& e : m_events) {
    if (e.name == name)
      matching.append(e);
  }
  return matching;
}

QString KDcInfoCDetail::getVersion()
{
  return hostVersion();
}

void KDcInfoCDetail::setVersion(const QString& version)
{
  hostVersion() = version;
}
