#pragma once

#include "KCoreApplication.h"

#include <QList>
#include <QPointer>
#include <QString>

class KxMainWindow;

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

  // Called by the windows themselves.
  void registerMainWindow(KxMainWindow* window);
  void unregisterMainWindow(KxMainWindow* window);

private:
  QList<QPointer<KxMainWindow>> m_windows;
};
