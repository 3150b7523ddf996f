#pragma once
// COM-style base of the host object model: result codes, interface ids and IUnknown.

#include <QUuid>
#include <cstdint>
#include <type_traits>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;

using GUID = QUuid;
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
// The stand-in's code for a call on an entity that has left the document model.
constexpr HRESULT QS_E_DISPOSED = static_cast<HRESULT>(0x80010108u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Declares an interface's id and its base in the single-inheritance chain, e.g.
//   struct IKWorksheet : IKCoreObject { QS_INTERFACE(IKWorksheet, IKCoreObject, "{...}") ... };
#define QS_INTERFACE(Name, BaseName, IdText)                     \
  using InterfaceBase = BaseName;                                \
  static const IID& interfaceId()                                \
  {                                                              \
    static const IID id(QStringLiteral(IdText));                 \
    return id;                                                   \
  }

struct IUnknown
{
  using InterfaceBase = void;
  static const IID& interfaceId()
  {
    static const IID id(QStringLiteral("{00000000-0000-0000-C000-000000000046}"));
    return id;
  }

  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  virtual ~IUnknown() = default;
};

template <class T>
const IID& qsIidOf()
{
  return T::interfaceId();
}

// True when iid names T or one of the interfaces T derives from.
template <class T>
bool qsInterfaceChainHas(REFIID iid)
{
  if (iid == qsIidOf<T>())
    return true;
  if constexpr (std::is_void_v<typename T::InterfaceBase>)
    return false;
  else
    return qsInterfaceChainHas<typename T::InterfaceBase>(iid);
}
