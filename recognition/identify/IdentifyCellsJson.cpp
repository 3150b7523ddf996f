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
  // Members in the writer's sorted key order.
  QByteArray& out = row.beginMember(c1, c2);
  out.append('{');
  if (alignment != 1) {
    jsontext::appendKey(out, "alignment");
    jsontext::appendInt(out, alignment);
    out.append(',');
  }
  jsontext::appendKey(out, "content");
  jsontext::appendString(out, content);
  if (!qFuzzyCompare(fontSize, 11.0f)) {
    out.append(',');
    jsontext::appendKey(out, "fontsize");
    jsontext::appendDouble(out, double(fontSize));
  }
  if (r1 != r2 || c1 != c2)
    out.append(",\"merge\":true");
  if (rowFirst != rowLast) {
    out.append(",\"mergerows\":\"(");
    jsontext::appendInt(out, r1);
    out.append(", ", 2);
    jsontext::appendInt(out, r2);
    out.append(")\"", 2);
  }
  if (!numberFormatLocal.isEmpty()) {
    out.append(',');
    jsontext::appendKey(out, "numberFormatLocal");
    jsontext::appendString(out, numberFormatLocal);
  }
  if (!value2.isEmpty()) {
    out.append(',');
    jsontext::appendKey(out, "value2");
    jsontext::appendString(out, value2);
  }
  out.append('}');
  row.endMember();
}
