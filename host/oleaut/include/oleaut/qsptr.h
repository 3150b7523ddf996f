#pragma once
// Smart holder for host interfaces: releases what it holds.

#include "qscom.h"

#include <utility>

template <class T>
class QsPtr
{
public:
  QsPtr() = default;
  QsPtr(std::nullptr_t) {}

  // Takes over a reference the caller already owns (an out parameter's).
  static QsPtr adopt(T* raw)
  {
    QsPtr p;
    p.m_ptr = raw;
    return p;
  }
  // Takes a new reference on a borrowed pointer.
  static QsPtr share(T* raw)
  {
    if (raw)
      raw->AddRef();
    return adopt(raw);
  }

  QsPtr(const QsPtr& other) : m_ptr(other.m_ptr)
  {
    if (m_ptr)
      m_ptr->AddRef();
  }
  QsPtr(QsPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  QsPtr& operator=(const QsPtr& other)
  {
    QsPtr copy(other);
    swap(copy);
    return *this;
  }
  QsPtr& operator=(QsPtr&& other) noexcept
  {
    QsPtr moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~QsPtr() { reset(); }

  void reset()
  {
    if (T* old = std::exchange(m_ptr, nullptr))
      old->Release();
  }
  void swap(QsPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

  // Address for an out parameter; drops what was held before.
  T** put()
  {
    reset();
    return &m_ptr;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  // Gives up ownership without releasing.
  T* detach() { return std::exchange(m_ptr, nullptr); }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }

  // QueryInterface for another interface; null when the object does not have it.
  template <class U>
  QsPtr<U> query() const
  {
    QsPtr<U> out;
    if (m_ptr)
      m_ptr->QueryInterface(qsIidOf<U>(), out.putVoid());
    return out;
  }

  friend bool operator==(const QsPtr& a, const QsPtr& b) { return a.m_ptr == b.m_ptr; }
  friend bool operator!=(const QsPtr& a, const QsPtr& b) { return a.m_ptr != b.m_ptr; }

private:
  T* m_ptr = nullptr;
};

template <class U, class T>
QsPtr<U> qs_cast(const QsPtr<T>& from)
{
  return from.template query<U>();
}

template <class U>
QsPtr<U> qs_cast(IUnknown* from)
{
  return QsPtr<IUnknown>::share(from).template query<U>();
}
