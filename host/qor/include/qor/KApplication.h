#pragma once

#include "KCoreApplication.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

class KxMainWindow;
class QWidget;

class KApplication : public KCoreApplication
{
  Q_OBJECT
public:
  KApplication(int& argc, char** argv);
  ~KApplication() override;

  // Name of the host's user-interface profile; the root group of its UI settings.
  QString getUiName() const;
  // Open main windows, in creation order.
  QList<KxMainWindow*> getMainWindows() const;

  // Widgets that follow theme changes (they receive the theme-change event).
  void addThemeChangeWidget(QWidget* widget);
  QList<QWidget*> themeChangeWidgets() const;
  // The icon at path (a file or resource path), or the host icon of that name (a bare
  // word such as "emptystartproofreader"); a null icon when there is none.
  QIcon loadIcon(const QString& path) const;

  // Called by the windows themselves.
  void registerMainWindow(KxMainWindow* window);
  void unregisterMainWindow(KxMainWindow* window);

private:
  QList<QPointer<KxMainWindow>> m_windows;
  QList<QPointer<QWidget>> m_themeWidgets;
};
