#pragma once
// Sink for the host's data-service events (group 79): forwards each event to the callbacks
// registered for its id. The add-on registers none, so the events are dropped.

#include <qsom/IEventSink.h>

#include <memory>
#include <set>
#include <vector>

struct DataServiceCallback
{
  std::set<unsigned> eventIds;
  void (*callback)(unsigned eventId, void* context) = nullptr;
  void* context = nullptr;
};

class KSmartDataServiceEvent : public IEventSink
{
public:
  KSmartDataServiceEvent();
  // Takes the sink off the host's event service when it is still there.
  ~KSmartDataServiceEvent() override;
  KSmartDataServiceEvent(const KSmartDataServiceEvent&) = delete;
  KSmartDataServiceEvent& operator=(const KSmartDataServiceEvent&) = delete;

  // Subscribes to group 79 of the core application's event service: 0, or E_FAIL without
  // a host application or core application.
  HRESULT registerSink();

  void addCallback(std::unique_ptr<DataServiceCallback> callback);

  HRESULT onHostEvent(unsigned eventId, void* param) override;

private:
  std::vector<std::unique_ptr<DataServiceCallback>> m_callbacks;
};
