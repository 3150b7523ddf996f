#pragma once
// A part's alternative title and conclusion for when the page shows it as other chart types.

#include <oleaut/qscom.h>

#include <QJsonObject>
#include <QString>

#include <vector>

class KChartTypeConclusion
{
public:
  // Reads "chartTypes", "conclusion" and "analysisType"; missing or mistyped keys stay empty.
  void fromJson(const QJsonObject& entry);
  HRESULT toJson(QJsonObject& out) const;

  bool listsChartType(const QString& chartType) const;

  const std::vector<QString>& chartTypes() const { return m_chartTypes; }
  const QString& conclusion() const { return m_conclusion; }
  const QString& analysisType() const { return m_analysisType; }

private:
  std::vector<QString> m_chartTypes;
  QString m_conclusion;
  QString m_analysisType;
};
