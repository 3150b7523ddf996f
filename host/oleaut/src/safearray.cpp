#include "oleaut/oleauto.h"

#include "oleauto_p.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr UINT kMaxDims = 64;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

USHORT featuresOf(VARTYPE vt)
{
  switch (vt) {
  case VT_BSTR:
    return FADF_HAVEVARTYPE | FADF_BSTR;
  case VT_UNKNOWN:
    return FADF_HAVEVARTYPE | FADF_UNKNOWN;
  case VT_DISPATCH:
    return FADF_HAVEVARTYPE | FADF_DISPATCH;
  case VT_VARIANT:
    return FADF_HAVEVARTYPE | FADF_VARIANT;
  default:
    return FADF_HAVEVARTYPE;
  }
}

std::size_t elementCount(const SAFEARRAY* array)
{
  std::size_t count = 1;
  for (UINT i = 0; i < array->cDims; ++i)
    count *= array->rgsabound[i].cElements;
  return count;
}

SAFEARRAY* allocateDescriptor(VARTYPE vt, UINT dims)
{
  const std::size_t bytes = offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND);
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, bytes));
  if (!array)
    return nullptr;
  array->cDims = static_cast<USHORT>(dims);
  array->fFeatures = featuresOf(vt);
  array->cbElements = oleaut_p::elementSize(vt);
  array->vt = vt;
  return array;
}

void* elementAt(const SAFEARRAY* array, std::size_t index)
{
  return static_cast<char*>(array->pvData) + index * array->cbElements;
}

// Position of an element from one index per dimension (dimension 1 first, varying fastest).
bool offsetOf(const SAFEARRAY* array, const LONG* indices, std::size_t* out)
{
  std::size_t offset = 0;
  std::size_t stride = 1;
  for (UINT i = 0; i < array->cDims; ++i) {
    const SAFEARRAYBOUND& bound = array->rgsabound[i];
    const std::int64_t relative = std::int64_t(indices[i]) - bound.lLbound;
    if (relative < 0 || relative >= std::int64_t(bound.cElements))
      return false;
    offset += std::size_t(relative) * stride;
    stride *= bound.cElements;
  }
  *out = offset;
  return true;
}

void clearElement(VARTYPE vt, void* slot)
{
  switch (vt) {
  case VT_BSTR:
    SysFreeString(*static_cast<BSTR*>(slot));
    *static_cast<BSTR*>(slot) = nullptr;
    break;
  case VT_UNKNOWN:
  case VT_DISPATCH:
    if (IUnknown* object = *static_cast<IUnknown**>(slot))
      object->Release();
    *static_cast<IUnknown**>(slot) = nullptr;
    break;
  case VT_VARIANT:
    VariantClear(static_cast<VARIANT*>(slot));
    break;
  default:
    break;
  }
}

// Writes a copy of the element into an uninitialised slot. BSTR and object elements are
// passed as the pointer itself, every other type as a pointer to the value.
HRESULT copyElementInto(VARTYPE vt, UINT size, const void* element, void* slot)
{
  switch (vt) {
  case VT_BSTR: {
    const BSTR source = static_cast<BSTR>(const_cast<void*>(element));
    BSTR copy = oleaut_p::copyBstr(source);
    if (source && !copy)
      return E_OUTOFMEMORY;
    *static_cast<BSTR*>(slot) = copy;
    return S_OK;
  }
  case VT_UNKNOWN:
  case VT_DISPATCH: {
    auto* object = static_cast<IUnknown*>(const_cast<void*>(element));
    if (object)
      object->AddRef();
    *static_cast<IUnknown**>(slot) = object;
    return S_OK;
  }
  case VT_VARIANT:
    VariantInit(static_cast<VARIANT*>(slot));
    return VariantCopy(static_cast<VARIANT*>(slot), static_cast<const VARIANT*>(element));
  default:
    std::memcpy(slot, element, size);
    return S_OK;
  }
}

// The element as the argument form of copyElementInto.
const void* argumentOf(VARTYPE vt, const void* slot)
{
  switch (vt) {
  case VT_BSTR:
  case VT_UNKNOWN:
  case VT_DISPATCH:
    return *static_cast<void* const*>(slot);
  default:
    return slot;
  }
}

} // namespace

namespace oleaut_p {

UINT elementSize(VARTYPE vt)
{
  switch (vt) {
  case VT_I2:
  case VT_BOOL:
    return 2;
  case VT_I4:
  case VT_R4:
  case VT_ERROR:
    return 4;
  case VT_R8:
  case VT_CY:
  case VT_DATE:
    return 8;
  case VT_BSTR:
  case VT_UNKNOWN:
  case VT_DISPATCH:
    return sizeof(void*);
  case VT_VARIANT:
    return sizeof(VARIANT);
  default:
    return 0;
  }
}

bool isValidVariantType(VARTYPE vt)
{
  const VARTYPE base = vt & VT_TYPEMASK;
  if ((vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) != 0)
    return false;
  if (base == VT_EMPTY || base == VT_NULL)
    return vt == base;
  return base <= VT_UNKNOWN && (base != VT_VARIANT || (vt & (VT_ARRAY | VT_BYREF)));
}

} // namespace oleaut_p

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
  if (!bounds || dims == 0 || dims > kMaxDims || oleaut_p::elementSize(vt) == 0)
    return nullptr;
  std::size_t count = 1;
  const std::size_t limit = std::size_t(std::numeric_limits<std::int32_t>::max()) / oleaut_p::elementSize(vt);
  for (UINT i = 0; i < dims; ++i) {
    if (bounds[i].cElements != 0 && count > limit / bounds[i].cElements)
      return nullptr;
    count *= bounds[i].cElements;
  }
  SAFEARRAY* array = allocateDescriptor(vt, dims);
  if (!array)
    return nullptr;
  std::memcpy(array->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
  if (count > 0) {
    // Zero bytes are the empty value of every element type.
    array->pvData = std::calloc(count, array->cbElements);
    if (!array->pvData) {
      std::free(array);
      return nullptr;
    }
  }
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lbound, ULONG elements)
{
  const SAFEARRAYBOUND bound{elements, lbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
  if (!array)
    return S_OK;
  if (array->cLocks > 0)
    return DISP_E_ARRAYISLOCKED;
  if (array->pvData) {
    const std::size_t count = elementCount(array);
    for (std::size_t i = 0; i < count; ++i)
      clearElement(array->vt, elementAt(array, i));
    std::free(array->pvData);
  }
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** out)
{
  if (!out)
    return E_INVALIDARG;
  *out = nullptr;
  if (!array)
    return S_OK;
  SAFEARRAY* copy = SafeArrayCreate(array->vt, array->cDims, array->rgsabound);
  if (!copy)
    return E_OUTOFMEMORY;
  const std::size_t count = elementCount(array);
  for (std::size_t i = 0; i < count; ++i) {
    const HRESULT hr = copyElementInto(array->vt, array->cbElements, argumentOf(array->vt, elementAt(array, i)),
                                       elementAt(copy, i));
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *out = copy;
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* element)
{
  if (!array || !indices)
    return E_INVALIDARG;
  std::size_t offset = 0;
  if (!offsetOf(array, indices, &offset))
    return DISP_E_BADINDEX;
  const bool pointerElement = array->vt == VT_BSTR || array->vt == VT_UNKNOWN || array->vt == VT_DISPATCH;
  if (!element && !pointerElement)
    return E_INVALIDARG;
  // Copy first, so a failed copy leaves the old element in place.
  alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
  const HRESULT hr = copyElementInto(array->vt, array->cbElements, element, fresh);
  if (FAILED(hr))
    return hr;
  void* slot = elementAt(array, offset);
  clearElement(array->vt, slot);
  std::memcpy(slot, fresh, array->cbElements);
  return S_OK;
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* element)
{
  if (!array || !indices || !element)
    return E_INVALIDARG;
  std::size_t offset = 0;
  if (!offsetOf(array, indices, &offset))
    return DISP_E_BADINDEX;
  // The destination is overwritten, not cleared: it must not hold a value of its own.
  return copyElementInto(array->vt, array->cbElements, argumentOf(array->vt, elementAt(array, offset)), element);
}

UINT SafeArrayGetDim(const SAFEARRAY* array)
{
  return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(const SAFEARRAY* array)
{
  return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* out)
{
  if (!array || !out)
    return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims)
    return DISP_E_BADINDEX;
  *out = array->rgsabound[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* out)
{
  if (!array || !out)
    return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims)
    return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = array->rgsabound[dim - 1];
  *out = static_cast<LONG>(std::int64_t(bound.lLbound) + std::int64_t(bound.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* out)
{
  if (!array || !out)
    return E_INVALIDARG;
  *out = array->vt;
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
  if (!array)
    return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
  if (!array)
    return E_INVALIDARG;
  if (array->cLocks == 0)
    return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
  if (!array || !data)
    return E_INVALIDARG;
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
  return SafeArrayUnlock(array);
}
