/*
 * Answers the host's queries with 0 and keeps one integer that setValue() stores and value()
 * returns.
 */
#include "frame/TavioBeautifyTool.h"

#include <new>

int TavioInterface::op(int)
{
  return 0;
}

TavioBeautifyTool::TavioBeautifyTool() = default;

TavioBeautifyTool::~TavioBeautifyTool() = default;

IQsAiBeautifyTool* TavioBeautifyTool::getInterface()
{
  // A failed nothrow allocation leaves the pointer null; the caller then gets null, and the next
  // call tries again.
  if (!m_beautifyInterface)
    m_beautifyInterface.reset(new (std::nothrow) TavioInterface);
  return m_beautifyInterface.get();
}

int TavioBeautifyTool::query1()
{
  return 0;
}

int TavioBeautifyTool::query2()
{
  return 0;
}

int TavioBeautifyTool::query3()
{
  return 0;
}

void TavioBeautifyTool::notify(int) {}

int TavioBeautifyTool::value() const
{
  return m_storedValue;
}

int TavioBeautifyTool::setValue(int v)
{
  m_storedValue = v;
  return v;
}
