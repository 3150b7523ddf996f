#pragma once
// gzip for request bodies, and an inflate that takes gzip or zlib data for answers.

#include <QByteArray>

// Level 9, gzip wrapper. Clears out first; false on any zlib error.
bool gzipCompress(const QByteArray& input, QByteArray& out);

// What a service answer may inflate to; a small answer can otherwise inflate to gigabytes.
constexpr qint64 MaxInflatedAnswerBytes = 256LL * 1024 * 1024;

// Detects a gzip or zlib header. Clears out first; false for a corrupt stream, for a
// stream that ends before its end marker and for one that inflates to more than
// maxOutputBytes (out then holds nothing).
bool gzipUncompress(const QByteArray& input, QByteArray& out, qint64 maxOutputBytes = MaxInflatedAnswerBytes);
