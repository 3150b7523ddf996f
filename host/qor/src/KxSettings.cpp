/*
 * Wraps an INI settings store in which keys are relative to the current group. The file path is
 * worked out when an object is constructed, from a configured directory or else the user's
 * configuration location. Changes are written out by sync() and at the latest by the destructor.
 */
#include <qor/KxSettings.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString& configuredDirectory()
{
  static QString dir;
  return dir;
}

} // namespace

KxSettings::KxSettings() : m_settings(std::make_unique<QSettings>(storeFilePath(), QSettings::IniFormat)) {}

KxSettings::KxSettings(const QString& rootGroup) : KxSettings()
{
  // The root group is not counted in m_depth, so endGroup() cannot leave it.
  m_settings->beginGroup(rootGroup);
}

KxSettings::~KxSettings()
{
  m_settings->sync();
}

void KxSettings::beginGroup(const QString& name)
{
  m_settings->beginGroup(name);
  ++m_depth;
}

void KxSettings::endGroup()
{
  // Ignores an unmatched call: after one beginGroup(), a second endGroup() does nothing.
  if (m_depth == 0)
    return;
  m_settings->endGroup();
  --m_depth;
}

QString KxSettings::group() const
{
  return m_settings->group();
}

QVariant KxSettings::value(const QString& key, const QVariant& defaultValue) const
{
  return m_settings->value(key, defaultValue);
}

void KxSettings::setValue(const QString& key, const QVariant& value)
{
  m_settings->setValue(key, value);
}

void KxSettings::remove(const QString& key)
{
  // An empty key would wipe the current group: only ever remove something named.
  if (key.isEmpty())
    return;
  m_settings->remove(key);
}

bool KxSettings::contains(const QString& key) const
{
  return m_settings->contains(key);
}

QStringList KxSettings::childKeys() const
{
  return m_settings->childKeys();
}

QStringList KxSettings::childGroups() const
{
  return m_settings->childGroups();
}

void KxSettings::sync()
{
  m_settings->sync();
}

void KxSettings::setStoreDirectory(const QString& dir)
{
  // Affects only objects constructed afterwards; existing ones keep their file. An empty string
  // brings back the default directory.
  configuredDirectory() = dir;
  if (!dir.isEmpty())
    QDir().mkpath(dir);
}

QString KxSettings::storeDirectory()
{
  if (!configuredDirectory().isEmpty())
    return configuredDirectory();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/qshost");
}

QString KxSettings::storeFilePath()
{
  return storeDirectory() + QStringLiteral("/settings.ini");
}
