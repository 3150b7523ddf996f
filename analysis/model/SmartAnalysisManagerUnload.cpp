#include "SmartAnalysisManagerUnload.h"

#include "recognition/ISmartAnalysisManager.h"

#include <utility>

void deleteSmartAnalysisManager()
{
  delete std::exchange(smartAnalysisManager, nullptr);
}

SmartAnalysisManagerUnload::~SmartAnalysisManagerUnload()
{
  deleteSmartAnalysisManager();
}
