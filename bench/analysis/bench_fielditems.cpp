// Reading the distinct values of a column into a text field: the host's filter list hands
// them over one by one, each merged into the field's items by text.
#include "analysis/model/KStringField.h"

#include <QElapsedTimer>

#include <cstdio>

int main()
{
  std::printf("%-12s %10s %12s\n", "distinct", "ms", "ns/item");
  for (const int distinct : {10000, 100000, 1000000}) {
    KStringField field(0, QStringLiteral("Id"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < distinct; ++i)
      field.addValue(QStringLiteral("ID-%1").arg(i, 7, 10, QLatin1Char('0')), 1);
    // A second pass over the same texts only adds to their counts.
    for (int i = 0; i < distinct; i += 10)
      field.addValue(QStringLiteral("ID-%1").arg(i, 7, 10, QLatin1Char('0')), 1);
    field.sortItems(true);
    const qint64 ns = timer.nsecsElapsed();
    std::printf("%-12d %10.1f %12.1f\n", distinct, ns / 1e6, double(ns) / (distinct + distinct / 10));
  }
  return 0;
}
