// The stand-in host's typed entry: a text typed into a cell under a format, as the main
// job's CSV loader and the tests write cells. The input is "format\ntext" (UTF-8).
#include <NumberFormat.h>
#include <TypedEntry.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  const int split = input.indexOf(QLatin1Char('\n'));
  const QString format = split < 0 ? QStringLiteral("General") : input.left(split);
  const QString text = split < 0 ? input : input.mid(split + 1);
  const qsnf::TypedEntry entry = qsnf::parseTypedEntry(text, format, false);
  // What the cell then shows, under its implied format when it takes one.
  const qsnf::NumberFormat shown = qsnf::NumberFormat::parse(entry.impliedFormat.isEmpty() ? format : entry.impliedFormat);
  shown.formatValue(entry.value, false);
  return 0;
}
