/*
 * Specialises the report container for recommendations: the inherited loading loop calls
 * createPart here, so the parts it makes are KRecommendChart objects with a pivot layout. Lookups
 * go through the inherited findPart and are then narrowed to that type.
 */
#include "KRecommendUnderstand.h"

KRecommendUnderstand::KRecommendUnderstand(QsPtr<IUnknown> sourceSheet) : KUnderstand(std::move(sourceSheet), 1) {}

std::unique_ptr<KRecommendUnderstand> KRecommendUnderstand::fromRecommendChartList(
    QsPtr<IUnknown> sourceSheet, const QJsonArray& recommendChartList)
{
  auto recommendations = std::make_unique<KRecommendUnderstand>(std::move(sourceSheet));
  // Runs after construction because it calls the virtual createPart; from the base constructor the
  // call would not reach this class's override.
  recommendations->partsFromJson(recommendChartList);
  return recommendations;
}

std::unique_ptr<KReportPart> KRecommendUnderstand::createPart(int index, const QJsonObject& part) const
{
  return std::make_unique<KRecommendChart>(index, hostSheetRef(), part);
}

KRecommendChart* KRecommendUnderstand::findRecommendation(const QString& partId) const
{
  // A null from findPart passes through the cast as null.
  return dynamic_cast<KRecommendChart*>(findPart(partId));
}

void KRecommendUnderstand::pivotLayoutOfPart(const QString& partId, QStringList& rowFields,
                                             QStringList& columnFields, QStringList& dataFields) const
{
  const KRecommendChart* part = findRecommendation(partId);
  // An unknown id leaves all three lists untouched.
  if (!part)
    return;
  std::vector<KRecommendDataField> values;
  part->pivotLayout(rowFields, columnFields, values);
  // Only names fit the string list, so the aggregate of each value field is dropped here.
  for (const KRecommendDataField& value : values)
    dataFields.append(value.name);
}
