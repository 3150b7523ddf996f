#pragma once
// The fields of a table, owned, in answer order.

#include "KDataField.h"

#include <memory>
#include <vector>

class KDataFieldList
{
public:
  KDataFieldList() = default;
  KDataFieldList(const KDataFieldList&) = delete;
  KDataFieldList& operator=(const KDataFieldList&) = delete;
  virtual ~KDataFieldList();

  virtual void clear();

  void append(std::unique_ptr<KDataField> field);
  int size() const { return static_cast<int>(m_fields.size()); }
  bool isEmpty() const { return m_fields.empty(); }
  KDataField* at(int i) const { return m_fields.at(static_cast<size_t>(i)).get(); }
  // The fields in list order, not owned.
  std::vector<KDataField*> pointers() const;

  KDataField* findByName(const QString& name) const;
  KDataField* findByIndexName(const QString& indexName) const;

private:
  std::vector<std::unique_ptr<KDataField>> m_fields;
};

bool greaterByPredValue(const KDataField* a, const KDataField* b);
// The field-list page's order: by recommendation weight, text and date fields in groups of
// six with up to four numeric fields after each group, while both remain.
std::vector<KDataField*> orderFieldsForDisplay(const std::vector<KDataField*>& fields);
