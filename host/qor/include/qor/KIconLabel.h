#pragma once
// A label that shows an icon at a fixed size.

#include <QIcon>
#include <QLabel>
#include <QSize>

class KIconLabel : public QLabel
{
  Q_OBJECT
public:
  // The label keeps the icon size as its fixed size.
  explicit KIconLabel(const QSize& iconSize, QWidget* parent = nullptr);
  ~KIconLabel() override;

  void setIcon(const QIcon& icon);
  QIcon icon() const { return m_icon; }
  void setIconSize(const QSize& size);
  QSize iconSize() const { return m_iconSize; }

private:
  void updatePixmap();

  QIcon m_icon;
  QSize m_iconSize;
};
