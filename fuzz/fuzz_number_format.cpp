// The stand-in host's number-format engine: a format text and a value, as a cell's shown
// text is made. The first eight bytes are the value, the rest the format (UTF-8).
#include <NumberFormat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  double value = 0;
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;
  }
  const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  const qsnf::NumberFormat parsed = qsnf::NumberFormat::parse(format);
  parsed.formatNumber(value, false);
  parsed.formatNumber(value, true);
  return 0;
}
