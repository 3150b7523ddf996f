/*
 * Computes column statistics with the host's evaluator and reads distinct values from its filter
 * lists, with the small helpers both need. For statistics, runs of cells free of errors are added
 * as references, and the result matrix is read once at the end. For values, each text field's
 * filter items are added one by one, dates by walking their tree, and then sorted.
 */
#include "FieldStatistics.h"

#include "AnalysisTableData.h"
#include "DateText.h"
#include "KStringField.h"
#include "RolledBackTransaction.h"

#include "recognition/identify/HResultException.h"
#include "recognition/identify/RangeRecord.h"

#include <qsom/qsmain.h>

namespace {

constexpr std::uint32_t kRefTokenFlags = 0x20000F;
constexpr int kColumnItemFlags = 0x4000;

// A token made for the add-on (reference or evaluator result). destroy() reports a failed
// release as an error; a token still held when an error leaves the scope is freed quietly,
// since raising again while unwinding would end the process.
class ExecToken
{
public:
  ExecToken() = default;
  ~ExecToken()
  {
    if (m_token)
      DestroyExecToken(m_token);
  }
  ExecToken(const ExecToken&) = delete;
  ExecToken& operator=(const ExecToken&) = delete;

  QsToken** put() { return &m_token; }
  QsToken* get() const { return m_token; }
  void destroy()
  {
    if (!m_token)
      return;
    // The member is cleared before the result is checked, so the destructor does not free the
    // token again when this throws.
    const HRESULT hr = DestroyExecToken(std::exchange(m_token, nullptr));
    if (FAILED(hr))
      throw HResultException(hr);
  }

private:
  QsToken* m_token = nullptr;
};

bool isNumberToken(const QsToken* token, double* value)
{
  switch (qsTokenKind(token)) {
  case QsTokenInt:
    *value = qsTokenInt(token);
    return true;
  case QsTokenDouble:
    *value = qsTokenDouble(token);
    return true;
  default:
    return false;
  }
}

void setReference(QsToken* ref, const RANGE& column, int rowFirst, int rowLast)
{
  // One token serves every run: the masked bits of its first word are kept, and the sheet, row and
  // column pairs are rewritten.
  ref->w0 = (ref->w0 & 0xFFEC000Fu) | kRefTokenFlags;
  ref->w[0] = 0;
  ref->w[1] = std::uint32_t(column.sheetFirst);
  ref->w[2] = std::uint32_t(column.sheetLast);
  ref->w[3] = std::uint32_t(rowFirst);
  ref->w[4] = std::uint32_t(rowLast);
  ref->w[5] = std::uint32_t(column.colFirst);
  ref->w[6] = std::uint32_t(column.colLast);
}

HRESULT addRun(IQsStatEvaluator* evaluator, QsToken* ref, const RANGE& column, int rowFirst, int rowLast)
{
  setReference(ref, column, rowFirst, rowLast);
  return evaluator->addReference(ref);
}

// Reads elements 1 to 5 of the evaluator's result matrix.
void readResult(const QsToken* result, std::vector<double>& values, std::vector<bool>& missing)
{
  if (qsTokenKind(result) != QsTokenMatrix)
    return;
  for (int i = 1; i <= 5; ++i) {
    const QsToken* element = nullptr;
    double value = 0;
    if (FAILED(GetMatrixTokenElement(result, i, 0, &element)) || !isNumberToken(element, &value)) {
      missing[size_t(i)] = true;
      continue;
    }
    // Elements 3 and 4, the maximum and minimum, replace the slot; the others are added to it, so
    // values must start at zero for a single column.
    if (i == 3 || i == 4)
      values[size_t(i)] = value;
    else
      values[size_t(i)] += value;
  }
}

} // namespace

const QString& blankItemLabel()
{
  static const QString label = QStringLiteral("(空白)");
  return label;
}

HRESULT computeColumnStatistics(IQsCoreSheet* coreSheet, RANGE column, std::vector<double>& values,
                                std::vector<bool>& missing)
{
  if (!coreSheet)
    return E_FAIL;
  QsPtr<IQsCoreBook> book;
  HRESULT hr = coreSheet->getCoreBook(book.put());
  if (FAILED(hr) || !book)
    return FAILED(hr) ? hr : E_FAIL;
  QsPtr<IQsCellService> cells;
  hr = book->getCellService(cells.put());
  if (FAILED(hr) || !cells)
    return FAILED(hr) ? hr : E_FAIL;
  QsPtr<IQsStatEvaluator> evaluator;
  hr = cells->getStatEvaluator(evaluator.put());
  if (FAILED(hr) || !evaluator)
    return FAILED(hr) ? hr : E_FAIL;
  hr = evaluator->reset(0);
  if (FAILED(hr))
    return hr;

  ExecToken ref;
  hr = CreateStRefToken(kRefTokenFlags, 0, ref.put());
  if (FAILED(hr) || !ref.get())
    return FAILED(hr) ? hr : E_FAIL;

  // An error cell ends the run before it and belongs to none. With rows 1 to 9 and an error in row
  // 4, runs 1 to 3 and 5 to 9 are added. A column of nothing but errors adds no run.
  int runStart = -1;
  for (int row = column.rowFirst; row <= column.rowLast; ++row) {
    const QsToken* token = nullptr;
    // A cell without a token neither starts nor ends a run, so such cells inside a run stay in its
    // reference.
    if (FAILED(cells->getValueToken(column.sheetFirst, row, column.colFirst, &token)) || !token)
      continue;
    if (qsTokenKind(token) == QsTokenError) {
      if (runStart >= 0) {
        hr = addRun(evaluator.get(), ref.get(), column, runStart, row - 1);
        if (FAILED(hr))
          return hr;
      }
      runStart = -1;
    } else if (runStart < 0) {
      runStart = row;
    }
  }
  if (runStart >= 0) {
    hr = addRun(evaluator.get(), ref.get(), column, runStart, column.rowLast);
    if (FAILED(hr))
      return hr;
  }
  ref.destroy();

  ExecToken result;
  hr = evaluator->getResult(result.put());
  if (FAILED(hr))
    return hr;
  readResult(result.get(), values, missing);
  // The average is derived, so it is missing whenever the sum is. A sum of 12 over a count of 4
  // gives 3; a count of 0 leaves the slot alone.
  missing[0] = missing[5];
  if (!missing[5] && values[2] > 0)
    values[0] = values[5] / values[2];
  result.destroy();
  return S_OK;
}

// Adds a date node and its date children as values whose key is the path of texts. If "2021年"
// counts 5 and its only child "3月" counts 3, the child's call accounts for 3 under "2021年3月" and
// "2021年" itself gets 2.
void addDateGroupItems(KStringField* field, const IQsFilterItem* node, const QString& prefix)
{
  if (!field || !node)
    return;
  const QString text = qsStringFromBstr(node->text);
  // Once the path has reached the minutes, deeper levels add their counts under it.
  const QString key = prefix.contains(timeSeparator()) ? prefix : prefix + text;
  int counted = 0;
  for (const IQsFilterItem* child : node->children) {
    if (child && child->kind == 4) {
      addDateGroupItems(field, child, prefix + text);
      counted += child->count;
    }
  }
  // What no date child holds (a value at 00:00 beside later times on its day, or a child
  // of another kind) is a value of this node itself, so every row is counted once.
  if (node->count > counted)
    field->addValue(key, node->count - counted);
}

HRESULT readFilterItems(IQsFilter* filter, KDataFieldList* fields)
{
  if (!filter)
    return E_FAIL;
  if (!fields)
    return S_OK;
  for (KDataField* field : fields->pointers()) {
    auto* textField = dynamic_cast<KStringField*>(field);
    if (!textField)
      continue;
    QsPtr<IQsFilterColumn> column;
    const std::vector<IQsFilterItem*>* items = nullptr;
    // A field whose column cannot be read is skipped; the others are still read.
    if (FAILED(filter->getColumnItems(field->index(), kColumnItemFlags, 0, 0, column.put(), &items)) || !items)
      continue;
    for (const IQsFilterItem* item : *items) {
      if (!item)
        continue;
      if (item->kind == 4) {
        addDateGroupItems(textField, item, QString());
      } else if (item->kind == 3 || (item->kind >= 5 && item->kind <= 7)) {
        // An item without a text is stored under the blank label; items of kinds not tested here
        // are ignored.
        const QString text = item->text ? qsStringFromBstr(item->text) : blankItemLabel();
        textField->addValue(text, item->count);
      }
    }
    textField->sortItems(true);
  }
  return S_OK;
}

bool variantToBool(const Variant& value, bool fallback)
{
  const VARIANT& v = value.get();
  // An empty, null or omitted argument takes the fallback; COM passes an omitted optional one as
  // DISP_E_PARAMNOTFOUND.
  if (v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND))
    return fallback;
  Variant converted;
  if (FAILED(value.changeType(VT_BOOL, &converted)))
    return fallback;
  return converted.get().boolVal != VARIANT_FALSE;
}

// list must not be null. A table without an autofilter, or one whose autofilter lacks the core
// interface, gives null.
QsPtr<IQsFilter> filterOfListObject(IQsListObject* list)
{
  QsPtr<IUnknown> autoFilter;
  if (FAILED(list->getAutoFilter(autoFilter.put())) || !autoFilter)
    return nullptr;
  QsPtr<IQsAutoFilterCore> core = autoFilter.query<IQsAutoFilterCore>();
  QsPtr<IQsFilter> filter;
  if (core)
    core->getFilter(filter.put());
  return filter;
}

// Null for a null sheet as well as for a sheet without a filter, which lets the caller pass
// qsWorksheet's result unchecked.
QsPtr<IQsFilter> filterOfSheet(IQsWorksheet* sheet)
{
  QsPtr<IQsFilter> filter;
  if (sheet)
    sheet->getFilter(filter.put());
  return filter;
}

HRESULT putAutoFilter(IQsRange* range)
{
  Variant result;
  // The temporary variants live until the call returns, so what get() hands out stays valid
  // throughout.
  return range->autoFilter(Variant().get(), Variant().get(), Variant::fromInt(1).get(), Variant().get(),
                           Variant().get(), result.put());
}
