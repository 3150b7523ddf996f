#pragma once
// A marching-ants frame: a dashed outline whose dashes move at each tick of its timer.

#include <QColor>
#include <QVector>
#include <QWidget>

class QTimer;

class KxAntLine : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(int m_lineLen READ lineLen WRITE setLineLen)
  Q_PROPERTY(int m_lineWidth READ lineWidth WRITE setLineWidth)
  Q_PROPERTY(int m_lineStep READ lineStep WRITE setLineStep)
  Q_PROPERTY(int m_lineSpeed READ lineSpeed WRITE setLineSpeed)
  Q_PROPERTY(QColor m_lineColor READ lineColor WRITE setLineColor)
  Q_PROPERTY(int m_lineStyle READ lineStyle WRITE setLineStyle)
public:
  enum LineStyle
  {
    RectangleStyle = 0,
    RoundedRectangleStyle = 1,
    EllipseStyle = 2,
    CircleStyle = 3,
  };
  Q_ENUM(LineStyle)

  explicit KxAntLine(QWidget* parent = nullptr);

  int lineLen() const { return m_lineLen; }
  int lineWidth() const { return m_lineWidth; }
  int lineStep() const { return m_lineStep; }
  int lineSpeed() const { return m_lineSpeed; }
  QColor lineColor() const { return m_lineColor; }
  int lineStyle() const { return m_lineStyle; }
  double opacity() const { return m_opacity; }
  QColor maskColor() const { return m_maskColor; }
  bool drawAntLine() const { return m_drawAntLine; }
  // The pen's dash pattern in pen widths; its first two entries move.
  QVector<qreal> dashPattern() const { return m_dashPattern; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public slots:
  // One animation step: the gap opens up to the dash length, then the dash grows back.
  void updateValue();
  // Also restarts the animation from a full dash and gap of the new length.
  void setLineLen(int len);
  void setLineWidth(int width);
  void setLineStep(int step);
  // Kept for the next timer start; the running timer keeps its interval.
  void setLineSpeed(int speed);
  void setLineColor(const QColor& color);
  void setLineStyle(int style);
  void setOpacity(double opacity);
  void setMaskColor(const QColor& color);
  // Dashed and animated, or a still solid outline.
  void setDrawAntLine(bool draw);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Sets member to value and repaints when that changed it.
  template <typename T>
  bool change(T& member, const T& value);
  void resetPattern();

  int m_lineLen = 2;
  int m_lineWidth = 2;
  int m_lineStep = 1;
  int m_lineSpeed = 200;
  QColor m_lineColor{255, 0, 0, 255};
  int m_lineStyle = RectangleStyle;
  double m_opacity = 0.3;
  QColor m_maskColor{222, 242, 222, 255};
  int m_dash = 2;
  int m_gap = 2;
  QVector<qreal> m_dashPattern;
  QTimer* m_timer;
  bool m_drawAntLine = true;
};
