#pragma once

#include <QByteArray>
#include <QString>

#include "standin/records.h"

namespace standin {

struct HttpRequest
{
  QByteArray method;
  QByteArray target;
  HeaderList headers;
  QByteArray body;

  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
  bool wantsClose() const;
};

// Reads HTTP/1.1 requests from a connection's buffer, one at a time.
class HttpParser
{
public:
  enum class Result
  {
    NeedMore,
    Ready,
    Failed
  };

  static constexpr int kMaxHeaderBytes = 32 * 1024;

  // Takes one complete request off the front of buffer. On Failed, failStatus/failCode tell
  // the answer; the connection cannot be read further.
  Result parse(QByteArray* buffer, qint64 maxBodyBytes, HttpRequest* request);

  int failStatus = 0;
  QString failCode;
  QString failMessage;

private:
  Result fail(int status, const char* code, const QString& message);
};

// A whole answer: status line, the fixed headers and the body.
QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body, bool close);
QByteArray reasonPhrase(int status);

} // namespace standin
