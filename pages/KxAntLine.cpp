/*
 * Draws an outline in one of four styles and animates it by changing the first two entries of a
 * dash pattern. The timer calls updateValue, which computes a new dash and gap and requests a
 * repaint; paintEvent then builds its pen from the pattern. Setters go through change(), so a
 * value equal to the current one causes no repaint.
 */
#include "pages/KxAntLine.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPatternEntries = 20;
constexpr qreal kCornerRadius = 5;

} // namespace

KxAntLine::KxAntLine(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
  resetPattern();
  connect(m_timer, &QTimer::timeout, this, &KxAntLine::updateValue);
  m_timer->start(m_lineSpeed);
}

QSize KxAntLine::sizeHint() const
{
  return QSize(100, 100);
}

QSize KxAntLine::minimumSizeHint() const
{
  return QSize(20, 20);
}

void KxAntLine::updateValue()
{
  // With length 2 and step 1, dash and gap run (0, 1), (0, 2), (1, 2), (2, 2) and then start over.
  const int len = m_lineLen;
  if (m_dash == len && m_gap == len) {
    m_dash = 0;
    m_gap = 0;
  }
  // Growth stops at the length, so a step longer than it still comes round to the restart.
  if (m_dash == 0 && m_gap < len)
    m_gap = std::min(m_gap + m_lineStep, len);
  else if (m_gap >= len && m_dash < len)
    m_dash = std::min(m_dash + m_lineStep, len);
  m_dashPattern[0] = m_dash;
  m_dashPattern[1] = m_gap;
  update();
}

template <typename T>
bool KxAntLine::change(T& member, const T& value)
{
  if (member == value)
    return false;
  member = value;
  update();
  return true;
}

void KxAntLine::resetPattern()
{
  m_dash = m_lineLen;
  m_gap = m_lineLen;
  m_dashPattern = QVector<qreal>(kPatternEntries, m_lineLen);
}

void KxAntLine::setLineLen(int len)
{
  // change() has stored the new length by the time resetPattern reads it, and update() only
  // schedules the paint, so no frame shows the old pattern.
  if (change(m_lineLen, len))
    resetPattern();
}

void KxAntLine::setLineWidth(int width)
{
  change(m_lineWidth, width);
}

void KxAntLine::setLineStep(int step)
{
  change(m_lineStep, step);
}

void KxAntLine::setLineSpeed(int speed)
{
  change(m_lineSpeed, speed);
}

void KxAntLine::setLineColor(const QColor& color)
{
  change(m_lineColor, color);
}

void KxAntLine::setLineStyle(int style)
{
  change(m_lineStyle, style);
}

void KxAntLine::setOpacity(double opacity)
{
  change(m_opacity, opacity);
}

void KxAntLine::setMaskColor(const QColor& color)
{
  change(m_maskColor, color);
}

void KxAntLine::setDrawAntLine(bool draw)
{
  if (!change(m_drawAntLine, draw))
    return;
  if (draw)
    m_timer->start();
  else
    m_timer->stop();
}

void KxAntLine::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(m_lineColor, m_lineWidth);
  if (m_drawAntLine)
    pen.setDashPattern(m_dashPattern);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);

  switch (m_lineStyle) {
  case RectangleStyle: {
    QRect frame = rect();
    // With a line width of 2, a 100 by 100 widget gets a 96 by 96 frame at (2, 2).
    if (m_lineWidth > 0)
      frame.adjust(m_lineWidth, m_lineWidth, -m_lineWidth, -m_lineWidth);
    painter.drawRect(frame);
    // Set after the outline is drawn, so the opacity applies to the mask alone.
    painter.setOpacity(m_opacity);
    painter.fillRect(frame, m_maskColor);
    break;
  }
  case RoundedRectangleStyle:
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
    break;
  case EllipseStyle:
    painter.drawEllipse(rect());
    break;
  case CircleStyle: {
    // Centred across but placed at the top: a 100 by 40 widget gives a diameter of 40 at x = 30.
    const int diameter = std::min(width(), height());
    painter.drawEllipse(QRect((width() - diameter) / 2, 0, diameter, diameter));
    break;
  }
  default:
    break;
  }
}
