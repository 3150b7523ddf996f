#pragma once
// The host's plug-in manager: the records of the installed add-ons and the end of loading.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>

class KPlugin
{
public:
  explicit KPlugin(const QString& name, const QVariantMap& props = QVariantMap());

  QString name() const { return m_name; }
  // An invalid QVariant when the record has no such property.
  QVariant getProp(const QString& key) const;
  void setProp(const QString& key, const QVariant& value);

private:
  QString m_name;
  QVariantMap m_props;
};

class KPluginManager : public QObject
{
  Q_OBJECT
public:
  explicit KPluginManager(QObject* parent = nullptr);
  ~KPluginManager() override;

  // The running application's manager; null without a host application.
  static KPluginManager* getInstance();

  bool isLoadFinished() const { return m_loadFinished; }
  KPlugin* getPlugin(const QString& name) const;
  QStringList pluginNames() const;

  // Host side: records of loaded add-ons and the end of loading.
  KPlugin* addPlugin(const QString& name, const QVariantMap& props = QVariantMap());
  void removePlugin(const QString& name);
  // Marks loading finished and emits loadFinished() (again, when called again).
  void finishLoad();
  // Back to "still loading", so a test can load a module before the end of loading.
  void resetLoad() { m_loadFinished = false; }

signals:
  void loadFinished();

private:
  bool m_loadFinished = false;
  std::map<QString, std::unique_ptr<KPlugin>> m_plugins;
};
