/*
 * Keeps what is known of one table column and writes it as JSON. The base class holds position,
 * name and the service's column information; the numeric class adds its statistics and two
 * aggregates, the default one and the one in use. Construction reads the column information first,
 * and the numeric class then derives its percent flag from it.
 */
#include "KDataField.h"

#include <QJsonValue>

KDataField::KDataField(int index, const QJsonObject& columnInfo, const QString& name)
  : m_index(index), m_name(name)
{
  readColumnInfo(columnInfo);
}

KDataField::KDataField(int index, const QString& name, int type)
  : m_index(index), m_name(name), m_type(type)
{
}

KDataField::~KDataField() = default;

bool KDataField::isNumber() const
{
  return false;
}

void KDataField::toJson(QJsonObject& out, int /*maxItems*/) const
{
  out.insert(QStringLiteral("name"), m_name);
  out.insert(QStringLiteral("type"), typeName());
  // Positions are kept from 0 and written from 1, so the first column appears as 1.
  out.insert(QStringLiteral("index"), m_index + 1);
}

void KDataField::sortDefault() {}

void KDataField::readColumnInfo(const QJsonObject& column)
{
  // An incomplete column object changes nothing: values read earlier stay as they are.
  if (!column.contains(QLatin1String("classType")) || !column.contains(QLatin1String("indexName")))
    return;
  m_classType = column.value(QLatin1String("classType")).toString();
  m_identifyType = column.value(QLatin1String("identifyType")).toString();
  m_indexName = column.value(QLatin1String("indexName")).toString();
  // A missing weight keeps the previous one; a weight that is no number becomes 0.
  if (column.contains(QLatin1String("predValue")))
    m_predValue = column.value(QLatin1String("predValue")).toDouble(0);
}

QString KDataField::typeName() const
{
  switch (m_type) {
  case DataFieldNumber:
    return QStringLiteral("Number");
  case DataFieldDate:
    return QStringLiteral("Date");
  default:
    return QStringLiteral("String");
  }
}

KNumberField::KNumberField(int index, const QJsonObject& columnInfo, const QString& name)
  : KDataField(index, columnInfo, name)
{
  setType(DataFieldNumber);
  // Relies on the base constructor having stored the class type, so a column object without an
  // index name never gives a percent field. The method below is read from the object directly and
  // has no such condition.
  m_percent = classType() == QLatin1String("PercentNumber");
  if (columnInfo.value(QLatin1String("method")).toString() == QLatin1String("ave"))
    m_defaultAggregate = PivotFunctionAverage;
  m_currentAggregate = m_defaultAggregate;
}

KNumberField::KNumberField(int index, const QString& name, bool percent, int defaultAggregate)
  : KDataField(index, name, DataFieldNumber),
    m_percent(percent),
    m_defaultAggregate(defaultAggregate),
    m_currentAggregate(defaultAggregate)
{
}

KNumberField::~KNumberField() = default;

bool KNumberField::isNumber() const
{
  return true;
}

void KNumberField::toJson(QJsonObject& out, int maxItems) const
{
  KDataField::toJson(out, maxItems);
  out.insert(QStringLiteral("sum"), m_sum);
  out.insert(QStringLiteral("average"), m_average);
  out.insert(QStringLiteral("max"), m_max);
  out.insert(QStringLiteral("min"), m_min);
  out.insert(QStringLiteral("numNormal"), aggregateName(m_defaultAggregate));
  out.insert(QStringLiteral("per"), m_percent);
}

// Until this is called the four values are 0, and toJson writes them as such.
void KNumberField::setStatistics(double sum, double average, double max, double min)
{
  m_sum = sum;
  m_average = average;
  m_max = max;
  m_min = min;
}
