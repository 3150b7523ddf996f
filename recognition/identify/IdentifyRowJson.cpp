#include "IdentifyRowJson.h"

#include "JsonText.h"

#include <algorithm>
#include <numeric>

DecimalKeyOrder::DecimalKeyOrder(int last) : m_order(size_t(std::max(last + 1, 0)))
{
  std::iota(m_order.begin(), m_order.end(), 0);
  std::sort(m_order.begin(), m_order.end(), jsontext::decimalTextLess);
}

IdentifyRowJson::IdentifyRowJson(const DecimalKeyOrder& order) : m_order(order), m_slots(size_t(order.size()))
{
  // Reserved capacity survives resize(0), so one buffer serves every row.
  m_buffer.reserve(4096);
}

QByteArray& IdentifyRowJson::beginMember(int first, int last)
{
  Slot& slot = m_slots.at(size_t(first));
  if (slot.offset == Unused)
    m_used.push_back(first);
  slot.offset = m_buffer.size();
  m_open = first;
  m_buffer.append("\"(", 2);
  jsontext::appendInt(m_buffer, first);
  m_buffer.append(", ", 2);
  jsontext::appendInt(m_buffer, last);
  m_buffer.append(")\":", 3);
  return m_buffer;
}

void IdentifyRowJson::endMember()
{
  Slot& slot = m_slots.at(size_t(m_open));
  slot.length = m_buffer.size() - slot.offset;
  m_open = -1;
}

void IdentifyRowJson::addEmptyCell(int column)
{
  Slot& slot = m_slots.at(size_t(column));
  if (slot.offset == Unused)
    m_used.push_back(column);
  slot.offset = EmptyCell;
  slot.length = 0;
}

void IdentifyRowJson::clear()
{
  for (int key : m_used)
    m_slots[size_t(key)] = Slot();
  m_used.clear();
  m_buffer.resize(0);
}

void IdentifyRowJson::appendTo(QByteArray& out) const
{
  out.append('{');
  bool first = true;
  auto emit = [&](int key) {
    const Slot& slot = m_slots[size_t(key)];
    if (slot.offset == Unused)
      return;
    if (!first)
      out.append(',');
    first = false;
    if (slot.offset != EmptyCell) {
      out.append(m_buffer.constData() + slot.offset, slot.length);
      return;
    }
    out.append("\"(", 2);
    jsontext::appendInt(out, key);
    out.append(", ", 2);
    jsontext::appendInt(out, key);
    out.append(")\":{\"content\":\"\"}", 17);
  };
  // A sparse row sorts its few keys; a full one walks the precomputed order.
  if (m_used.size() * 8 < m_slots.size()) {
    std::vector<int> keys = m_used;
    std::sort(keys.begin(), keys.end(), jsontext::decimalTextLess);
    for (int key : keys)
      emit(key);
  } else {
    for (int key : m_order.keys())
      emit(key);
  }
  out.append('}');
}
