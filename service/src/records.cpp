#include "standin/records.h"

namespace standin {

QByteArray headerValue(const HeaderList& headers, const QByteArray& name)
{
  for (const auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0)
      return h.second;
  }
  return {};
}

bool hasHeader(const HeaderList& headers, const QByteArray& name)
{
  for (const auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

QByteArray Exchange::header(const QByteArray& name) const
{
  return headerValue(headers, name);
}

QList<QByteArray> Exchange::headerNames() const
{
  QList<QByteArray> names;
  for (const auto& h : headers)
    names.append(h.first);
  return names;
}

} // namespace standin
