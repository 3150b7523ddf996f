#pragma once

#include "IKCoreObject.h"

struct IEventSink;

// Host event groups the add-on listens to.
enum QsEventGroup
{
  QsEventGroupDataService = 79,
  QsEventGroupDocument = 127,
};

struct IQsEventService : IKCoreObject
{
  QS_INTERFACE(IQsEventService, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1002}")

  // Subscribes sink to the events of group. The service keeps a raw pointer and never
  // deletes the sink; unadvise of an unknown sink is harmless.
  virtual HRESULT advise(int group, IEventSink* sink) = 0;
  virtual HRESULT unadvise(IEventSink* sink) = 0;
};
