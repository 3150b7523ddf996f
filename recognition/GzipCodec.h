#pragma once
// gzip for request bodies, and an inflate that takes gzip or zlib data for answers.

#include <QByteArray>

// Level 9, gzip wrapper. Clears out first; false on any zlib error.
bool gzipCompress(const QByteArray& input, QByteArray& out);

// Detects a gzip or zlib header. Clears out first; false for a corrupt stream and for a
// stream that ends before its end marker (out then holds nothing usable).
bool gzipUncompress(const QByteArray& input, QByteArray& out);
