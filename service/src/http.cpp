#include "http.h"

#include <QList>

namespace standin {

QByteArray HttpRequest::header(const QByteArray& name) const
{
  return headerValue(headers, name);
}

bool HttpRequest::hasHeader(const QByteArray& name) const
{
  return standin::hasHeader(headers, name);
}

bool HttpRequest::wantsClose() const
{
  return header("Connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
}

HttpParser::Result HttpParser::fail(int status, const char* code, const QString& message)
{
  failStatus = status;
  failCode = QString::fromLatin1(code);
  failMessage = message;
  return Result::Failed;
}

HttpParser::Result HttpParser::parse(QByteArray* buffer, qint64 maxBodyBytes, HttpRequest* request)
{
  const int end = buffer->indexOf("\r\n\r\n");
  if (end < 0) {
    if (buffer->size() > kMaxHeaderBytes)
      return fail(431, "headers_too_large", QStringLiteral("request headers exceed 32 KiB"));
    return Result::NeedMore;
  }
  if (end + 4 > kMaxHeaderBytes)
    return fail(431, "headers_too_large", QStringLiteral("request headers exceed 32 KiB"));

  const QList<QByteArray> lines = buffer->left(end).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty()
      || requestLine[2] != "HTTP/1.1")
    return fail(400, "bad_http", QStringLiteral("request line is not METHOD target HTTP/1.1"));

  HttpRequest parsed;
  parsed.method = requestLine[0];
  parsed.target = requestLine[1];
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    const int colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed() != line.left(colon))
      return fail(400, "bad_http", QStringLiteral("malformed header line"));
    parsed.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }
  if (parsed.hasHeader("Transfer-Encoding"))
    return fail(400, "bad_http", QStringLiteral("Transfer-Encoding is not supported"));

  qint64 length = 0;
  if (parsed.hasHeader("Content-Length")) {
    const QByteArray text = parsed.header("Content-Length");
    bool ok = !text.isEmpty();
    for (const char c : text)
      ok = ok && c >= '0' && c <= '9';
    length = ok && text.size() <= 18 ? text.toLongLong(&ok) : -1;
    if (!ok || length < 0)
      return fail(400, "bad_http", QStringLiteral("Content-Length is not a decimal"));
  }
  if (length > maxBodyBytes)
    return fail(413, "body_too_large", QStringLiteral("body exceeds maxBodyBytes"));
  const qint64 total = end + 4 + length;
  if (buffer->size() < total)
    return Result::NeedMore;
  parsed.body = buffer->mid(end + 4, static_cast<int>(length));
  buffer->remove(0, static_cast<int>(total));
  *request = parsed;
  return Result::Ready;
}

QByteArray reasonPhrase(int status)
{
  switch (status) {
  case 200:
    return "OK";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 403:
    return "Forbidden";
  case 404:
    return "Not Found";
  case 405:
    return "Method Not Allowed";
  case 413:
    return "Payload Too Large";
  case 422:
    return "Unprocessable Entity";
  case 431:
    return "Request Header Fields Too Large";
  case 500:
    return "Internal Server Error";
  case 502:
    return "Bad Gateway";
  case 503:
    return "Service Unavailable";
  case 504:
    return "Gateway Timeout";
  default:
    return "Status";
  }
}

QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body, bool close)
{
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  out += "Content-Type: " + contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  out += "\r\n";
  out += body;
  return out;
}

} // namespace standin
