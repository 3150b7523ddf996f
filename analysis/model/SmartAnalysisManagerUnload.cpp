#include "SmartAnalysisManagerUnload.h"

#include "ISmartAnalysisManager.h"

#include <utility>

void deleteSmartAnalysisManager()
{
  delete std::exchange(smartAnalysisManager, nullptr);
}

SmartAnalysisManagerUnload::~SmartAnalysisManagerUnload()
{
  deleteSmartAnalysisManager();
}
