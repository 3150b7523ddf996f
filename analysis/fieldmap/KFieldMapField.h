#pragma once
// The nodes of the field map: a field of the table with its weight in one group, and for
// text and date fields the fields they include or relate to.

#include <oleaut/qscom.h>

#include <QJsonObject>
#include <QString>

#include <vector>

class KDataField;

// A link from a node to another field of the table.
struct KFieldMapRelation
{
  KDataField* field = nullptr; // not owned
  double predValue = 0;
  int direction = 0;
};

class KFieldMapField
{
public:
  // field is not owned; type is the tag of the group the node was read into.
  KFieldMapField(KDataField* field, double predValue, const QString& type);
  KFieldMapField(const KFieldMapField&) = delete;
  KFieldMapField& operator=(const KFieldMapField&) = delete;
  virtual ~KFieldMapField();

  // The node for the page: the field's name, the node's weight and the field's type name.
  // E_FAIL without a field.
  virtual HRESULT toJson(QJsonObject& out) const;

  KDataField* field() const { return m_field; }
  double predValue() const { return m_predValue; }
  const QString& type() const { return m_type; }

private:
  KDataField* m_field;
  double m_predValue;
  QString m_type;
};

// A node of the "number" group; its field is a numeric field.
class KFieldMapNumField : public KFieldMapField
{
public:
  using KFieldMapField::KFieldMapField;

  // Adds the field's statistics, and "per" for a percent field.
  HRESULT toJson(QJsonObject& out) const override;
};

// A node of the other groups; its field is a text or date field.
class KFieldMapStrField : public KFieldMapField
{
public:
  using KFieldMapField::KFieldMapField;
  ~KFieldMapStrField() override;

  // Adds every item of the field, and the relations that still have a field.
  HRESULT toJson(QJsonObject& out) const override;

  void addRelation(const KFieldMapRelation& relation) { m_relationList.push_back(relation); }
  void addInclude(const KFieldMapRelation& relation) { m_includeList.push_back(relation); }
  const std::vector<KFieldMapRelation>& relationList() const { return m_relationList; }
  const std::vector<KFieldMapRelation>& includeList() const { return m_includeList; }

private:
  std::vector<KFieldMapRelation> m_relationList;
  std::vector<KFieldMapRelation> m_includeList;
};
