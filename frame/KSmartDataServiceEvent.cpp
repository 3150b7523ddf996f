/*
 * Subscribes itself to the host's event service and hands each incoming event to the stored
 * callbacks whose id set contains it. The service is looked up again at destruction, because no
 * reference to it is kept.
 */
#include "frame/KSmartDataServiceEvent.h"

#include <oleaut/qsptr.h>
#include <qor/KxApplication.h>
#include <qsom/IQsEventService.h>

namespace {

QsPtr<IQsEventService> hostEventService()
{
  KxApplication* app = KxApplication::instance();
  IKApplication* core = app ? app->coreApplication() : nullptr;
  QsPtr<IQsEventService> service;
  if (core)
    core->getEventService(service.put());
  return service;
}

} // namespace

KSmartDataServiceEvent::KSmartDataServiceEvent() = default;

KSmartDataServiceEvent::~KSmartDataServiceEvent()
{
  // The service was given this object's address, so it must be taken off before the memory goes.
  if (QsPtr<IQsEventService> service = hostEventService())
    service->unadvise(this);
}

HRESULT KSmartDataServiceEvent::registerSink()
{
  QsPtr<IQsEventService> service = hostEventService();
  if (!service)
    return E_FAIL;
  service->advise(QsEventGroupDataService, this);
  return S_OK;
}

void KSmartDataServiceEvent::addCallback(std::unique_ptr<DataServiceCallback> callback)
{
  if (callback)
    m_callbacks.push_back(std::move(callback));
}

HRESULT KSmartDataServiceEvent::onHostEvent(unsigned eventId, void*)
{
  for (const auto& record : m_callbacks) {
    // A record with an empty id set or a null function is passed over.
    if (record->callback && record->eventIds.count(eventId) > 0)
      record->callback(eventId, record->context);
  }
  return S_OK;
}
