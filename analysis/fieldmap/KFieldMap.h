#pragma once
// The field map of an analysed table: the service's groups of columns, and for each text or
// date column the columns it includes or relates to, with weights. Owned by the table data;
// its nodes point at the table's fields, which outlive them.

#include "KFieldMapField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class KDataFieldList;

// The nodes of one group, owned, in answer order.
class KFieldMapDataFieldList
{
public:
  KFieldMapDataFieldList() = default;
  KFieldMapDataFieldList(const KFieldMapDataFieldList&) = delete;
  KFieldMapDataFieldList& operator=(const KFieldMapDataFieldList&) = delete;
  virtual ~KFieldMapDataFieldList();

  void append(std::unique_ptr<KFieldMapField> node) { m_nodes.push_back(std::move(node)); }
  int size() const { return static_cast<int>(m_nodes.size()); }
  bool isEmpty() const { return m_nodes.empty(); }
  KFieldMapField* at(int i) const { return m_nodes.at(static_cast<size_t>(i)).get(); }

private:
  std::vector<std::unique_ptr<KFieldMapField>> m_nodes;
};

// Groups by tag; QString's ordering makes the walk order "date", "notRecommend", "nr", "ns",
// "number", "other".
using KFieldMapGroups = std::map<QString, std::unique_ptr<KFieldMapDataFieldList>>;

class KFieldMap
{
public:
  KFieldMap() = default;
  KFieldMap(const KFieldMap&) = delete;
  KFieldMap& operator=(const KFieldMap&) = delete;
  virtual ~KFieldMap();

  // Reads the answer's "fieldMap" object. The groups are read only when all six lists are
  // arrays; otherwise the map keeps none.
  void fromJson(const QJsonObject& fieldMap, const KDataFieldList& fields);

  // The first node, in group order, whose field has that name; groupType gets its tag.
  // Null (groupType untouched) when no node has it.
  KFieldMapField* findField(const QString& name, QString& groupType) const;

  // The whole map for the page: "view" (always "circular") and "fieldMap", one
  // {"type", "fieldList"} per group.
  void toJson(QJsonObject& out) const;

  // The node JSON of the field of that name; 1 when no node has it.
  HRESULT nodeJson(const QString& name, QJsonObject& out) const;

  const QString& view() const { return m_view; }
  const KFieldMapGroups& groups() const { return m_groups; }

private:
  QString m_view;
  KFieldMapGroups m_groups;
};

// One answer list into one group (created when missing). Entries whose field is missing,
// of the wrong kind, or that lack a required key are skipped.
void readNumFieldMapList(const QJsonArray& list, const QString& tag, const KDataFieldList& fields,
                         KFieldMapGroups& groups);
void readStrFieldMapList(const QJsonArray& list, const QString& tag, const KDataFieldList& fields,
                         KFieldMapGroups& groups);

// out["fieldList"]: {"name", "predValue"} per node that has a field.
void fieldMapGroupToJson(QJsonObject& out, const KFieldMapDataFieldList& group);
