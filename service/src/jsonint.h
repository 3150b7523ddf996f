#pragma once

#include <QJsonValue>

#include <cmath>

namespace standin {

// A JSON number as a whole number, clamped so that any input converts safely.
inline qint64 jsonInteger(const QJsonValue& value, qint64 fallback = 0)
{
  if (!value.isDouble() || std::isnan(value.toDouble()))
    return fallback;
  constexpr double kLimit = 9e15;
  return static_cast<qint64>(std::fmax(-kLimit, std::fmin(kLimit, value.toDouble())));
}

} // namespace standin
