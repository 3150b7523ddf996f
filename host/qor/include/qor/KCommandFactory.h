#pragma once
// The registry through which add-ons make their command classes known to the host.

#include "KCommand.h"

#include <QDebug>
#include <QString>
#include <QStringList>

class KCommandFactoryItemBase
{
public:
  explicit KCommandFactoryItemBase(const QString& className);
  virtual ~KCommandFactoryItemBase();
  KCommandFactoryItemBase(const KCommandFactoryItemBase&) = delete;
  KCommandFactoryItemBase& operator=(const KCommandFactoryItemBase&) = delete;

  QString className() const { return m_className; }
  // A new command for the window host (owned by parent); null when host is not the
  // kind of window the class needs.
  virtual KCommand* create(QObject* host, QObject* parent) = 0;

private:
  QString m_className;
};

class KCommandFactory
{
public:
  // Items are kept as raw pointers; an item unregisters itself before it goes away.
  static void registerCommand(KCommandFactoryItemBase* item);
  static void unregisterCommand(KCommandFactoryItemBase* item);

  // Host side: a command of a registered class; null for an unknown class.
  static KCommand* create(const QString& className, QObject* host, QObject* parent);
  static bool isRegistered(const QString& className);
  // Registered class names in registration order.
  static QStringList registeredClassNames();
};

// One static instance per command class an add-on registers. Command is built with
// (Host*, QObject* parent).
template <class Command, class Host>
class KCommandFactoryItem : public KCommandFactoryItemBase
{
public:
  explicit KCommandFactoryItem(const QString& className)
      : KCommandFactoryItemBase(className), m_hostClassName(QString::fromLatin1(Host::staticMetaObject.className()))
  {
    KCommandFactory::registerCommand(this);
  }
  ~KCommandFactoryItem() override { KCommandFactory::unregisterCommand(this); }

  KCommand* create(QObject* host, QObject* parent) override
  {
    Host* window = qobject_cast<Host*>(host);
    if (!window) {
      qWarning() << className() << "need a host" << m_hostClassName;
      return nullptr;
    }
    return new Command(window, parent);
  }

private:
  QString m_hostClassName;
};
