#include "AutoPivotLayout.h"

#include "analysis/model/DataFieldTypes.h"
#include "analysis/model/KStringField.h"

#include <algorithm>

namespace {

int distinctCount(const KStringField* field)
{
  return field->items().size();
}

bool isDate(const KStringField* field)
{
  return field->type() == DataFieldDate;
}

void appendAll(const std::vector<KStringField*>& from, std::vector<KDataField*>& to, const KStringField* except = nullptr)
{
  for (KStringField* field : from)
    if (field != except)
      to.push_back(field);
}

// d0 has no more distinct values than d1 (sorted order).
void layOutTwoDimensions(KStringField* d0, KStringField* d1, std::vector<KDataField*>& rows,
                         std::vector<KDataField*>& columns)
{
  if (d0->hasRelatedField(d1->name())) {
    rows.push_back(d0);
    rows.push_back(d1);
    return;
  }
  KStringField* row = d0;
  KStringField* column = d1;
  if (distinctCount(d0) != distinctCount(d1)) {
    KStringField* fewer = distinctCount(d0) < distinctCount(d1) ? d0 : d1;
    KStringField* other = fewer == d0 ? d1 : d0;
    // A field of one value makes a useless column: it heads the rows instead.
    row = distinctCount(fewer) >= 2 ? other : fewer;
    column = row == fewer ? other : fewer;
  } else if (isDate(d0) != isDate(d1)) {
    row = isDate(d0) ? d0 : d1;
    column = row == d0 ? d1 : d0;
  } else if (d0->indexName() < d1->indexName()) {
    row = d1;
    column = d0;
  }
  rows.push_back(row);
  columns.push_back(column);
}

} // namespace

bool lessByIndex(const KDataField* a, const KDataField* b)
{
  return a->index() < b->index();
}

bool lessByDistinctCount(const KStringField* a, const KStringField* b)
{
  if (distinctCount(a) != distinctCount(b))
    return distinctCount(a) < distinctCount(b);
  return a->indexName() < b->indexName();
}

bool pickColumnDimension(const std::vector<KStringField*>& dimensions, KStringField** chosen)
{
  if (chosen)
    *chosen = nullptr;
  int best = 0;
  KStringField* pick = nullptr;
  for (KStringField* candidate : dimensions) {
    const auto unrelated = std::count_if(dimensions.begin(), dimensions.end(), [&](const KStringField* other) {
      return other != candidate && !candidate->hasRelatedField(other->name());
    });
    if (unrelated > best) {
      best = static_cast<int>(unrelated);
      pick = candidate;
    }
  }
  if (!pick)
    return true;
  if (chosen)
    *chosen = pick;
  return false;
}

void autoPivotLayout(const std::vector<KDataField*>& fields, std::vector<KDataField*>& rows,
                     std::vector<KDataField*>& columns, std::vector<KDataField*>& values)
{
  std::vector<KDataField*> measures;
  std::vector<KStringField*> dimensions;
  for (KDataField* field : fields) {
    if (!field)
      continue;
    if (field->isNumber())
      measures.push_back(field);
    else if (auto* text = dynamic_cast<KStringField*>(field))
      dimensions.push_back(text);
  }
  std::stable_sort(measures.begin(), measures.end(), lessByIndex);
  std::stable_sort(dimensions.begin(), dimensions.end(), lessByDistinctCount);

  if (measures.size() >= 2 || dimensions.size() == 1) {
    appendAll(dimensions, rows);
  } else if (dimensions.size() == 2) {
    layOutTwoDimensions(dimensions[0], dimensions[1], rows, columns);
  } else if (dimensions.size() >= 3) {
    KStringField* column = nullptr;
    const bool none = pickColumnDimension(dimensions, &column);
    appendAll(dimensions, rows, none ? nullptr : column);
    if (!none)
      columns.push_back(column);
  }
  values.insert(values.end(), measures.begin(), measures.end());
  // No measure: the table counts the last row field.
  if (values.empty() && !rows.empty())
    values.push_back(rows.back());
}
