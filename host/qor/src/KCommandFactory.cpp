/*
 * Maps class names to factory items, so a command can be created from a name in a layout or a
 * metaobject. The items sit in one process-wide list in order of registration. The list does not
 * own them, so an item must be unregistered before it is destroyed.
 */
#include <qor/KCommandFactory.h>

#include <qor/KHostLog.h>

#include <QList>

namespace {

// Exists before any module loads, so load-time objects can register.
QList<KCommandFactoryItemBase*>& registry()
{
  static QList<KCommandFactoryItemBase*> items;
  return items;
}

KCommandFactoryItemBase* findItem(const QString& className)
{
  for (KCommandFactoryItemBase* item : registry()) {
    // The first match wins: registration refuses only the same item twice, so a second item of the
    // same class name is not reached until the first is unregistered.
    if (item->className() == className)
      return item;
  }
  return nullptr;
}

} // namespace

KCommandFactoryItemBase::KCommandFactoryItemBase(const QString& className) : m_className(className) {}

KCommandFactoryItemBase::~KCommandFactoryItemBase() = default;

void KCommandFactory::registerCommand(KCommandFactoryItemBase* item)
{
  if (!item || registry().contains(item))
    return;
  registry().append(item);
  KHostLog::record(QStringLiteral("registerCommand ") + item->className());
}

void KCommandFactory::unregisterCommand(KCommandFactoryItemBase* item)
{
  // A null or unknown item removes nothing, so it is not dereferenced in the log line.
  if (registry().removeAll(item) > 0)
    KHostLog::record(QStringLiteral("unregisterCommand ") + item->className());
}

KCommand* KCommandFactory::create(const QString& className, QObject* host, QObject* parent)
{
  KCommandFactoryItemBase* item = findItem(className);
  return item ? item->create(host, parent) : nullptr;
}

bool KCommandFactory::isRegistered(const QString& className)
{
  return findItem(className) != nullptr;
}

QStringList KCommandFactory::registeredClassNames()
{
  QStringList names;
  for (const KCommandFactoryItemBase* item : registry())
    names.append(item->className());
  return names;
}
