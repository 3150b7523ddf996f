// Shown texts, dates and typed entry of cells, through the number-format engine.
#include "Impl.h"

#include <DateSerial.h>
#include <NFSettings.h>
#include <NumberFormat.h>
#include <TypedEntry.h>

namespace qshost {

using qsmodel::Cell;
using qsmodel::CellValue;
using qsmodel::ValueKind;

namespace {

// Engine errors are numbered from 2000, so a model error with enum value 7 becomes 2007.
// modelValue subtracts the same base on the way back.
qsnf::CellValue engineValue(const CellValue& v)
{
  switch (v.kind) {
  case ValueKind::Number: return qsnf::CellValue::fromNumber(v.number);
  case ValueKind::Text: return qsnf::CellValue::fromText(v.text);
  case ValueKind::Bool: return qsnf::CellValue::fromBoolean(v.number != 0);
  case ValueKind::Error: return qsnf::CellValue::fromError(qsnf::CellError(2000 + int(v.error)));
  case ValueKind::Empty: break;
  }
  return qsnf::CellValue();
}

CellValue modelValue(const qsnf::CellValue& v)
{
  switch (v.kind) {
  case qsnf::CellValue::Number: return CellValue::makeNumber(v.number);
  case qsnf::CellValue::Text: return CellValue::makeText(v.text);
  case qsnf::CellValue::Boolean: return CellValue::makeBool(v.boolean);
  case qsnf::CellValue::Error: return CellValue::makeError(qsmodel::CellError(int(v.error) - 2000));
  case qsnf::CellValue::Empty: break;
  }
  return CellValue();
}

} // namespace

// Formats afresh on each call. An empty cell gives an empty text whatever its number format is.
QString CellTexts::shownText(const Cell& cell) const
{
  if (cell.value.isEmpty())
    return QString();
  const QString& fmt = formats->at(cell.formatId).numFmt;
  return qsnf::NumberFormat::cached(fmt).formatValue(engineValue(cell.value), date1904);
}

// Keeps the text in the cell together with a key of what it was formatted under. The value is not
// part of that key, so code that changes a value in place must also reset shownUnder.
QString CellTexts::cachedShownText(const Cell& cell) const
{
  if (cell.value.isEmpty())
    return QString();
  // The high bit tells a kept text from none.
  const quint64 under = (quint64(1) << 63) | (quint64(qsnf::settingsGeneration()) << 33)
                        | (quint64(quint32(cell.formatId)) << 1) | (date1904 ? 1 : 0);
  // Bit 0 of the key is the date system, the format id starts at bit 1 and the settings generation
  // at bit 33. Format 5 in a 1904 book gives 11 in the low bits. A change to any of them causes
  // the text to be formatted again.
  if (cell.shownUnder != under) {
    cell.shown = shownText(cell);
    cell.shownUnder = under;
  }
  return cell.shown;
}

// Being a date comes from the number format, not the value: the same number is a date under one
// format and a plain number under another.
bool CellTexts::isDateCell(const Cell& cell) const
{
  return cell.value.kind == ValueKind::Number && qsnf::NumberFormat::cached(formats->at(cell.formatId).numFmt).isDateTime();
}

// Gives serials on one common base: a serial of 10 in a 1904 book comes out as 10 +
// kDate1904Offset.
std::optional<double> CellTexts::dateSerial(const Cell& cell) const
{
  if (!isDateCell(cell))
    return std::nullopt;
  qsnf::DateParts parts;
  // The parts are not used; the call only rejects numbers that are no valid date.
  if (!qsnf::serialToParts(cell.value.number, date1904, &parts))
    return std::nullopt;
  return date1904 ? cell.value.number + qsnf::kDate1904Offset : cell.value.number;
}

// The callbacks capture a copy, so they may outlive this object. The copy still points to the same
// format table, which must outlive the reader.
qsmodel::CellReader CellTexts::reader() const
{
  const CellTexts self = *this;
  qsmodel::CellReader r;
  r.shownText = [self](const Cell& c) { return self.cachedShownText(c); };
  r.dateSerial = [self](const Cell& c) { return self.dateSerial(c); };
  return r;
}

TypedEntry typedEntry(const QString& text, const QString& currentFormat, bool date1904)
{
  // Error texts typed into a cell become those errors, as in a spreadsheet.
  const std::optional<qsmodel::CellError> error = qsmodel::errorFromText(text.trimmed());
  // Under a text format this shortcut is skipped and the entry goes to the parser like any other.
  if (error && !qsnf::NumberFormat::cached(currentFormat).isText())
    return TypedEntry{CellValue::makeError(*error), QString()};
  const qsnf::TypedEntry e = qsnf::parseTypedEntry(text, currentFormat, date1904);
  TypedEntry out;
  out.value = modelValue(e.value);
  // A formula is not calculated here. The cell gets the Name error as its value and keeps the
  // formula text beside it.
  if (e.isFormula) {
    out.value = CellValue::makeError(qsmodel::CellError::Name);
    out.value.formula = e.formula;
  }
  out.impliedFormat = e.impliedFormat;
  return out;
}

// With typed false the text is stored as it is, and an empty text clears the value. With typed
// true it is parsed under the cell's format, so it can become a number, an error or a formula.
// Nothing happens if the sheet cannot be edited.
void enterText(BookImpl* book, int sheetId, int r, int c, const QString& text, bool typed)
{
  qsmodel::SheetData* d = book->editSheet(sheetId, EvCellValuesChanged);
  if (!d)
    return;
  if (!typed) {
    qsmodel::setCellValue(*d, r, c, text.isEmpty() ? CellValue() : CellValue::makeText(text));
    return;
  }
  const int formatId = qsmodel::cellFormatId(*d, r, c);
  qsmodel::CellFormat format = book->formats().at(formatId);
  const TypedEntry e = typedEntry(text, format.numFmt, book->date1904());
  qsmodel::setCellValue(*d, r, c, e.value);
  // The format changes only when the entry implies a different one. A changed copy is interned and
  // the cell gets its id, so other cells sharing the old id keep their look. EvFormatsChanged is
  // passed only in this case.
  if (!e.impliedFormat.isEmpty() && format.numFmt != e.impliedFormat) {
    book->editSheet(sheetId, EvFormatsChanged);
    format.numFmt = e.impliedFormat;
    qsmodel::setCellFormatId(*d, r, c, book->formats().intern(format));
  }
}

// Types not listed, including arrays and by-reference values, become an empty value.
CellValue valueOfVariant(const VARIANT& v)
{
  switch (v.vt) {
  case VT_I2: return CellValue::makeNumber(v.iVal);
  case VT_I4: return CellValue::makeNumber(v.lVal);
  case VT_R4: return CellValue::makeNumber(v.fltVal);
  case VT_R8: return CellValue::makeNumber(v.dblVal);
  // Currency is an integer scaled by 10000, so 12345 stands for 1.2345.
  case VT_CY: return CellValue::makeNumber(double(v.cyVal.int64) / 10000.0);
  case VT_DATE: return CellValue::makeNumber(qsnf::oleDateToSerial(v.date, false));
  case VT_BSTR: return CellValue::makeText(fromBstr(v.bstrVal));
  case VT_BOOL: return CellValue::makeBool(v.boolVal != VARIANT_FALSE);
  case VT_ERROR:
    // DISP_E_PARAMNOTFOUND marks an omitted argument and gives an empty value. Other codes are
    // taken as cell errors: 0x800A07D7 has 2007 in its low bits and gives error 7.
    if (v.scode != DISP_E_PARAMNOTFOUND)
      return CellValue::makeError(qsmodel::CellError((std::uint32_t(v.scode) & 0xFFFF) - 2000));
    break;
  default: break;
  }
  return CellValue();
}

// VariantInit does not release what the variant held, so out must not own anything on entry. A
// text result is a new BSTR that the caller frees, usually with VariantClear. A null cell gives
// VT_EMPTY.
void variantOfCell(const CellTexts& texts, const Cell* cell, bool asDate, VARIANT* out)
{
  VariantInit(out);
  if (!cell)
    return;
  const CellValue& v = cell->value;
  switch (v.kind) {
  case ValueKind::Empty: return;
  case ValueKind::Number:
    // asDate affects only numbers under a date format; other numbers go out as doubles even when
    // it is set.
    if (asDate && texts.isDateCell(*cell)) {
      out->vt = VT_DATE;
      out->date = qsnf::serialToOleDate(v.number, texts.date1904);
    } else {
      out->vt = VT_R8;
      out->dblVal = v.number;
    }
    return;
  case ValueKind::Text:
    out->vt = VT_BSTR;
    out->bstrVal = toBstr(v.text);
    return;
  case ValueKind::Bool:
    out->vt = VT_BOOL;
    out->boolVal = v.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return;
  case ValueKind::Error:
    out->vt = VT_ERROR;
    out->scode = errorScode(v.error);
    return;
  }
}

} // namespace qshost
