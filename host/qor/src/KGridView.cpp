/*
 * Paints the cells of a window's core window and turns mouse presses into zero-based cell
 * positions. The geometry comes from QsHost: shownEdges asks it for cell rectangles and collects
 * the column or row edges inside the widget. Painting and hit testing both work on those edges.
 * The scale and scroll origin reach the host through syncViewLayout, which has to run before the
 * rectangles can match them.
 */
#include <qor/KGridView.h>

#include <qor/KVexoStyle.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/QsHost.h>

#include <QMouseEvent>
#include <QPainter>

namespace {

QsHost* documents()
{
  KxApplication* app = KxApplication::instance();
  return app ? QsHost::of(app->coreApplication()) : nullptr;
}

RANGE cellArea(int row0, int col0)
{
  RANGE area;
  area.rowFirst = area.rowLast = row0;
  area.colFirst = area.colLast = col0;
  return area;
}

// The index of the line whose [edge, next edge) holds position; -1 outside them all.
int lineAt(const QVector<int>& edges, int first, int position)
{
  for (int i = 0; i + 1 < edges.size(); ++i)
    if (position >= edges[i] && position < edges[i + 1])
      return first + i;
  return -1;
}

} // namespace

KGridView::KGridView(KxMainWindow* window, QWidget* parent) : QWidget(parent), m_window(window)
{
  setObjectName(QStringLiteral("gridView"));
  setAutoFillBackground(true);
  // The colour is set in the widget's own palette, so the grid stays white when the theme changes
  // the application palette.
  QPalette grid = palette();
  grid.setColor(QPalette::Window, Qt::white);
  setPalette(grid);
}

IKView* KGridView::coreView() const
{
  return m_window ? m_window->getActiveCoreView() : nullptr;
}

void KGridView::setScrollOrigin(const QPoint& origin)
{
  m_scrollOrigin = origin;
  syncViewLayout();
  update();
}

void KGridView::syncViewLayout() const
{
  QsHost* host = documents();
  // With 72 points to the inch and 96 dots as the base, a factor of 1.0 gives 1.333 pixels per
  // point and 1.5 gives 2.0.
  if (host && m_window && m_window->coreMainWindow())
    host->setViewLayout(m_window->coreMainWindow(), KVexoStyle::dpiFactor() * 96.0 / 72.0, m_scrollOrigin.x(),
                        m_scrollOrigin.y());
}

QVector<int> KGridView::shownEdges(bool columns, int& first) const
{
  QVector<int> edges;
  first = -1;
  QsHost* host = documents();
  IKMainWindow* core = m_window ? m_window->coreMainWindow() : nullptr;
  if (!host || !core)
    return edges;
  const int extent = columns ? width() : height();
  // The loop has no limit of its own: it ends at the first rectangle the host refuses or the first
  // line that starts beyond the widget.
  for (int line = 0;; ++line) {
    RECT rect{};
    if (FAILED(host->gridRect(core, columns ? cellArea(0, line) : cellArea(line, 0), &rect)))
      break; // past the sheet's limits, or no sheet shown
    const int start = columns ? rect.left : rect.top;
    const int end = columns ? rect.right : rect.bottom;
    if (start >= extent)
      break;
    // Skips lines scrolled out completely. With columns 64 wide, a scroll of 100 and a width of
    // 200, column 0 ends at -36 and is skipped. Column 1 becomes first, the edges are -36, 28, 92,
    // 156 and 220, and column 5 ends the loop.
    if (end <= 0)
      continue;
    if (edges.isEmpty()) {
      first = line;
      edges.append(start);
    }
    // Only the end is added, as it also serves as the start of the next line; n lines give n + 1
    // edges.
    edges.append(end);
  }
  return edges;
}

void KGridView::paintEvent(QPaintEvent*)
{
  // Sent before the edges are read, since the scale may have changed after the last scroll.
  syncViewLayout();
  QsHost* host = documents();
  IKMainWindow* core = m_window ? m_window->coreMainWindow() : nullptr;
  int firstCol = 0, firstRow = 0;
  const QVector<int> colEdges = shownEdges(true, firstCol);
  const QVector<int> rowEdges = shownEdges(false, firstRow);
  if (!host || !core || colEdges.isEmpty() || rowEdges.isEmpty())
    return;

  QPainter painter(this);
  painter.setPen(QColor(218, 220, 224));
  for (int x : colEdges)
    painter.drawLine(x, 0, x, height());
  for (int y : rowEdges)
    painter.drawLine(0, y, width(), y);
  painter.setPen(Qt::black);
  for (int r = 0; r + 1 < rowEdges.size(); ++r) {
    for (int c = 0; c + 1 < colEdges.size(); ++c) {
      const QString text = host->shownText(core, firstRow + r, firstCol + c);
      if (text.isEmpty())
        continue;
      // Leaves 3 pixels free on either side of the text. QRect includes its bottom-right point, so
      // the -1 keeps the cell above the next grid line.
      const QRect cell(QPoint(colEdges[c] + 3, rowEdges[r]), QPoint(colEdges[c + 1] - 3, rowEdges[r + 1] - 1));
      painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
  }
}

void KGridView::mousePressEvent(QMouseEvent* event)
{
  int firstCol = 0, firstRow = 0;
  const QVector<int> colEdges = shownEdges(true, firstCol);
  const QVector<int> rowEdges = shownEdges(false, firstRow);
  const int col = lineAt(colEdges, firstCol, event->pos().x());
  const int row = lineAt(rowEdges, firstRow, event->pos().y());
  // A press beside the cells emits nothing and keeps the last pressed position.
  if (row < 0 || col < 0)
    return;
  // The point holds the row as x and the column as y, not a screen position.
  m_lastPressed = QPoint(row, col);
  emit cellPressed(row, col);
}
