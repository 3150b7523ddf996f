#include "IdentifyLineFilter.h"
#include "IdentifyRange.h"
#include "IdentifyRowJson.h"
#include "JsonText.h"

#include <QtGlobal>

void IdentifyCells::toJson(IdentifyRowJson& row, const IdentifyLineFilter* filter) const
{
  const int c1 = writtenFirstColumn(filter, colFirst);
  const int c2 = writtenLastColumn(filter, colLast);
  const int r1 = writtenFirstRow(filter, rowFirst);
  const int r2 = writtenLastRow(filter, rowLast);

  if (content.isEmpty() && value2.isEmpty() && numberFormatLocal.isEmpty() && alignment == 1
      && qFuzzyCompare(fontSize, 11.0f) && isSingleCell()) {
    row.addEmptyCell(c1);
    return;
  }
  // Members in the writer's sorted key order, written through a cursor into room for the
  // longest text they can make.
  QByteArray& out = row.beginMember(c1, c2);
  const int at = out.size();
  out.resize(at + 160 + 3 * numbertext::MaxLength + jsontext::maxStringLength(content)
             + jsontext::maxStringLength(numberFormatLocal) + jsontext::maxStringLength(value2));
  char* p = out.data() + at;
  *p++ = '{';
  if (alignment != 1) {
    p = jsontext::writeLiteral(p, "\"alignment\":");
    p = jsontext::writeInt(p, alignment);
    *p++ = ',';
  }
  p = jsontext::writeLiteral(p, "\"content\":");
  p = jsontext::writeString(p, content);
  if (!qFuzzyCompare(fontSize, 11.0f)) {
    p = jsontext::writeLiteral(p, ",\"fontsize\":");
    p = jsontext::writeDouble(p, double(fontSize));
  }
  if (r1 != r2 || c1 != c2)
    p = jsontext::writeLiteral(p, ",\"merge\":true");
  if (rowFirst != rowLast) {
    p = jsontext::writeLiteral(p, ",\"mergerows\":\"(");
    p = jsontext::writeInt(p, r1);
    p = jsontext::writeLiteral(p, ", ");
    p = jsontext::writeInt(p, r2);
    p = jsontext::writeLiteral(p, ")\"");
  }
  if (!numberFormatLocal.isEmpty()) {
    p = jsontext::writeLiteral(p, ",\"numberFormatLocal\":");
    p = jsontext::writeString(p, numberFormatLocal);
  }
  if (!value2.isEmpty()) {
    p = jsontext::writeLiteral(p, ",\"value2\":");
    p = jsontext::writeString(p, value2);
  }
  *p++ = '}';
  out.resize(int(p - out.constData()));
  row.endMember();
}
