#pragma once
// The field-map page in a frameless overlay over a main window's document area, kept the
// area's size while it has a parent.

#include "pages/KQsSmartchartWebWidget.h"

#include <QPointer>

class KQsFieldMapCanvs : public KQsSmartchartWebWidget
{
  Q_OBJECT
public:
  // Loads the field-map page; parent is normally the window's document area.
  KQsFieldMapCanvs(QWidget* parent, KxMainWindow* mainWindow);
  ~KQsFieldMapCanvs() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> m_mdiArea;
};
