#pragma once
// Analyses whose identification and understanding request are watched, held by a small
// analysis manager of their own, for the runner and task-queue tests.

#include "analysis/model/KSmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// What the watched analyses did, shared by all of them; it outlives them.
struct AnalysisProbe
{
  int inside = 0;  // identifications under way
  int maxInside = 0;
  int identifications = 0;
  QList<qint64> identificationEnds;  // ms since 1970
  int understandBuilds = 0;
  QJsonObject understandBody;
  bool writing = false;
  int writingAsks = 0;
  // Runs once, on the first turn of the event loop inside the next identification.
  std::function<void()> duringIdentification;
};

class ProbeAnalysis : public KSmartAnalysis
{
public:
  ProbeAnalysis(IKWorksheet* sheet, AnalysisProbe* probe) : KSmartAnalysis(sheet), m_probe(probe) {}

  bool identifyTables(QJsonObject& request) override
  {
    // The analysis may end inside the identification: only the probe is used after it.
    AnalysisProbe* probe = m_probe;
    probe->maxInside = std::max(probe->maxInside, ++probe->inside);
    ++probe->identifications;
    if (std::function<void()> action = std::exchange(probe->duringIdentification, nullptr))
      QTimer::singleShot(0, action);
    const bool pivotSource = KSmartAnalysis::identifyTables(request);
    --probe->inside;
    probe->identificationEnds.append(QDateTime::currentMSecsSinceEpoch());
    return pivotSource;
  }

  HRESULT buildUnderstandRequest(QJsonObject& request) override
  {
    ++m_probe->understandBuilds;
    request = m_probe->understandBody;
    return S_OK;
  }

  bool isWriting() override
  {
    ++m_probe->writingAsks;
    return m_probe->writing;
  }

private:
  AnalysisProbe* m_probe;
};

// Holds the analyses and answers containsAnalysis; the other operations are not used here.
class ProbeManager : public ISmartAnalysisManager
{
public:
  ~ProbeManager() override { removeAllAnalyses(); }

  ISmartAnalysis* add(std::unique_ptr<ISmartAnalysis> analysis)
  {
    m_analyses.push_back(std::move(analysis));
    return m_analyses.back().get();
  }

  ISmartAnalysis* currentAnalysis() override { return m_current; }
  void setCurrentAnalysis(ISmartAnalysis* analysis) override { m_current = analysis; }
  HRESULT selectAnalysisForSheet(IKWorksheet*) override { return S_FALSE; }
  HRESULT createAnalysis(IKWorksheet*) override { return E_NOTIMPL; }
  HRESULT removeAnalysesOfBook(IQsWorkbook*) override { return E_NOTIMPL; }
  HRESULT removeAnalysesOfSheet(IKWorksheet*) override { return E_NOTIMPL; }
  // Taken out of the list before it is deleted, as the real manager does.
  HRESULT removeAnalysis(ISmartAnalysis* analysis) override
  {
    auto it = std::find_if(m_analyses.begin(), m_analyses.end(),
                           [analysis](const std::unique_ptr<ISmartAnalysis>& held) { return held.get() == analysis; });
    if (it == m_analyses.end())
      return S_FALSE;
    std::unique_ptr<ISmartAnalysis> taken = std::move(*it);
    m_analyses.erase(it);
    if (m_current == analysis)
      m_current = nullptr;
    taken.reset();
    return S_OK;
  }
  ISmartAnalysis* findAnalysis(IKWorksheet*) override { return nullptr; }
  bool isAnalysisSheet(IKWorksheet*) override { return false; }
  bool isSourceSheet(IKWorksheet*) override { return false; }
  int analysisCountOfBook(IQsWorkbook*) override { return 0; }
  bool containsAnalysis(ISmartAnalysis* analysis) override
  {
    return std::any_of(m_analyses.begin(), m_analyses.end(),
                       [analysis](const std::unique_ptr<ISmartAnalysis>& held) { return held.get() == analysis; });
  }
  HRESULT removeAllAnalyses() override
  {
    std::vector<std::unique_ptr<ISmartAnalysis>> taken = std::move(m_analyses);
    m_analyses.clear();
    m_current = nullptr;
    taken.clear();
    return S_OK;
  }

private:
  std::vector<std::unique_ptr<ISmartAnalysis>> m_analyses;
  ISmartAnalysis* m_current = nullptr;
};
