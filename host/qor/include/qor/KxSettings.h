#pragma once
// The host's settings store: one INI file in a directory the shell (or a test) chooses.
// Every settings object works on that same file, so a value written through one object is
// seen at once by every other; each object flushes to disk when it goes away.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

class KxSettings
{
public:
  KxSettings();
  virtual ~KxSettings();
  KxSettings(const KxSettings&) = delete;
  KxSettings& operator=(const KxSettings&) = delete;

  void beginGroup(const QString& name);
  // Leaves the innermost group entered through this object; a root group stays.
  void endGroup();
  QString group() const;

  QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
  void setValue(const QString& key, const QVariant& value);
  // Removes key, or the whole group of that name with its keys and subgroups.
  void remove(const QString& key);
  bool contains(const QString& key) const;
  QStringList childKeys() const;
  QStringList childGroups() const;
  void sync();

  // Where the store lives. The shell sets it from its options; tests point it at a
  // temporary directory. Until set, the per-user configuration directory is used.
  static void setStoreDirectory(const QString& dir);
  static QString storeDirectory();
  static QString storeFilePath();

protected:
  // For settings views rooted at a fixed group of the store (plug-in settings).
  explicit KxSettings(const QString& rootGroup);

private:
  std::unique_ptr<QSettings> m_settings;
  int m_depth = 0;
};
