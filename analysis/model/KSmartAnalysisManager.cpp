/*
 * Owns the analyses and finds the one that belongs to a sheet or workbook. Lookups compare sheet
 * pointers: first the source sheet, or the origin sheet while there is no source, then the sheets
 * of the analysis records. m_current is a plain pointer to one of the owned analyses, so each
 * removal path clears it before the object dies. Removal also empties the slots in m_analyses
 * before running destructors, because those can set off host events that call back in here.
 */
#include "KSmartAnalysisManager.h"

#include "KSmartAnalysis.h"

#include <qsom/IQsWorkbook.h>

#include <algorithm>

ISmartAnalysisManager* smartAnalysisManager = nullptr;

namespace {

// The sheet an analysis is matched by: its source sheet, or its origin sheet while it has
// none.
IKWorksheet* matchSheetOf(ISmartAnalysis* analysis)
{
  IKWorksheet* source = analysis->sourceSheet();
  return source ? source : analysis->originSheet();
}

std::vector<IKWorksheet*> analysisSheetsOf(ISmartAnalysis* analysis)
{
  // The record sheets are exposed by the concrete class, not by the interface, so another
  // implementation can be matched by its source or origin sheet only.
  if (const auto* k = dynamic_cast<const KSmartAnalysis*>(analysis))
    return k->analysisSheets();
  return {};
}

bool hasAnalysisSheetOn(ISmartAnalysis* analysis, IKWorksheet* sheet)
{
  const std::vector<IKWorksheet*> sheets = analysisSheetsOf(analysis);
  return std::find(sheets.begin(), sheets.end(), sheet) != sheets.end();
}

bool sheetInBook(IKWorksheet* sheet, IQsWorkbook* book)
{
  return sheet && book && workbookOfSheet(sheet).get() == book;
}

} // namespace

// The manager handed out already holds one analysis for the sheet, and that one is current. The
// caller takes over ownership of the raw pointer.
HRESULT createSmartAnalysisManager(IKWorksheet* sheet, ISmartAnalysisManager** out)
{
  if (!out)
    return E_INVALIDARG;
  auto manager = std::make_unique<KSmartAnalysisManager>();
  manager->createAnalysis(sheet);
  *out = manager.release();
  return S_OK;
}

KSmartAnalysisManager::KSmartAnalysisManager() = default;

KSmartAnalysisManager::~KSmartAnalysisManager()
{
  removeAllAnalyses();
}

ISmartAnalysis* KSmartAnalysisManager::currentAnalysis()
{
  return m_current;
}

void KSmartAnalysisManager::setCurrentAnalysis(ISmartAnalysis* analysis)
{
  // Takes no ownership and does not look the pointer up in m_analyses. Removal resets m_current
  // only when it removes this same object.
  m_current = analysis;
}

HRESULT KSmartAnalysisManager::selectAnalysisForSheet(IKWorksheet* sheet)
{
  if (!sheet)
    return S_FALSE;
  // Covers only the sheet analysisSheet() returns. If that is A and the same analysis also has a
  // record on B, asking for B falls through to the loop, which switches the record.
  if (m_current && (matchSheetOf(m_current) == sheet || m_current->analysisSheet() == sheet))
    return S_OK;
  for (const auto& analysis : m_analyses) {
    if (!analysis)
      continue;
    if (matchSheetOf(analysis.get()) == sheet) {
      m_current = analysis.get();
      return S_OK;
    }
    if (hasAnalysisSheetOn(analysis.get(), sheet)) {
      m_current = analysis.get();
      analysis->selectAnalysisSheet(sheet);
      return S_OK;
    }
  }
  // An unmatched sheet clears the current analysis, whereas a null sheet leaves it as it was.
  m_current = nullptr;
  return S_FALSE;
}

HRESULT KSmartAnalysisManager::createAnalysis(IKWorksheet* sheet)
{
  auto analysis = std::make_unique<KSmartAnalysis>(sheet);
  analysis->bindPivotSource();
  // Stays valid after the move below and when the vector grows, since only the owning pointer
  // moves, not the object.
  m_current = analysis.get();
  m_analyses.push_back(std::move(analysis));
  return S_OK;
}

void KSmartAnalysisManager::removeMatching(const std::function<IKWorksheet*(ISmartAnalysis*)>& matchedSheet)
{
  // Positions hold only while m_analyses keeps its length and order, so nothing called in this
  // loop may add or remove analyses.
  std::vector<size_t> noted;
  for (size_t i = 0; i < m_analyses.size(); ++i) {
    ISmartAnalysis* analysis = m_analyses[i].get();
    IKWorksheet* sheet = analysis ? matchedSheet(analysis) : nullptr;
    if (sheet) {
      noted.push_back(i);
      analysis->forgetSheet(sheet);
    }
  }
  // All out of the vector before any is deleted: the host events a destructor sets off
  // may reach this manager again, and must find neither them nor shifted positions.
  std::vector<std::unique_ptr<ISmartAnalysis>> doomed;
  // Back to front, so that erasing does not shift positions still to come: with 1 and 3 noted,
  // erasing 1 first would move the other to 2.
  for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
    const auto at = m_analyses.begin() + static_cast<std::ptrdiff_t>(*it);
    if (at->get() == m_current)
      m_current = nullptr;
    doomed.push_back(std::move(*at));
    m_analyses.erase(at);
  }
  for (auto& analysis : doomed)
    analysis.reset();
}

HRESULT KSmartAnalysisManager::removeAnalysesOfBook(IQsWorkbook* book)
{
  // An analysis not analysed yet goes with its origin sheet's workbook: left behind, it
  // would outlive the workbook with a live request.
  removeMatching([book](ISmartAnalysis* analysis) {
    IKWorksheet* sheet = matchSheetOf(analysis);
    return sheetInBook(sheet, book) ? sheet : nullptr;
  });
  return S_FALSE;
}

HRESULT KSmartAnalysisManager::removeAnalysesOfSheet(IKWorksheet* sheet)
{
  removeMatching([sheet](ISmartAnalysis* analysis) -> IKWorksheet* {
    // Unlike matchSheetOf, this goes by the fields: without any, the origin sheet decides even
    // when a source sheet is set.
    IKWorksheet* matched = analysis->hasFields() ? analysis->sourceSheet() : analysis->originSheet();
    return sheet && matched == sheet ? sheet : nullptr;
  });
  return S_FALSE;
}

HRESULT KSmartAnalysisManager::removeAnalysis(ISmartAnalysis* analysis)
{
  const auto it = std::find_if(m_analyses.begin(), m_analyses.end(),
                               [analysis](const auto& held) { return held.get() == analysis; });
  if (!analysis || it == m_analyses.end())
    return S_FALSE;
  if (m_current == analysis)
    m_current = nullptr;
  std::unique_ptr<ISmartAnalysis> gone = std::move(*it);
  m_analyses.erase(it);
  gone.reset();
  return S_OK;
}

ISmartAnalysis* KSmartAnalysisManager::findAnalysis(IKWorksheet* sheet)
{
  if (!sheet)
    return nullptr;
  for (const auto& analysis : m_analyses) {
    if (!analysis)
      continue;
    if (matchSheetOf(analysis.get()) == sheet)
      return analysis.get();
    // Reaches an analysis by its origin sheet although its source sheet is another one, which
    // matchSheetOf would return instead.
    if (!analysis->hasFields() && analysis->isPivotSource() && analysis->originSheet() == sheet)
      return analysis.get();
    if (hasAnalysisSheetOn(analysis.get(), sheet))
      return analysis.get();
  }
  return nullptr;
}

bool KSmartAnalysisManager::isAnalysisSheet(IKWorksheet* sheet)
{
  if (!sheet)
    return false;
  return std::any_of(m_analyses.begin(), m_analyses.end(), [sheet](const auto& analysis) {
    return analysis && hasAnalysisSheetOn(analysis.get(), sheet);
  });
}

bool KSmartAnalysisManager::isSourceSheet(IKWorksheet* sheet)
{
  if (!sheet)
    return false;
  return std::any_of(m_analyses.begin(), m_analyses.end(),
                     [sheet](const auto& analysis) { return analysis && analysis->sourceSheet() == sheet; });
}

int KSmartAnalysisManager::analysisCountOfBook(IQsWorkbook* book)
{
  // Counts by source sheet alone, so an analysis without one is left out here, yet
  // removeAnalysesOfBook still removes it through its origin sheet.
  return static_cast<int>(std::count_if(m_analyses.begin(), m_analyses.end(), [book](const auto& analysis) {
    return analysis && sheetInBook(analysis->sourceSheet(), book);
  }));
}

bool KSmartAnalysisManager::containsAnalysis(ISmartAnalysis* analysis)
{
  // Compares addresses without dereferencing the argument, so a pointer to an analysis already
  // deleted can be asked about.
  return analysis && std::any_of(m_analyses.begin(), m_analyses.end(),
                                 [analysis](const auto& held) { return held.get() == analysis; });
}

HRESULT KSmartAnalysisManager::removeAllAnalyses()
{
  // Taken out first: a destructor that activates a sheet sets off host events, whose
  // handlers may ask this manager again or even start a new analysis meanwhile.
  std::vector<std::unique_ptr<ISmartAnalysis>> doomed = std::move(m_analyses);
  m_analyses.clear();
  m_current = nullptr;
  // An analysis started by a handler during this loop lands in m_analyses, not in doomed, and so
  // outlives the loop.
  for (auto& analysis : doomed)
    analysis.reset();
  return S_OK;
}
