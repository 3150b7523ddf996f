/*
 * Builds the groups of weighted nodes from the answer's field map and writes them back out as
 * JSON. fromJson first collects all six lists, then hands each to the text or the number reader,
 * which resolves entries to table fields and appends nodes to the group of that tag. The nodes
 * hold plain pointers to those fields, so the field list must be filled before reading and its
 * fields must stay alive as long as the map. Lookups by name and the JSON output walk the same
 * groups in tag order.
 */
#include "KFieldMap.h"

#include "analysis/datamining/AnswerJson.h"
#include "analysis/model/KDataField.h"
#include "analysis/model/KDataFieldList.h"

namespace {

const QString kIndexName = QStringLiteral("indexName");
const QString kPredValue = QStringLiteral("predValue");
const QString kRelationPredValue = QStringLiteral("relationPredValue");

// The answer's lists and their group tags, in reading order; the last one holds numbers.
struct GroupList
{
  const char* key;
  const char* tag;
};
// fromJson addresses this table by position: entries 0 to 4 go to the text reader and entry 5 to
// the number reader. Adding or moving a row means changing its array size and loop bounds too.
const GroupList kGroupLists[] = {
  {"dateFieldList", "date"},
  {"nrFieldList", "nr"},
  {"nsFieldList", "ns"},
  {"otherFieldList", "other"},
  {"notRecommendFieldList", "notRecommend"},
  {"numberFieldList", "number"},
};

// Indexing the map inserts a null pointer for a new tag, which is filled at once, so later walks
// can dereference each group unchecked. The list lives on the heap, and the returned reference
// stays valid when other tags are added.
KFieldMapDataFieldList& groupOf(KFieldMapGroups& groups, const QString& tag)
{
  std::unique_ptr<KFieldMapDataFieldList>& group = groups[tag];
  if (!group)
    group = std::make_unique<KFieldMapDataFieldList>();
  return *group;
}

// The field an entry names by its "indexName". An empty name matches nothing: fields read
// without column information have an empty index name too.
KDataField* namedField(const QJsonObject& entry, const KDataFieldList& fields)
{
  QString indexName;
  if (!answerText(entry, kIndexName, &indexName) || indexName.isEmpty())
    return nullptr;
  return fields.findByIndexName(indexName);
}

// The relations of a list whose field exists and is not numeric.
std::vector<KFieldMapRelation> readRelations(const QJsonArray& list, const KDataFieldList& fields,
                                             bool withDirection)
{
  std::vector<KFieldMapRelation> relations;
  for (const QJsonValue& value : list) {
    const QJsonObject entry = value.toObject();
    KFieldMapRelation relation;
    // A relation without a finite weight is dropped before its field is looked up.
    if (!answerNumber(entry, kRelationPredValue, &relation.predValue))
      continue;
    relation.field = namedField(entry, fields);
    if (!relation.field || relation.field->isNumber())
      continue;
    // Without the flag the direction keeps its default 0, the same value a missing or unusable
    // "direction" gets.
    if (withDirection)
      relation.direction = answerIntegerOr(entry, QStringLiteral("direction"), 0);
    relations.push_back(relation);
  }
  return relations;
}

// The field of a node entry that has a weight, with that weight; null when either is missing.
KDataField* nodeField(const QJsonObject& entry, const KDataFieldList& fields, double* predValue)
{
  if (!answerNumber(entry, kPredValue, predValue))
    return nullptr;
  return namedField(entry, fields);
}

} // namespace

KFieldMapDataFieldList::~KFieldMapDataFieldList() = default;

KFieldMap::~KFieldMap()
{
  m_groups.clear();
}

void KFieldMap::fromJson(const QJsonObject& fieldMap, const KDataFieldList& fields)
{
  m_groups.clear();
  m_view = QStringLiteral("circular");
  if (fieldMap.contains(QLatin1String("view")))
    m_view = fieldMap.value(QLatin1String("view")).toString();

  // Collecting comes before reading so that a missing list leaves no half-filled map: the return
  // happens while m_groups is still empty. A list that is present but empty passes, and its group
  // is created without nodes.
  QJsonArray lists[6];
  for (int i = 0; i < 6; ++i) {
    if (!answerArray(fieldMap, QLatin1String(kGroupLists[i].key), &lists[i]))
      return;
  }
  for (int i = 0; i < 5; ++i)
    readStrFieldMapList(lists[i], QLatin1String(kGroupLists[i].tag), fields, m_groups);
  readNumFieldMapList(lists[5], QLatin1String(kGroupLists[5].tag), fields, m_groups);
}

// A linear search, group by group. A column listed under both "date" and "other" is found in
// "date", since that tag sorts first, and its node there supplies the weight.
KFieldMapField* KFieldMap::findField(const QString& name, QString& groupType) const
{
  for (const auto& group : m_groups) {
    for (int i = 0; i < group.second->size(); ++i) {
      KFieldMapField* node = group.second->at(i);
      if (node->field() && node->field()->name() == name) {
        groupType = group.first;
        return node;
      }
    }
  }
  return nullptr;
}

void KFieldMap::toJson(QJsonObject& out) const
{
  out.insert(QStringLiteral("view"), QStringLiteral("circular"));
  QJsonArray groups;
  for (const auto& group : m_groups) {
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), group.first);
    fieldMapGroupToJson(entry, *group.second);
    groups.append(entry);
  }
  out.insert(QStringLiteral("fieldMap"), groups);
}

// S_FALSE still passes SUCCEEDED, so a caller that needs to know whether out was filled has to
// compare with S_OK. The virtual toJson picks the number or text form of the node.
HRESULT KFieldMap::nodeJson(const QString& name, QJsonObject& out) const
{
  QString groupType;
  const KFieldMapField* node = findField(name, groupType);
  return node ? node->toJson(out) : S_FALSE;
}

void readNumFieldMapList(const QJsonArray& list, const QString& tag, const KDataFieldList& fields,
                         KFieldMapGroups& groups)
{
  KFieldMapDataFieldList& group = groupOf(groups, tag);
  for (const QJsonValue& value : list) {
    double predValue = 0;
    KDataField* field = nodeField(value.toObject(), fields, &predValue);
    // The cast gives null both for a missing field and for one that is not numeric, so one test
    // covers the two cases.
    if (!dynamic_cast<KNumberField*>(field))
      continue;
    group.append(std::make_unique<KFieldMapNumField>(field, predValue, tag));
  }
}

void readStrFieldMapList(const QJsonArray& list, const QString& tag, const KDataFieldList& fields,
                         KFieldMapGroups& groups)
{
  // The group is created before the entries are checked, so it exists even when each of them is
  // skipped.
  KFieldMapDataFieldList& group = groupOf(groups, tag);
  for (const QJsonValue& value : list) {
    const QJsonObject entry = value.toObject();
    double predValue = 0;
    KDataField* field = nodeField(entry, fields, &predValue);
    if (!field || field->isNumber())
      continue;
    auto node = std::make_unique<KFieldMapStrField>(field, predValue, tag);
    // One array serves both lists. Each use sits behind its own successful read, so a missing
    // "relationList" does not reuse the relations of "includeList".
    QJsonArray relations;
    if (answerArray(entry, QStringLiteral("includeList"), &relations)) {
      for (const KFieldMapRelation& relation : readRelations(relations, fields, true))
        node->addInclude(relation);
    }
    if (answerArray(entry, QStringLiteral("relationList"), &relations)) {
      for (const KFieldMapRelation& relation : readRelations(relations, fields, false))
        node->addRelation(relation);
    }
    group.append(std::move(node));
  }
}

// Writes the short form of a node, such as {"name": "City", "predValue": 0.8}; statistics, items
// and relations come from the node's own toJson through nodeJson.
void fieldMapGroupToJson(QJsonObject& out, const KFieldMapDataFieldList& group)
{
  QJsonArray list;
  for (int i = 0; i < group.size(); ++i) {
    const KFieldMapField* node = group.at(i);
    if (!node->field())
      continue;
    QJsonObject entry;
    entry.insert(QStringLiteral("name"), node->field()->name());
    entry.insert(QStringLiteral("predValue"), node->predValue());
    list.append(entry);
  }
  out.insert(QStringLiteral("fieldList"), list);
}
