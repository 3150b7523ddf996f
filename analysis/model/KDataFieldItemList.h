#pragma once
// The distinct values of a column with their counts.

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct KDataFieldItem
{
  QString text;
  int count = 0;
};

class KDataFieldItemList
{
public:
  using Compare = std::function<bool(const KDataFieldItem&, const KDataFieldItem&)>;

  KDataFieldItemList() = default;
  KDataFieldItemList(const KDataFieldItemList&) = delete;
  KDataFieldItemList& operator=(const KDataFieldItemList&) = delete;
  virtual ~KDataFieldItemList();

  virtual void clear();

  int size() const { return static_cast<int>(m_items.size()); }
  bool isEmpty() const { return m_items.empty(); }
  const KDataFieldItem& at(int i) const { return *m_items.at(static_cast<size_t>(i)); }

  // First item whose text is equal (case-sensitive), or null.
  KDataFieldItem* findByText(const QString& text) const;
  // Adds count to the item of that text, or appends a new item at the end.
  void addCount(const QString& text, int count);
  // Stable: items that compare equal keep their order.
  void sort(const Compare& before);

private:
  std::vector<std::unique_ptr<KDataFieldItem>> m_items;
  // The item of each text: a column of many distinct values is read in linear time.
  QHash<QString, KDataFieldItem*> m_byText;
};

bool greaterByCount(const KDataFieldItem& a, const KDataFieldItem& b);
bool lessByCount(const KDataFieldItem& a, const KDataFieldItem& b);
// Parsed dates first, in date order; texts that are no date after them, by text.
bool lessByDate(const KDataFieldItem& a, const KDataFieldItem& b);
// Parsed dates first, latest first; texts that are no date after them, by text descending.
bool greaterByDate(const KDataFieldItem& a, const KDataFieldItem& b);
