#pragma once

#include "recognition/ISmartAnalysisManager.h"

#include <functional>
#include <memory>
#include <vector>

class KSmartAnalysis;

class KSmartAnalysisManager : public ISmartAnalysisManager
{
public:
  KSmartAnalysisManager();
  ~KSmartAnalysisManager() override;
  KSmartAnalysisManager(const KSmartAnalysisManager&) = delete;
  KSmartAnalysisManager& operator=(const KSmartAnalysisManager&) = delete;

  ISmartAnalysis* currentAnalysis() override;
  void setCurrentAnalysis(ISmartAnalysis* analysis) override;
  HRESULT selectAnalysisForSheet(IKWorksheet* sheet) override;
  HRESULT createAnalysis(IKWorksheet* sheet) override;
  HRESULT removeAnalysesOfBook(IQsWorkbook* book) override;
  HRESULT removeAnalysesOfSheet(IKWorksheet* sheet) override;
  HRESULT removeAnalysis(ISmartAnalysis* analysis) override;
  ISmartAnalysis* findAnalysis(IKWorksheet* sheet) override;
  bool isAnalysisSheet(IKWorksheet* sheet) override;
  bool isSourceSheet(IKWorksheet* sheet) override;
  int analysisCountOfBook(IQsWorkbook* book) override;
  bool containsAnalysis(ISmartAnalysis* analysis) override;
  HRESULT removeAllAnalyses() override;

  int analysisCount() const { return static_cast<int>(m_analyses.size()); }

private:
  // Notes every analysis for which matchedSheet answers a sheet and tells it to forget that
  // sheet, then takes the noted ones out from the back and deletes them.
  void removeMatching(const std::function<IKWorksheet*(ISmartAnalysis*)>& matchedSheet);

  std::vector<std::unique_ptr<ISmartAnalysis>> m_analyses;
  ISmartAnalysis* m_current = nullptr;
};
