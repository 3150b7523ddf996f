#pragma once
// The module's last load-time object: at unload it deletes the analysis manager, with
// every analysis still open, and resets the process-wide pointer so nothing deletes twice.

class SmartAnalysisManagerUnload
{
public:
  SmartAnalysisManagerUnload() = default;
  ~SmartAnalysisManagerUnload();
  SmartAnalysisManagerUnload(const SmartAnalysisManagerUnload&) = delete;
  SmartAnalysisManagerUnload& operator=(const SmartAnalysisManagerUnload&) = delete;
};

// What the hook does at unload.
void deleteSmartAnalysisManager();
