/*
 * Keeps a marching-ants overlay on one cell range: an event filter on the grid view recomputes the
 * range's pixel rectangle at each paint and moves the overlay there.
 */
#include "pages/KxQsRangeAntLine.h"

#include <qsom/IKGridGeometry.h>

#include <QEvent>

KxQsRangeAntLine::KxQsRangeAntLine(QWidget* gridView, IKView* view)
    : KxAntLine(gridView), m_gridView(gridView), m_view(QsPtr<IKView>::share(view))
{
  setLineStyle(RectangleStyle);
  setLineSpeed(200);
  // Clicks go through to the cells underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (m_gridView)
    m_gridView->installEventFilter(this);
}

KxQsRangeAntLine::~KxQsRangeAntLine()
{
  // The QPointer reads null once the grid view is gone, so the filter is taken off a live widget
  // only.
  if (m_gridView)
    m_gridView->removeEventFilter(this);
}

void KxQsRangeAntLine::setRange(const RANGE& range)
{
  m_range = range;
  m_hasRange = true;
  followRange();
}

bool KxQsRangeAntLine::eventFilter(QObject* watched, QEvent* event)
{
  // Column widths, row heights and scrolling all show as a repaint of the grid.
  if (watched == m_gridView && event->type() == QEvent::Paint)
    followRange();
  return KxAntLine::eventFilter(watched, event);
}

void KxQsRangeAntLine::followRange()
{
  QsPtr<IKGridGeometry> geometry = m_view.query<IKGridGeometry>();
  RECT pixels{};
  if (!m_hasRange || !geometry || FAILED(geometry->rangeRect(m_range, &pixels)))
    return;
  // QRect counts both corner points as inside, hence the minus one: left 10 and right 50 give
  // columns 10 to 49, a width of 40.
  setGeometry(QRect(QPoint(pixels.left, pixels.top), QPoint(pixels.right - 1, pixels.bottom - 1)));
}
