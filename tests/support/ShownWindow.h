#pragma once
// The host's first main window shown at a fixed size, once its core view is ready.

#include <hostshell/Host.h>
#include <qor/KxMainWindow.h>

// Null when the view did not come within a few event-loop turns.
inline KxMainWindow* showMainWindow(const QSize& size = QSize(520, 360))
{
  KxMainWindow* window = Host::instance()->mainWindow();
  window->resize(size);
  window->show();
  for (int turn = 0; turn < 10 && !window->getActiveCoreView(); ++turn)
    Host::instance()->processEvents();
  return window->getActiveCoreView() ? window : nullptr;
}
