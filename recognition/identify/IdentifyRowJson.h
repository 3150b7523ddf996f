#pragma once
// One row object of a table's "tableInfo": cell members keyed "(first, last)" by column,
// written in the order a JSON writer with sorted keys gives them.

#include <QByteArray>

#include <vector>

// Non-negative integers in the order of their decimal texts ("10" before "2").
class DecimalKeyOrder
{
public:
  // Keys 0..last.
  explicit DecimalKeyOrder(int last);
  const std::vector<int>& keys() const { return m_order; }
  int size() const { return int(m_order.size()); }

private:
  std::vector<int> m_order;
};

class IdentifyRowJson
{
public:
  // Cell keys lie in 0..order.size()-1.
  explicit IdentifyRowJson(const DecimalKeyOrder& order);

  // Starts the member keyed "(first, last)"; its value follows in the returned buffer. A
  // second member with the same first column replaces the earlier one, as an object's
  // insert does.
  QByteArray& beginMember(int first, int last);
  void endMember();
  // The member of an empty single cell without format, {"content":""}: most cells of a sparse
  // table are such, and most of their rows are dropped, so its text is made only when the
  // row is written.
  void addEmptyCell(int column);

  bool isEmpty() const { return m_used.empty(); }
  void clear();
  // Appends {...} with the members in key order.
  void appendTo(QByteArray& out) const;

private:
  static constexpr int Unused = -1;
  static constexpr int EmptyCell = -2;
  struct Slot
  {
    int offset = Unused;
    int length = 0;
  };

  const DecimalKeyOrder& m_order;
  QByteArray m_buffer;
  std::vector<Slot> m_slots;
  std::vector<int> m_used;
  int m_open = -1;
};
