/*
 * Wraps the host's field lookups, which answer an IUnknown: a collection for an empty index, a
 * single field for a name or position. Each helper queries that for the interface it expects and
 * gives null when it does not fit. takeAreaFields builds on areaFields and takeFields to give
 * callers a fixed list they can walk while they change the table.
 */
#include "PivotFieldAccess.h"

#include <oleaut/oleholders.h>

QsPtr<IQsPivotFields> areaFields(IQsPivotTable* table, int orientation, HRESULT* hr)
{
  QsPtr<IUnknown> unknown;
  *hr = table->fieldsByOrientation(orientation, Variant().get(), unknown.put());
  return unknown.query<IQsPivotFields>();
}

QsPtr<IQsPivotField> areaFieldAt(IQsPivotTable* table, int orientation, int position)
{
  QsPtr<IUnknown> unknown;
  if (FAILED(table->fieldsByOrientation(orientation, Variant::fromInt(position).get(), unknown.put())))
    return {};
  return unknown.query<IQsPivotField>();
}

std::vector<QsPtr<IQsPivotField>> takeFields(IQsPivotFields* fields, long count)
{
  std::vector<QsPtr<IQsPivotField>> out;
  // A field left out shortens the result, so an index into it is not always the host position
  // minus 1. A count of 0 gives an empty list.
  for (long i = 1; i <= count; ++i) {
    QsPtr<IQsPivotField> field;
    if (SUCCEEDED(fields->item(Variant::fromInt(i).get(), field.put())) && field)
      out.push_back(std::move(field));
  }
  return out;
}

HRESULT takeAreaFields(IQsPivotTable* table, int orientation, std::vector<QsPtr<IQsPivotField>>& out)
{
  // Emptied first, so a failure never leaves the fields of an earlier call in out.
  out.clear();
  HRESULT hr = S_OK;
  QsPtr<IQsPivotFields> fields = areaFields(table, orientation, &hr);
  long count = 0;
  if (FAILED(hr))
    return hr;
  if (!fields)
    return E_FAIL;
  if (FAILED(hr = fields->count(&count)))
    return hr;
  out = takeFields(fields.get(), count);
  return S_OK;
}

QsPtr<IQsPivotField> pivotFieldNamed(IQsPivotTable* table, const QString& name)
{
  QsPtr<IUnknown> unknown;
  if (FAILED(table->pivotFields(Variant::fromString(name).get(), unknown.put())))
    return {};
  return unknown.query<IQsPivotField>();
}

QString sourceNameOf(IQsPivotField* field)
{
  BStr name;
  return SUCCEEDED(field->getSourceName(name.put())) ? name.toQString() : QString();
}
