#pragma once
// A text column with its distinct values.

#include "KDataField.h"
#include "KDataFieldItemList.h"

#include <vector>

struct KRelatedField
{
  QString name;
  double include = 0;
};

class KStringField : public KDataField
{
public:
  KStringField(int index, const QJsonObject& columnInfo, const QString& name);
  // A text field without column information.
  KStringField(int index, const QString& name);
  ~KStringField() override;

  void toJson(QJsonObject& out, int maxItems) const override;
  void sortDefault() override;
  virtual void addValue(const QString& text, int count);
  // The raw value list (for a date field too, not its groups).
  const KDataFieldItemList& items() const { return m_items; }
  virtual void sortItems(bool descending);

  bool isDescending() const { return m_descending; }
  void addRelatedField(const QString& name, double include);
  const std::vector<KRelatedField>& relatedFields() const { return m_related; }
  // The service reported the field of that name as related to this one.
  bool hasRelatedField(QString name) const;

protected:
  KDataFieldItemList& mutableItems() { return m_items; }
  void setDescending(bool descending) { m_descending = descending; }

private:
  std::vector<KRelatedField> m_related;
  KDataFieldItemList m_items;
  bool m_descending = true;
};

// Writes "allCount" (every item of the list) and "cellList" (at most maxItems, all when
// negative) of an item list.
void itemListToJson(const KDataFieldItemList& items, QJsonObject& out, int maxItems);
