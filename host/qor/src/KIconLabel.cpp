/*
 * Shows an icon centred in a label whose fixed size is the icon size. A change of icon or size
 * draws the pixmap anew.
 */
#include <qor/KIconLabel.h>

KIconLabel::KIconLabel(const QSize& iconSize, QWidget* parent) : QLabel(parent)
{
  setAlignment(Qt::AlignCenter);
  setIconSize(iconSize);
}

KIconLabel::~KIconLabel() = default;

void KIconLabel::setIcon(const QIcon& icon)
{
  m_icon = icon;
  updatePixmap();
}

void KIconLabel::setIconSize(const QSize& size)
{
  m_iconSize = size;
  setFixedSize(size);
  updatePixmap();
}

void KIconLabel::updatePixmap()
{
  if (m_icon.isNull())
    clear();
  else
    setPixmap(m_icon.pixmap(m_iconSize));
}
