/*
 * Extends a report part with a pivot layout and a like flag. The constructor derives the part id
 * from the list position and reads the JSON at once. Reading first lets the base fill the common
 * members, then collects field names, where a value field's prefix is turned into an aggregate
 * code. Writing adds only the like to the base's JSON; the pivot layout is available through
 * pivotLayout and the accessors.
 */
#include "KRecommendChart.h"

#include <utility>

namespace {

// Names of the object elements of a field list that carry a string "name"; others are skipped.
QStringList readPivotFieldNames(const QJsonValue& list)
{
  QStringList names;
  // A value that is not an array converts to an empty one, and an element that is not an object
  // has no "name", so bad input just yields fewer names.
  for (const QJsonValue& element : list.toArray()) {
    const QJsonValue name = element.toObject().value(QLatin1String("name"));
    if (name.isString())
      names.append(name.toString());
  }
  return names;
}

std::vector<KRecommendDataField> readPivotDataFields(const QJsonValue& list)
{
  std::vector<KRecommendDataField> fields;
  for (const QString& name : readPivotFieldNames(list))
    fields.push_back(recommendDataFieldFromName(name));
  return fields;
}

} // namespace

KRecommendDataField recommendDataFieldFromName(const QString& name)
{
  // Tested in this order, case-sensitively.
  static const std::pair<QString, int> prefixes[] = {
      {QStringLiteral("求和项:"), RecommendAggregate::Sum},
      {QStringLiteral("计数项:"), RecommendAggregate::Count},
      {QStringLiteral("平均值:"), RecommendAggregate::Average},
  };
  // For example "计数项:Region" fails the first test, matches the second, and mid(4) leaves "Region"
  // with Count (-4112).
  for (const auto& [prefix, aggregate] : prefixes) {
    if (name.startsWith(prefix))
      return {name.mid(prefix.size()), aggregate};
  }
  return {name, RecommendAggregate::Sum};
}

KRecommendChart::KRecommendChart(int index, QsPtr<IUnknown> hostSheet, const QJsonObject& part)
    : KReportPart(std::move(hostSheet), reportPartId(index))
{
  // The base constructor reads no JSON, so this call loads both the common members and the pivot
  // fields.
  KRecommendChart::fromJson(part);
}

HRESULT KRecommendChart::toJson(QJsonObject& out, const QString& chartType) const
{
  out.insert(QLatin1String("like"), m_like);
  return KReportPart::toJson(out, chartType);
}

void KRecommendChart::setLike(bool like)
{
  m_like = like;
}

void KRecommendChart::fromJson(const QJsonObject& part)
{
  KReportPart::fromJson(part);
  const QJsonValue pivotTableInfo = part.value(QLatin1String("pivotTableInfo"));
  // Without a pivot object the common members are still loaded and the field lists stay as they
  // were.
  if (!pivotTableInfo.isObject())
    return;
  const QJsonObject info = pivotTableInfo.toObject();
  m_rowFields.append(readPivotFieldNames(info.value(QLatin1String("rowFields"))));
  m_columnFields.append(readPivotFieldNames(info.value(QLatin1String("columnFields"))));
  const std::vector<KRecommendDataField> dataFields = readPivotDataFields(info.value(QLatin1String("dataFields")));
  m_dataFields.insert(m_dataFields.end(), dataFields.begin(), dataFields.end());
}

void KRecommendChart::pivotLayout(QStringList& rowFields, QStringList& columnFields,
                                  std::vector<KRecommendDataField>& dataFields) const
{
  rowFields = m_rowFields;
  columnFields = m_columnFields;
  dataFields = m_dataFields;
}
