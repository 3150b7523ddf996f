/*
 * Loads an XML file by path and leaves the document empty whenever opening or parsing fails.
 */
#include <qor/KDomDocument.h>

#include <QFile>

bool KDomDocument::setContent(const QString& path)
{
  clear();
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return false;
  if (!QDomDocument::setContent(&file)) {
    clear();
    return false;
  }
  return true;
}
