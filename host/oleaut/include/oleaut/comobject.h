#pragma once
// Reference counting and QueryInterface for stand-in objects.

#include "qscom.h"

// Number of stand-in COM objects alive in the process; tests check it returns to a baseline.
int qsLiveObjectCount();
void qsLiveObjectCreated();
void qsLiveObjectDestroyed();

// Implements IUnknown for an object whose first interface is Primary (a single-inheritance
// chain, so every interface of the chain QIs to the same pointer) plus further interfaces.
// The object starts with one reference, owned by its creator.
template <class Primary, class... Others>
class ComObject : public Primary, public Others...
{
public:
  ComObject() { qsLiveObjectCreated(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override
  {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    if (qsInterfaceChainHas<Primary>(iid))
      *out = static_cast<Primary*>(this);
    else
      (void)((findOther<Others>(iid, out)) || ...);
    if (!*out && !queryExtra(iid, out))
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override
  {
    const ULONG left = --m_refs;
    if (left == 0)
      delete this;
    return left;
  }

  ULONG refCount() const { return m_refs; }

protected:
  ~ComObject() override { qsLiveObjectDestroyed(); }

  // Interfaces served by a contained object; answer true and fill out (not AddRef'd).
  virtual bool queryExtra(REFIID, void**) { return false; }

private:
  template <class Other>
  bool findOther(REFIID iid, void** out)
  {
    if (!qsInterfaceChainHas<Other>(iid))
      return false;
    *out = static_cast<Other*>(this);
    return true;
  }

  ULONG m_refs = 1;
};
