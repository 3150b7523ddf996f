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

// Holds a listener reference for a scope; a null listener is allowed.
class ListenerHold
{
public:
  explicit ListenerHold(ISmartAnalysisListener* listener) : m_listener(listener)
  {
    if (m_listener)
      m_listener->addRef();
  }
  ~ListenerHold()
  {
    if (m_listener)
      m_listener->release();
  }
  ListenerHold(const ListenerHold&) = delete;
  ListenerHold& operator=(const ListenerHold&) = delete;

private:
  ISmartAnalysisListener* m_listener;
};

inline bool listenerCancelled(ISmartAnalysisListener* listener)
{
  return listener && listener->isCancelled();
}
