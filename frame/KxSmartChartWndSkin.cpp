/*
 * Reads two colour tables from an XML skin file while the object is constructed and answers
 * lookups from them afterwards. The constructor passes the file's bytes to parse(), which has
 * readSkin() build one map from class name to named colours for each skin. color() changes
 * nothing: it picks a map by the host's theme at that moment and searches it by class, then by
 * colour name.
 */
#include "frame/KxSmartChartWndSkin.h"

#include "frame/KTavioUtils.h"

#include <qor/KCacheFileManager.h>
#include <qor/KxApplication.h>

#include <QDomDocument>
#include <QFileInfo>
#include <QtDebug>

KxSmartChartWndSkin* KxSmartChartWndSkin::instance()
{
  static KxSmartChartWndSkin skin(moduleDirFromPath() + QStringLiteral("/vuix/kxsmartchartwnd.vuix"));
  return &skin;
}

KxSmartChartWndSkin::KxSmartChartWndSkin(const QString& path)
{
  if (!QFileInfo::exists(path))
    return;
  // The host reads layout files through its cache; without a host there is no skin.
  auto* app = qobject_cast<KCoreApplication*>(QCoreApplication::instance());
  KCacheFileManager* cache = app ? app->getCacheFileManager() : nullptr;
  if (!cache)
    return;
  const QByteArray content = cache->getFileContent(path);
  cache->removeFileCache(path);
  parse(content);
}

QColor KxSmartChartWndSkin::color(const QString& className, const QString& colorName,
                                  const QColor& defaultColor) const
{
  const KxApplication* app = KxApplication::instance();
  const ClassColours& colours = app && app->isDarkTheme() ? m_darkColours : m_normalColours;
  const auto style = colours.constFind(className);
  // The default covers two misses: a class the skin doesn't have ends here, and a known class
  // without that colour name gets it from value() below.
  if (style == colours.constEnd())
    return defaultColor;
  return style->value(colorName, defaultColor);
}

void KxSmartChartWndSkin::parse(const QByteArray& content)
{
  QDomDocument document;
  QString message;
  int line = 0;
  if (!document.setContent(content, false, &message, &line)) {
    qWarning() << "KDomDocument:" << line << ":" << message;
    return;
  }
  // The walk is positional: the dark skin is whatever element follows the normal one.
  const QDomElement normal = document.documentElement().firstChildElement(QStringLiteral("theme")).firstChildElement(
      QStringLiteral("skin"));
  // A missing theme or skin gives a null element, whose children and siblings are null as well, so
  // both maps come out empty and color() returns its defaults.
  m_normalColours = readSkin(normal);
  m_darkColours = readSkin(normal.nextSiblingElement());
}

KxSmartChartWndSkin::ClassColours KxSmartChartWndSkin::readSkin(const QDomElement& skin)
{
  ClassColours classes;
  for (QDomElement style = skin.firstChildElement(QStringLiteral("style")); !style.isNull();
       style = style.nextSiblingElement()) {
    Colours colours;
    for (QDomElement colour = style.firstChildElement(QStringLiteral("color")); !colour.isNull();
         colour = colour.nextSiblingElement(QStringLiteral("color")))
      colours.insert(colour.attribute(QStringLiteral("name")), QColor(colour.attribute(QStringLiteral("value"))));
    // insert() replaces an existing entry, so of two styles for the same class the later one
    // counts whole; their colours aren't merged.
    classes.insert(style.attribute(QStringLiteral("class")), colours);
  }
  return classes;
}
