#pragma once
// A date or date-time column: its raw values and their groups at the field's level.

#include "DateText.h"
#include "KStringField.h"

class KDateField : public KStringField
{
public:
  KDateField(int index, const QJsonObject& columnInfo, const QString& name, int groupLevel);
  // A date field without column information.
  KDateField(int index, const QString& name, int groupLevel);
  ~KDateField() override;

  void toJson(QJsonObject& out, int maxItems) const override;
  void sortDefault() override;
  void addValue(const QString& text, int count) override;
  void sortItems(bool descending) override;

  int groupLevel() const { return m_groupLevel; }
  const KDataFieldItemList& groupItems() const { return m_groupItems; }
  QString groupKey(const QString& text) const;

private:
  bool keepsGroups() const;

  int m_groupLevel = DateGroupYearMonthDay;
  KDataFieldItemList m_groupItems;
};
