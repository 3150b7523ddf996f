#pragma once
// A host error raised as an exception: a bad range record or a failing host query that the
// caller cannot go on without.

#include <oleaut/qscom.h>

#include <exception>

class HResultException : public std::exception
{
public:
  explicit HResultException(HRESULT hr) : m_hr(hr) {}

  HRESULT hresult() const { return m_hr; }
  const char* what() const noexcept override { return "host operation failed"; }

private:
  HRESULT m_hr;
};
