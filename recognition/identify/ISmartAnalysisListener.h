#pragma once
// How an analysis and its identification reach the runner working for it. The runner keeps
// its own count (not the COM one) and finishes itself when it reaches zero.

class ISmartAnalysisListener
{
public:
  virtual void finalRelease() = 0;
  // Identification has yielded to the event loop.
  virtual void onProgress() = 0;
  virtual long addRef() = 0;
  virtual long release() = 0;
  virtual void cancel() = 0;
  virtual bool isCancelled() = 0;

protected:
  virtual ~ISmartAnalysisListener() = default;
};

inline bool listenerCancelled(ISmartAnalysisListener* listener)
{
  return listener && listener->isCancelled();
}
