/*
 * Reads a cell either as the text it shows, through a text reader, or as its stored value, through
 * the cell service. For the stored value, cellFormatFacts first condenses the format record, and
 * CellValueText::read then uses those facts to choose between currency, date and plain digits for
 * a number. Failed host calls give empty text or leave the value untouched, so a caller cannot
 * tell a failed read from an empty cell.
 */
#include "CellReading.h"

#include "IdentifyRange.h"
#include "NumberText.h"

#include <oleaut/oleholders.h>
#include <qsom/IQsCore.h>
#include <qsom/qsmain.h>

#include <algorithm>

namespace {

const IQsCellFormat* readFormat(int sheetIndex, int row, int col, IQsCellService* service)
{
  const IQsCellFormat* format = nullptr;
  if (!service || FAILED(service->getCellFormat(sheetIndex, row, col, &format)))
    return nullptr;
  return format;
}

// Serial dates the host can show: beyond these a number stays a number.
bool inDateWindow(double v, bool date1904)
{
  // Both windows cover the same days, 1462 apart: -658897 + 1462 = -657435 and 2957003 + 1462 =
  // 2958465. A 1904 serial that passes therefore still fits after dateVariantFixup shifts it.
  return date1904 ? (v > -658897 && v <= 2957003) : (v > -657435 && v <= 2958465);
}

constexpr double Date1904Offset = 1462;

// A number under a date or time format, inside the date window.
bool isShownAsDate(const CellFormatFacts& format, bool date1904, double value)
{
  if (!format.record)
    return false;
  QsNFResult result;
  if (FAILED(_XNFFormatEx2(value, format.localText, date1904, &result)))
    return false;
  return result.kind == 7 && (result.flags & 1) && inDateWindow(value, date1904);
}

} // namespace

QString cellDisplayText(int row, int col, IQsCellTextReader* reader)
{
  if (!reader)
    return QString();
  BStr text;
  // Most cells a scan reads are empty: their text costs no conversion.
  if (FAILED(reader->getDisplayText(row, col, 0, text.put(), 0, -1, 0, 0)) || text.length() == 0)
    return QString();
  return text.toQString();
}

void readCellDisplayText(int row, int col, IQsCellTextReader* reader, QString& out)
{
  BStr text;
  if (!reader || FAILED(reader->getDisplayText(row, col, 0, text.put(), 0, -1, 0, 0)) || text.length() == 0) {
    clearKeepingCapacity(out);
    return;
  }
  out.setUnicode(reinterpret_cast<const QChar*>(text.get()), int(text.length()));
}

CellFormatFacts cellFormatFacts(const IQsCellFormat* record)
{
  CellFormatFacts facts;
  facts.record = record;
  if (!record || !record->localNumFmt)
    return facts;
  facts.hasLocalText = true;
  facts.localText = QString::fromUtf16(record->localNumFmt);
  facts.localCurrency = _XNF_QS_IsLocalCurrencySymbol(facts.localText);
  const QString builtin = _qor_NF_LocalToBuiltin(facts.localText);
  // Only a text whose builtin form is General, in any letter case, is left out; one without a
  // builtin form counts as written.
  facts.writtenLocal = builtin.isEmpty() || builtin.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0;
  return facts;
}

void dateVariantFixup(const CellFormatFacts& format, bool date1904, VARIANT& value)
{
  // A value already turned into VT_DATE fails the type test, so a second call cannot add the 1904
  // offset again. In a 1904 workbook serial 0 becomes 1462, which is 1 January 1904 as a VT_DATE.
  if (value.vt != VT_R8 || !isShownAsDate(format, date1904, value.dblVal))
    return;
  const double serial = value.dblVal;
  value.vt = VT_DATE;
  value.date = date1904 ? serial + Date1904Offset : serial;
}

void dateVariantFixup(int sheetIndex, int row, int col, IQsCellService* service, VARIANT& value)
{
  const IQsCellFormat* format = readFormat(sheetIndex, row, col, service);
  if (format)
    dateVariantFixup(cellFormatFacts(format), service->isDate1904(), value);
}

void CellValueText::read(int sheetIndex, int row, int col, IQsCellService* service, const CellFormatFacts& format)
{
  // Cleared before any early return, so an object reused for the next cell never keeps the
  // previous text. With m_text null, m_length counts characters in m_digits.
  m_text = nullptr;
  m_length = 0;
  m_converted.clear();
  if (!service)
    return;
  const QsToken* token = nullptr;
  if (FAILED(service->getValueToken(sheetIndex, row, col, &token)) || !token)
    return;
  // An empty cell has no text; text and plain numbers read the same straight from the token
  // as through a VARIANT's string conversion, without three copies of the text.
  switch (qsTokenKind(token)) {
  case 0:
    return;
  case QsTokenText: {
    const BSTR text = qsTokenText(token);
    // Not copied: this view holds only as long as the cell store keeps the token's text.
    m_text = reinterpret_cast<const char16_t*>(text);
    m_length = int(SysStringLen(text));
    return;
  }
  case QsTokenInt:
    m_length = numbertext::writeInt(qsTokenInt(token), m_digits);
    return;
  default:
    break;
  }
  Variant value;
  if (FAILED(TokenToVariant(token, value.put())))
    return;
  if (value.vt() == VT_R8) {
    // Currency is tried before date, and a currency cell is never tested as a date. VT_CY keeps
    // four decimals, so 1.23456 becomes 1.2346.
    if (format.record && format.localCurrency)
      VariantChangeType(value.ptr(), value.ptr(), 0, VT_CY);
    else
      dateVariantFixup(format, service->isDate1904(), *value.ptr());
    if (value.vt() == VT_R8) {
      m_length = numbertext::writeValueText(value.get().dblVal, m_digits);
      return;
    }
  }
  Variant text;
  if (FAILED(value.changeType(VT_BSTR, &text)) || text.vt() != VT_BSTR)
    return;
  // The Variant frees its string on return, so the text moves into m_converted before m_text
  // points at it.
  m_converted = qsStringFromBstr(text.get().bstrVal);
  m_text = reinterpret_cast<const char16_t*>(m_converted.utf16());
  m_length = m_converted.size();
}

bool CellValueText::equals(const QString& text) const
{
  // Equal lengths are also what keeps the comparison below inside both buffers.
  if (text.size() != m_length)
    return false;
  if (m_text)
    return std::equal(m_text, m_text + m_length, reinterpret_cast<const char16_t*>(text.utf16()));
  return text == QLatin1String(m_digits, m_length);
}

QString CellValueText::toString() const
{
  if (!m_converted.isNull())
    return m_converted;
  if (m_text)
    return QString::fromUtf16(m_text, m_length);
  return QString::fromLatin1(m_digits, m_length);
}

QString cellValueText(int sheetIndex, int row, int col, IQsCellService* service, const CellFormatFacts& format)
{
  CellValueText text;
  text.read(sheetIndex, row, col, service, format);
  return text.toString();
}

QString cellValueText(int sheetIndex, int row, int col, IQsCellService* service)
{
  return cellValueText(sheetIndex, row, col, service, cellFormatFacts(readFormat(sheetIndex, row, col, service)));
}

int horizontalAlignmentValue(int hostCode)
{
  // The mask keeps the index within 0 to 7; code 9, for example, reads entry 1 and gives -4131.
  static const int values[8] = {1, -4131, -4108, -4152, 5, -4130, 7, -4117};
  return values[hostCode & 7];
}
