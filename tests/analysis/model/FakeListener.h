#pragma once
// A listener that records what the analysis does to it, in order.

#include "recognition/identify/ISmartAnalysisListener.h"

#include <QStringList>

#include <functional>

class FakeListener : public ISmartAnalysisListener
{
public:
  explicit FakeListener(QStringList* events = nullptr) : m_events(events ? events : &m_own) {}

  void finalRelease() override { m_events->append(QStringLiteral("finalRelease")); }
  void onProgress() override {}
  long addRef() override { return ++m_count; }
  long release() override
  {
    m_events->append(QStringLiteral("release"));
    if (--m_count == 0)
      finalRelease();
    return m_count;
  }
  void cancel() override
  {
    m_cancelled = true;
    m_events->append(QStringLiteral("cancel"));
    if (onCancel)
      onCancel();
  }
  bool isCancelled() override { return m_cancelled; }

  long count() const { return m_count; }
  const QStringList& events() const { return *m_events; }
  std::function<void()> onCancel;

private:
  QStringList m_own;
  QStringList* m_events;
  long m_count = 1; // the creator's reference
  bool m_cancelled = false;
};
