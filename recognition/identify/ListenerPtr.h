#pragma once
// Holder of a listener reference (a runner's own count, addRef/release), the way QsPtr
// holds a host interface: a copy takes a reference, destruction gives it back.

#include <cstddef>
#include <utility>

template <class T>
class ListenerPtr
{
public:
  ListenerPtr() = default;
  ListenerPtr(std::nullptr_t) {}

  // Takes over a reference the caller already owns (a new runner's first one).
  static ListenerPtr adopt(T* raw)
  {
    ListenerPtr p;
    p.m_ptr = raw;
    return p;
  }
  // Takes a new reference on a borrowed pointer.
  static ListenerPtr share(T* raw)
  {
    if (raw)
      raw->addRef();
    return adopt(raw);
  }

  ListenerPtr(const ListenerPtr& other) : m_ptr(other.m_ptr)
  {
    if (m_ptr)
      m_ptr->addRef();
  }
  ListenerPtr(ListenerPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  ListenerPtr& operator=(const ListenerPtr& other)
  {
    ListenerPtr copy(other);
    swap(copy);
    return *this;
  }
  ListenerPtr& operator=(ListenerPtr&& other) noexcept
  {
    ListenerPtr moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~ListenerPtr() { reset(); }

  void reset()
  {
    if (T* old = std::exchange(m_ptr, nullptr))
      old->release();
  }
  void swap(ListenerPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }

private:
  T* m_ptr = nullptr;
};
