#include "oleaut/oleauto.h"

#include "oleauto_p.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Layout of one allocation: [uint32 byte length][characters][NUL].
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* prefixOf(BSTR text)
{
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
  if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1)
    return nullptr;
  const std::size_t bytes = std::size_t(length) * sizeof(OLECHAR);
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block)
    return nullptr;
  const std::uint32_t byteLength = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLength, kPrefix);
  BSTR out = reinterpret_cast<BSTR>(block + kPrefix);
  if (text)
    std::memcpy(out, text, bytes);
  else
    std::memset(out, 0, bytes);
  out[length] = u'\0';
  return out;
}

BSTR SysAllocString(const OLECHAR* text)
{
  if (!text)
    return nullptr;
  UINT length = 0;
  while (text[length] != u'\0')
    ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
  if (text)
    std::free(prefixOf(text));
}

UINT SysStringByteLen(BSTR text)
{
  if (!text)
    return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, prefixOf(text), kPrefix);
  return bytes;
}

UINT SysStringLen(BSTR text)
{
  return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace oleaut_p {

QString fromBstr(BSTR text)
{
  return QString::fromUtf16(text, static_cast<int>(SysStringLen(text)));
}

BSTR toBstr(const QString& text)
{
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
}

BSTR copyBstr(BSTR text)
{
  return text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
}

} // namespace oleaut_p
