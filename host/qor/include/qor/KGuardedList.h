#pragma once

#include <QList>
#include <QPointer>

// The objects of a guarded list that still exist, in order.
template <class T>
QList<T*> aliveObjects(const QList<QPointer<T>>& guarded)
{
  QList<T*> alive;
  for (const QPointer<T>& p : guarded) {
    if (p)
      alive.append(p.data());
  }
  return alive;
}
