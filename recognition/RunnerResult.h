#pragma once

#include <QMetaType>

// The outcome of one request to the cloud analysis service.
enum RunnerResult : int {
  RunnerSuccess = 0,         // the answer parsed as a JSON object
  RunnerTimeout = -1,        // no answer within the time-out
  RunnerNetworkError = -2,   // transport failure (also a refused admission check status)
  RunnerBadAnswer = -3,      // the answer is not a JSON object
  RunnerNoTransport = -4,    // no network access manager, or a completion from a stale access object
  RunnerNoDocument = -5,     // a task started without a document
  RunnerNothingToSend = -6,  // empty document, no cells, or the body could not be encrypted
};

Q_DECLARE_METATYPE(RunnerResult)
