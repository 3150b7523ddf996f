// The test driver's pivot editor: user actions over the pivot objects.
#include "PivotImpl.h"

#include <qsom/QsPivotEditor.h>

using namespace qshost;

namespace {

// Carries out pivot actions on request and reports plain success or failure. The actions first
// turn the interface pointer into a host table, refusing a null, foreign or gone one, and most
// then find a field by name and call the same table and field methods that clients use, so the
// rules of those methods apply here too. Deleting a table goes through clearing its full range,
// while changing a cache's source writes straight to the model.
PivotTableImpl* tableImpl(IQsPivotTable* table)
{
  auto* t = dynamic_cast<PivotTableImpl*>(table);
  return t && !t->opGone() ? t : nullptr;
}

QsPtr<IQsPivotField> fieldNamed(PivotTableImpl* table, const QString& name)
{
  QsPtr<IUnknown> field;
  if (FAILED(table->pivotFields(Variant::fromString(name).get(), field.put())))
    return {};
  // The lookup answers with an IUnknown, so the result is cast; the callers test for null before
  // using the field.
  return qs_cast<IQsPivotField>(field);
}

} // namespace

bool QsPivotEditor::moveField(IQsPivotTable* table, const QString& sourceName, int orientation, int position)
{
  PivotTableImpl* t = tableImpl(table);
  if (!t)
    return false;
  HostCall action(m_host.core(), "drv::pivotMoveField");
  QsPtr<IQsPivotField> field = fieldNamed(t, sourceName);
  if (!field || FAILED(field->setOrientation(orientation)))
    return false;
  // A position of 0 or less means "leave it where the new orientation put it", and orientation 0
  // takes no position; both succeed without a further call. Position 2 with another orientation
  // calls setPosition(2).
  return position <= 0 || orientation == 0 || SUCCEEDED(field->setPosition(Variant::fromInt(position).get()));
}

bool QsPivotEditor::addDataField(IQsPivotTable* table, const QString& sourceName, int function)
{
  PivotTableImpl* t = tableImpl(table);
  if (!t)
    return false;
  HostCall action(m_host.core(), "drv::pivotAddDataField");
  QsPtr<IQsPivotField> field = fieldNamed(t, sourceName);
  QsPtr<IQsPivotField> added;
  // No caption is chosen here; a default Variant is passed. The new field's reference lands in
  // added and is dropped on return.
  return field && SUCCEEDED(t->addDataField(field.get(), Variant().get(), Variant::fromInt(function).get(), added.put()));
}

bool QsPivotEditor::deleteDataField(IQsPivotTable* table, const QString& caption)
{
  PivotTableImpl* t = tableImpl(table);
  if (!t)
    return false;
  HostCall action(m_host.core(), "drv::pivotDeleteDataField");
  QsPtr<IQsPivotField> field = fieldNamed(t, caption);
  int orientation = 0;
  // The name may also match a field in another area. Hiding that one would take away the wrong
  // field, so anything but a data field gives false.
  return field && SUCCEEDED(field->getOrientation(&orientation)) && orientation == QsPivotData
         && SUCCEEDED(field->setOrientation(QsPivotHidden));
}

bool QsPivotEditor::setFunction(IQsPivotTable* table, const QString& caption, int function)
{
  PivotTableImpl* t = tableImpl(table);
  if (!t)
    return false;
  HostCall action(m_host.core(), "drv::pivotSetFunction");
  QsPtr<IQsPivotField> field = fieldNamed(t, caption);
  return field && SUCCEEDED(field->setFunction(function));
}

bool QsPivotEditor::deleteTable(IQsPivotTable* table)
{
  PivotTableImpl* t = tableImpl(table);
  if (!t)
    return false;
  HostCall action(m_host.core(), "drv::pivotDeleteTable");
  QsPtr<IQsRange> full;
  // RangeImpl::clear drops the pivot tables in its rectangle before emptying the cells, which is
  // what removes the table.
  return SUCCEEDED(t->getFullTableRange(full.put())) && full && SUCCEEDED(full->clear());
}

bool QsPivotEditor::setCacheSource(IQsPivotTable* table, int kind, const QString& text2,
                                   const std::array<int, 4>& numbers)
{
  PivotTableImpl* t = tableImpl(table);
  if (!t)
    return false;
  const qsmodel::PivotCacheData* cache = findPivotCache(t->book(), t->data()->cacheId);
  if (!cache)
    return false;
  // Works on a copy, since cache points into the list now in use.
  qsmodel::PivotCacheData changed = *cache;
  changed.sourceKind = kind;
  changed.sourceText2 = text2;
  changed.sourceNumbers = numbers;
  // A property of the source, not an edit: outside undo.
  qsmodel::BookState& st = t->book()->editState(0);
  // The list is shared, so it is copied and swapped in whole; another holder of the old list keeps
  // seeing the old source.
  auto list = std::make_shared<qsmodel::PivotCaches>(*st.pivotCaches);
  for (qsmodel::PivotCacheData& c : list->caches)
    if (c.id == changed.id)
      c = changed;
  st.pivotCaches = list;
  return true;
}
