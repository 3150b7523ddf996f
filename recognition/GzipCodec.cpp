#include "recognition/GzipCodec.h"

#include <QtGlobal>

#include <zlib.h>

namespace {

constexpr int DeflateChunk = 128 * 1024;
constexpr int InflateChunk = 64 * 1024;
constexpr int GzipWindowBits = 15 + 16;     // 32 KiB window, gzip wrapper
constexpr int AutoDetectWindowBits = 15 + 32;  // 32 KiB window, gzip or zlib header

void warnTruncated()
{
  qWarning("uncompress: Input data is truncated");
}

// zlib counts in uInt; feed a large input in slices that fit.
uInt nextSlice(qint64 remaining)
{
  return static_cast<uInt>(qMin<qint64>(remaining, 1 << 30));
}

}  // namespace

bool gzipCompress(const QByteArray& input, QByteArray& out)
{
  out.clear();
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;

  QByteArray buffer(DeflateChunk, Qt::Uninitialized);
  auto* next = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
  qint64 remaining = input.size();
  int result = Z_OK;
  do {
    stream.next_in = next;
    stream.avail_in = nextSlice(remaining);
    const uInt given = stream.avail_in;
    const int flush = given == remaining ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = DeflateChunk;
      result = deflate(&stream, flush);
      if (result == Z_STREAM_ERROR) {
        deflateEnd(&stream);
        return false;
      }
      out.append(buffer.constData(), DeflateChunk - static_cast<int>(stream.avail_out));
    } while (stream.avail_out == 0);
    next += given - stream.avail_in;
    remaining -= given - stream.avail_in;
  } while (result != Z_STREAM_END && remaining > 0);

  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

bool gzipUncompress(const QByteArray& input, QByteArray& out, qint64 maxOutputBytes)
{
  out.clear();
  if (input.size() < 5) {
    warnTruncated();
    return false;
  }
  z_stream stream{};
  if (inflateInit2(&stream, AutoDetectWindowBits) != Z_OK)
    return false;

  QByteArray buffer(InflateChunk, Qt::Uninitialized);
  auto* next = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
  qint64 remaining = input.size();
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    stream.next_in = next;
    stream.avail_in = nextSlice(remaining);
    const uInt given = stream.avail_in;
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = InflateChunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const int produced = InflateChunk - static_cast<int>(stream.avail_out);
    if (out.size() + qint64(produced) > maxOutputBytes) {
      inflateEnd(&stream);
      out.clear();
      return false;
    }
    out.append(buffer.constData(), produced);
    next += given - stream.avail_in;
    remaining -= given - stream.avail_in;
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
      inflateEnd(&stream);
      out.clear();
      return false;
    }
    // No progress possible: the input ended before the end of the stream.
    if (result == Z_BUF_ERROR || (result == Z_OK && remaining == 0 && stream.avail_out != 0)) {
      inflateEnd(&stream);
      out.clear();
      warnTruncated();
      return false;
    }
  }
  inflateEnd(&stream);
  return true;
}
