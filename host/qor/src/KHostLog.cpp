/*
 * Keeps one process-wide list of text entries in recording order. The list is created on first
 * use, and readers get it by value.
 */
#include <qor/KHostLog.h>

namespace {

QStringList& trace()
{
  static QStringList entries;
  return entries;
}

} // namespace

void KHostLog::record(const QString& entry)
{
  trace().append(entry);
}

QStringList KHostLog::entries()
{
  return trace();
}

QStringList KHostLog::entries(const QString& prefix)
{
  QStringList matching;
  for (const QString& e : trace()) {
    if (e.startsWith(prefix))
      matching.append(e);
  }
  return matching;
}

void KHostLog::clear()
{
  trace().clear();
}
