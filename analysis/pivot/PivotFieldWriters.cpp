/*
 * Puts one analysis field into a pivot area after finding the host's field of the same name. Rows
 * and columns share one routine that moves the field and then orders it; a value instead gets a
 * new data field built on the source field, which is then positioned and formatted. The caption of
 * prefix and name is also a key: SheetRecordLayout::setDataFieldFunction finds the data field by
 * it, so both must build it alike.
 */
#include "PivotFieldWriters.h"

#include "PivotArea.h"
#include "PivotFieldAccess.h"

#include "analysis/model/DataFieldTypes.h"
#include "analysis/model/KDataField.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsPivot.h>
#include <qsom/IQsRange.h>

#include <algorithm>

namespace {

HRESULT addAxisField(IQsPivotTable* table, KDataField* field, int orientation, int position)
{
  if (!table || !field || field->isNumber())
    return E_FAIL;
  QsPtr<IQsPivotField> pivotField = pivotFieldNamed(table, field->name());
  if (!pivotField)
    return E_FAIL;
  const HRESULT hr = pivotField->setOrientation(orientation);
  if (FAILED(hr))
    return hr;
  // A position counts within the area, so the field has to be moved there first. The result is
  // ignored: a field in the right area but in another place still counts as placed.
  pivotField->setPosition(Variant::fromInt(position).get());
  return S_OK;
}

} // namespace

QString dataFieldCaptionPrefix(int function)
{
  switch (function) {
  case PivotFunctionSum:
    return QStringLiteral("求和项:");
  case PivotFunctionCount:
    return QStringLiteral("计数项:");
  case PivotFunctionAverage:
    return QStringLiteral("平均值项:");
  case PivotFunctionMax:
    return QStringLiteral("最大值项:");
  case PivotFunctionMin:
    return QStringLiteral("最小值项:");
  default:
    return QString();
  }
}

HRESULT addRowField(IQsPivotTable* table, KDataField* field, int position)
{
  return addAxisField(table, field, PivotAreaRows, position);
}

HRESULT addColumnField(IQsPivotTable* table, KDataField* field, int position)
{
  return addAxisField(table, field, PivotAreaColumns, position);
}

HRESULT addDataField(IQsPivotTable* table, KDataField* field, int position)
{
  if (!table || !field)
    return E_FAIL;
  QsPtr<IQsPivotField> source = pivotFieldNamed(table, field->name());
  if (!source)
    return E_FAIL;
  // A field that is not a KNumberField has no aggregate and is counted. For example, a number
  // field 销量 with the sum function gets the caption 求和项:销量.
  const auto* number = dynamic_cast<const KNumberField*>(field);
  const int function = number ? number->currentAggregate() : PivotFunctionCount;
  QsPtr<IQsPivotField> dataField;
  if (FAILED(table->addDataField(source.get(), Variant::fromString(dataFieldCaptionPrefix(function) + field->name()).get(),
                                 Variant::fromInt(function).get(), dataField.put()))
      || !dataField)
    return E_FAIL;
  if (position > 0)
    dataField->setPosition(Variant::fromInt(position).get());
  // The number format goes on the field at that position, as the host lists them now.
  QsPtr<IQsPivotField> placed = areaFieldAt(table, PivotAreaValues, std::max(position, 1));
  // The data field has been added by now, so not finding it again costs only the number format.
  if (!placed)
    return S_OK;
  QsPtr<IQsRange> cells;
  long count = 0;
  // This failure leaves the new data field in the table. The caller has to roll back, or reread
  // the areas as layOutFields does.
  if (FAILED(placed->getDataRange(cells.put())) || !cells || FAILED(cells->count(&count)) || count < 1)
    return E_FAIL;
  const bool percent = number && number->isPercent();
  placed->setNumberFormat(BStr(percent ? QStringLiteral("0.00%") : QStringLiteral("General")).get());
  return S_OK;
}
