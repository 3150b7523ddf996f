/*
 * Takes over the force-visible state at each update() and emits changed() only when it differs
 * from the last one.
 */
#include <qor/KxContextCategory.h>

KContextCategoryCommand::KContextCategoryCommand(QObject* host, QObject* parent) : KListCommand(host, parent) {}

KxContextCategory::KxContextCategory(QObject* host, QObject* parent) : KContextCategoryCommand(host, parent) {}

void KxContextCategory::update()
{
  const bool visible = isForceVisible();
  if (m_tabVisible == visible)
    return;
  m_tabVisible = visible;
  emit changed();
}
