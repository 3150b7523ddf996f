#pragma once
// Every open analysis of every open workbook, one per analysed sheet. Beside ISmartAnalysis
// for the same reason: a runner asks it whether its analysis still lives.

#include <oleaut/qscom.h>

struct IKWorksheet;
struct IQsWorkbook;
class ISmartAnalysis;

class ISmartAnalysisManager
{
public:
  // Deletes every analysis.
  virtual ~ISmartAnalysisManager() {}

  virtual ISmartAnalysis* currentAnalysis() = 0;
  virtual void setCurrentAnalysis(ISmartAnalysis* analysis) = 0;
  // Makes the sheet's analysis current: 0 found, 1 none (current is then cleared; a null
  // sheet leaves it).
  virtual HRESULT selectAnalysisForSheet(IKWorksheet* sheet) = 0;
  // A new analysis for the sheet, appended and made current.
  virtual HRESULT createAnalysis(IKWorksheet* sheet) = 0;
  virtual HRESULT removeAnalysesOfBook(IQsWorkbook* book) = 0;
  virtual HRESULT removeAnalysesOfSheet(IKWorksheet* sheet) = 0;
  // 0 removed, 1 not held.
  virtual HRESULT removeAnalysis(ISmartAnalysis* analysis) = 0;
  virtual ISmartAnalysis* findAnalysis(IKWorksheet* sheet) = 0;
  virtual bool isAnalysisSheet(IKWorksheet* sheet) = 0;
  virtual bool isSourceSheet(IKWorksheet* sheet) = 0;
  virtual int analysisCountOfBook(IQsWorkbook* book) = 0;
  virtual bool containsAnalysis(ISmartAnalysis* analysis) = 0;
  virtual HRESULT removeAllAnalyses() = 0;
};

// The process-wide manager; null until the first analysis is started, and again after
// module unload.
extern ISmartAnalysisManager* smartAnalysisManager;

// Creates a manager holding a first analysis for the sheet. E_INVALIDARG for a null out.
HRESULT createSmartAnalysisManager(IKWorksheet* sheet, ISmartAnalysisManager** out);
