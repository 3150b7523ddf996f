#pragma once
// Colours of the add-on's native widgets in the host's normal and dark themes, read from
// the module's skin file "vuix/kxsmartchartwnd.vuix".

#include <QColor>
#include <QMap>
#include <QString>

class QByteArray;
class QDomElement;

class KxSmartChartWndSkin
{
public:
  // The process-wide skin, loaded from the module's skin file on the first call.
  static KxSmartChartWndSkin* instance();

  // A skin loaded from the file at path, as instance() loads the module's: read through
  // the host's file cache and dropped from it; no colours when the file is missing or not
  // well-formed.
  explicit KxSmartChartWndSkin(const QString& path);

  // The colour of the host's current theme (asked at every call; the normal theme without
  // a host application), or defaultColor when the skin has none of that name.
  QColor color(const QString& className, const QString& colorName, const QColor& defaultColor) const;

private:
  using Colours = QMap<QString, QColor>;
  using ClassColours = QMap<QString, Colours>;

  void parse(const QByteArray& content);
  static ClassColours readSkin(const QDomElement& skin);

  ClassColours m_normalColours;
  ClassColours m_darkColours;
};
