#pragma once
// An ordered trace of what the host was asked to do (command registrations, tool
// installation, ribbon reloads), for tests and the demo.

#include <QString>
#include <QStringList>

class KHostLog
{
public:
  static void record(const QString& entry);
  static QStringList entries();
  // Entries that start with prefix, in order.
  static QStringList entries(const QString& prefix);
  static void clear();
};
