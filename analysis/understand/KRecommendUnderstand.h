#pragma once
// The recommended analyses of the source table, from the data-mining answer's
// "RecommendChartList". Each part carries a pivot layout and a like.

#include "KRecommendChart.h"
#include "KUnderstand.h"

class KRecommendUnderstand : public KUnderstand
{
public:
  // Created loaded: the recommendations come with the table and are not requested again.
  explicit KRecommendUnderstand(QsPtr<IUnknown> sourceSheet);

  // The recommendations of a "RecommendChartList", one per element in order.
  static std::unique_ptr<KRecommendUnderstand> fromRecommendChartList(QsPtr<IUnknown> sourceSheet,
                                                                      const QJsonArray& recommendChartList);

  // rowFields and columnFields get the part's lists; dataFields gets its value field names
  // appended (without their function prefixes).
  void pivotLayoutOfPart(const QString& partId, QStringList& rowFields, QStringList& columnFields,
                         QStringList& dataFields) const override;

  // The recommendation with that id, or null.
  KRecommendChart* findRecommendation(const QString& partId) const;

protected:
  std::unique_ptr<KReportPart> createPart(int index, const QJsonObject& part) const override;
};
