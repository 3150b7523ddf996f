/*
 * Writes single field map nodes as JSON: the base class puts in name, weight and type name, and
 * the number and text nodes add their details to the same object. Values are read from the
 * pointed-to field at the time of the call, so statistics and items must have been measured by
 * then.
 */
#include "KFieldMapField.h"

#include "analysis/model/KDataField.h"
#include "analysis/model/KStringField.h"

#include <QJsonArray>

KFieldMapField::KFieldMapField(KDataField* field, double predValue, const QString& type)
  : m_field(field), m_predValue(predValue), m_type(type)
{
}

KFieldMapField::~KFieldMapField() = default;

HRESULT KFieldMapField::toJson(QJsonObject& out) const
{
  if (!m_field)
    return E_FAIL;
  out.insert(QStringLiteral("name"), m_field->name());
  out.insert(QStringLiteral("predValue"), m_predValue);
  out.insert(QStringLiteral("type"), m_field->typeName());
  return S_OK;
}

HRESULT KFieldMapNumField::toJson(QJsonObject& out) const
{
  // The cast is checked before the base call, so out is untouched on E_FAIL. Past this point the
  // field is not null and the base call succeeds.
  const auto* number = dynamic_cast<const KNumberField*>(field());
  if (!number)
    return E_FAIL;
  KFieldMapField::toJson(out);
  out.insert(QStringLiteral("sum"), number->sum());
  out.insert(QStringLiteral("average"), number->average());
  out.insert(QStringLiteral("max"), number->max());
  out.insert(QStringLiteral("min"), number->min());
  // "per" is left out for other numbers, so its absence means not a percent field.
  if (number->isPercent())
    out.insert(QStringLiteral("per"), true);
  return S_OK;
}

KFieldMapStrField::~KFieldMapStrField() = default;

namespace {

// A field that is not a KStringField gives an empty array, which keeps "itemList" present in the
// output.
QJsonArray itemsToJson(const KDataField* field)
{
  QJsonArray list;
  const auto* text = dynamic_cast<const KStringField*>(field);
  if (!text)
    return list;
  const KDataFieldItemList& items = text->items();
  for (int i = 0; i < items.size(); ++i) {
    QJsonObject item;
    item.insert(QStringLiteral("name"), items.at(i).text);
    item.insert(QStringLiteral("count"), items.at(i).count);
    list.append(item);
  }
  return list;
}

// The direction is written for the include list but not for the relation list, where it was not
// read.
QJsonArray relationsToJson(const std::vector<KFieldMapRelation>& relations, bool withDirection)
{
  QJsonArray list;
  for (const KFieldMapRelation& relation : relations) {
    if (!relation.field)
      continue;
    QJsonObject entry;
    entry.insert(QStringLiteral("name"), relation.field->name());
    entry.insert(QStringLiteral("predValue"), relation.predValue);
    if (withDirection)
      entry.insert(QStringLiteral("direction"), relation.direction);
    list.append(entry);
  }
  return list;
}

} // namespace

HRESULT KFieldMapStrField::toJson(QJsonObject& out) const
{
  if (!field())
    return E_FAIL;
  KFieldMapField::toJson(out);
  out.insert(QStringLiteral("itemList"), itemsToJson(field()));
  out.insert(QStringLiteral("includeList"), relationsToJson(m_includeList, true));
  out.insert(QStringLiteral("relationList"), relationsToJson(m_relationList, false));
  return S_OK;
}
