#pragma once
// The host's clocks. Both read one host time, which follows real time until a test driver
// sets or advances it.

#include <QtGlobal>

// The host time as an OLE date: days since 1899-12-30 00:00 UTC.
double _XGetCurrentTime();
// The host time in milliseconds since 1970-01-01 00:00 UTC.
qint64 _XGetCurrentMSecsSinceEpoch();
