/*
 * Turns one table object of the answer into fields, links, a field map, recommendations and a
 * label, all stored in the table data passed in. readTableAnalysis drives the steps. Each column
 * object is checked against the source range, named after its header cell and appended as a field,
 * and then the fields are measured on the sheet. Relations and the field map come after that,
 * because both look fields up by index name and would find nothing in an empty list. Host access
 * goes through COM-style pointers, and a failed call there costs a column or a measurement, not
 * the whole read.
 */
#include "TableAnalysisReader.h"

#include "AnswerJson.h"

#include "analysis/fieldmap/KFieldMap.h"
#include "analysis/model/AnalysisTableData.h"
#include "analysis/model/DateGroupLevelDetect.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KStringField.h"
#include "analysis/report/ReportCells.h"
#include "analysis/understand/KRecommendUnderstand.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsApplication.h>
#include <qsom/IQsRange.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <algorithm>
#include <cmath>

namespace {

// A failure at any step gives a null pointer. readHeaderText accepts that and takes the text the
// cell shows instead.
QsPtr<IQsFunctionObject> functionObjectOf(IQsWorkbook* workbook)
{
  QsPtr<IQsFunctionObject> functions;
  QsPtr<IUnknown> application;
  if (!workbook || FAILED(workbook->getApplication(application.put())) || !application)
    return functions;
  QsPtr<IQsApplicationAutomation> automation = qs_cast<IQsApplicationAutomation>(application);
  if (automation)
    automation->getFunctionObject(functions.put());
  return functions;
}

// Failure counts as 0 columns, which makes createDataField turn down every index.
long columnCountOf(IQsRange* range)
{
  QsPtr<IQsRange> columns;
  long count = 0;
  if (!range || FAILED(range->columns(columns.put())) || !columns || FAILED(columns->count(&count)))
    return 0;
  return count;
}

// The weights of the service are compared with a relative tolerance; against 0 that is
// exact equality.
bool nearlyEqual(double x, double y)
{
  // Scaling the difference keeps the test relative to the smaller magnitude. For 0.1 and 0.3 - 0.2
  // the difference is about 2.8e-17, times 1e12 about 2.8e-5, which is under 0.0999, so they count
  // as equal and such a weight is not below 0.1.
  return std::fabs(x - y) * 1e12 <= std::min(std::fabs(x), std::fabs(y));
}

bool atLeast(double x, double y)
{
  return x > y || nearlyEqual(x, y);
}

bool below(double x, double y)
{
  return x < y && !nearlyEqual(x, y);
}

// Rejects an empty index name before the lookup, so it cannot match a field that has none itself.
// Number fields, and fields that are not a KStringField, give null as well.
KStringField* textFieldOf(const QJsonValue& indexName, const KDataFieldList& fields)
{
  if (!indexName.isString() || indexName.toString().isEmpty())
    return nullptr;
  KDataField* field = fields.findByIndexName(indexName.toString());
  if (!field || field->isNumber())
    return nullptr;
  return dynamic_cast<KStringField*>(field);
}

// Items of the text and date fields, then the statistics of the numeric ones over the
// source range. A host error ends the measurement; the fields keep what they got.
void profileFields(AnalysisTableData& tableData)
{
  // Text fields are profiled before the sheet is looked up, so they get their items even when no
  // core sheet can be reached and the numeric part is left out.
  try {
    tableData.profileTextFields();
    QsPtr<IQsWorksheet> sheet = qsWorksheet(tableData.sourceSheet());
    QsPtr<IQsCoreSheet> coreSheet;
    if (!sheet || FAILED(sheet->getCoreSheet(coreSheet.put())) || !coreSheet)
      return;
    RANGE table = sheetRecord(coreSheet->getLimits());
    rangeToRecord(tableData.sourceRange(), table);
    tableData.profileNumberFields(coreSheet.get(), &table, &tableData.fields());
  } catch (const HResultException&) {
  }
}

// A map already present is kept. A new one is stored even when fromJson found a list missing and
// left it without groups, so a later call will not read it again.
void readFieldMap(AnalysisTableData& tableData, const QJsonObject& table)
{
  QJsonObject answer;
  if (tableData.fieldMap() || !answerObject(table, QStringLiteral("fieldMap"), &answer))
    return;
  auto map = std::make_unique<KFieldMap>();
  map->fromJson(answer, tableData.fields());
  tableData.setFieldMap(std::move(map));
}

// Like the field map, recommendations that are already set are not replaced.
void readRecommendations(AnalysisTableData& tableData, const QJsonObject& table)
{
  QJsonArray list;
  if (tableData.recommendations() || !answerArray(table, QStringLiteral("RecommendChartList"), &list))
    return;
  QsPtr<IUnknown> sheet = QsPtr<IUnknown>::share(tableData.sourceSheet());
  tableData.setRecommendations(KRecommendUnderstand::fromRecommendChartList(sheet, list));
}

void readLabel(AnalysisTableData& tableData, const QJsonObject& table)
{
  QJsonArray labels;
  if (answerArray(table, QStringLiteral("labelList"), &labels) && !labels.isEmpty())
    tableData.setLabel(labels.first().toString());
}

} // namespace

// Sales, Sales, Sales2 become Sales, Sales2, Sales22: the third header is new to m_counts but its
// text was already handed out, so it is numbered from 2 like any repeat.
QString KFieldNameCounter::uniqueName(const QString& header)
{
  int& count = m_counts[header];
  QString name = header;
  if (count == 0 && !m_given.contains(name)) {
    count = 1;
  } else {
    // A header equal to a generated name counts that name as its first copy.
    count = std::max(count, 1);
    // The loop steps over numbers taken by real headers. After Sales2 and Sales, a second Sales
    // tries Sales2, finds it given and becomes Sales3.
    do {
      ++count;
      name = header + QString::number(count);
    } while (m_given.contains(name));
  }
  m_given.insert(name);
  return name;
}

// "X0" gives 0 and "X12" gives 12, while "X" alone gives -1. The digits are checked one by one
// because toInt would also accept a sign, as in "X+3"; a number too large for int clears ok and
// gives -1 too.
int parseIndexName(const QJsonObject& column)
{
  QString indexName;
  if (!answerText(column, QStringLiteral("indexName"), &indexName) || indexName.size() < 2
      || !indexName.startsWith(QLatin1Char('X')))
    return -1;
  const QStringRef digits = indexName.midRef(1);
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return -1;
  }
  bool ok = false;
  const int index = digits.toInt(&ok, 10);
  return ok ? index : -1;
}

void readHeaderText(QString& out, IQsFunctionObject* functions, IQsRange* range, int column)
{
  out.clear();
  if (!range)
    return;
  Variant item;
  // The host counts cells from 1, so column 0 is item (1, 1), the first row of the range being the
  // header row.
  if (FAILED(range->getCellItem(Variant::fromInt(1).get(), Variant::fromInt(column + 1).get(), item.put())))
    return;
  QsPtr<IQsRange> cell = qs_cast<IQsRange>(variantObject(item));
  if (!cell)
    return;
  // When reading or converting the value fails, control falls through to the shown text rather
  // than leaving the header empty.
  if (functions && functions->testValue(item.get()) != VARIANT_FALSE) {
    Variant value;
    Variant text;
    if (SUCCEEDED(cell->getValue(value.put())) && SUCCEEDED(value.changeType(VT_BSTR, &text))) {
      out = text.toQString();
      return;
    }
  }
  BStr shown;
  if (SUCCEEDED(cell->getText(shown.put())))
    out = shown.toQString();
}

std::unique_ptr<KDataField> createDataField(IQsFunctionObject* functions, IQsRange* range,
                                            KFieldNameCounter& names, const QJsonObject& column)
{
  const int index = parseIndexName(column);
  if (index < 0 || index >= columnCountOf(range))
    return nullptr;
  QString header;
  readHeaderText(header, functions, range, index);
  if (header.isEmpty())
    return nullptr;
  // The name is taken after the index and header checks, so a column rejected by them does not use
  // up a number.
  const QString name = names.uniqueName(header);

  QString classType;
  // The result is ignored on purpose of the fallback below: a missing or unknown class type leaves
  // no match and yields a text field.
  answerText(column, QStringLiteral("classType"), &classType);
  if (classType == QLatin1String("Date") || classType == QLatin1String("DateTime"))
    return std::make_unique<KDateField>(index, column, name, detectDateGroupLevel(range, index));
  if (classType == QLatin1String("Number") || classType == QLatin1String("PercentNumber"))
    return std::make_unique<KNumberField>(index, column, name);
  return std::make_unique<KStringField>(index, column, name);
}

void linkRelatedFields(const QJsonObject& relation, const KDataFieldList& fields)
{
  QJsonArray items;
  double include = 0;
  double cross = 0;
  if (!answerArray(relation, QStringLiteral("items"), &items)
      || !answerNumber(relation, QStringLiteral("include"), &include)
      || !answerNumber(relation, QStringLiteral("cross"), &cross))
    return;
  // A: the pair hardly crosses and one includes the other; B: no crossing at all (the
  // tolerance is exact against 0).
  const bool strong = below(cross, 0.1) && atLeast(include, 0.1);
  const bool plain = cross <= 0 && include >= 0;
  if ((!strong && !plain) || items.size() != 2)
    return;
  KStringField* first = textFieldOf(items.at(0), fields);
  KStringField* second = textFieldOf(items.at(1), fields);
  if (!first || !second)
    return;
  // Cross 0.05 with include 0.3 is strong and may join columns of different class types. Cross 0
  // with include 0.02 is merely plain and needs equal types.
  if (!strong && first->classType() != second->classType())
    return;
  first->addRelatedField(second->name(), include);
  second->addRelatedField(first->name(), include);
}

HRESULT readTableAnalysis(AnalysisTableData& tableData, const QJsonObject& table)
{
  QJsonArray columns;
  if (!answerArray(table, QStringLiteral("columnInfoList"), &columns))
    return E_FAIL;

  const QsPtr<IQsFunctionObject> functions = functionObjectOf(tableData.workbook());
  KFieldNameCounter names;
  for (const QJsonValue& column : columns) {
    if (!column.isObject())
      continue;
    // The try block sits inside the loop so that one unreadable column does not stop the ones
    // after it.
    try {
      if (auto field = createDataField(functions.get(), tableData.sourceRange(), names, column.toObject()))
        tableData.fields().append(std::move(field));
    } catch (const HResultException&) {
      // A column the host cannot read is dropped like one without a header.
    }
  }
  profileFields(tableData);

  QJsonArray relations;
  if (answerArray(table, QStringLiteral("relatedList"), &relations)) {
    for (const QJsonValue& relation : relations)
      linkRelatedFields(relation.toObject(), tableData.fields());
  }
  readFieldMap(tableData, table);
  readRecommendations(tableData, table);
  readLabel(tableData, table);
  return S_OK;
}
