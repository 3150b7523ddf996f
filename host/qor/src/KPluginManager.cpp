/*
 * Keeps plugins by name, each with a map of properties, and announces when loading is complete.
 * The manager owns the plugin objects and hands out plain pointers to them.
 */
#include <qor/KPluginManager.h>

#include <qor/KCoreApplication.h>

KPlugin::KPlugin(const QString& name, const QVariantMap& props) : m_name(name), m_props(props) {}

QVariant KPlugin::getProp(const QString& key) const
{
  return m_props.value(key);
}

void KPlugin::setProp(const QString& key, const QVariant& value)
{
  m_props.insert(key, value);
}

KPluginManager::KPluginManager(QObject* parent) : QObject(parent) {}

KPluginManager::~KPluginManager() = default;

KPluginManager* KPluginManager::getInstance()
{
  // Null when there is no application object or it is not a KCoreApplication, so callers have to
  // test the result.
  auto* app = qobject_cast<KCoreApplication*>(QCoreApplication::instance());
  return app ? app->getPluginMgr() : nullptr;
}

KPlugin* KPluginManager::getPlugin(const QString& name) const
{
  const auto it = m_plugins.find(name);
  return it == m_plugins.end() ? nullptr : it->second.get();
}

QStringList KPluginManager::pluginNames() const
{
  QStringList names;
  for (const auto& entry : m_plugins)
    names.append(entry.first);
  return names;
}

KPlugin* KPluginManager::addPlugin(const QString& name, const QVariantMap& props)
{
  auto& slot = m_plugins[name];
  // Adding a name again destroys the earlier plugin, and pointers to it obtained before become
  // invalid.
  slot = std::make_unique<KPlugin>(name, props);
  return slot.get();
}

void KPluginManager::removePlugin(const QString& name)
{
  m_plugins.erase(name);
}

void KPluginManager::finishLoad()
{
  // Set before the signal, so slots already find loading marked as finished.
  m_loadFinished = true;
  emit loadFinished();
}
