#pragma once
// A recommended analysis of the source table: a report part with the pivot layout that
// produces it and the user's like.

#include "KReportPart.h"

#include <QString>
#include <QStringList>

#include <vector>

// Data-field functions of the host that a recommendation can ask for.
namespace RecommendAggregate {
constexpr int Sum = -4157;
constexpr int Count = -4112;
constexpr int Average = -4106;
} // namespace RecommendAggregate

struct KRecommendDataField
{
  QString name;
  int aggregate = RecommendAggregate::Sum;
};

// A value field name of the service as a field name and its function: "求和项:", "计数项:" and
// "平均值:" name sum, count and average and are cut off; any other name is summed as it is.
KRecommendDataField recommendDataFieldFromName(const QString& name);

class KRecommendChart : public KReportPart
{
public:
  // index: the 0-based position in the recommendation list, which gives the part id.
  KRecommendChart(int index, QsPtr<IUnknown> hostSheet, const QJsonObject& part);

  HRESULT toJson(QJsonObject& out, const QString& chartType) const override;
  void setLike(bool like) override;
  // Also reads "pivotTableInfo": row, column and data field names.
  void fromJson(const QJsonObject& part) override;

  void pivotLayout(QStringList& rowFields, QStringList& columnFields,
                   std::vector<KRecommendDataField>& dataFields) const;

  bool isLiked() const { return m_like; }
  const QStringList& rowFields() const { return m_rowFields; }
  const QStringList& columnFields() const { return m_columnFields; }
  const std::vector<KRecommendDataField>& dataFields() const { return m_dataFields; }

private:
  QStringList m_rowFields;
  QStringList m_columnFields;
  std::vector<KRecommendDataField> m_dataFields;
  bool m_like = false;
};
