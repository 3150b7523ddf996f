#pragma once
// File contents the host reads once and keeps.

#include <QByteArray>
#include <QHash>
#include <QString>

class KCacheFileManager
{
public:
  // The file's contents; empty when it cannot be read (not cached then).
  QByteArray getFileContent(const QString& path);
  void removeFileCache(const QString& path);
  int readCount() const { return m_reads; }

private:
  QHash<QString, QByteArray> m_cache;
  int m_reads = 0;
};
