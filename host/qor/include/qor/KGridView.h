#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class KxMainWindow;
struct IKView;

// The spreadsheet grid in a main window's document area: paints the cells of the sheet the
// window's core view shows as a plain grid with their shown texts, laid out as the core
// view's IKGridGeometry answers, and takes mouse presses on cells. It repaints when Qt asks
// it to (update(), show, resize).
class KGridView : public QWidget
{
  Q_OBJECT
public:
  explicit KGridView(KxMainWindow* window, QWidget* parent = nullptr);

  // The core view it shows; borrowed, null until the window's view is ready.
  IKView* coreView() const;
  // Host side: the sheet pixel at the grid's top-left; repaints.
  void setScrollOrigin(const QPoint& origin);
  QPoint scrollOrigin() const { return m_scrollOrigin; }
  // The cell of the last mouse press, (row, column) 0-based; (-1, -1) before any.
  QPoint lastPressedCell() const { return m_lastPressed; }

signals:
  void cellPressed(int row0, int col0);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  // Tells the core view the grid's pixels per point (from the dpi factor) and scroll origin.
  void syncViewLayout() const;
  // The edges of the lines that show in the widget, from the first to the last one's end;
  // first is the first shown line's index.
  QVector<int> shownEdges(bool columns, int& first) const;

  QPointer<KxMainWindow> m_window;
  QPoint m_scrollOrigin;
  QPoint m_lastPressed{-1, -1};
};
