#pragma once
// Marching ants over a cell range of the grid view: the overlay follows the range's
// rectangle whenever the grid view paints.

#include "pages/KxAntLine.h"

#include <oleaut/qsptr.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsCore.h>

#include <QPointer>

class KxQsRangeAntLine : public KxAntLine
{
  Q_OBJECT
public:
  // A child of gridView that marks cells of the sheet view shows; view is held.
  KxQsRangeAntLine(QWidget* gridView, IKView* view);
  ~KxQsRangeAntLine() override;

  // Stores the range (its row and column pairs count) and moves over it at once.
  void setRange(const RANGE& range);
  RANGE range() const { return m_range; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Takes the range's rectangle in the grid view's pixels; stays put while there is no
  // range or the view cannot place it.
  void followRange();

  QPointer<QWidget> m_gridView;
  QsPtr<IKView> m_view;
  RANGE m_range;
  bool m_hasRange = false;
};
