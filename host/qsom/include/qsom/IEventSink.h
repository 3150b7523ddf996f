#pragma once

#include <oleaut/qscom.h>

// Implemented by the add-on: receives the host events of the groups it advised.
struct IEventSink
{
  virtual HRESULT onHostEvent(unsigned eventId, void* param) = 0;

protected:
  virtual ~IEventSink() = default;
};
