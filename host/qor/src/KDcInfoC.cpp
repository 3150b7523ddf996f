#include <qor/KDcInfoC.h>

#include <qor/KHostLog.h>

namespace {

QString& hostVersion()
{
  static QString version = QStringLiteral("12.1.0.17153");
  return version;
}

// Callers are add-on modules: literal strings of theirs point into the module's image and
// would dangle once it is unloaded. The recorder keeps copies of its own.
QString ownCopy(const QString& text)
{
  return QString(text.constData(), text.size());
}

QHash<QString, QString> ownCopy(const QHash<QString, QString>& props)
{
  QHash<QString, QString> copy;
  for (auto it = props.cbegin(); it != props.cend(); ++it)
    copy.insert(ownCopy(it.key()), ownCopy(it.value()));
  return copy;
}

} // namespace

void KDcInfoC::postGeneralEvent(const QString& name, const QHash<QString, QString>& props, int arg1, int arg2,
                                KDcProbability probability, bool immediate)
{
  m_events.append(Event{ownCopy(name), ownCopy(props), arg1, arg2, probability.weight(), immediate});
  KHostLog::record(QStringLiteral("postGeneralEvent ") + name);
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
