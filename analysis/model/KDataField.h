#pragma once
// One column of the analysed table: its position, header, what the service says about it,
// and the statistics measured on the sheet.

#include "DataFieldTypes.h"

#include <QJsonObject>
#include <QString>

class KDataField
{
public:
  KDataField(int index, const QJsonObject& columnInfo, const QString& name);
  KDataField(const KDataField&) = delete;
  KDataField& operator=(const KDataField&) = delete;
  virtual ~KDataField();

  virtual bool isNumber() const;
  // Writes the field's JSON into out; maxItems limits the listed items (negative: all).
  virtual void toJson(QJsonObject& out, int maxItems) const;
  virtual void sortDefault();

  // Takes classType, identifyType, indexName and predValue from the service's column
  // object, but only when it names both classType and indexName.
  void readColumnInfo(const QJsonObject& column);

  int index() const { return m_index; }
  const QString& indexName() const { return m_indexName; }
  const QString& name() const { return m_name; }
  const QString& identifyType() const { return m_identifyType; }
  const QString& classType() const { return m_classType; }
  int type() const { return m_type; }
  double predValue() const { return m_predValue; }
  QString typeName() const;

protected:
  // A field without column information (the filter view's temporary copies).
  KDataField(int index, const QString& name, int type);
  void setType(int type) { m_type = type; }

private:
  int m_index = 0;
  QString m_indexName;
  QString m_name;
  QString m_identifyType;
  QString m_classType;
  int m_type = DataFieldString;
  double m_predValue = 0;
};

class KNumberField : public KDataField
{
public:
  KNumberField(int index, const QJsonObject& columnInfo, const QString& name);
  // A copy without column information that keeps the percent flag and default aggregate.
  KNumberField(int index, const QString& name, bool percent, int defaultAggregate);
  ~KNumberField() override;

  bool isNumber() const override;
  void toJson(QJsonObject& out, int maxItems) const override;

  void setStatistics(double sum, double average, double max, double min);
  double sum() const { return m_sum; }
  double average() const { return m_average; }
  double max() const { return m_max; }
  double min() const { return m_min; }
  bool isPercent() const { return m_percent; }
  int defaultAggregate() const { return m_defaultAggregate; }
  int currentAggregate() const { return m_currentAggregate; }
  void setCurrentAggregate(int function) { m_currentAggregate = function; }

private:
  double m_sum = 0;
  double m_average = 0;
  double m_max = 0;
  double m_min = 0;
  bool m_percent = false;
  int m_defaultAggregate = PivotFunctionSum;
  int m_currentAggregate = PivotFunctionSum;
};
