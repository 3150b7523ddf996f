#include "KStringField.h"

#include <QJsonArray>

#include <algorithm>

KStringField::KStringField(int index, const QJsonObject& columnInfo, const QString& name)
  : KDataField(index, columnInfo, name)
{
  setType(DataFieldString);
}

KStringField::KStringField(int index, const QString& name)
  : KDataField(index, name, DataFieldString)
{
}

KStringField::~KStringField() = default;

void KStringField::toJson(QJsonObject& out, int maxItems) const
{
  KDataField::toJson(out, maxItems);
  itemListToJson(m_items, out, maxItems);
}

void KStringField::sortDefault()
{
  m_descending = true;
  m_items.sort(greaterByCount);
}

void KStringField::addValue(const QString& text, int count)
{
  m_items.addCount(text, count);
}

void KStringField::sortItems(bool descending)
{
  m_descending = descending;
  m_items.sort(descending ? greaterByCount : lessByCount);
}

void KStringField::addRelatedField(const QString& name, double include)
{
  m_related.push_back(KRelatedField{name, include});
}

bool KStringField::hasRelatedField(QString name) const
{
  return std::any_of(m_related.begin(), m_related.end(), [&](const KRelatedField& r) { return r.name == name; });
}

void itemListToJson(const KDataFieldItemList& items, QJsonObject& out, int maxItems)
{
  const int written = maxItems < 0 ? items.size() : std::min(maxItems, items.size());
  QJsonArray cells;
  for (int i = 0; i < written; ++i) {
    const KDataFieldItem& item = items.at(i);
    cells.append(QJsonObject{{QStringLiteral("value"), item.text},
                             {QStringLiteral("count"), item.count}});
  }
  out.insert(QStringLiteral("allCount"), items.size());
  out.insert(QStringLiteral("cellList"), cells);
}
