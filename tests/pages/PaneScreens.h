#pragma once
// What pane tests draw with and where they save what a user sees: the module's built icon
// resource (spinner and icons) and the screenshots folder under the build folder
// (TAVIO_SCREENSHOT_DIR, handed over by the build).

#include <QDir>
#include <QImage>
#include <QResource>
#include <QWidget>

// Registers mui/default/icons_svg.data of the built module, as the add-on does at core start.
inline bool registerModuleIcons()
{
  static const bool registered =
      QResource::registerResource(qEnvironmentVariable("TAVIO_MODULE_DIR") + QStringLiteral("/mui/default/icons_svg.data"));
  return registered;
}

// Renders the widget and saves it as screenshots/<name>.png; answers the image.
inline QImage saveScreenshot(QWidget* widget, const QString& name)
{
  const QImage image = widget->grab().toImage();
  const QString folder = QStringLiteral(TAVIO_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
  return image;
}
