#pragma once
// Scaling of sizes to the screen's dots per inch.

#include <QSize>

class KVexoStyle
{
public:
  static qreal dpiScaled(qreal value);
  static QSize dpiScaledSize(const QSize& size);
  // Host side: the scale factor (1.0 by default).
  static void setDpiFactor(qreal factor);
  static qreal dpiFactor();
};

class KLiteStyle
{
public:
  static QSize dpiScaledSize(const QSize& size) { return KVexoStyle::dpiScaledSize(size); }
};
