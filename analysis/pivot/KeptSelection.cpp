#include "KeptSelection.h"

#include <qsom/IQsApplication.h>
#include <qsom/IQsWorkbook.h>

bool isSpecialSelectionMode(IUnknown* application)
{
  QsPtr<IQsApplication> app = qs_cast<IQsApplication>(application);
  QsPtr<IQsUiState> ui;
  QsPtr<IQsEditContext> context;
  int mode = 0;
  if (!app || FAILED(app->getUiState(ui.put())) || !ui || FAILED(ui->getEditContext(context.put())) || !context
      || FAILED(context->getMode(&mode)))
    return false;
  const unsigned high = static_cast<unsigned>(mode) >> 16;
  return high == 1 || high == 6;
}

void KeptSelection::remember(IQsWorkbook* book)
{
  m_range.reset();
  QsPtr<IUnknown> application;
  if (!book || FAILED(book->getApplication(application.put())) || !application
      || isSpecialSelectionMode(application.get()))
    return;
  QsPtr<IQsApplicationAutomation> automation = application.query<IQsApplicationAutomation>();
  QsPtr<IUnknown> selection;
  if (automation && SUCCEEDED(automation->getSelection(0, selection.put())) && selection)
    m_range = selection.query<IQsRange>();
}

void KeptSelection::restore()
{
  if (m_range)
    m_range->select();
}
