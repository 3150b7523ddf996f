/*
 * Shows the field-graph page as a translucent, frameless widget pinned to the size of the document
 * area. The constructor filters both its own events and the area's, and eventFilter answers a move
 * or resize of either by taking the area's size. Theme changes go to the page's bridge.
 */
#include "pages/KQsFieldMapCanvs.h"

#include "pages/KxQsSmartAnalysisJsApiBase.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"

#include <qor/KxApplication.h>

#include <QEvent>

KQsFieldMapCanvs::KQsFieldMapCanvs(QWidget* parent, KxMainWindow* mainWindow)
    : KQsSmartchartWebWidget(parent, mainWindow, FieldGraphPage, 0),
      m_mdiArea(mainWindow ? mainWindow->getMdiArea() : nullptr)
{
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  installEventFilter(this);
  if (m_mdiArea)
    m_mdiArea->installEventFilter(this);
  init(tavio::smartchartPageUrl(FieldGraphPage), QStringLiteral("tavio"), true, 0);
  if (m_mdiArea)
    setFixedSize(m_mdiArea->width(), m_mdiArea->height());
}

KQsFieldMapCanvs::~KQsFieldMapCanvs()
{
  removeEventFilter(this);
  if (m_mdiArea)
    m_mdiArea->removeEventFilter(this);
}

bool KQsFieldMapCanvs::eventFilter(QObject* watched, QEvent* event)
{
  if (parentWidget()) {
    switch (int(event->type())) {
    case QEvent::Move:
    case QEvent::Resize:
      if (m_mdiArea)
        setFixedSize(m_mdiArea->size());
      break;
    // For the overlay itself the filter runs before event(), so returning true keeps the base
    // class from telling the bridge a second time.
    case KxApplication::ThemeChangeEvent:
      if (auto* bridge = qobject_cast<KxQsSmartAnalysisJsApiBase*>(jsApi()))
        bridge->onSkinChanged();
      return true;
    default:
      break;
    }
  }
  return KQsSmartchartWebWidget::eventFilter(watched, event);
}
