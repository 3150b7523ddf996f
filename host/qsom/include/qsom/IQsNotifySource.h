#pragma once
// Object notifications: a source hands (type, object) to the filters added to it.

#include "IKCoreObject.h"

// Notification types.
enum QsNotifyType
{
  QsNotifyAdded = 15,   // a core window created or activated, or a sheet added
  QsNotifyRemoved = 16, // a core window closing, or a worksheet about to be deleted
};

struct qorNotify
{
  int type = 0;
  IKCoreObject* object = nullptr; // borrowed for the call
};

// Implemented by the add-on. The source keeps a raw pointer and never deletes it.
struct IKCoreNotifyFilter
{
  virtual ~IKCoreNotifyFilter() = default;
  virtual int onCoreNotify(qorNotify* notify) = 0;
};

// Declared for the add-on; the stand-in never calls them.
struct IKCoreNotify : IUnknown
{
  QS_INTERFACE(IKCoreNotify, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1022}")
  virtual int OnCoreNotify(qorNotify* notify) = 0;
};

struct IKSelDataChangeNotify : IUnknown
{
  QS_INTERFACE(IKSelDataChangeNotify, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1023}")
  virtual int onSelDataChanged(IKCoreObject* sheet) = 0;
};

struct IQsNotifySource : IKCoreObject
{
  QS_INTERFACE(IQsNotifySource, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1020}")
  virtual HRESULT addNotifyFilter(IKCoreNotifyFilter* filter) = 0;
  // Removing a filter that was never added is harmless.
  virtual HRESULT removeNotifyFilter(IKCoreNotifyFilter* filter) = 0;
};

namespace vul {
// An IUnknown embedded in a non-COM object: not reference counted.
template <class T>
class KFakeUnknown : public T
{
public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
};
} // namespace vul
